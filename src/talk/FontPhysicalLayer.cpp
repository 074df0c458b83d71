/*
 * Draws and measures single glyphs of talk text with bitmap-font sprites cached under a
 * size-and-style key. SelectFont makes a cached font current together with its size and style.
 * DrawGlyph and MeasureGlyph then decode the text's first UTF-8 character and work from that
 * current state. RegisterFont only fills keys with style 0.
 */
#include "talk/FontPhysicalLayer.h"

#include <cmath>

#include "engine/text/Utf8.h"

// Example: a font channel of 0x80 with a passed 0xFF gives (129 x 255) / 256 = 128. All four
// channels, alpha included, go through the same formula.
uint32_t ModulateColour(uint32_t font, uint32_t passed) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t f = (font >> shift) & 0xFF;
        const uint32_t p = (passed >> shift) & 0xFF;
        out |= (((f + 1) * p) / 256) << shift;
    }
    return out;
}

bool FontPhysicalLayer::RegisterFont(const char16_t* path, uint16_t size) {
    const uint32_t key = FontKey(size, 0);
    // A cached key returns true without touching path, even when path is null or names another
    // file.
    if (m_fonts.count(key)) return true;
    std::unique_ptr<Velmora::CFontSprite2D> font;
    if (!path || !Velmora::LoadFontSprite(path, font)) return false;
    m_fonts.emplace(key, std::move(font));
    return true;
}

bool FontPhysicalLayer::SelectFont(uint16_t size, int16_t style) {
    auto it = m_fonts.find(FontKey(size, style));
    // On a miss the previous font, size and style stay current.
    if (it == m_fonts.end()) return false;
    m_font = it->second.get();
    m_size = size;
    m_style = style;
    return true;
}

void FontPhysicalLayer::DrawGlyph(const char* text, float x, float y, int32_t layer, uint32_t colour) {
    char16_t glyph[2] = {0, 0};
    if (!text || !DecodeUtf8Char(text, glyph[0])) return;
    if (!m_font) return;
    int32_t width = 0, height = 0;
    // A zero return from MeasureChar drops the glyph without drawing.
    if (m_font->MeasureChar(glyph, &width, &height) == 0) return;
    const uint32_t drawColour = ModulateColour(m_colour, colour);
    // A space is measured but never drawn.
    if (glyph[0] == u' ') return;
    float dest[4] = {x, y, float(width), float(height)};
    if (!(uint16_t(m_style) & kPackedStyle)) {
        int firstOffset = 0;
        m_font->GetGlyphOffsets(glyph, &firstOffset, nullptr, nullptr);
        float offset;
        if (glyph[0] == u'\u3001' || glyph[0] == u'\u3002') {
            offset = float(firstOffset);
        } else {
            // Example at size 24: an ASCII glyph 10 wide sits in a 12-pixel cell with offset 1,
            // and a wide glyph 22 wide sits in a 24-pixel cell with offset 1.
            const int cell = glyph[0] > 0x7F ? m_size : m_size / 2;
            offset = float(cell - width) / 2.0f;
        }
        dest[0] = std::floor(x + offset);
        dest[1] = std::floor(y);
    }
    m_font->DrawChar(glyph, dest, TalkLayerDepth(layer), drawColour);
}

bool FontPhysicalLayer::MeasureGlyph(const char* text, int32_t* advance, int32_t* height) {
    const int32_t size = m_size;
    // The outputs are preset to the size, so a failed decode still leaves usable values; the
    // height never changes after this.
    if (advance) *advance = size;
    if (height) *height = size;
    char16_t glyph[2] = {0, 0};
    if (!text || !DecodeUtf8Char(text, glyph[0])) return false;
    int32_t glyphAdvance = size;
    if (m_font) {
        int stored = 0;
        if (m_font->GetGlyphOffsets(glyph, nullptr, &stored, nullptr)) glyphAdvance = stored;
    }
    int32_t result;
    if (glyph[0] == u' ') {
        result = size / 2;
    } else if (uint16_t(m_style) & kPackedStyle) {
        result = glyphAdvance;
    } else {
        // Example at size 24: an ASCII glyph with a stored advance of 6 gets max(12, 6) = 12;
        // packed, it gets 6.
        result = glyph[0] > 0x7F ? size : size / 2;
        if (glyphAdvance > result) result = glyphAdvance;
    }
    if (advance) *advance = result;
    return true;
}
