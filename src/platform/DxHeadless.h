#pragma once
// What tests and benchmarks see and steer of the headless back end: the fake clock, the
// recorded draw calls, the pixels of the software target and a window that can be closed.
#include <cstdint>
#include <string>
#include <vector>

enum class eDxCallKind { Clear, Sprite, Box, Present, SelectTarget };

struct stDxDrawCall {
    eDxCallKind kind = eDxCallKind::Sprite;
    int target = -2;  // draw target at the time of the call
    // Render state in force.
    int blendKind = 0;
    int blendAlpha = 255;
    int red = 255, green = 255, blue = 255;
    int filter = 0;
    float depth = 0.0f;
    // Sprite.
    int handle = -1;
    float x = 0, y = 0;
    int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    float centreX = 0, centreY = 0;
    double scaleX = 1, scaleY = 1, angle = 0;
    int transparent = 0, mirror = 0;
    // Box.
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    uint32_t colour = 0;
};

// Fake clock (the default of the headless back end). Each read of DxGetMicroseconds returns
// the time and then moves it on by the read step, so busy-waits end.
void DxHeadlessSetTime(int64_t microseconds);
void DxHeadlessAdvanceTime(int64_t microseconds);
void DxHeadlessSetReadStep(int64_t microseconds);
// Real monotonic time in place of the fake clock (benchmarks).
void DxHeadlessUseRealClock(bool on);
// Milliseconds asked of DxWaitMilliseconds, in order.
const std::vector<int>& DxHeadlessSleeps();

// The next DxPumpMessages reports the window closed.
void DxHeadlessCloseWindow();
// The window closes by itself: the first `pumps` calls of DxPumpMessages report it open.
void DxHeadlessCloseWindowAfter(int pumps);
// What the system may do to the game from outside its loop: after `pumps` calls of
// DxPumpMessages the next one runs action first (exit() as a lost display makes Xlib do, or a
// signal).
void DxHeadlessRunAtPump(int pumps, void (*action)());
// The next DxInitLibrary fails, as when no video device can be opened.
void DxHeadlessFailNextInit();
// While on, every clear of a draw target fails, as when the device is lost.
void DxHeadlessFailClears(bool on);

const std::vector<stDxDrawCall>& DxHeadlessDrawCalls();
void DxHeadlessClearDrawCalls();
// Off: draw calls are recorded but not rasterised (benchmarks of the queue itself).
void DxHeadlessSetRasterize(bool on);
// Off: neither draw calls nor sleeps are kept. A long run that nobody reads them from (the
// whole game in a benchmark, a replay) would otherwise grow by every call of every frame.
void DxHeadlessSetRecording(bool on);
int DxHeadlessPresentCount();
// The last title set while the library ran, as UTF-8.
std::string DxHeadlessWindowTitle();

// RGBA pixels of the back buffer (kDxBackBuffer) or of an image. False for an unknown target.
bool DxHeadlessReadPixels(int target, int* width, int* height, std::vector<uint8_t>& rgba);
