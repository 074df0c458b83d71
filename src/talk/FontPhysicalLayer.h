#pragma once
// Glyphs of the talk engine on the engine's bitmap-font sprites. Fonts are registered by
// size and kept in a cache of their own; their sheet images come through the image-handle
// cache, so a sheet the game's font table already holds is not loaded twice.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/resources/FontSprite.h"
#include "talk/PhysicalLayer.h"

class FontPhysicalLayer : public IFontPhysicalLayer {
public:
    // Loads the font under key size x 65536 unless that key is cached; false when the
    // file cannot be loaded (nothing cached).
    bool RegisterFont(const char16_t* path, uint16_t size);

    void BeginDraw() override {}
    void EndDraw() override {}
    void Flush() override {}
    // Unpacked glyphs are centred in a cell (the font size wide, half that for ASCII) and
    // snapped to whole pixels; 、 and 。 keep their own x offset. The font colour
    // modulates the passed one.
    void DrawGlyph(const char* text, float x, float y, int32_t layer, uint32_t colour) override;
    // The cell advance, raised to the glyph's own advance; packed glyphs advance by their
    // own. Without a font or for an undecodable character: the current size.
    bool MeasureGlyph(const char* text, int32_t* advance, int32_t* height) override;
    bool SelectFont(uint16_t size, int16_t style) override;
    bool SetColor(uint32_t colour) override {
        m_colour = colour;
        return true;
    }
    uint16_t GetSize() override { return m_size; }
    int16_t GetStyle() override { return m_style; }
    uint32_t GetColor() override { return m_colour; }

    static uint32_t FontKey(uint16_t size, int16_t style) {
        return uint32_t(size) * 65536u + (uint16_t(style) & 0x7FFFu);
    }

private:
    uint16_t m_size = 0;
    int16_t m_style = 0;
    uint32_t m_colour = 0xFFFFFFFF;
    Velmora::CFontSprite2D* m_font = nullptr;
    std::unordered_map<uint32_t, std::unique_ptr<Velmora::CFontSprite2D>> m_fonts;
};

// Each channel ((font + 1) x passed) / 256: white leaves the passed colour as it is.
uint32_t ModulateColour(uint32_t font, uint32_t passed);
