// The pause menu: continue, retry and quit, with a yes/no confirmation before retry and quit.
#include <algorithm>

#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/Wipe.h"
#include "engine/input/Input.h"
#include "engine/sound/SoundHandles.h"
#include "stage/DrawLayers.h"
#include "stage/StageBoards.h"
#include "stage/StageScene.h"
#include "stage/StageStates.h"
#include "stage/StageStatus.h"

namespace {

constexpr int kRowContinue = 0;
constexpr int kRowRetry = 1;
constexpr int kRowCount = 3;
constexpr int kConfirmNo = 1;
constexpr int kBoardSlideStart = -1085;
constexpr int kSlideStep = 50;

int SlotLives() {
    return IsSaveSlot(g_CurrentSlot) ? g_SaveData.m_Lives[g_CurrentSlot] : 0;
}

void BackToPlay() {
    g_StageStatus.stateFrames = 0;
    g_StageStatus.state = StageStateNum::Play;
    PlaySe(g_SeMenucancel);
}

void OpenConfirmation(stPauseMenu& m) {
    m.subMode = 1;
    m.frames = 0;
    PlaySe(g_SeMenudecide);
    m.confirmSlideX = kBoardSlideStart;
    m.confirmRow = kConfirmNo;
}

void UpdateMenu(stPauseMenu& m, ButtonMask pressed) {
    if (UpAlone(pressed)) {
        m.cursor = (m.cursor + kRowCount - 1) % kRowCount;
        PlaySe(g_SeMenufocus);
    }
    if (DownAlone(pressed)) {
        m.cursor = (m.cursor + 1) % kRowCount;
        PlaySe(g_SeMenufocus);
    }
    if (pressed & Button::DECIDE) {
        // Retry and quit make no sense on the hub's own stage 0. Retry costs no life, but it is
        // offered only while the slot has two or more.
        const bool stageAllows = g_StageSelect.stage != 0;
        if (m.cursor == kRowContinue) {
            BackToPlay();
        } else if (m.cursor == kRowRetry ? stageAllows && SlotLives() >= 2 : stageAllows) {
            OpenConfirmation(m);
        } else {
            PlaySe(g_SeMenucancel);
        }
    }
    // The press that opened the menu is seen again in its first frame; it must not close it.
    if ((pressed & (Button::CANCEL | Button::MENU)) && m.frames >= 2) BackToPlay();
}

void UpdateConfirmation(stPauseMenu& m, ButtonMask pressed) {
    if (UpAlone(pressed) || DownAlone(pressed)) {
        m.confirmRow = 1 - m.confirmRow;
        PlaySe(g_SeMenufocus);
    }
    if (pressed & (Button::CANCEL | Button::MENU)) {
        m.frames = 0;
        m.subMode = 0;
        PlaySe(g_SeMenucancel);
    }
    // The decide that opened the confirmation must not answer it.
    if (!(pressed & Button::DECIDE) || m.frames <= 2) return;
    if (m.confirmRow == kConfirmNo) {
        BackToPlay();
    } else if (m.cursor == kRowRetry) {
        g_StageStatus.level = g_StageSelect.startLevel;
        StartStage();
        PlaySe(g_SeMenudecide);
        // The restarted stage's menu is back on continue, which returns to play.
        BackToPlay();
    } else {
        g_StageStatus.state = StageStateNum::ToStageSelect;
        g_WipeManager.WipeSet(cWipeManager::Normal);
        PlaySe(g_SeMenudecide);
    }
}

}  // namespace

void ResetPauseMenu() {
    g_StageStatus.pauseMenu = stPauseMenu{};
}

void UpdatePauseMenu() {
    stPauseMenu& m = g_StageStatus.pauseMenu;
    ++m.frames;
    const ButtonMask pressed = g_InputState[0].pressed;
    if (m.subMode == 0)
        UpdateMenu(m, pressed);
    else
        UpdateConfirmation(m, pressed);
}

void DrawPauseMenu() {
    stPauseMenu& m = g_StageStatus.pauseMenu;
    m.slideX += kSlideStep;
    if (m.slideX >= 0) {
        m.slideX = 0;
        m.alpha = std::min(m.alpha + 25, 255);
    }
    const float x = static_cast<float>(m.slideX);
    BoardSprite(kSubmenuImageGroup, 0, 0, 1085, 296, x, 212, 0xFFFFFFFFu);
    if (m.subMode == 0) {
        BoardSprite(kSubmenuImageGroup, 1086, static_cast<float>(63 + 64 * m.cursor), 574, 64, 240,
                    static_cast<float>(300 + 64 * m.cursor), WhiteWithAlphaByte(m.alpha));
        return;
    }
    m.confirmAlpha = std::min(m.confirmAlpha + 20, 255);
    m.confirmSlideX = std::min(m.confirmSlideX + kSlideStep, 0);
    const float cx = static_cast<float>(m.confirmSlideX);
    const uint32_t colour = WhiteWithAlphaByte(m.confirmAlpha);
    BoardSprite(kSubmenuImageGroup, 0, 297, 1085, 257, cx, 128, colour);
    BoardSprite(kSubmenuImageGroup, 0, m.cursor == kRowRetry ? 677.0f : 555.0f, 1087, 121, cx, 128, colour);
    BoardSprite(kSubmenuImageGroup, 0, 799, 1087, 128, cx, 243, colour);
    BoardSprite(kSubmenuImageGroup, 1086, static_cast<float>(255 + 64 * m.confirmRow), 574, 64, 231,
                static_cast<float>(247 + 72 * m.confirmRow), colour);
}
