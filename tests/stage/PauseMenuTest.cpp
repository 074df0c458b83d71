// The pause menu: rows, refusals, the confirmation and its ways out.
#include <gtest/gtest.h>

#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/draw/DrawQueue.h"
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
        // Each of the three menu sounds gets a counter; the tests compare its plays before and
        // after a press rather than its absolute value.
        focus = &Listen(g_SeMenufocus);
        decide = &Listen(g_SeMenudecide);
        cancel = &Listen(g_SeMenucancel);
        g_CurrentSlot = 0;
        g_SaveData.m_Lives[0] = 3;
        g_StageSelect.stage = 2;
        g_StageSelect.startLevel = 7;
        // Every test starts paused in stage 2, slot 0, with 3 lives and a start level of 7, which
        // are the conditions under which both retry and quit are allowed.
        ResetPauseMenu();
        g_StageStatus.state = StageStateNum::Pause;
    }

    // Holds the buttons for exactly one UpdatePauseMenu frame and then clears them, so the next
    // call sees no input; Press(0) simply spends a frame.
    void Press(ButtonMask pressed) {
        g_InputState[0].pressed = pressed;
        UpdatePauseMenu();
        g_InputState[0].pressed = 0;
    }

    // Moves the cursor to a row and opens its confirmation, then waits out the guard frames.
    void Confirm(int row) {
        // The empty first frame uses up the frame in which the menu ignores input, as the cancel
        // test shows.
        Press(0);
        for (int k = 0; k < row; ++k) Press(Button::DOWN);
        Press(Button::DECIDE);
        // An ASSERT failing inside this void helper ends only the helper, not the test that called
        // it.
        ASSERT_EQ(g_StageStatus.pauseMenu.subMode, 1);
    }

    CountingPlayer *focus = nullptr, *decide = nullptr, *cancel = nullptr;
};

// The cancel pressed in the opening frame is dropped, and the menu closes on the second frame's
// MENU press; the one cancel sound comes from that resume.
TEST_F(PauseMenuTest, CancelInTheFirstFrameIsIgnoredAndLaterResumes) {
    Press(Button::CANCEL);
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Pause);
    Press(Button::MENU);
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Play);
    EXPECT_EQ(cancel->plays, 1);
}

// UP from row 0 wraps to row 2, and DOWN from row 2 wraps back to 0. Presses that hold two
// directions move nothing and play no focus sound, so only the two single moves count.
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
    // Retry (row 1) and quit (row 2) are refused in stage 0. Retry also needs more than one life,
    // while quit opens with a single life; a refusal plays cancel, an opening plays decide, and
    // the state stays Pause either way.
    const Case cases[] = {
        {0, 3, 1, false}, {2, 1, 1, false}, {2, 2, 1, true}, {0, 3, 2, false}, {2, 1, 2, true}};
    for (const Case& c : cases) {
        // Packs the case into digits for the trace, e.g. stage 2, 1 life, row 2 gives 212.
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

// The confirmation opens on row 1 ("no"). A decide in either of the next two frames is ignored,
// and the third picks "no", which resumes play.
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
    // Cancel closes only the confirmation and resets its frame count, leaving the game paused.
    Press(Button::CANCEL);
    EXPECT_EQ(g_StageStatus.pauseMenu.subMode, 0);
    EXPECT_EQ(g_StageStatus.pauseMenu.frames, 0);
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Pause);
}

TEST_F(PauseMenuTest, AConfirmedRetryRestartsAtTheHubsLevelWithBothSounds) {
    g_StageStatus.level = 23;
    g_StageStatus.tries = 1;
    Confirm(1);
    // UP moves to "yes", and together with the empty frame it uses up the two frames in which
    // decide is ignored.
    Press(Button::UP);
    Press(0);
    const int decides = decide->plays, cancels = cancel->plays;
    Press(Button::DECIDE);
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Play);
    // A confirmed retry replaces the current level 23 with the hub's start level 7 and plays both
    // the decide and cancel sounds.
    EXPECT_EQ(g_StageStatus.level, 7);
    EXPECT_EQ(g_StageStatus.pauseMenu.subMode, 0);
    EXPECT_EQ(decide->plays - decides, 1);
    EXPECT_EQ(cancel->plays - cancels, 1);
}

