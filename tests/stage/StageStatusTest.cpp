/*
 * Unit tests of the stage status helpers on a headless fixture. Score awards clamp the target into
 * the unsigned 32-bit range. The rate-limited sound call refuses while a slot's cooldown is one or
 * more, or when the slot index is 20 or -1. ResetGameState rewrites the start values, and the
 * default callouts answer without side effects.
 */
#include <gtest/gtest.h>

#include "stage/StageCallouts.h"
#include "stage/StageStatus.h"
#include "support/HeadlessTest.h"

namespace {

using StageStatusTest = HeadlessTest;

// Worked: 1000 plus 0xFFFFFFFF clamps to 0xFFFFFFFF, minus 5 gives 0xFFFFFFFA, and subtracting
// 0x1FFFFFFFF floors at 0, with the displayed value at 0 as well.
TEST_F(StageStatusTest, ScoreAwardsSaturateWithin32Bits) {
    AddScore(1000);
    EXPECT_EQ(g_Score.target, 1000u);
    AddScore(0xFFFFFFFFll);
    EXPECT_EQ(g_Score.target, 0xFFFFFFFFu);
    AddScore(-5);
    EXPECT_EQ(g_Score.target, 0xFFFFFFFAu);
    AddScore(-0x1FFFFFFFFll);
    EXPECT_EQ(g_Score.target, 0u);
    EXPECT_EQ(g_Score.displayed, 0u);
}

// A play sets the slot's cooldown to the given count; a refused call leaves that count as it was,
// and only after it is cleared to 0 does the slot play again.
TEST_F(StageStatusTest, RateLimitedSoundsPlayOnlyBelowOne) {
    EXPECT_TRUE(PlaySeLimited(nullptr, 4, 3));
    EXPECT_EQ(g_SeCooldown[4], 3);
    EXPECT_FALSE(PlaySeLimited(nullptr, 4, 3));
    EXPECT_EQ(g_SeCooldown[4], 3);
    g_SeCooldown[4] = 0;
    EXPECT_TRUE(PlaySeLimited(nullptr, 4, 2));
    EXPECT_FALSE(PlaySeLimited(nullptr, 20, 2));
    EXPECT_FALSE(PlaySeLimited(nullptr, -1, 2));
}

// Two fields are first moved off their start values, so the test sees the reset overwrite them
// rather than merely find them unchanged.
TEST_F(StageStatusTest, ProgramStartValues) {
    g_StageStatus.level = 40;
    g_StageStatus.popupHeight[3] = 7;
    ResetGameState();
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Start);
    EXPECT_EQ(g_StageStatus.rank, 1);
    EXPECT_EQ(g_StageStatus.level, 1);
    EXPECT_EQ(g_StageStatus.spawnBudget, 10);
    EXPECT_EQ(g_StageStatus.hudWidth, 202);
    EXPECT_EQ(g_StageStatus.popupHeight[3], 150);
    EXPECT_EQ(g_StageStatus.tension, 1.0f);
    EXPECT_EQ(g_StageStatus.tensionScale, 30.0f);
    EXPECT_EQ(g_StageStatus.resultFade, 255);
    EXPECT_EQ(g_StageStatus.waveAnchorX, 1020.0f);
}

TEST_F(StageStatusTest, CalloutsDefaultToHarmlessAnswers) {
    g_StageCallouts.advCreate();
    g_StageCallouts.writeSaveData();
    EXPECT_TRUE(g_StageCallouts.advIsFinished());
    EXPECT_EQ(g_StageCallouts.insertLocalRanking(1, 1, 1, 30, 0), -1);
}

}  // namespace
