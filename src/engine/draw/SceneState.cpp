/*
 * Defines the frame loop's scene id, quit request, frame count and pacing flags, and sets all five
 * to 0 on each state reset.
 */
#include "engine/draw/SceneState.h"

#include "platform/StateReset.h"

int g_SceneId = 0;
uint8_t g_QuitRequested = 0;
uint64_t g_FrameCount64 = 0;
uint8_t g_FramePacingOn = 0;
uint8_t g_FrameDrawn = 0;

namespace {
void ResetSceneState() {
    g_SceneId = 0;
    g_QuitRequested = 0;
    g_FrameCount64 = 0;
    g_FramePacingOn = 0;
    g_FrameDrawn = 0;
}
REGISTER_STATE_RESET(ResetSceneState);
}  // namespace
