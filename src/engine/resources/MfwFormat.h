#pragma once
// Reader of ".mfw" font descriptions (little-endian):
//
//   0  4        magic "MFW" and a zero byte
//   4  1        font size in pixels (line height and base advance)
//   5  1        sheet count, at most 32
//   6  2, 8 2   two 16-bit values the game keeps but never uses
//  10  4        glyph count G
//  14  16 x G   glyph records:
//               0 u32 code point, 4 i8 sheet index (-1: no image, the glyph only
//               advances), 5 i8 x offset (fixed pitch), 6 i8 advance - 1 (proportional),
//               7 i8 a third metric (only reported), 8 i16 left, 10 top, 12 right,
//               14 bottom (exclusive) of the glyph in its sheet image.
//
// A file shorter than 14 + 16 x G bytes is refused. A record naming a sheet outside
// -1 .. count - 1 is kept (it still measures and advances) but counted, and the drawing
// side checks every sheet index before use, so nothing indexes past the sheets.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Velmora {

struct GlyphRecord {
    uint32_t codePoint = 0;
    int8_t sheet = -1;
    int8_t xOffset = 0;
    int8_t advanceMinusOne = 0;
    int8_t third = 0;
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
};

struct stMfwHeader {
    int32_t fontSize = 0;
    int32_t sheetCount = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
    uint32_t glyphCount = 0;
};

constexpr int kMaxFontSheets = 32;
constexpr size_t kMfwHeaderSize = 14;
constexpr size_t kMfwRecordSize = 16;

// Parses a whole description. On failure returns false with a reason in *error and
// leaves header and glyphs untouched. badSheetRecords (optional) counts the records whose
// sheet index is outside -1 .. sheet count - 1.
bool ParseMfw(const uint8_t* data, size_t size, stMfwHeader& header, std::vector<GlyphRecord>& glyphs,
              std::string* error = nullptr, size_t* badSheetRecords = nullptr);

}  // namespace Velmora
