/*
 * Parses a font description held in memory into its header and glyph records. Every multi-byte
 * field is read little-endian byte by byte, so host byte order and alignment do not matter. All
 * checks run before any output is written, so a refused description leaves the caller's header and
 * glyphs as they were.
 */
#include "engine/resources/MfwFormat.h"

#include <cstring>

namespace Velmora {

namespace {
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}
}  // namespace

bool ParseMfw(const uint8_t* data, size_t size, stMfwHeader& header, std::vector<GlyphRecord>& glyphs,
              std::string* error, size_t* badSheetRecords) {
    if (!data || size < kMfwHeaderSize) return Fail(error, "font description shorter than its header");
    // Comparing four bytes checks "MFW" and its terminating zero byte.
    if (std::memcmp(data, "MFW", 4) != 0) return Fail(error, "not a font description (bad magic)");
    stMfwHeader h;
    h.fontSize = data[4];
    h.sheetCount = data[5];
    h.value1 = U16(data + 6);
    h.value2 = U16(data + 8);
    h.glyphCount = U32(data + 10);
    if (h.sheetCount > kMaxFontSheets) return Fail(error, "font description names more than 32 sheets");
    // Dividing instead of multiplying keeps the check free of overflow; a 46-byte file allows (46
    // - 14) / 16 = 2 records.
    if (h.glyphCount > (size - kMfwHeaderSize) / kMfwRecordSize)
        return Fail(error, "font description shorter than its glyph count");

    std::vector<GlyphRecord> records;
    records.reserve(h.glyphCount);
    size_t badSheet = 0;  // records kept, but never drawn
    for (uint32_t i = 0; i < h.glyphCount; ++i) {
        const uint8_t* p = data + kMfwHeaderSize + size_t(i) * kMfwRecordSize;
        GlyphRecord g;
        g.codePoint = U32(p);
        g.sheet = int8_t(p[4]);
        g.xOffset = int8_t(p[5]);
        g.advanceMinusOne = int8_t(p[6]);
        g.third = int8_t(p[7]);
        g.left = int16_t(U16(p + 8));
        g.top = int16_t(U16(p + 10));
        g.right = int16_t(U16(p + 12));
        g.bottom = int16_t(U16(p + 14));
        // Such records are still kept.
        if (g.sheet < -1 || g.sheet >= h.sheetCount) ++badSheet;
        records.push_back(g);
    }
    header = h;
    glyphs = std::move(records);
    if (badSheetRecords) *badSheetRecords = badSheet;
    return true;
}

}  // namespace Velmora
