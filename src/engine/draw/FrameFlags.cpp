/*
 * Defines the two frame-pacing flags and sets both back to 0 on each registered state reset.
 */
#include "engine/draw/FrameFlags.h"

#include "platform/StateReset.h"

uint8_t g_FramePacingOn = 0;
uint8_t g_FrameDrawn = 0;

namespace {
void ResetFrameFlags() {
    g_FramePacingOn = 0;
    g_FrameDrawn = 0;
}
REGISTER_STATE_RESET(ResetFrameFlags);
}  // namespace
