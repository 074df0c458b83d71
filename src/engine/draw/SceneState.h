#pragma once
// The frame loop's state that scenes read and write: which scene runs, the quit request,
// the frame count and the pacing flags the scene draws set.
#include <cstdint>

enum class eSceneId : int { Title = 0, StageSelect = 3, Stage = 5, StartUp = 8 };

extern int g_SceneId;             // an eSceneId value; a write takes effect on the next pass
extern uint8_t g_QuitRequested;   // the loop ends when set
extern uint64_t g_FrameCount64;   // loop passes that reached the scene update
extern uint8_t g_FramePacingOn;   // set before the loop starts
extern uint8_t g_FrameDrawn;      // set by the first scene draw while pacing is on
