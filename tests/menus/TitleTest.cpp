// The title's ring through UpdateTitle on the headless recorder.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameState.h"
#include "engine/core/Title.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "menus/TitleFixture.h"
#include "menus/TitleScene.h"
#include "menus/TitleServices.h"
#include "platform/DxHeadless.h"
#include "support/GoldenFrame.h"

namespace {
using menustest::TitleTest;

// Keeps only the recorded sprite calls and leaves out the recorder's other call kinds.
std::vector<stDxDrawCall> Sprites() {
    std::vector<stDxDrawCall> out;
    for (const auto& c : DxHeadlessDrawCalls())
        if (c.kind == eDxCallKind::Sprite) out.push_back(c);
    return out;
}

// With the loaded flag cleared, one frame draws just two sprites, both from group 0's loading
// picture, and queues every command at depth 42767.
TEST_F(TitleTest, LoadingFrameDrawsTheLoadingPictureOnlyAndTheGateWaits51LoadedFrames) {
    g_TitleImagesLoaded = 0;
    DxHeadlessClearDrawCalls();
    Frame(Button::DECIDE);
    const auto sprites = Sprites();
    ASSERT_EQ(sprites.size(), 2u);
    for (const auto& s : sprites) EXPECT_EQ(s.handle, g_ImageSlots[0].handles[0]);
    for (const auto& c : g_DrawCommands) EXPECT_EQ(c.depth, 42767);
    // The list is empty, so this frame set the loaded flag; the ring then waits for 51 drawn
    // frames with the images in place.
    EXPECT_EQ(g_TitleImagesLoaded, 1);
    // Entry 4 with the ring settled at its angle makes DECIDE quit once the gate opens: there is
    // no quit through loaded frame 50 and a quit on frame 51.
    g_Title.ringEntry = 4;
    g_Title.ringAngle = g_Title.targetAngle = 16384;
    for (int i = 0; i < 50; ++i) {
        Frame(Button::DECIDE);
        ASSERT_EQ(g_QuitRequested, 0) << "frame " << i;
    }
    EXPECT_EQ(g_Title.loadedFrames, 50);
    Frame(Button::DECIDE);
    EXPECT_EQ(g_Title.loadedFrames, 51);
    EXPECT_EQ(g_QuitRequested, 1);
}

// UP from entry 0 wraps to entry 4 at once, hides the label and sets the target to 16384, the far
// end from entry 0's -16384; DOWN then wraps back to entry 0.
TEST_F(TitleTest, UpFromTheFirstEntryShowsTheLastAtOnceAndTurnsTheWholeWay) {
    PassGate();
    Frame(Button::UP);
    EXPECT_EQ(g_Title.ringEntry, 4);
    EXPECT_EQ(g_Title.labelAlpha, 0);
    EXPECT_EQ(g_Title.targetAngle, 16384);
    int frames = 1;
    while (g_Title.ringAngle != 16384 && frames < 200) {
        Frame();
        ++frames;
        EXPECT_EQ(g_Title.ringEntry, 4);
    }
    // 63 passes, the press included: the last step lands within 512 of the target and snaps.
    EXPECT_EQ(frames, 63);
    Frame(Button::DOWN);
    EXPECT_EQ(g_Title.ringEntry, 0);
    EXPECT_EQ(g_Title.targetAngle, -16384);
}

// Held TURN_R steps the ring 512 a pass from -16384, and the entries change every 8192, the first
// after nine steps at -11776; the ring stops at 16384 after 64 steps, within the 80 passes.
TEST_F(TitleTest, HeldTurnMovesByStepsAndEntriesChangeAtTheirBoundaries) {
    PassGate();
    struct {
        int entry, firstAngle;
    } const kCases[] = {{1, -11776}, {2, -3584}, {3, 4608}, {4, 12288}};
    int angleAtChange[5] = {};
    int last = 0;
    for (int i = 0; i < 80; ++i) {
        Frame(0, Button::TURN_R);
        if (g_Title.ringEntry != last) {
            last = g_Title.ringEntry;
            angleAtChange[last] = g_Title.ringAngle;
        }
    }
    for (const auto& c : kCases) EXPECT_EQ(angleAtChange[c.entry], c.firstAngle) << c.entry;
    EXPECT_EQ(g_Title.ringAngle, 16384);
    // TURN_L is not looked at while TURN_R holds the ring at its stop.
    Frame(0, Button::TURN_R | Button::TURN_L);
    EXPECT_EQ(g_Title.ringAngle, 16384);
    Frame(0, Button::TURN_L);
    EXPECT_EQ(g_Title.ringAngle, 16384 - 512);
}

// A diagonal press moves nothing, but DOWN with DECIDE moves to entry 1 first, so DECIDE opens
// that entry's options.
TEST_F(TitleTest, DiagonalMovesNothingAndDecideActsOnTheNewEntry) {
    PassGate();
    Frame(Button::DOWN | Button::RIGHT);
    EXPECT_EQ(g_Title.ringEntry, 0);
    EXPECT_EQ(g_Title.targetAngle, -16384);
    Frame(Button::DOWN | Button::DECIDE);
    EXPECT_EQ(g_Title.state, eTitleState::Options);
    EXPECT_EQ(g_Title.stateFrames, 0);
    // The options go back to the ring on CANCEL.
    Frame();
    Frame(Button::CANCEL);
    EXPECT_EQ(g_Title.state, eTitleState::RingMenu);
    // Back on the ring loadedFrames is 0 again, so the 51-frame gate applies once more after the
    // options.
    EXPECT_EQ(g_Title.loadedFrames, 0);
}

// Slot cursor 2 opens the slot screen with the wheel already at 8000, current and target alike,
// and no fade yet.
TEST_F(TitleTest, EntryZeroOpensTheSlotScreenWithTheWheelAtTheRememberedSlot) {
    g_Title.slotCursor = 2;
    PassGate();
    Frame(Button::DECIDE);
    EXPECT_EQ(g_Title.state, eTitleState::SlotSelect);
    EXPECT_EQ(g_Title.ringAngle, 8000);
    EXPECT_EQ(g_Title.targetAngle, 8000);
    EXPECT_EQ(g_Title.slotFade, 0);
}

// With entry 2 at rest, one pass queues nine commands in a fixed order; the second turns with the
// disc, its angle being the disc angle plus 20 kept to 16 bits.
TEST_F(TitleTest, RingFrameQueuesThePictureRingAndStick) {
    PassGate();
    g_Title.ringEntry = 2;
    g_Title.ringAngle = g_Title.targetAngle = 0;
    const int disc = g_Title.discAngle;
    Frame();
    struct Row {
        int group;
        int depth;
        float sx, dx;
        uint32_t angle;
    };
    const Row kRows[] = {
        {2, 42767, 0, 0, 0},      {3, 42767, 0, 40, static_cast<uint32_t>(disc + 20) & 0xFFFF},
        {3, 42567, 868, 7, 0},    {2, 42367, 1111, 160, 0},
        {3, 42367, 0, 0, 0},      {3, 42367, 0, 0, 0},
        {2, 33767, 1280, 920, 0}, {2, 33767, 436, 1016, 0},
        {2, 33765, 1610, 805, 0},
    };
    ASSERT_EQ(g_DrawCommands.size(), std::size(kRows));
    for (size_t i = 0; i < std::size(kRows); ++i) {
        const auto& c = g_DrawCommands[i];
        EXPECT_EQ(c.group, &g_ImageSlots[kRows[i].group]) << i;
        EXPECT_EQ(c.depth, kRows[i].depth) << i;
        EXPECT_EQ(c.source.x, kRows[i].sx) << i;
        EXPECT_EQ(c.destination.x, kRows[i].dx) << i;
        EXPECT_EQ(c.angle, kRows[i].angle) << i;
    }
    // The stick follows the ring's angle as it turns (drawn on the pass after the step).
    Frame(0, Button::TURN_R);
    Frame();
    EXPECT_EQ(g_DrawCommands.back().angle, 512u);
}

// Rasterizing is on only in this test, and thirty idle frames after the gate leave the ring at
// rest before the back buffer is compared with the golden image.
TEST_F(TitleTest, TitleAtRestMatchesTheGoldenFrame) {
    DxHeadlessSetRasterize(true);
    PassGate();
    for (int i = 0; i < 30; ++i) Frame();
    datagen::stRgbaImage frame;
    ASSERT_TRUE(ReadBackBuffer(frame));
    CheckAgainstGolden(frame, std::string(GAME_SOURCE_DIR) + "/tests/menus/golden/title_at_rest.png");
}

}  // namespace
