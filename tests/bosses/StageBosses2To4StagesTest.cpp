// The second, third and fourth stage bosses in the generated data: their arenas 1-3 to 1-5
// replayed with the game's classes and their checked-in input, and the survival arena's
// level-20 spawn.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "stage/BossBase.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/HeadlessTest.h"
#include "support/Replay.h"
#include "support/ShowcaseStage.h"

namespace {

using StageBosses2To4StagesTest = HeadlessTest;

std::vector<ButtonMask> InputOf(const std::string& stage) {
    std::ifstream file(std::string(GAME_SOURCE_DIR) + "/tools/replay/inputs/" + stage + ".txt");
    std::stringstream text;
    text << file.rdbuf();
    std::vector<ButtonMask> input;
    std::string error;
    EXPECT_TRUE(replay::ParseReplayInput(text.str(), input, &error)) << error;
    EXPECT_GE(input.size(), 1200u);
    return input;
}

struct stArena {
    int stage;
    int kind;
    int variant;
    float maxHp;
};
const stArena kArenas[] = {{3, 252, 2, 1300.0f}, {4, 254, 0, 950.0f}, {5, 256, 0, 1000.0f}};

class StageBossArenaTest : public HeadlessTest, public ::testing::WithParamInterface<int> {};

// 1,200 frames of the arena with its input, her turning and firing: the fight starts on the
// 260th frame and its HP falls; a second run repeats the first one's frames to the fight's
// start and past it.
TEST_P(StageBossArenaTest, FightsFromItsStartAndRepeats) {
    const stArena& c = kArenas[GetParam()];
    const std::vector<ButtonMask> input = InputOf("1_" + std::to_string(c.stage));
    std::vector<std::string> runs[2];
    for (const int frames : {1200, 300}) {
        std::vector<std::string>& lines = runs[frames == 1200 ? 0 : 1];
        replay::ReplayRun run;
        ASSERT_TRUE(showcase::StartStage(run, 1, c.stage, 1));
        int fightFrom = 0;
        float hpAtStart = 0.0f;
        for (int frame = 1; frame <= frames; ++frame) {
            // Her dodging is scripted for today's field: a hit more or less must not end the run.
            g_Player.hp = 3;
            lines.push_back(replay::FormatReplayLine(run.Step(input[static_cast<size_t>(frame - 1)])));
            ASSERT_EQ(g_StageStatus.state, StageStateNum::Play) << frame;
            const cBossBase* boss = g_CurrentBoss.get();
            ASSERT_NE(boss, nullptr);
            ASSERT_EQ(boss->factoryKind, c.kind);
            if (!fightFrom && boss->bossState == eBossState::Fighting) {
                fightFrom = frame;
                hpAtStart = boss->hp;
            }
        }
        EXPECT_EQ(g_CurrentBoss->mode, c.variant);
        EXPECT_EQ(fightFrom, 260);
        EXPECT_EQ(g_CurrentBoss->maxHp, c.maxHp);
        EXPECT_GT(hpAtStart, c.maxHp - 10.0f);
        if (frames == 1200) {
            EXPECT_LT(g_CurrentBoss->hp, hpAtStart - 5.0f);
        }
    }
    runs[0].resize(runs[1].size());
    EXPECT_EQ(runs[0], runs[1]);
}

INSTANTIATE_TEST_SUITE_P(Arenas, StageBossArenaTest, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Stage1_" + std::to_string(kArenas[info.param].stage);
                         });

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
