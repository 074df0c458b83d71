// The pause menu: rows, refusals, the confirmation and its ways out.
#include <gtest/gtest.h>

#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/draw/Wipe.h"
#include "engine/input/Input.h"
#include "stage/BehaviourFixture.h"
#include "stage/StageStates.h"
#include "stage/StageStatus.h"

namespace stagetest {
namespace {

class PauseMenuTest : public StageArenaTest {
protected:
    void SetUp() override {
        StageArenaTest::SetUp();
        focus = &Listen(g_SeMenufocus);
        decide = &Listen(g_SeMenudecide);
        cancel = &Listen(g_SeMenucancel);
        g_CurrentSlot = 0;
        g_SaveData.m_Lives[0] = 3;
        g_StageSelect.stage = 2;
        g_StageSelect.startLevel = 7;
        ResetPauseMenu();
        g_StageStatus.state = StageStateNum::Pause;
    }

    void Press(ButtonMask pressed) {
        g_InputState[0].pressed = pressed;
        UpdatePauseMenu();
        g_InputState[0].pressed = 0;
    }

    // Moves the cursor to a row and opens its confirmation, then waits out the guard frames.
    void Confirm(int row) {
        Press(0);
        for (int k = 0; k < row; ++k) Press(Button::DOWN);
        Press(Button::DECIDE);
        ASSERT_EQ(g_StageStatus.pauseMenu.subMode, 1);
    }

    CountingPlayer *focus = nullptr, *decide = nullptr, *cancel = nullptr;
};

TEST_F(PauseMenuTest, CancelInTheFirstFrameIsIgnoredAndLaterResumes) {
    Press(Button::CANCEL);
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Pause);
    Press(Button::MENU);
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Play);
    EXPECT_EQ(cancel->plays, 1);
}

TEST_F(PauseMenuTest, RowsWrapAndDiagonalsDoNothing) {
    Press(Button::UP);
    EXPECT_EQ(g_StageStatus.pauseMenu.cursor, 2);
    Press(Button::DOWN);
    EXPECT_EQ(g_StageStatus.pauseMenu.cursor, 0);
    Press(Button::UP | Button::LEFT);
    Press(Button::DOWN | Button::RIGHT);
    Press(Button::UP | Button::DOWN);
    EXPECT_EQ(g_StageStatus.pauseMenu.cursor, 0);
    EXPECT_EQ(focus->plays, 2);
}

TEST_F(PauseMenuTest, RetryAndQuitAreRefusedWhereTheyMakeNoSense) {
    struct Case {
        int stage, lives, row;
        bool opens;
    };
    const Case cases[] = {{0, 3, 1, false}, {2, 1, 1, false}, {2, 2, 1, true},
                          {0, 3, 2, false}, {2, 1, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage * 100 + c.lives * 10 + c.row);
        ResetPauseMenu();
        g_StageSelect.stage = c.stage;
        g_SaveData.m_Lives[0] = c.lives;
        const int cancels = cancel->plays, decides = decide->plays;
        Press(0);
        for (int k = 0; k < c.row; ++k) Press(Button::DOWN);
        Press(Button::DECIDE);
        EXPECT_EQ(g_StageStatus.pauseMenu.subMode, c.opens ? 1 : 0);
        EXPECT_EQ(cancel->plays - cancels, c.opens ? 0 : 1);
        EXPECT_EQ(decide->plays - decides, c.opens ? 1 : 0);
        EXPECT_EQ(g_StageStatus.state, StageStateNum::Pause);
    }
}

TEST_F(PauseMenuTest, TheConfirmationStartsOnNoAndIgnoresTheOpeningDecide) {
    Confirm(1);
    EXPECT_EQ(g_StageStatus.pauseMenu.confirmRow, 1);
    Press(Button::DECIDE);  // pause frames 1
    Press(Button::DECIDE);  // 2
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Pause);
    Press(Button::DECIDE);  // 3: "no"
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Play);
}

TEST_F(PauseMenuTest, CancelInTheConfirmationGoesBackToTheMenu) {
    Confirm(2);
    Press(Button::CANCEL);
    EXPECT_EQ(g_StageStatus.pauseMenu.subMode, 0);
    EXPECT_EQ(g_StageStatus.pauseMenu.frames, 0);
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Pause);
}

TEST_F(PauseMenuTest, AConfirmedRetryRestartsAtTheHubsLevelWithBothSounds) {
    g_StageStatus.level = 23;
    g_StageStatus.tries = 1;
    Confirm(1);
    Press(Button::UP);
    Press(0);
    const int decides = decide->plays, cancels = cancel->plays;
    Press(Button::DECIDE);
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Play);
    EXPECT_EQ(g_StageStatus.level, 7);
    EXPECT_EQ(g_StageStatus.pauseMenu.subMode, 0);
    EXPECT_EQ(decide->plays - decides, 1);
    EXPECT_EQ(cancel->plays - cancels, 1);
}

TEST_F(PauseMenuTest, AConfirmedQuitLeavesForTheHubBehindTheNormalWipe) {
    Confirm(2);
    Press(Button::DOWN);
    Press(0);
    Press(Button::DECIDE);
    EXPECT_EQ(g_StageStatus.state, StageStateNum::ToStageSelect);
    EXPECT_EQ(g_WipeManager.mode, cWipeManager::Normal);
    EXPECT_EQ(g_WipeManager.counter, 0);
}

}  // namespace
}  // namespace stagetest
