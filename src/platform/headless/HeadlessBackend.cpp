/*
 * A back end with no window, for tests. It keeps a back buffer of RGBA bytes, rasterises draws
 * into it or into render images through SoftwareRaster, and counts presents. It shares one global
 * state, g_headless, with the free functions below it. Through them a test can drive a fake clock,
 * record sleeps and draw calls, close the window or run an action after a set number of pumps, and
 * make Init or Clear fail. The state reset puts all of that back to its defaults. Pixel readers
 * reach the running instance through DxGetBackend and ActiveBackend.
 */
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "platform/StateReset.h"
#include "platform/headless/SoftwareRaster.h"
#include "platform/internal/Backend.h"

namespace {

// Starts far from 0: the frame pacing reads a slot start of 0 as "not started".
constexpr int64_t kFakeClockStart = 1000000000;

struct stHeadlessState {
    int64_t now = kFakeClockStart;
    // Each fake clock read moves the time on by this many microseconds, so two reads in a row
    // differ unless the step is set to 0.
    int64_t readStep = 1;
    bool realClock = false;
    std::vector<int> sleeps;
    bool windowClosed = false;
    int pumpsBeforeClose = -1;  // -1: never closes by itself
    // Pumps left before pumpAction runs once; -1 when no action is armed.
    int pumpsBeforeAction = -1;
    void (*pumpAction)() = nullptr;
    bool failNextInit = false;
    bool failClears = false;
    std::vector<stDxDrawCall> calls;
    bool recording = true;
    bool rasterize = true;
    int presentCount = 0;
    std::string title;
};
// Lives outside the back end object, so test settings made before Init (time, failures, closing)
// already apply when it starts.
stHeadlessState g_headless;

void ResetHeadless() {
    g_headless = stHeadlessState{};
}
REGISTER_STATE_RESET(ResetHeadless);

class HeadlessBackend : public dx::IBackend {
public:
    bool Init(const stDxSettings& settings) override {
        if (g_headless.failNextInit) {
            g_headless.failNextInit = false;
            m_failure = "the headless back end was told to fail";
            return false;
        }
        ResizeBackBuffer(settings.screenWidth, settings.screenHeight);
        return true;
    }
    std::string FailureReason() const override { return m_failure; }
    void Shutdown() override { m_backBuffer.clear(); }

    void ApplyTitle(const std::string& utf8) override { g_headless.title = utf8; }
    void ApplyScreenMode(int width, int height, bool) override {
        if (width != m_width || height != m_height) ResizeBackBuffer(width, height);
    }
    void ApplyVSync(bool) override {}

    int PumpMessages() override {
        // The action runs on the pump after the countdown reaches zero: DxHeadlessRunAtPump(2, f)
        // counts 2 to 1, then 1 to 0, and runs f on the third pump. The countdown is disarmed
        // before the call, so f runs once unless it arms a new one.
        if (g_headless.pumpsBeforeAction == 0 && g_headless.pumpAction) {
            g_headless.pumpsBeforeAction = -1;
            g_headless.pumpAction();
        }
        if (g_headless.pumpsBeforeAction > 0) --g_headless.pumpsBeforeAction;
        // Closing never clears itself: every later pump keeps returning -1. The pumpsBeforeClose
        // countdown works like the action's, so CloseWindowAfter(2) closes on the third pump.
        if (g_headless.pumpsBeforeClose == 0) g_headless.windowClosed = true;
        if (g_headless.pumpsBeforeClose > 0) --g_headless.pumpsBeforeClose;
        return g_headless.windowClosed ? -1 : 0;
    }

