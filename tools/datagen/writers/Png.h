#pragma once
// RGBA8 PNG files for the demo data and the tests' fixtures and golden images.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "datagen/writers/Bytes.h"

namespace datagen {

struct stRgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes: R, G, B, A, rows top to bottom
};

// Images larger than this on a side, or in area, are refused both ways.
constexpr int kMaxPngSide = 16384;
constexpr int64_t kMaxPngPixels = int64_t{1} << 25;

// Encodes an RGBA8 PNG. False (with the reason in error when given) for a bad image.
bool EncodePng(const stRgbaImage& image, Bytes& out, std::string* error = nullptr);
// Decodes any PNG (palette, grey, 16-bit, with or without alpha) into RGBA8. False, with the
// reason, for damaged or oversized data; out is then empty.
bool DecodePng(const uint8_t* data, size_t size, stRgbaImage& out, std::string* error = nullptr);

bool WritePng(const std::string& path, const stRgbaImage& image);
bool ReadPng(const std::string& path, stRgbaImage& out, std::string* error = nullptr);

}  // namespace datagen
