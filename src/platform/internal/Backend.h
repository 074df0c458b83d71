#pragma once
// Inside the platform layer only: what a back end does for the Dx calls. DxCore and
// DxGraphics keep the settings, the render state and the image table; a back end only
// turns them into a window, textures and pixels.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/DxCore.h"

namespace dx {

// One picture as the back end holds it; several handles may show parts of it.
struct stImage {
    int width = 0;
    int height = 0;
    bool renderTarget = false;
    bool alpha = true;
    std::vector<uint8_t> pixels;  // RGBA; a back end may drop them once it holds a copy
    void* backendData = nullptr;
};

struct stRenderState {
    int blendKind = 0;
    int blendAlpha = 255;
    int red = 255, green = 255, blue = 255;
    int filter = 0;
    float depth = 0.0f;
};

// One sprite, with its four corners already placed: corner i of the destination shows
// texel (u[i], v[i]) (image pixels). Corners run top-left, top-right, bottom-right,
// bottom-left of the source rectangle.
struct stSpriteDraw {
    const stImage* image = nullptr;
    bool transparent = true;  // use the image's alpha channel
    float cornerX[4] = {}, cornerY[4] = {};
    float u[4] = {}, v[4] = {};
};

class IBackend {
public:
    virtual ~IBackend() = default;
    virtual bool Init(const stDxSettings& settings) = 0;
    // After a failed Init: the cause as the system reported it.
    virtual std::string FailureReason() const { return {}; }
    virtual void Shutdown() = 0;

    virtual void ApplyTitle(const std::string& utf8) = 0;
    virtual void ApplyScreenMode(int width, int height, bool windowed) = 0;
    virtual void ApplyVSync(bool on) = 0;

    // Non-zero once the window has been closed.
    virtual int PumpMessages() = 0;

    virtual bool CreateImage(stImage& image) = 0;
    virtual void DeleteImage(stImage& image) = 0;
    // target is null for the back buffer.
    virtual bool SelectTarget(stImage* target) = 0;
    virtual int Clear(uint8_t red, uint8_t green, uint8_t blue) = 0;
    virtual int Present() = 0;
    // 0, or -1 when the system refused the draw.
    virtual int DrawSprite(const stSpriteDraw& sprite, const stRenderState& state) = 0;
    virtual int FillBox(int x1, int y1, int x2, int y2, uint32_t argb, const stRenderState& state) = 0;
    // The last presented frame as the window shows it (RGBA), where the back end can read it.
    virtual bool ReadPresentedFrame(int* width, int* height, std::vector<uint8_t>& rgba) {
        (void)width, (void)height, (void)rgba;
        return false;
    }
};

std::unique_ptr<IBackend> CreateSdlBackend();
std::unique_ptr<IBackend> CreateHeadlessBackend();

// The back end of the running library, or null.
IBackend* ActiveBackend();
// What a handle shows: its image and the rectangle of it (the whole image unless the
// handle was cut from another).
struct stImageView {
    stImage* image = nullptr;
    int x = 0, y = 0, width = 0, height = 0;
};
bool FindImageView(int handle, stImageView& view);
// Deletes every image (library shutdown).
void DeleteAllImages();
// Puts the render state back to its start (library start).
void ResetRenderState();

// Clocks: the real monotonic one and the headless back end's fake one (usable before the
// library starts, so tests can set the time first).
int64_t RealMicroseconds();
void RealSleepMilliseconds(int milliseconds);
int64_t HeadlessMicroseconds();
void HeadlessSleepMilliseconds(int milliseconds);
bool HeadlessWindowClosed();
}  // namespace dx

struct stDxDrawCall;
namespace dx {
// Adds a call to the headless recorder when the headless back end runs.
void RecordDrawCall(const stDxDrawCall& call);

}  // namespace dx
