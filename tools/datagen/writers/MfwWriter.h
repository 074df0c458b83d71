#pragma once
// Writer of ".mfw" font descriptions (little-endian):
//   0 "MFW\0"; 4 u8 font size; 5 u8 sheet count; 6 u16 sheet width; 8 u16 sheet height;
//   10 u32 glyph count G; 14 G records of 16 bytes: u32 code point, i8 sheet (-1 none),
//   i8 x offset, i8 advance - 1, i8 left bearing, i16 left, top, right, bottom.
// The two 16-bit values are informative only: the game never reads them, so our
// generator stores the sheet size there.
#include <cstdint>
#include <string>
#include <vector>

#include "datagen/writers/Bytes.h"

namespace datagen {

struct stMfwGlyph {
    uint32_t codePoint = 0;
    int8_t sheet = -1;
    int8_t xOffset = 0;
    int8_t advanceMinusOne = 0;
    int8_t third = 0;
    int16_t left = 0, top = 0, right = 0, bottom = 0;
};

struct stMfwFont {
    uint8_t fontSize = 0;
    uint8_t sheetCount = 0;
    uint16_t value1 = 0;
    uint16_t value2 = 0;
    std::vector<stMfwGlyph> glyphs;
};

Bytes EncodeMfw(const stMfwFont& font);
bool WriteMfwFile(const std::string& path, const stMfwFont& font);

}  // namespace datagen
