// Running out of lives: the game-over picture, a wait, a wipe and the way back to the hub.
#include "engine/core/SaveData.h"
#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/Wipe.h"
#include "engine/input/Input.h"
#include "engine/sound/ISound.h"
#include "engine/sound/SoundHandles.h"
#include "stage/CharacterManager.h"
#include "stage/DrawLayers.h"
#include "stage/StageBoards.h"
#include "stage/StageCallouts.h"
#include "stage/StageMusic.h"
#include "stage/StageStates.h"
#include "stage/StageStatus.h"

namespace {

constexpr int kStepShowing = 2;
constexpr int kStepLeaving = 3;
// Presses are ignored this long, so a button still held from play does not skip the picture.
constexpr int kGameOverWait = 60;
constexpr int kLivesAfterGameOver = 10;

}  // namespace

void UpdateOutOfLives() {
    stStageStatus& s = g_StageStatus;
    ++s.outOfLivesFrames;
    if (s.outOfLivesStep == 0 && s.outOfLivesFrames == 1) {
        s.outOfLivesStep = kStepShowing;
        if (g_Bgm) g_Bgm->Stop();
        PlaySe(g_SeGameover);
        ResetEffects();
    }
    if (s.outOfLivesStep == kStepShowing && s.outOfLivesFrames > kGameOverWait &&
        (g_InputState[0].pressed & (Button::DECIDE | Button::CANCEL))) {
        s.outOfLivesFrames = 0;
        s.outOfLivesStep = kStepLeaving;
        g_WipeManager.WipeSet(cWipeManager::LeftFeed_white);
    }
    if (s.outOfLivesStep == kStepLeaving && s.outOfLivesFrames > kGameOverWait) {
        s.state = StageStateNum::ToStageSelect;
        if (IsSaveSlot(g_CurrentSlot)) g_SaveData.m_Lives[g_CurrentSlot] = kLivesAfterGameOver;
        g_StageCallouts.writeSaveData();
    }
}

void DrawGameOver() {
    int& alpha = g_StageStatus.gameOverAlpha;
    alpha = alpha + 10 > 255 ? 255 : alpha + 10;
    const stDrawRect screen{0, 0, 1280, 720};
    EnqueueSprite(kGameOverImageGroup, screen, screen, kHudDepth, WhiteWithAlphaByte(alpha));
}
