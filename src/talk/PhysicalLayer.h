#pragma once
// The two narrow interfaces the talk engine draws through: images and glyphs. Everything
// is queued into the frame's draw queue; a talk layer number L becomes the depth
// 32967 + 10 x L, so higher layers lie further back.
#include <cstddef>
#include <cstdint>

#include "talk/ADVTypes.h"

struct ImageGroup;

// Image handles are image groups that the draw layer owns until FreeImage.
class IDrawPhysicalLayer {
public:
    virtual ~IDrawPhysicalLayer() = default;
    virtual ImageGroup* CreateScreen(int32_t width, int32_t height) = 0;
    virtual ImageGroup* LoadImage(const char16_t* path) = 0;
    virtual void FreeImage(ImageGroup* image) = 0;
    // What a loaded image's pixels take, decoded.
    virtual size_t ImageBytes(ImageGroup* image) = 0;
    // What the image at path would take once loaded, as the head of its file tells without a
    // decode; 0 when the head does not tell.
    virtual size_t ImageBytesFromHeader(const char16_t* path) = 0;
    virtual void Draw(ImageGroup* image, const CADVRect* destination, int32_t layer, const CADVRect* source,
                      uint32_t colour, bool flip) = 0;
    virtual void DrawAt(ImageGroup* image, float x, float y, int32_t layer, const CADVRect* source,
                        uint32_t colour, bool flip) = 0;
    virtual void DrawRotated(ImageGroup* image, const CADVRect* destination, int32_t layer,
                             const CADVRect* source, uint32_t colour, double angle, bool flip) = 0;
    virtual void DrawRotatedAt(ImageGroup* image, float x, float y, int32_t layer, const CADVRect* source,
                               uint32_t colour, double angle, bool flip) = 0;
};

// Style bit 0x8000 is the packed flag: glyphs are placed by their own size and advance
// instead of being centred in cells.
constexpr uint16_t kPackedStyle = 0x8000;

class IFontPhysicalLayer {
public:
    virtual ~IFontPhysicalLayer() = default;
    // Hooks around every object the container draws.
    virtual void BeginDraw() = 0;
    virtual void EndDraw() = 0;
    virtual void Flush() = 0;
    // The first UTF-8 character of text.
    virtual void DrawGlyph(const char* text, float x, float y, int32_t layer, uint32_t colour) = 0;
    virtual bool MeasureGlyph(const char* text, int32_t* advance, int32_t* height) = 0;
    // False, changing nothing, when no font of that size and style is loaded.
    virtual bool SelectFont(uint16_t size, int16_t style) = 0;
    virtual bool SetColor(uint32_t colour) = 0;
    virtual uint16_t GetSize() = 0;
    virtual int16_t GetStyle() = 0;
    virtual uint32_t GetColor() = 0;
};
