#pragma once
// Paces the main loop to g_ScreenConfig.fps frames a second (sleep to about 2 ms before the
// slot, then spin) and shows the measured rate in the window title once a second.
#include <cstdint>
#include <string>

extern int64_t g_LoopWorkTime;  // microseconds the current pass spent before WaitFrame
extern int g_FpsDisplayMode;    // 1 or 2: the measured rate goes into the window title
extern std::u16string g_WindowTitle;

struct stFramePacing {
    int64_t slotStart = 0;   // 0: pacing not started yet
    int64_t slotIndex = 0;   // 0 .. fps - 1
    uint64_t callCount = 0;  // every WaitFrame call
    int64_t lastEntry = 0;   // entry time of the last paced call
    int framesInSecond = 0;
    int64_t secondStart = 0;
    int measuredRate = 0;
};
const stFramePacing& GetFramePacing();

// Length in microseconds of slot slotIndex of a second of fps slots; one second's slots add
// up to exactly 1,000,000.
int64_t FrameSlotLength(int64_t slotIndex, int fps);

void WaitFrame();
