#pragma once
// Drawing and image handles of our drawing layer. Coordinates are window pixels.
// Image handles are ints (>= 0); -1 means none or failure. Every call here belongs to the
// main thread (the renderer's textures live there); decode elsewhere, create here.
#include <cstdint>
#include <vector>

constexpr int kDxBackBuffer = -2;  // DxSelectDrawTarget: the window's back buffer

// Blend kinds of DxSetBlend.
enum eDxBlendKind {
    kDxBlendNone = 0,          // no blending: the image's own transparency still cuts out
    kDxBlendAlpha = 1,         // source over, weighted by the image alpha and the blend alpha
    kDxBlendAdd = 2,           // adds the colour
    kDxBlendSub = 3,           // subtracts the colour
    kDxBlendDestColor = 8,     // multiplies by the target's colour
    kDxBlendInvDestColor = 9,  // inverts the target where the image is
    kDxBlendInvSrc = 10,       // draws the inverted image colour
    kDxBlendMulAlpha = 11,     // multiplies the target by the image colour
    kDxBlendAlphaX4 = 12,      // alpha blending (the stronger variant of other platforms)
    kDxBlendAddX4 = 13,        // adds the colour (likewise)
    kDxBlendSrcColor = 14,     // multiplies by the image colour
    kDxBlendHalfAdd = 15,      // adds half the colour
};

enum eDxSamplingFilter { kDxFilterNearest = 0, kDxFilterBilinear = 1 };

// Selects where drawing goes: kDxBackBuffer or a handle from DxCreateRenderImage.
int DxSelectDrawTarget(int target);
// Fills the draw target with the clear colour. 0 on success.
int DxClearTarget();
// Shows the back buffer.
int DxPresent();
// The last presented frame as the window shows it (RGBA rows, letterbox included), for
// tests and screenshots; false where the back end cannot read it back.
bool DxReadPresentedFrame(int* width, int* height, std::vector<uint8_t>& rgba);

int DxSetBlend(int kind, int alpha);
int DxSetBrightness(int red, int green, int blue);
int DxSetSamplingFilter(int filter);
int DxSetSpriteDepth(float depth);

// Draws the source rectangle of an image so that its point (centreX, centreY) (relative to
// the rectangle's corner) lands on (x, y), scaled, then turned by angle radians (clockwise
// on screen) about that point. mirror shows the image's content mirrored left-right in
// place. A negative scale draws the image mirrored about the centre point; a zero scale
// draws nothing. transparent uses the image's alpha channel.
int DxDrawSubImageRotated(float x, float y, int srcX, int srcY, int srcW, int srcH, float centreX,
                          float centreY, double scaleX, double scaleY, double angle, int handle,
                          int transparent, int mirror);

// Fills [x1, x2) x [y1, y2) with the colour's RGB under the current blend and brightness;
// the colour's top byte is not used (the blend alpha weighs it).
int DxDrawFilledBox(int x1, int y1, int x2, int y2, uint32_t argb);

// Creates an image from width * height RGBA pixels (bytes R, G, B, A; rows top to bottom).
int DxCreateImageFromPixels(int width, int height, const uint8_t* rgba);
// The same, taking the pixels over (no copy); -1 when rgba is not width * height * 4 bytes.
int DxCreateImageFromPixelVector(int width, int height, std::vector<uint8_t>&& rgba);
// An image that can be drawn into (DxSelectDrawTarget) and drawn; alpha keeps transparency.
int DxCreateRenderImage(int width, int height, int alpha);
// A handle showing the rectangle (x, y, width, height) of another handle's image; the
// image stays until its last handle is deleted. -1 when the rectangle leaves the image.
int DxCreateSubImage(int baseHandle, int x, int y, int width, int height);
int DxDeleteImage(int handle);
int DxGetImageSize(int handle, int* width, int* height);
// Number of live handles (for leak checks).
int DxGetImageCount();
// The loaded pictures (render images aside, each picture once however many handles show
// it): their decoded size (width * height * 4) and the pixel bytes still kept in main memory
// beside the renderer's copy (the SDL back end keeps none; the headless one draws from them).
struct stDxImageBytes {
    int64_t decoded = 0;
    int64_t keptOnCpu = 0;
};
stDxImageBytes DxGetImageBytes();
