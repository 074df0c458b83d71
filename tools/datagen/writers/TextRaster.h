#pragma once
// Draws short labels into RGBA images with FreeType (VL Gothic by default), so that
// placeholder images carry legible digits and names.
#include <cstdint>
#include <string>

#include "datagen/writers/Png.h"

namespace datagen {

constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";

// Blends UTF-8 text in colour (0xRRGGBBAA) with its top-left corner at (x, y). False with a
// message on stderr when the font cannot be read.
bool DrawText(stRgbaImage& image, int x, int y, int pixelSize, uint32_t rgba, const std::string& utf8,
              const std::string& fontFile = kDefaultFontFile);

// Width in pixels that DrawText would cover.
int MeasureText(int pixelSize, const std::string& utf8, const std::string& fontFile = kDefaultFontFile);

}  // namespace datagen
