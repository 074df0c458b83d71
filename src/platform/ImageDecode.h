#pragma once
// Image decoding from bytes in memory to 8-bit RGBA, top row first. Pure functions: no
// handles, no files, no global state. PNG goes through libpng, TGA through our own reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct stDecodedImage {
    int width = 0;
    int height = 0;
    // The file carried an alpha channel (or PNG transparency); only images without one
    // are subject to a colour key.
    bool hasAlpha = false;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
};

struct stImageDecodeLimits {
    // Images beyond these are refused before any pixel storage is allocated.
    int maxSide = 16384;
    int64_t maxPixels = int64_t(8192) * 8192;
};

enum class eImageFormat { Unknown, Png, Tga };

// PNG by its signature; TGA by a plausible header (there is no magic in TGA).
eImageFormat SniffImageFormat(const uint8_t* data, size_t size);

// What a file's first bytes tell of its picture before anything is decoded, so that a caller
// can refuse a picture too large for it without paying for its pixels. PNG: the IHDR chunk that
// must follow the signature; TGA: the 18-byte header, of a type DecodeTga accepts. Format
// Unknown, sizes 0, when the bytes are too few, damaged, or give a side of 0 or (PNG) past 2^31 - 1.
constexpr size_t kImageHeaderBytes = 32;
struct stImageHeader {
    eImageFormat format = eImageFormat::Unknown;
    uint32_t width = 0;
    uint32_t height = 0;
    // What the decoders' RGBA pixels would take (below 2^64 for any size the reader gives).
    uint64_t DecodedBytes() const { return uint64_t(width) * height * 4; }
};
// Looks at no more than the first kImageHeaderBytes of data.
stImageHeader ReadImageHeader(const uint8_t* data, size_t size);

// Each returns false and leaves out empty on any damage, with a reason in *error when
// error is not null. Nothing is thrown.
bool DecodePng(const uint8_t* data, size_t size, stDecodedImage& out, std::string* error = nullptr,
               const stImageDecodeLimits& limits = {});
bool DecodeTga(const uint8_t* data, size_t size, stDecodedImage& out, std::string* error = nullptr,
               const stImageDecodeLimits& limits = {});
bool DecodeImage(const uint8_t* data, size_t size, stDecodedImage& out, std::string* error = nullptr,
                 const stImageDecodeLimits& limits = {});

// Makes every pixel of exactly the colour 0xRRGGBB fully transparent (alpha 0), for
// images without an alpha channel only. A key of -1 means none.
void ApplyColorKey(stDecodedImage& image, int32_t colorKey);
