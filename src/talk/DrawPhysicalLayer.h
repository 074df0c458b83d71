#pragma once
// Images of the talk engine on the engine's image groups and draw queue.
#include "talk/PhysicalLayer.h"

class DrawPhysicalLayer : public IDrawPhysicalLayer {
public:
    // A drawable off-screen image of that size with alpha; null when the platform has none.
    ImageGroup* CreateScreen(int32_t width, int32_t height) override;
    // Bilinear, alpha-blended, through the image-handle cache; null when the file cannot be
    // loaded.
    ImageGroup* LoadImage(const char16_t* path) override;
    // Null is ignored: failed loads stay cached as null handles and still get passed here.
    void FreeImage(ImageGroup* image) override;
    size_t ImageBytes(ImageGroup* image) override;
    // Saturates where size_t is narrower than a picture's bytes.
    size_t ImageBytesFromHeader(const char16_t* path) override;
    // Always opaque white, whatever colour is passed.
    void Draw(ImageGroup* image, const CADVRect* destination, int32_t layer, const CADVRect* source,
              uint32_t colour, bool flip) override;
    void DrawAt(ImageGroup* image, float x, float y, int32_t layer, const CADVRect* source, uint32_t colour,
                bool flip) override;
    // With the colour, turned by an angle in radians.
    void DrawRotated(ImageGroup* image, const CADVRect* destination, int32_t layer, const CADVRect* source,
                     uint32_t colour, double angle, bool flip) override;
    void DrawRotatedAt(ImageGroup* image, float x, float y, int32_t layer, const CADVRect* source,
                       uint32_t colour, double angle, bool flip) override;
};

// Radians to the draw queue's 16-bit angle: whole turns come off first, then the rest is
// scaled with 65535 units a turn.
uint32_t RadiansToQueueAngle(double angle);
