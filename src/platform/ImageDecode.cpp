/*
 * Recognises PNG and TGA data by their first bytes, reads a picture's size without decoding it,
 * sends decoding to DecodePng or DecodeTga and clears alpha on colour-keyed pixels.
 * SniffImageFormat is the one format test for both ReadImageHeader and DecodeImage, so the two
 * agree on what counts as each format.
 */
#include "platform/ImageDecode.h"

#include <algorithm>
#include <cstring>

eImageFormat SniffImageFormat(const uint8_t* data, size_t size) {
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!data) return eImageFormat::Unknown;
    if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) return eImageFormat::Png;
    // A TGA needs colour-map type 0 or 1, image type 2 or 10 (true-colour, plain or run-length)
    // and a depth of 24 or 32 bits.
    if (size >= 18) {
        const uint8_t mapType = data[1];
        const uint8_t imageType = data[2];
        const uint8_t bpp = data[16];
        if (mapType <= 1 && (imageType == 2 || imageType == 10) && (bpp == 24 || bpp == 32))
            return eImageFormat::Tga;
    }
    return eImageFormat::Unknown;
}

namespace {

uint32_t ReadBigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

uint16_t ReadLittleEndian16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

stImageHeader ReadImageHeader(const uint8_t* data, size_t size) {
    // Sizes libpng refuses as well: a side of 0 or one that does not fit 31 bits.
    constexpr uint32_t kMaxPngSide = 0x7FFFFFFFu;
    // Signature, then the first chunk: length 13, "IHDR", width and height.
    constexpr size_t kPngSizeEnd = 24;
    stImageHeader header;
    // Capping size makes the result depend on the first kImageHeaderBytes only.
    size = std::min(size, kImageHeaderBytes);
    const eImageFormat format = SniffImageFormat(data, size);
    if (format == eImageFormat::Png && size >= kPngSizeEnd && ReadBigEndian32(data + 8) == 13 &&
        std::memcmp(data + 12, "IHDR", 4) == 0) {
        header.width = ReadBigEndian32(data + 16);
        header.height = ReadBigEndian32(data + 20);
        // A side of 0x80000000 or more gives an all-zero header.
        if (header.width > kMaxPngSide || header.height > kMaxPngSide) return stImageHeader{};
    } else if (format == eImageFormat::Tga) {
        // Little-endian 16-bit fields at offsets 12 and 14, so a TGA side is at most 65535.
        header.width = ReadLittleEndian16(data + 12);
        header.height = ReadLittleEndian16(data + 14);
    } else {
        return header;
    }
    if (header.width == 0 || header.height == 0) return stImageHeader{};
    header.format = format;
    return header;
}

bool DecodeImage(const uint8_t* data, size_t size, stDecodedImage& out, std::string* error,
                 const stImageDecodeLimits& limits) {
    switch (SniffImageFormat(data, size)) {
        case eImageFormat::Png:
            return DecodePng(data, size, out, error, limits);
        case eImageFormat::Tga:
            return DecodeTga(data, size, out, error, limits);
        default:
            out = stDecodedImage{};
            if (error) *error = "not a PNG or true-colour TGA image";
            return false;
    }
}

void ApplyColorKey(stDecodedImage& image, int32_t colorKey) {
    if (colorKey < 0 || image.hasAlpha) return;
    // Key 0xFF00FF gives r 0xFF, g 0x00, b 0xFF; only those three bytes are compared, and a match
    // gets alpha 0.
    const uint8_t r = uint8_t(colorKey >> 16), g = uint8_t(colorKey >> 8), b = uint8_t(colorKey);
    // i + 3 < size stops at the last whole pixel, so trailing partial bytes are never touched.
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        uint8_t* p = &image.rgba[i];
        if (p[0] == r && p[1] == g && p[2] == b) p[3] = 0;
    }
}
