// The fifth and seventh stage bosses in the generated data: the survival arena's level-50
// spawn (their own arenas are replayed in StageBossArenasTest.cpp).
#include <gtest/gtest.h>

#include <string>

#include "stage/BossBase.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/HeadlessTest.h"
#include "support/Replay.h"
#include "support/ShowcaseStage.h"

namespace {

using StageBosses5And7StagesTest = HeadlessTest;

TEST_F(StageBosses5And7StagesTest, Level50OfTheArenaBringsTheFifthBoss) {
    replay::ReplayRun run;
    ASSERT_TRUE(showcase::StartStage(run, 1, 1, 50));
    for (int frame = 1; frame <= 90 && !g_CurrentBoss; ++frame) {
        g_Player.hp = 3;
        run.Step(0);
    }
    ASSERT_NE(g_CurrentBoss, nullptr);
    EXPECT_EQ(g_StageStatus.directorCounter, 30);
    EXPECT_EQ(g_CurrentBoss->factoryKind, 258);
    EXPECT_EQ(g_CurrentBoss->mode, 0);
    EXPECT_EQ(g_CurrentBoss->x, 1820.0f);
    EXPECT_EQ(g_CurrentBoss->y, 1020.0f);
    EXPECT_EQ(g_CurrentBoss->speed, 2.0f);
    // Out of her first view it waits, unseen, where it was placed.
    for (int frame = 0; frame < 30; ++frame) run.Step(0);
    EXPECT_EQ(g_CurrentBoss->x, 1820.0f);
    EXPECT_EQ(g_CurrentBoss->bossState, eBossState::Entry);
    EXPECT_NE(run.FinalStateJson().find("258"), std::string::npos);
}

}  // namespace
