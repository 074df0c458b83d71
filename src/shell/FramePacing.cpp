#include "shell/FramePacing.h"

#include "engine/draw/FrameFlags.h"
#include "engine/draw/Screen.h"
#include "platform/DxCore.h"
#include "platform/StateReset.h"

int64_t g_LoopWorkTime = 0;
int g_FpsDisplayMode = 0;
std::u16string g_WindowTitle;

namespace {
stFramePacing g_pacing;

constexpr int64_t kQuickLoopWork = 5000;  // microseconds of loop work that start pacing
constexpr uint64_t kCallsBeforePacing = 10;
constexpr int64_t kSpinMilliseconds = 2;  // the last part of a slot is spun, not slept
constexpr size_t kTitleCapacity = 255;

void ResetFramePacing() {
    g_pacing = stFramePacing{};
    g_LoopWorkTime = 0;
    g_FpsDisplayMode = 0;
    g_WindowTitle.clear();
}
REGISTER_STATE_RESET(ResetFramePacing);

std::u16string ToU16(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

void ShowMeasuredRate() {
    const int64_t span = g_pacing.lastEntry - g_pacing.secondStart;
    if (span < 1000000) return;
    const double rate = static_cast<double>(g_pacing.framesInSecond) * 1000000.0 / static_cast<double>(span);
    g_pacing.measuredRate = static_cast<int>(static_cast<float>(rate) + 0.5f);
    std::u16string title = g_WindowTitle;
    if (g_FpsDisplayMode == 1 || g_FpsDisplayMode == 2)
        title += u" FPS[" + ToU16(std::to_string(g_pacing.measuredRate)) + u"]";
    if (title.size() > kTitleCapacity) title.resize(kTitleCapacity);
    DxSetWindowTitle(title);
    // The next second starts where this one was measured to end, so a frame is counted in
    // exactly one second (measuring from after the wait counted one frame too many).
    g_pacing.framesInSecond = 0;
    g_pacing.secondStart = g_pacing.lastEntry;
}

// Waits until the current slot has run out, measured from its start.
int64_t WaitForSlotEnd(int64_t now, int64_t slotLength) {
    const int64_t elapsed = now - g_pacing.slotStart;
    if (elapsed < 0 || elapsed >= slotLength) return DxGetMicroseconds();
    const int64_t milliseconds = (slotLength - elapsed) / 1000;
    if (milliseconds > kSpinMilliseconds)
        DxWaitMilliseconds(static_cast<int>(milliseconds - kSpinMilliseconds));
    int64_t t = DxGetMicroseconds();
    while (t - g_pacing.slotStart < slotLength) t = DxGetMicroseconds();
    return t;
}
}  // namespace

const stFramePacing& GetFramePacing() {
    return g_pacing;
}

int64_t FrameSlotLength(int64_t slotIndex, int fps) {
    if (fps <= 0) return 0;
    if (slotIndex == 0) return 1000000 - (fps - 1) * 1000000LL / fps;
    return slotIndex * 1000000LL / fps - (slotIndex - 1) * 1000000LL / fps;
}

void WaitFrame() {
    const int64_t now = DxGetMicroseconds();
    // With v-sync the presenting waits for the display; pacing joins in once a frame has
    // been presented.
    const bool pacing = !g_ScreenConfig.vsync || g_FrameDrawn;
    if (pacing) {
        if (g_pacing.slotStart == 0) {
            if (g_LoopWorkTime < kQuickLoopWork || g_pacing.callCount >= kCallsBeforePacing) {
                g_pacing.slotStart = now;
                g_pacing.lastEntry = now;
            }
        } else {
            const int fps = g_ScreenConfig.fps;
            int64_t after;
            if (fps <= 0) {
                after = DxGetMicroseconds();
            } else {
                g_pacing.slotIndex = (g_pacing.slotIndex + 1) % fps;
                after = WaitForSlotEnd(now, FrameSlotLength(g_pacing.slotIndex, fps));
            }
            g_pacing.slotStart = after;
            g_pacing.lastEntry = now;
        }
    }
    ++g_pacing.callCount;
    ++g_pacing.framesInSecond;
    ShowMeasuredRate();
}
