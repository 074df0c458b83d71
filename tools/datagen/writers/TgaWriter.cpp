/*
 * Encodes an RGBA buffer as a true-colour TGA, either uncompressed or run-length encoded. It
 * writes an 18-byte header, then converts each output row to BGR or BGRA and writes it raw or as
 * packets that end at the row's end. Row and column order follow the origin flags, so the stored
 * pixels match what the descriptor byte declares.
 */
#include "datagen/writers/TgaWriter.h"

#include <cstring>
#include <vector>

namespace datagen {

Bytes EncodeTga(int width, int height, const uint8_t* rgba, const stTgaOptions& options) {
    const int bpp = options.bitsPerPixel == 24 ? 24 : 32;
    const size_t bytesPerPixel = size_t(bpp / 8);
    Bytes out;
    AppendU8(out, 0);                        // id length
    AppendU8(out, 0);                        // no colour map
    AppendU8(out, options.rle ? 10 : 2);     // true colour, raw or RLE
    // Colour-map specification, all zero because there is no map.
    AppendU16(out, 0);
    AppendU16(out, 0);
    AppendU8(out, 0);
    AppendU16(out, 0);                       // x origin
    AppendU16(out, 0);                       // y origin
    AppendU16(out, uint16_t(width));
    AppendU16(out, uint16_t(height));
    AppendU8(out, uint8_t(bpp));
    // Descriptor byte: the low bits declare 8 alpha bits for 32-bit output, 0x10 marks
    // right-to-left storage and 0x20 marks top-to-bottom storage.
    AppendU8(out, uint8_t((bpp == 32 ? 8 : 0) | (options.rightToLeft ? 0x10 : 0) | (options.topOrigin ? 0x20 : 0)));

    std::vector<uint8_t> row(size_t(width) * bytesPerPixel);
    for (int r = 0; r < height; ++r) {
        // With the default bottom-left origin, the last input row is written first.
        const int y = options.topOrigin ? r : height - 1 - r;
        for (int c = 0; c < width; ++c) {
            const int x = options.rightToLeft ? width - 1 - c : c;
            const uint8_t* p = rgba + (size_t(y) * width + x) * 4;
            uint8_t* d = &row[size_t(c) * bytesPerPixel];
            d[0] = p[2];
            d[1] = p[1];
            d[2] = p[0];
            if (bytesPerPixel == 4) d[3] = p[3];
        }
        if (!options.rle) {
            AppendBytes(out, row.data(), row.size());
            continue;
        }
        int c = 0;
        while (c < width) {
            const uint8_t* px = &row[size_t(c) * bytesPerPixel];
            int run = 1;
            // Runs stop at 128 because the packet header holds run − 1 in seven bits.
            while (c + run < width && run < 128 &&
                   std::memcmp(px, &row[size_t(c + run) * bytesPerPixel], bytesPerPixel) == 0)
                ++run;
            if (run > 1) {
                AppendU8(out, uint8_t(0x80 | (run - 1)));
                AppendBytes(out, px, bytesPerPixel);
                c += run;
                continue;
            }
            // Literal packet up to the next pair of equal pixels.
            int lit = 1;
            // The literal stops before a pixel that equals its right neighbour, so that pair
            // starts the next run: the row A A B C C becomes run 0x81 A, literal 0x00 B, run 0x81
            // C.
            while (c + lit < width && lit < 128) {
                const uint8_t* a = &row[size_t(c + lit) * bytesPerPixel];
                if (c + lit + 1 < width && std::memcmp(a, a + bytesPerPixel, bytesPerPixel) == 0) break;
                ++lit;
            }
            AppendU8(out, uint8_t(lit - 1));
            AppendBytes(out, px, size_t(lit) * bytesPerPixel);
            c += lit;
        }
    }
    return out;
}

bool WriteTgaFile(const std::string& path, int width, int height, const uint8_t* rgba, const stTgaOptions& options) {
    return WriteFileBytes(path, EncodeTga(width, height, rgba, options));
}

}  // namespace datagen
