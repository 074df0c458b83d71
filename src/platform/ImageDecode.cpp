#include "platform/ImageDecode.h"

#include <cstring>

eImageFormat SniffImageFormat(const uint8_t* data, size_t size) {
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!data) return eImageFormat::Unknown;
    if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) return eImageFormat::Png;
    if (size >= 18) {
        const uint8_t mapType = data[1];
        const uint8_t imageType = data[2];
        const uint8_t bpp = data[16];
        if (mapType <= 1 && (imageType == 2 || imageType == 10) && (bpp == 24 || bpp == 32)) return eImageFormat::Tga;
    }
    return eImageFormat::Unknown;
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
    const uint8_t r = uint8_t(colorKey >> 16), g = uint8_t(colorKey >> 8), b = uint8_t(colorKey);
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        uint8_t* p = &image.rgba[i];
        if (p[0] == r && p[1] == g && p[2] == b) p[3] = 0;
    }
}
