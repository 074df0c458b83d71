/*
 * Renders a character set to bitmap-font sheets. GenerateFontSheets sorts and de-duplicates the
 * code points, rasterizes each with FreeType into a baseline-aligned coverage cell, then
 * shelf-packs the cells into square RGBA sheets while filling one stMfwGlyph per rendered code
 * point. WriteGeneratedFont stores the description and the numbered TGA sheets, and the two list
 * builders produce code points to feed in.
 */
#include "datagen/writers/FontSheets.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "datagen/writers/TgaWriter.h"
#include "platform/Transcode.h"

namespace datagen {

namespace {

// Cell columns span both the pen advance and the inked bitmap, starting at min(0, bearing); rows
// are pixelSize tall.
struct stRenderedGlyph {
    uint32_t codePoint = 0;
    int advance = 0;
    int cellWidth = 0;              // 0: nothing to draw
    std::vector<uint8_t> coverage;  // cellWidth x pixelSize
    int bearing = 0;
};

bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

int8_t ClampI8(int v) {
    return int8_t(std::clamp(v, -128, 127));
}

}  // namespace

bool GenerateFontSheets(const stFontSheetOptions& options, stGeneratedFont& out, std::string* error) {
    // A failure after this reset leaves out holding whatever was built so far.
    out = stGeneratedFont{};
    const int size = options.pixelSize;
    if (size < 4 || size > 255) return Fail(error, "pixel size must be 4..255");
    if (options.sheetSide < size + 2 || options.sheetSide > 8192)
        return Fail(error, "sheet side out of range");

    // Ascending unique order makes the output repeatable whatever order the caller used.
    std::vector<uint32_t> codes = options.codePoints;
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());

    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return Fail(error, "cannot start FreeType");
    FT_Face face = nullptr;
    if (FT_New_Face(library, options.fontFile.c_str(), 0, &face) != 0) {
        FT_Done_FreeType(library);
        return Fail(error, "cannot open font " + options.fontFile);
    }
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    const double ascender = face->ascender;
    const double descender = face->descender;
    // The baseline sits at the ascender's share of the full height: ascender 880, descender -120
    // and size 24 give lround(21.12) = 21.
    const int baseline = int(std::lround(size * ascender / (ascender - descender)));

    std::vector<stRenderedGlyph> rendered;
    for (uint32_t cp : codes) {
        const FT_UInt index = FT_Get_Char_Index(face, cp);
        if (index == 0) {
            out.missing.push_back(cp);
            continue;
        }
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0) {
            out.missing.push_back(cp);
            continue;
        }
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        stRenderedGlyph g;
        g.codePoint = cp;
        // The advance is 26.6 fixed point rounded to the nearest pixel: 800 + 32 shifted right by
        // 6 gives 13. It is never below 1.
        g.advance = std::max(1, int((slot->advance.x + 32) >> 6));
        g.bearing = slot->bitmap_left;
        // Inkless glyphs such as a space keep cellWidth 0 and get a record with sheet -1.
        if (bm.width > 0 && bm.rows > 0) {
            const int x0 = std::min(0, slot->bitmap_left);
            const int x1 = std::max(g.advance, slot->bitmap_left + int(bm.width));
            g.cellWidth = x1 - x0;
            g.coverage.assign(size_t(g.cellWidth) * size, 0);
            for (unsigned r = 0; r < bm.rows; ++r) {
                const int y = baseline - slot->bitmap_top + int(r);
                if (y < 0 || y >= size) continue;
                const uint8_t* src = bm.buffer + ptrdiff_t(r) * bm.pitch;
                for (unsigned c = 0; c < bm.width; ++c) {
                    // With bearing -1, width 10 and advance 9: x0 = -1, x1 = 9, the cell is 10
                    // wide, and column c lands at c.
                    const int x = slot->bitmap_left - x0 + int(c);
                    g.coverage[size_t(y) * g.cellWidth + x] = src[c];
                }
            }
        }
        rendered.push_back(std::move(g));
    }
    // FreeType is released before packing, so the failure returns below need no FreeType cleanup.
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // Shelf packing, one pixel of clear border around every glyph so that bilinear
    // sampling never picks up a neighbour.
    const int side = options.sheetSide;
    // Setting penX = side makes the first inked glyph take the new-row branch and then the
    // new-sheet branch, landing it at (1,1).
    int sheet = -1, penX = side, penY = 0;
    out.description.fontSize = uint8_t(size);
    out.description.value1 = uint16_t(side);
    out.description.value2 = uint16_t(side);
    for (const auto& g : rendered) {
        stMfwGlyph rec;
        rec.codePoint = g.codePoint;
        rec.advanceMinusOne = ClampI8(g.advance - 1);
        rec.third = ClampI8(g.bearing);
        // Code points up to 255 centre in a half-width cell: at size 24, a 14-wide glyph gets
        // xOffset (12 - 14) / 2 = -1.
        const int cell = g.codePoint <= 255 ? size / 2 : size;
        if (g.cellWidth == 0) {
            rec.sheet = -1;
            out.description.glyphs.push_back(rec);
            continue;
        }
        rec.xOffset = ClampI8((cell - g.cellWidth) / 2);
        if (g.cellWidth + 2 > side) return Fail(error, "glyph wider than a sheet");
        // A glyph needs one clear column after it. Stepping by cellWidth + 2 leaves two clear
        // columns between neighbours, and rows are size + 2 apart.
        if (penX + g.cellWidth + 1 > side) {
            penX = 1;
            penY += size + 2;
        }
        // At size 24, rows start at 1, 27, 53 and so on. A sheet is full once the next row would
        // leave no clear bottom row.
        if (sheet < 0 || penY + size + 1 > side) {
            if (++sheet >= 32) return Fail(error, "character set needs more than 32 sheets");
            out.sheets.push_back(
                stFontSheetImage{side, side, std::vector<uint8_t>(size_t(side) * side * 4, 0)});
            penX = 1;
            penY = 1;
        }
        auto& img = out.sheets[size_t(sheet)];
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < g.cellWidth; ++x) {
                uint8_t* p = &img.rgba[(size_t(penY + y) * side + size_t(penX + x)) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = g.coverage[size_t(y) * g.cellWidth + x];
            }
        }
        rec.sheet = int8_t(sheet);
        rec.left = int16_t(penX);
        rec.top = int16_t(penY);
        rec.right = int16_t(penX + g.cellWidth);
        rec.bottom = int16_t(penY + size);
        out.description.glyphs.push_back(rec);
        penX += g.cellWidth + 2;
    }
    out.description.sheetCount = uint8_t(out.sheets.size());
    return true;
}

