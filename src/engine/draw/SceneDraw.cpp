/*
 * Runs the frame steps every scene shares around its own sprite queueing. BeginSceneDraw sets the
 * colour, clears and empties the queue; the scene queues sprites; then EndSceneDraw runs the wipe
 * hook, flushes, covers the bars and presents, or DropSceneDraw runs the hook and discards the
 * queue. The hook pointer is the only state kept here, and a state reset clears it.
 */
#include "engine/draw/SceneDraw.h"

#include "engine/draw/DrawQueue.h"
#include "engine/draw/FrameFlags.h"
#include "engine/draw/Screen.h"
#include "platform/DxCore.h"
#include "platform/DxGraphics.h"
#include "platform/StateReset.h"

namespace {
void (*g_screenTransitionHook)() = nullptr;

void ResetSceneDraw() {
    g_screenTransitionHook = nullptr;
}
REGISTER_STATE_RESET(ResetSceneDraw);
}  // namespace

void SetScreenTransitionHook(void (*hook)()) {
    g_screenTransitionHook = hook;
}

bool BeginSceneDraw(uint32_t clearColour) {
    // The library is called only when the colour changed; only RGB is passed, so 0xFF204060 sends
    // 0x20, 0x40, 0x60.
    if (clearColour != g_ClearColor) {
        g_ClearColor = clearColour;
        DxSetClearColor((clearColour >> 16) & 0xFF, (clearColour >> 8) & 0xFF, clearColour & 0xFF);
    }
    if (DxClearTarget() != 0) return false;
    g_DrawCommands.clear();
    return true;
}

void DropSceneDraw() {
    if (g_screenTransitionHook) g_screenTransitionHook();
    g_DrawCommands.clear();
}

void EndSceneDraw(bool stepTransition) {
    // The hook queues the wipe's sprites, so it must run before the flush for them to appear this
    // frame.
    if (stepTransition && g_screenTransitionHook) g_screenTransitionHook();
    FlushDrawQueue();
    DrawLetterboxBars();
    if (g_FramePacingOn) g_FrameDrawn = 1;
    DxPresent();
}