    bool CreateImage(dx::stImage&) override { return true; }
    void DeleteImage(dx::stImage& image) override {
        // Draws made after this fall back to the back buffer instead of pointing at the deleted
        // image.
        if (m_target == &image) m_target = nullptr;
    }
    bool SelectTarget(dx::stImage* target) override {
        m_target = target;
        return true;
    }
    int Clear(uint8_t red, uint8_t green, uint8_t blue) override {
        if (g_headless.failClears) return -1;
        auto t = Target();
        const uint32_t colour = (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue;
        if (!m_target) {
            // Without rasterising nothing else writes the back buffer: a frame cleared to the
            // colour it already has is left as it is (most headless frames).
            if (m_backFilled && m_backColour == colour) return 0;
            m_backFilled = true;
            m_backColour = colour;
        }
        // The size is rounded down to whole pixels, and an empty target has nothing to fill.
        const size_t size = t.pixels->size() / 4 * 4;
        if (size == 0) return 0;
        // One pixel, then copies of what is filled so far: every frame of every headless test
        // clears, and a byte loop over the back buffer dominated unoptimised builds.
        uint8_t* p = t.pixels->data();
        p[0] = red;
        p[1] = green;
        p[2] = blue;
        // Render images with alpha clear to transparent; the back buffer and images without alpha
        // clear to opaque.
        p[3] = t.alpha ? 0 : 255;
        // The filled prefix doubles on each pass (4, 8, 16 bytes and so on), and the last copy is
        // cut to what is left. Source and destination never overlap, because n is at most filled.
        for (size_t filled = 4; filled < size;) {
            const size_t n = std::min(filled, size - filled);
            std::memcpy(p + filled, p, n);
            filled += n;
        }
        return 0;
    }
    int Present() override {
        ++g_headless.presentCount;
        return 0;
    }
    int DrawSprite(const dx::stSpriteDraw& sprite, const dx::stRenderState& state) override {
        if (g_headless.rasterize) {
            // A draw into the back buffer may leave other colours, so the next Clear must write
            // every pixel again.
            if (!m_target) m_backFilled = false;
            dx::RasterSprite(Target(), sprite, state);
        }
        return 0;
    }
    int FillBox(int x1, int y1, int x2, int y2, uint32_t argb, const dx::stRenderState& state) override {
        if (g_headless.rasterize) {
            if (!m_target) m_backFilled = false;
            dx::RasterBox(Target(), x1, y1, x2, y2, argb, state);
        }
        return 0;
    }

    // Present copies nothing, so the presented frame is the back buffer as it stands at the time
    // of reading.
    bool ReadPresentedFrame(int* width, int* height, std::vector<uint8_t>& rgba) override {
        return ReadBackBuffer(width, height, rgba);
    }

    bool ReadBackBuffer(int* width, int* height, std::vector<uint8_t>& rgba) const {
        *width = m_width;
        *height = m_height;
        rgba = m_backBuffer;
        return true;
    }

private:
    void ResizeBackBuffer(int width, int height) {
        m_width = width;
        m_height = height;
        // Each resize throws away the old pixels and starts with opaque black. The fill flag
        // records this, so a following black Clear is skipped.
        m_backBuffer.assign(static_cast<size_t>(width) * height * 4, 0);
        for (size_t i = 3; i < m_backBuffer.size(); i += 4) m_backBuffer[i] = 255;
        m_backFilled = true;
        m_backColour = 0;
    }
    dx::stPixelTarget Target() {
        // Render images use their own size and alpha flag; the back buffer always writes opaque
        // alpha.
        if (m_target) return {m_target->width, m_target->height, m_target->alpha, &m_target->pixels};
        return {m_width, m_height, false, &m_backBuffer};
    }

    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_backBuffer;
    // The back buffer holds nothing but m_backColour (opaque) while m_backFilled is set.
    bool m_backFilled = false;
    uint32_t m_backColour = 0;
    dx::stImage* m_target = nullptr;
    std::string m_failure;
};

HeadlessBackend* ActiveHeadless() {
    // This guards the cast: the active back end is a HeadlessBackend only while the headless back
    // end is selected.
    if (DxGetBackend() != eDxBackend::Headless) return nullptr;
    return static_cast<HeadlessBackend*>(dx::ActiveBackend());
}

}  // namespace

namespace dx {

std::unique_ptr<IBackend> CreateHeadlessBackend() {
    return std::make_unique<HeadlessBackend>();
}

int64_t HeadlessMicroseconds() {
    // A fake read returns the current time, then moves it on by readStep. With the default step of
    // 1, two reads from the start give 1000000000 and 1000000001.
    if (g_headless.realClock) return RealMicroseconds();
    const int64_t now = g_headless.now;
    g_headless.now += g_headless.readStep;
    return now;
}

void HeadlessSleepMilliseconds(int milliseconds) {
    // A fake sleep advances the clock by exactly the time asked for: 16 ms adds 16000
    // microseconds.
    if (g_headless.recording) g_headless.sleeps.push_back(milliseconds);
    if (g_headless.realClock)
        RealSleepMilliseconds(milliseconds);
    else
        g_headless.now += static_cast<int64_t>(milliseconds) * 1000;
}

bool HeadlessWindowClosed() {
    return g_headless.windowClosed;
}

void RecordDrawCall(const stDxDrawCall& call) {
    // Calls are kept only while recording is on and the headless back end runs, so draws under
    // another back end leave the list as it is.
    if (g_headless.recording && ActiveHeadless()) g_headless.calls.push_back(call);
}

}  // namespace dx

void DxHeadlessSetTime(int64_t microseconds) {
    g_headless.now = microseconds;
}
void DxHeadlessAdvanceTime(int64_t microseconds) {
    g_headless.now += microseconds;
}
void DxHeadlessSetReadStep(int64_t microseconds) {
    g_headless.readStep = microseconds;
}
void DxHeadlessUseRealClock(bool on) {
    g_headless.realClock = on;
}
const std::vector<int>& DxHeadlessSleeps() {
    return g_headless.sleeps;
}
void DxHeadlessCloseWindow() {
    g_headless.windowClosed = true;
}

void DxHeadlessCloseWindowAfter(int pumps) {
    g_headless.pumpsBeforeClose = pumps;
}

void DxHeadlessRunAtPump(int pumps, void (*action)()) {
    g_headless.pumpsBeforeAction = pumps;
    g_headless.pumpAction = action;
}
void DxHeadlessFailNextInit() {
    g_headless.failNextInit = true;
}
void DxHeadlessFailClears(bool on) {
    g_headless.failClears = on;
}
const std::vector<stDxDrawCall>& DxHeadlessDrawCalls() {
    return g_headless.calls;
}
void DxHeadlessClearDrawCalls() {
    g_headless.calls.clear();
}
void DxHeadlessSetRasterize(bool on) {
    g_headless.rasterize = on;
}
void DxHeadlessSetRecording(bool on) {
    g_headless.recording = on;
}
int DxHeadlessPresentCount() {
    return g_headless.presentCount;
}
std::string DxHeadlessWindowTitle() {
    return g_headless.title;
}

bool DxHeadlessReadPixels(int target, int* width, int* height, std::vector<uint8_t>& rgba) {
    if (target == kDxBackBuffer) {
        auto* backend = ActiveHeadless();
        return backend && backend->ReadBackBuffer(width, height, rgba);
    }
    dx::stImageView view;
    // Any other handle is read from its image's pixels, and an image whose pixels are empty gives
    // false.
    if (!dx::FindImageView(target, view) || view.image->pixels.empty()) return false;
    *width = view.width;
    *height = view.height;
    rgba.clear();
    for (int y = 0; y < view.height; ++y) {
        // Each row of the view starts at (view.x, view.y + y) in the full image. For a view at x
        // 8, y 2 of a 64-wide image, row 0 starts at byte (2 * 64 + 8) * 4 = 544.
        const auto* row =
            &view.image->pixels[(static_cast<size_t>(view.y + y) * view.image->width + view.x) * 4];
        rgba.insert(rgba.end(), row, row + static_cast<size_t>(view.width) * 4);
    }
    return true;
}
