#pragma once
// Flags shared by the frame loop's pacing and the scene draws.
#include <cstdint>

extern uint8_t g_FramePacingOn;  // set before the loop starts
extern uint8_t g_FrameDrawn;     // set by the first scene draw while pacing is on
