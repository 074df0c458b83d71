#pragma once
// Text drawn from a bitmap font: every character becomes one sprite of the frame's draw
// queue, cut from the glyph's rectangle in its sheet. Two layouts: proportional
// (DrawString: each glyph advances by its own width) and fixed pitch (DrawStringWidth:
// font size plus letter spacing, halved for code points up to 255 while the half-width
// flag is set). Control characters 10 and 13 (new line), 9 (four cells), 8 (one cell
// back) and 32 (half a cell) are handled before any glyph lookup, so "\r\n" moves down
// two lines.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/resources/FontSheet.h"

namespace Velmora {

class CFontSprite2D : public CBaseFontSheet {
public:
    CFontSprite2D() = default;
    ~CFontSprite2D() override = default;

    virtual void ReservedHook1() {}
    virtual void ReservedHook2() {}
    virtual bool CreateFromFile(const char16_t* path, const char16_t* sheetExtension);
    virtual bool CreateFromFileAsync(Resource::AsyncLoadResourceList& list, const char16_t* path,
                                     const char16_t* sheetExtension);
    virtual void SetFullWidthAscii();
    virtual void SetLetterSpacing(int32_t pixels);
    // Fixed pitch. Returns the last advance: how far the last character that moved the
    // pen forward moved it (0 when none did).
    virtual float DrawStringWidth(const char16_t* text, int32_t x, int32_t y, int32_t depth, uint32_t colour);
    // Proportional.
    virtual void DrawString(const char16_t* text, int32_t x, int32_t y, int32_t depth, uint32_t colour);
    // The first character into dest {x, y, w, h}; returns the units it took (0 without a
    // glyph or for an empty text, 2 for a surrogate pair, else 1).
    virtual int32_t DrawChar(const char16_t* text, const float dest[4], int32_t depth, uint32_t colour);
    // The same, turned by a 16-bit angle about the rectangle's top-left corner.
    virtual int32_t DrawCharRotated(const char16_t* text, const float dest[4], int32_t depth, uint32_t colour,
                                    uint16_t angle);
    // End point of the fixed-pitch layout (a new line there moves by size + spacing).
    virtual void MeasureString(float out[2], const char16_t* text, int32_t x, int32_t y);
    // End point of the proportional layout.
    virtual void MeasureStringEx(float out[2], const char16_t* text, int32_t x, int32_t y);
    // Size of the first character's image; both outputs are -1 when it has no glyph.
    virtual int32_t MeasureChar(const char16_t* text, int32_t* width, int32_t* height);

    bool HalfWidthAscii() const { return m_halfWidth; }
    int32_t LetterSpacing() const { return m_letterSpacing; }

private:
    int32_t QueueChar(const char16_t* text, const float dest[4], int32_t depth, uint32_t colour,
                      uint16_t angle, float pivot);

    bool m_halfWidth = true;
    int32_t m_letterSpacing = 0;
};

constexpr int kFontSpriteSlots = 10;
// Slots 0 "font.mfw", 1 "font_shortm.mfw", 2 "font_talk.mfw", 3 "font_rubi.mfw"; the
// rest stay empty.
extern std::vector<std::unique_ptr<CFontSprite2D>>& g_FontSprites;

// Sizes the table to 10 empty slots.
void InitFontTable();
// Replaces what the slot holds with the font at path (".tga" sheets). On failure the slot
// is left empty.
bool LoadFontSprite(const char16_t* path, std::unique_ptr<CFontSprite2D>& slot);
// DrawString with the font in a slot; nothing for an index outside 0..9 or an empty slot.
void DrawFontText(int index, const char16_t* text, int32_t x, int32_t y, int32_t depth, uint32_t colour);

}  // namespace Velmora
