#include <gtest/gtest.h>

#include <vector>

#include "engine/draw/FrameFlags.h"
#include "engine/draw/Screen.h"
#include "platform/DxCore.h"
#include "platform/DxHeadless.h"
#include "platform/StateReset.h"
#include "shell/FramePacing.h"
#include "support/HeadlessTest.h"

namespace {

constexpr int64_t kT0 = 50000000;

class FramePacingTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Restart();
    }
    static void Restart() {
        ResetAllState();
        ASSERT_EQ(DxInitLibrary(), 0);
        g_ScreenConfig.fps = 60;
        g_ScreenConfig.vsync = 0;
        DxHeadlessSetTime(kT0);
    }
    // One WaitFrame entered at the given time; returns the sleeps it asked for.
    static std::vector<int> WaitAt(int64_t now) {
        const size_t before = DxHeadlessSleeps().size();
        DxHeadlessSetTime(now);
        WaitFrame();
        return std::vector<int>(DxHeadlessSleeps().begin() + before, DxHeadlessSleeps().end());
    }
};

TEST_F(FramePacingTest, OneSecondOfSlotsIsExactlyOneMillionMicroseconds) {
    for (int fps : {60, 30, 59, 144, 7}) {
        int64_t sum = 0;
        for (int k = 0; k < fps; ++k) {
            const int64_t len = FrameSlotLength(k, fps);
            EXPECT_TRUE(len == 1000000 / fps || len == 1000000 / fps + 1) << fps << " slot " << k;
            sum += len;
        }
        EXPECT_EQ(sum, 1000000) << fps;
    }
    EXPECT_EQ(FrameSlotLength(0, 60), 16667);
    EXPECT_EQ(FrameSlotLength(1, 60), 16666);
    EXPECT_EQ(FrameSlotLength(0, 0), 0);
}

TEST_F(FramePacingTest, SleepsToTwoMillisecondsBeforeTheSlotThenSpins) {
    struct stCase {
        int64_t remaining;
        std::vector<int> sleeps;
    };
    const stCase cases[] = {
        {1, {}}, {2999, {}}, {3000, {1}}, {3999, {1}}, {4000, {2}}, {16666, {14}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remaining);
        Restart();
        WaitAt(kT0);  // starts pacing without waiting
        ASSERT_EQ(GetFramePacing().slotStart, kT0);
        const int64_t slot = FrameSlotLength(1, 60);
        EXPECT_EQ(WaitAt(kT0 + slot - c.remaining), c.sleeps);
        // The spin ends at the slot's end, and the next slot is measured from there.
        EXPECT_GE(GetFramePacing().slotStart, kT0 + slot);
        EXPECT_LE(GetFramePacing().slotStart, kT0 + slot + 2);
        EXPECT_EQ(GetFramePacing().slotIndex, 1);
    }
}

TEST_F(FramePacingTest, LateFrameDoesNotWaitAndDelaysTheNextSlot) {
    WaitAt(kT0);
    EXPECT_TRUE(WaitAt(kT0 + 20000).empty());
    const int64_t lateSlotStart = GetFramePacing().slotStart;
    EXPECT_GE(lateSlotStart, kT0 + 20000);
    EXPECT_EQ(WaitAt(lateSlotStart + 16666 - 3500), (std::vector<int>{1}));
}

TEST_F(FramePacingTest, PacingStartsOnQuickLoopsOrAfterTenCalls) {
    g_LoopWorkTime = 5000;  // not quick
    for (int call = 0; call < 10; ++call) {
        WaitAt(kT0 + call * 100);
        EXPECT_EQ(GetFramePacing().slotStart, 0) << call;
    }
    WaitAt(kT0 + 1000);  // the eleventh call starts pacing, without waiting
    EXPECT_EQ(GetFramePacing().slotStart, kT0 + 1000);
    EXPECT_TRUE(DxHeadlessSleeps().empty());

    Restart();
    g_LoopWorkTime = 4999;
    WaitAt(kT0);
    EXPECT_EQ(GetFramePacing().slotStart, kT0);
}

TEST_F(FramePacingTest, WithVSyncNothingWaitsBeforeTheFirstPresentedFrame) {
    g_ScreenConfig.vsync = 1;
    for (int i = 0; i < 20; ++i) WaitAt(kT0 + i * 10);
    EXPECT_EQ(GetFramePacing().slotStart, 0);
    EXPECT_TRUE(DxHeadlessSleeps().empty());
    g_FrameDrawn = 1;  // a scene presented a frame while pacing was on
    WaitAt(kT0 + 1000);
    EXPECT_EQ(GetFramePacing().slotStart, kT0 + 1000);
    EXPECT_EQ(WaitAt(kT0 + 1000 + 5000), (std::vector<int>{9}));
}

TEST_F(FramePacingTest, ShowsTheMeasuredRateOnceASecond) {
    g_WindowTitle = u"Game";
    g_FpsDisplayMode = 1;
    // Frames that take no time: the wait makes every slot, so 60 frames a second.
    DxHeadlessSetReadStep(1);
    int titleChanges = 0;
    std::string lastTitle;
    for (int frame = 0; frame < 200; ++frame) {
        WaitFrame();
        if (DxHeadlessWindowTitle() != lastTitle) {
            ++titleChanges;
            lastTitle = DxHeadlessWindowTitle();
        }
    }
    EXPECT_EQ(lastTitle, "Game FPS[60]");
    // The first paced call shows a rate at once (the measuring second starts at time 0),
    // then one per second of the roughly 3.3 seconds run.
    EXPECT_GE(titleChanges, 2);
    EXPECT_GE(GetFramePacing().measuredRate, 59);

    g_FpsDisplayMode = 0;
    DxHeadlessAdvanceTime(2000000);
    WaitFrame();
    WaitFrame();
    EXPECT_EQ(DxHeadlessWindowTitle(), "Game");
}

TEST_F(FramePacingTest, ZeroFpsRunsUnpacedButStillMeasures) {
    g_ScreenConfig.fps = 0;
    g_FpsDisplayMode = 2;
    for (int i = 0; i < 50; ++i) WaitAt(kT0 + i * 25000);  // 40 frames a second
    EXPECT_TRUE(DxHeadlessSleeps().empty());
    EXPECT_EQ(GetFramePacing().measuredRate, 40);
    EXPECT_EQ(DxHeadlessWindowTitle(), " FPS[40]");
}

}  // namespace
