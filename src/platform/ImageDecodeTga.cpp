// TGA reader: true-colour images, 24 or 32 bits per pixel, uncompressed (type 2) or
// run-length encoded (type 10), either origin.
//
// Layout (little-endian):
//   0  u8  id length            7  u8  colour-map entry bits
//   1  u8  colour-map type      8  u16 x origin, 10 u16 y origin (ignored)
//   2  u8  image type          12  u16 width, 14 u16 height
//   3  u16 colour-map first    16  u8  bits per pixel (24 or 32)
//   5  u16 colour-map length   17  u8  descriptor: bit 4 right-to-left, bit 5 top-to-bottom
//  18  id field, then the colour map (skipped; true-colour pixels do not use it), then
//      pixels as B, G, R[, A]. An RLE packet header byte h: h & 0x80 repeat one pixel
//      (h & 0x7F) + 1 times, else (h & 0x7F) + 1 literal pixels; packets may cross rows.
#include "platform/ImageDecode.h"

namespace {

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool Fail(std::string* error, const char* why, stDecodedImage& out) {
    out = stDecodedImage{};
    if (error) *error = why;
    return false;
}

}  // namespace

bool DecodeTga(const uint8_t* data, size_t size, stDecodedImage& out, std::string* error,
               const stImageDecodeLimits& limits) {
    out = stDecodedImage{};
    if (!data || size < 18) return Fail(error, "TGA: shorter than its header", out);
    const uint8_t idLength = data[0];
    const uint8_t mapType = data[1];
    const uint8_t imageType = data[2];
    const uint16_t mapLength = ReadU16(data + 5);
    const uint8_t mapEntryBits = data[7];
    const int width = ReadU16(data + 12);
    const int height = ReadU16(data + 14);
    const uint8_t bpp = data[16];
    const uint8_t descriptor = data[17];

    if (imageType != 2 && imageType != 10) return Fail(error, "TGA: only true-colour images are supported", out);
    if (mapType > 1) return Fail(error, "TGA: bad colour-map type", out);
    if (bpp != 24 && bpp != 32) return Fail(error, "TGA: only 24 and 32 bits per pixel are supported", out);
    if (width == 0 || height == 0) return Fail(error, "TGA: empty image", out);
    if (width > limits.maxSide || height > limits.maxSide || int64_t(width) * height > limits.maxPixels)
        return Fail(error, "TGA: image too large", out);

    size_t pos = 18 + size_t(idLength);
    if (mapType == 1) pos += size_t(mapLength) * ((size_t(mapEntryBits) + 7) / 8);
    if (pos > size) return Fail(error, "TGA: truncated before the pixels", out);

    const size_t bytesPerPixel = bpp / 8;
    const size_t pixelCount = size_t(width) * size_t(height);
    const uint8_t* src = data + pos;
    const size_t avail = size - pos;
    // Refuse before allocating when the bytes cannot possibly hold the image: an RLE
    // packet of 1 + bytesPerPixel bytes yields at most 128 pixels.
    if (imageType == 2 && avail / bytesPerPixel < pixelCount) return Fail(error, "TGA: truncated pixel data", out);
    if (imageType == 10 && (avail / (1 + bytesPerPixel)) * 128 < pixelCount)
        return Fail(error, "TGA: truncated pixel data", out);

    const bool rightToLeft = (descriptor & 0x10) != 0;
    const bool topToBottom = (descriptor & 0x20) != 0;
    out.rgba.resize(pixelCount * 4);

    // Pixels arrive in file order; a cursor maps each to its place top row first.
    const size_t rowBytes = size_t(width) * 4;
    int row = 0;
    int col = 0;
    uint8_t* rowStart = &out.rgba[size_t(topToBottom ? 0 : height - 1) * rowBytes];
    auto put = [&](const uint8_t* p) {
        uint8_t* d = rowStart + size_t(rightToLeft ? width - 1 - col : col) * 4;
        d[0] = p[2];
        d[1] = p[1];
        d[2] = p[0];
        d[3] = bytesPerPixel == 4 ? p[3] : 255;
        if (++col == width) {
            col = 0;
            if (++row < height) rowStart = &out.rgba[size_t(topToBottom ? row : height - 1 - row) * rowBytes];
        }
    };
    if (imageType == 2) {
        for (size_t i = 0; i < pixelCount; ++i) put(src + i * bytesPerPixel);
    } else {
        size_t i = 0;
        size_t s = 0;
        while (i < pixelCount) {
            if (s >= avail) return Fail(error, "TGA: truncated run-length data", out);
            const uint8_t header = src[s++];
            const size_t count = size_t(header & 0x7F) + 1;
            if (count > pixelCount - i) return Fail(error, "TGA: run-length packet overruns the image", out);
            if (header & 0x80) {
                if (avail - s < bytesPerPixel) return Fail(error, "TGA: truncated run-length data", out);
                for (size_t k = 0; k < count; ++k) put(src + s);
                s += bytesPerPixel;
            } else {
                if ((avail - s) / bytesPerPixel < count) return Fail(error, "TGA: truncated run-length data", out);
                for (size_t k = 0; k < count; ++k) put(src + s + k * bytesPerPixel);
                s += count * bytesPerPixel;
            }
            i += count;
        }
    }
    out.width = width;
    out.height = height;
    out.hasAlpha = bytesPerPixel == 4;
    return true;
}
