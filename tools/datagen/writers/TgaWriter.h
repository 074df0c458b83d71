#pragma once
// TGA writer for test fixtures and the demo data: true-colour 24 or 32 bits, raw or
// run-length encoded, bottom-left (the format's default) or top-left origin.
#include <cstdint>
#include <string>

#include "datagen/writers/Bytes.h"

namespace datagen {

struct stTgaOptions {
    int bitsPerPixel = 32;  // 24 drops the alpha channel
    bool rle = false;       // packets never cross a row
    bool topOrigin = false;
    bool rightToLeft = false;
};

// rgba: width * height pixels, top row first.
Bytes EncodeTga(int width, int height, const uint8_t* rgba, const stTgaOptions& options = {});
bool WriteTgaFile(const std::string& path, int width, int height, const uint8_t* rgba,
                  const stTgaOptions& options = {});

}  // namespace datagen
