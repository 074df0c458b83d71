/*
 * Lays text out character by character from a bitmap font. Each string function decodes UTF-16
 * with DecodeFontChar and lets StepControlChar handle line breaks, tabs, back steps and spaces. It
 * then looks the code point up with FindGlyph and queues a sprite cut from the glyph's sheet
 * rectangle; the measure functions walk the same path without queueing. The fixed-pitch functions
 * step by font size plus letter spacing, the proportional ones by each glyph's own advance. A
 * process-wide table of font slots, cleared on state reset, backs DrawFontText.
 */
#include "engine/resources/FontSprite.h"

#include "engine/draw/DrawQueue.h"
#include "platform/StateReset.h"

namespace Velmora {

// Never destroyed: exit() may come from inside a library at any moment, and the destructor
// would reach tables of other files that may already be gone.
std::vector<std::unique_ptr<CFontSprite2D>>& g_FontSprites = *new std::vector<std::unique_ptr<CFontSprite2D>>;

namespace {

// Clearing destroys every font the slots hold and leaves the vector empty, so DrawFontText draws
// nothing until InitFontTable sizes it again.
void ResetFontTable() {
    g_FontSprites.clear();
}
REGISTER_STATE_RESET(ResetFontTable);

// How the pen moves for one character of a layout; the caller queues the sprite.
struct stPen {
    float x;
    int32_t y;
};

// Toward zero like a cast, but a pen pushed beyond the int range (thousands of tabs)
// saturates instead of being undefined.
int32_t Trunc(float x) {
    // The bound is the largest float below 2^31, so the cast below stays in range; NaN, the only
    // value unequal to itself, gives 0. Example: 3.7 gives 3, -3.7 gives -3.
    if (!(x > -2147483520.0f)) return x != x ? 0 : -2147483520;
    if (x > 2147483520.0f) return 2147483520;
    return int32_t(x);
}

stDrawRect GlyphSource(const GlyphRecord& g) {
    // Right and bottom are exclusive, so left 10 and right 26 give a width of 16.
    return {float(g.left), float(g.top), float(g.right - g.left), float(g.bottom - g.top)};
}

// How far each control character moves the pen; the string functions differ in the sizes.
struct stControlSteps {
    int32_t line;  // CR or LF: down by this, back to the start x
    float tab;     // 9
    float back;    // 8: to the left by this
    float space;   // 32
};

// Moves the pen for a control character; false for any other character. *advanced is the
// forward move made (0 for line breaks and back steps).
bool StepControlChar(uint32_t cp, stPen& pen, int32_t startX, const stControlSteps& steps, float* advanced) {
    float forward = 0.0f;
    switch (cp) {
        case 10:
        case 13:
            pen.y += steps.line;
            pen.x = float(startX);
            break;
        case 9:
            forward = steps.tab;
            break;
        case 8:
            pen.x -= steps.back;
            break;
        case 32:
            forward = steps.space;
            break;
        default:
            return false;
    }
    // Added after the switch, so line breaks and back steps add and report 0, while a tab with
    // steps.tab 64 moves the pen and reports 64.
    pen.x += forward;
    if (advanced) *advanced = forward;
    return true;
}

}  // namespace

bool CFontSprite2D::CreateFromFile(const char16_t* path, const char16_t* sheetExtension) {
    return CreateSheetTableFromFile(path, sheetExtension);
}

bool CFontSprite2D::CreateFromFileAsync(Resource::AsyncLoadResourceList& list, const char16_t* path,
                                        const char16_t* sheetExtension) {
    return AsyncCreateSheetTableFromFile(list, path, sheetExtension);
}

void CFontSprite2D::SetFullWidthAscii() {
    m_halfWidth = false;
}

void CFontSprite2D::SetLetterSpacing(int32_t pixels) {
    m_letterSpacing = pixels;
}

// Worked case: size 16 and spacing 2 give a cell of 18. With the half-width flag set, 'A' (with an
// image glyph) advances 9, a code point above 255 advances 18, a tab 72 and a space 9. A glyph
// without image advances by the size alone, 16.
float CFontSprite2D::DrawStringWidth(const char16_t* text, int32_t x, int32_t y, int32_t depth,
                                     uint32_t colour) {
    if (!text) return 0.0f;
    const int32_t S = m_fontSize;
    const int32_t cell = S + m_letterSpacing;
    stPen pen{float(x), y};
    float last = 0.0f;
    auto advance = [&](float by) {
        pen.x += by;
        if (by > 0.0f) last = by;
    };
    for (const char16_t* p = text; *p;) {
        int units = 1;
        const uint32_t cp = DecodeFontChar(p, &units);
        p += units;
        float moved = 0.0f;
        // A new line here moves down by the size without spacing; a tab or space counts as the
        // last advance, a back step does not.
        if (StepControlChar(cp, pen, x, {S, float(4 * cell), float(cell), 0.5f * float(cell)}, &moved)) {
            if (moved > 0.0f) last = moved;
            continue;
        }
        const GlyphRecord* g = FindGlyph(cp);
        if (!g) continue;
        if (g->sheet == -1) {
            advance(float(S));
            continue;
        }
        // A glyph whose sheet index the description lacks is not drawn but still advances, keeping
        // the layout's spacing.
        if (ImageGroup* sheet = SheetOf(*g)) {
            const stDrawRect source = GlyphSource(*g);
            EnqueueSpriteFromGroup(sheet, source,
                                   {float(Trunc(pen.x) + g->xOffset), float(pen.y), source.w, source.h},
                                   uint16_t(depth), colour, 0);
        }
        advance(cp <= 255 && m_halfWidth ? float(cell) * 0.5f : float(cell));
    }
    return last;
}

void CFontSprite2D::DrawString(const char16_t* text, int32_t x, int32_t y, int32_t depth, uint32_t colour) {
    if (!text) return;
    const int32_t S = m_fontSize;
    stPen pen{float(x), y};
    for (const char16_t* p = text; *p;) {
        int units = 1;
        const uint32_t cp = DecodeFontChar(p, &units);
        p += units;
        // Letter spacing plays no part here: the control steps use the font size alone.
        if (StepControlChar(cp, pen, x, {S, float(4 * S), float(S), 0.5f * float(S)}, nullptr)) continue;
        const GlyphRecord* g = FindGlyph(cp);
        if (!g) continue;
        if (g->sheet == -1) {
            pen.x += float(S / 2);
            continue;
        }
        if (ImageGroup* sheet = SheetOf(*g)) {
            const stDrawRect source = GlyphSource(*g);
            EnqueueSpriteFromGroup(sheet, source, {float(Trunc(pen.x) + 1), float(pen.y), source.w, source.h},
                                   uint16_t(depth), colour, 0);
        }
        // advanceMinusOne is signed, so the advance ranges from -127 to 128; a stored 7 moves the
        // pen 8 pixels.
        pen.x += float(g->advanceMinusOne + 1);
    }
}

// Null text returns the start point. Example: size 16, no spacing, half width on, "AB" with image
// glyphs from x 0 ends at 16.
void CFontSprite2D::MeasureString(float out[2], const char16_t* text, int32_t x, int32_t y) {
    const int32_t cell = m_fontSize + m_letterSpacing;
    stPen pen{float(x), y};
    for (const char16_t* p = text; p && *p;) {
        int units = 1;
        const uint32_t cp = DecodeFontChar(p, &units);
        p += units;
        if (StepControlChar(cp, pen, x, {cell, float(4 * cell), float(cell), 0.5f * float(cell)}, nullptr))
            continue;
        const GlyphRecord* g = FindGlyph(cp);
        if (!g) continue;
        if (g->sheet == -1)
            pen.x += float(cell);
        else
            pen.x += cp <= 255 && m_halfWidth ? float(cell) * 0.5f : float(cell);
    }
    out[0] = float(Trunc(pen.x));
    out[1] = float(pen.y);
}

void CFontSprite2D::MeasureStringEx(float out[2], const char16_t* text, int32_t x, int32_t y) {
    const int32_t S = m_fontSize;
    stPen pen{float(x), y};
    for (const char16_t* p = text; p && *p;) {
        int units = 1;
        const uint32_t cp = DecodeFontChar(p, &units);
        p += units;
        // The space step is the size halved in integers (7 for size 15), where DrawString uses
        // 0.5f * size (7.5).
        if (StepControlChar(cp, pen, x, {S, float(4 * S), float(S), float(S / 2)}, nullptr)) continue;
        const GlyphRecord* g = FindGlyph(cp);
        if (!g) continue;
        pen.x += g->sheet == -1 ? float(S / 2) : float(g->advanceMinusOne + 1);
    }
    out[0] = float(Trunc(pen.x));
    out[1] = float(pen.y);
}

int32_t CFontSprite2D::QueueChar(const char16_t* text, const float dest[4], int32_t depth, uint32_t colour,
                                 uint16_t angle, float pivot) {
    if (!text || !*text) return 0;
    int units = 1;
    const GlyphRecord* g = FindGlyph(DecodeFontChar(text, &units));
    if (!g) return 0;
    if (ImageGroup* sheet = SheetOf(*g)) {
        // The same pivot value goes to both axes: DrawChar passes 0.5, DrawCharRotated 0.
        EnqueueDrawCommand(sheet, GlyphSource(*g), {dest[0], dest[1], dest[2], dest[3]}, uint16_t(depth),
                           angle, pivot, pivot, colour, 0);
    }
    // The units are returned even when the glyph's sheet is unusable and nothing was queued.
    return units;
}

int32_t CFontSprite2D::DrawChar(const char16_t* text, const float dest[4], int32_t depth, uint32_t colour) {
    return QueueChar(text, dest, depth, colour, 0, 0.5f);
}

int32_t CFontSprite2D::DrawCharRotated(const char16_t* text, const float dest[4], int32_t depth,
                                       uint32_t colour, uint16_t angle) {
    return QueueChar(text, dest, depth, colour, angle, 0.0f);
}

int32_t CFontSprite2D::MeasureChar(const char16_t* text, int32_t* width, int32_t* height) {
    if (width) *width = -1;
    if (height) *height = -1;
    if (!text || !*text) return 0;
    int units = 1;
    const GlyphRecord* g = FindGlyph(DecodeFontChar(text, &units));
    if (!g) return 0;
    // Only an imageless glyph keeps the -1 outputs; a glyph naming a sheet outside the description
    // still reports its rectangle size.
    if (g->sheet != -1) {
        if (width) *width = g->right - g->left;
        if (height) *height = g->bottom - g->top;
    }
    return units;
}

void InitFontTable() {
    // Cleared before resizing so fonts already loaded are destroyed rather than kept in the first
    // ten slots.
    g_FontSprites.clear();
    g_FontSprites.resize(kFontSpriteSlots);
}

bool LoadFontSprite(const char16_t* path, std::unique_ptr<CFontSprite2D>& slot) {
    // The old font is dropped first, so a failed load leaves the slot empty rather than holding
    // the previous font.
    slot.reset();
    auto font = std::make_unique<CFontSprite2D>();
    if (!font->CreateFromFile(path, u".tga")) return false;
    slot = std::move(font);
    return true;
}

void DrawFontText(int index, const char16_t* text, int32_t x, int32_t y, int32_t depth, uint32_t colour) {
    // The size check covers a table not yet sized by InitFontTable or emptied by the state reset.
    if (index < 0 || index >= kFontSpriteSlots || size_t(index) >= g_FontSprites.size()) return;
    if (CFontSprite2D* font = g_FontSprites[size_t(index)].get()) font->DrawString(text, x, y, depth, colour);
}

}  // namespace Velmora
