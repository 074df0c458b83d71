// The second, third and fourth stage bosses in the generated data: the survival arena's
// level-20 spawn (their own arenas are replayed in StageBossArenasTest.cpp).
#include <gtest/gtest.h>

#include <string>

#include "stage/BossBase.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/HeadlessTest.h"
#include "support/Replay.h"
#include "support/ShowcaseStage.h"

namespace {

using StageBosses2To4StagesTest = HeadlessTest;

TEST_F(StageBosses2To4StagesTest, Level20OfTheArenaBringsTheSecondBoss) {
    replay::ReplayRun run;
    ASSERT_TRUE(showcase::StartStage(run, 1, 1, 20));
    int slottedAt = 0;
    for (int frame = 1; frame <= 90 && !slottedAt; ++frame) {
        g_Player.hp = 3;
        run.Step(0);
        if (g_CurrentBoss) slottedAt = frame;
    }
    ASSERT_NE(g_CurrentBoss, nullptr);
    EXPECT_EQ(slottedAt, 60);
    EXPECT_EQ(g_CurrentBoss->factoryKind, 252);
    EXPECT_EQ(g_CurrentBoss->mode, 0);
    EXPECT_EQ(g_CurrentBoss->x, 1620.0f);
    EXPECT_EQ(g_CurrentBoss->y, 1020.0f);
    EXPECT_EQ(g_CurrentBoss->speed, 0.0f);
    EXPECT_NE(run.FinalStateJson().find("252"), std::string::npos);
}

}  // namespace