bool WriteGeneratedFont(const std::string& dir, const std::string& name, const stGeneratedFont& font) {
    const std::string base = dir + "/" + name;
    if (!WriteMfwFile(base, font.description)) return false;
    const size_t dot = name.rfind('.');
    // Sheets take the name without its last extension: font.mfw gives font_00.tga, font_01.tga and
    // so on.
    const std::string stem = dir + "/" + (dot == std::string::npos ? name : name.substr(0, dot));
    stTgaOptions tga;
    tga.rle = true;
    tga.topOrigin = true;
    for (size_t i = 0; i < font.sheets.size(); ++i) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "_%02u.tga", unsigned(i));
        const auto& s = font.sheets[i];
        if (!WriteTgaFile(stem + suffix, s.width, s.height, s.rgba.data(), tga)) return false;
    }
    return true;
}

std::vector<uint32_t> CodePointsFromUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < text.size()) {
        const uint8_t b0 = uint8_t(text[i]);
        // The sequence length comes from the lead byte's high bits (110, 1110, 11110). A
        // continuation byte, any other byte, or a sequence cut short by the end skips one byte.
        int len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + size_t(len) > text.size()) {
            ++i;
            continue;
        }
        uint32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1Fu) : len == 3 ? (b0 & 0x0Fu) : (b0 & 0x07u);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const uint8_t b = uint8_t(text[i + size_t(k)]);
            if ((b & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (b & 0x3Fu);
        }
        if (ok) out.push_back(cp);
        // After a bad continuation byte only the lead is skipped, so decoding resumes at the very
        // next byte.
        i += ok ? size_t(len) : 1;
    }
    return out;
}

std::vector<uint32_t> DefaultGameCharacterSet() {
    std::vector<uint32_t> out;
    for (uint32_t c = 0x20; c <= 0x7E; ++c) out.push_back(c);
    for (uint32_t c = 0xA0; c <= 0xFF; ++c) out.push_back(c);
    for (uint32_t c = 0xFF61; c <= 0xFF9F; ++c) out.push_back(c);
    // Both dash forms the talk texts may use, whichever table converted them.
    out.push_back(0x301C);
    out.push_back(0x2016);
    out.push_back(0x2212);
    // Walks every double-byte cell of code page 932, skipping leads 0xA0..0xDF (the single-byte
    // range) and trail 0x7F. Duplicates of the entries above are left for GenerateFontSheets to
    // remove.
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead >= 0xA0 && lead <= 0xDF) continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            const char in[2] = {char(lead), char(trail)};
            const auto wide = TranscodeBytes(932, std::string_view(in, 2), 1200);
            if (!wide || wide->size() != 2) continue;
            // Code page 1200 is UTF-16 little-endian, so the two bytes form one code unit, low
            // byte first.
            const uint32_t cp = uint32_t(uint8_t((*wide)[0])) | (uint32_t(uint8_t((*wide)[1])) << 8);
            // Unassigned cells come back as the replacement character; private-use cells of
            // the user-defined rows are not characters.
            if (cp == 0xFFFD || (cp >= 0xE000 && cp <= 0xF8FF)) continue;
            out.push_back(cp);
        }
    }
    return out;
}

}  // namespace datagen
