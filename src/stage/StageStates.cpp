#include "stage/StageStates.h"

#include "engine/input/Input.h"
#include "stage/StageStatus.h"

// Stand-ins until the pause menu, game over, clear and result screens arrive: a run can be
// paused and resumed, and every way out of a stage leads back to the title.

void ResetPauseMenu() { g_StageStatus.pauseMenu = stPauseMenu{}; }

void UpdatePauseMenu() {
    auto& s = g_StageStatus;
    ++s.pauseMenu.frames;
    if (g_InputState[0].pressed & (Button::MENU | Button::CANCEL)) {
        s.state = StageStateNum::Play;
        s.stateFrames = 0;
    }
}

namespace {
void LeaveToTitle() {
    g_StageStatus.returnToTitle = 1;
}
}  // namespace

void UpdateOutOfLives() { LeaveToTitle(); }
void UpdateStageClear() { LeaveToTitle(); }
void UpdateStageResult() { LeaveToTitle(); }

void DrawPauseMenu() {}
void DrawStageResult() {}
void DrawRankTitle() {}
void DrawGameOver() {}
