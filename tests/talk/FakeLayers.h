/*
 * Two recorders that tests read back after drawing. FakeFontLayer stores each glyph together with
 * the size, style and font colour selected at that moment. It also answers measurements from the
 * selected size alone. RecordingDrawLayer stores one record per image draw. It loads nothing and
 * reports zero bytes.
 */
#pragma once
// For tests and the markup fuzz target: the game's message settings and stand-ins for the
// physical layers, a font layer with fixed metrics (sizes 36 and 12, style 0, packed or
// not; a glyph advances by the size, half of it for ASCII) and an image layer. Both
// record what they are asked to draw.
#include <cstdint>
#include <string>
#include <vector>

#include "talk/MessageSetting.h"
#include "talk/MessageTags.h"
#include "talk/PhysicalLayer.h"

namespace talktest {

// The values the talk manager gives the game.
inline stMessageSetting GameSetting() {
    stMessageSetting s;
    s.textSize = 36;
    s.rubySize = 12;
    s.lineSpacing = 10;
    s.charWait = 1;
    s.pauseWait = 12;
    s.autoWait = 120;
    s.tagCallback = OnMessageTag;
    s.iconCallback = GameIconCallback;
    return s;
}

struct stGlyphCall {
    std::string text;
    float x, y;
    int32_t layer;
    uint32_t colour;
    uint16_t size;
    int16_t style;
    uint32_t fontColour;
};

class FakeFontLayer : public IFontPhysicalLayer {
public:
    // Selects size 36 up front, because m_size starts at 0 and measurements would otherwise be
    // zero.
    FakeFontLayer() { SelectFont(36, 0); }
    void BeginDraw() override {}
    void EndDraw() override {}
    void Flush() override {}
    void DrawGlyph(const char* text, float x, float y, int32_t layer, uint32_t colour) override {
        // Keeps the per-call colour and the font colour apart, so a test can check the tag colour
        // and the alpha separately.
        glyphs.push_back({text, x, y, layer, colour, m_size, m_style, m_colour});
    }
    bool MeasureGlyph(const char* text, int32_t* advance, int32_t* height) override {
        // Only the first byte is tested, and a UTF-8 lead byte is 0x80 or above. At size 36, for
        // example, an ASCII glyph advances 18 and any other glyph 36.
        const bool ascii = static_cast<unsigned char>(text[0]) < 0x80;
        if (advance) *advance = ascii ? m_size / 2 : m_size;
        if (height) *height = m_size;
        return true;
    }
    bool SelectFont(uint16_t size, int16_t style) override {
        // Accepts style 0 with or without its top bit set. A rejected size or style returns false
        // and leaves the current font as it was.
        if ((size != 36 && size != 12) || (uint16_t(style) & 0x7FFF) != 0) return false;
        m_size = size;
        m_style = style;
        return true;
    }
    bool SetColor(uint32_t colour) override {
        m_colour = colour;
        return true;
    }
    uint16_t GetSize() override { return m_size; }
    int16_t GetStyle() override { return m_style; }
    uint32_t GetColor() override { return m_colour; }

    std::vector<stGlyphCall> glyphs;

private:
    uint16_t m_size = 0;
    int16_t m_style = 0;
    // Opaque white until SetColor is called.
    uint32_t m_colour = 0xFFFFFFFF;
};

struct stImageCall {
    ImageGroup* image;
    CADVRect destination;
    int32_t layer;
    CADVRect source;
    uint32_t colour;
    double angle;
};

class RecordingDrawLayer : public IDrawPhysicalLayer {
public:
    ImageGroup* CreateScreen(int32_t, int32_t) override { return nullptr; }
    ImageGroup* LoadImage(const char16_t*) override { return nullptr; }
    void FreeImage(ImageGroup*) override {}
    size_t ImageBytes(ImageGroup*) override { return 0; }
    size_t ImageBytesFromHeader(const char16_t*) override { return 0; }
    void Draw(ImageGroup* image, const CADVRect* d, int32_t layer, const CADVRect* s, uint32_t colour,
              bool) override {
        // Unrotated draws are stored with angle 0, and the flip flag is not recorded.
        calls.push_back({image, *d, layer, *s, colour, 0.0});
    }
    void DrawAt(ImageGroup* image, float x, float y, int32_t layer, const CADVRect* s, uint32_t colour,
                bool flip) override {
        // The destination takes the source's width and height at (x, y), then forwards to Draw so
        // that only one record is made.
        const CADVRect d{x, y, s->w, s->h};
        Draw(image, &d, layer, s, colour, flip);
    }
    void DrawRotated(ImageGroup* image, const CADVRect* d, int32_t layer, const CADVRect* s, uint32_t colour,
                     double angle, bool) override {
        calls.push_back({image, *d, layer, *s, colour, angle});
    }
    void DrawRotatedAt(ImageGroup* image, float x, float y, int32_t layer, const CADVRect* s, uint32_t colour,
                       double angle, bool flip) override {
        const CADVRect d{x, y, s->w, s->h};
        DrawRotated(image, &d, layer, s, colour, angle, flip);
    }

    std::vector<stImageCall> calls;
};

}  // namespace talktest