TEST_F(PauseMenuTest, AConfirmedQuitLeavesForTheHubBehindTheNormalWipe) {
    Confirm(2);
    // DOWN moves off "no" as UP does in the retry test.
    Press(Button::DOWN);
    Press(0);
    Press(Button::DECIDE);
    EXPECT_EQ(g_StageStatus.state, StageStateNum::ToStageSelect);
    EXPECT_EQ(g_WipeManager.mode, cWipeManager::Normal);
    EXPECT_EQ(g_WipeManager.counter, 0);
}

// The sheet-43 command drawn from a source position, or null.
const DrawCommand* Drawn(float sourceX, float sourceY) {
    // Returns the first match, so tests clear g_DrawCommands before a frame they inspect;
    // positions are compared as exact floats.
    for (const DrawCommand& c : g_DrawCommands)
        if (c.group == GetImageGroup(43) && c.source.x == sourceX && c.source.y == sourceY) return &c;
    return nullptr;
}

TEST_F(PauseMenuTest, TheBoardSlidesInThenTheCursorFadesIn) {
    g_ImageSlots[43].handles = {1};
    // After 21 frames the board is still 35 px short of its place and the cursor has not started
    // fading in. The 22nd frame lands it and starts the alpha at 25.
    for (int f = 0; f < 21; ++f) DrawPauseMenu();
    EXPECT_EQ(g_StageStatus.pauseMenu.slideX, -35);
    EXPECT_EQ(g_StageStatus.pauseMenu.alpha, 0);
    g_DrawCommands.clear();
    DrawPauseMenu();
    EXPECT_EQ(g_StageStatus.pauseMenu.slideX, 0);
    EXPECT_EQ(g_StageStatus.pauseMenu.alpha, 25);
    const DrawCommand* board = Drawn(0, 0);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->destination.y, 212.0f);
    EXPECT_EQ(board->colour >> 24, 255u);
    // UP wraps the cursor to row 2; the bar's source and destination rows both step 64 px per row.
    Press(Button::UP);
    g_DrawCommands.clear();
    for (int f = 0; f < 20; ++f) DrawPauseMenu();
    EXPECT_EQ(g_StageStatus.pauseMenu.alpha, 255);
    const DrawCommand* bar = Drawn(1086, 63 + 64 * 2);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->destination.x, 240.0f);
    EXPECT_EQ(bar->destination.y, 300.0f + 64 * 2);
}

TEST_F(PauseMenuTest, TheConfirmationAsksTheChosenQuestionWithItsCursor) {
    g_ImageSlots[43].handles = {1};
    struct {
        int row;
        float question;
    } cases[] = {{1, 677.0f}, {2, 555.0f}};
    for (const auto& c : cases) {
        // The previous case leaves the menu in its confirmation, so it is reset first.
        ResetPauseMenu();
        Confirm(c.row);
        // With the question at source y 677 for retry or 555 for quit, the confirmation's cursor
        // sits on "no", 72 px below the second answer's base, while the menu's own bar is not
        // drawn.
        for (int f = 0; f < 30; ++f) DrawPauseMenu();
        EXPECT_EQ(g_StageStatus.pauseMenu.confirmSlideX, 0);
        EXPECT_EQ(g_StageStatus.pauseMenu.confirmAlpha, 255);
        EXPECT_EQ(Drawn(1086, 63 + 64 * c.row), nullptr) << "the menu cursor is hidden";
        const DrawCommand* question = Drawn(0, c.question);
        ASSERT_NE(question, nullptr) << c.row;
        EXPECT_EQ(question->destination.y, 128.0f);
        const DrawCommand* cursor = Drawn(1086, 255 + 64);  // on "no"
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cursor->destination.x, 231.0f);
        EXPECT_EQ(cursor->destination.y, 247.0f + 72);
        g_DrawCommands.clear();
    }
}

}  // namespace
}  // namespace stagetest
