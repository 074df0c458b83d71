// The fifth and seventh stage bosses in the generated data: their arenas 1-6 and 1-7 replayed
// with the game's classes and their checked-in input, and the survival arena's level-50 spawn.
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

using StageBosses5And7StagesTest = HeadlessTest;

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
    float maxHp;
};
const stArena kArenas[] = {{6, 258, 900.0f}, {7, 262, 1500.0f}};

class StageBoss5And7ArenaTest : public HeadlessTest, public ::testing::WithParamInterface<int> {};

// 1,200 frames of the arena with its input, her turning and firing: the fight starts on the
// 260th frame and its HP falls; a second run repeats the first one's frames to the fight's
// start and past it.
TEST_P(StageBoss5And7ArenaTest, FightsFromItsStartAndRepeats) {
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
        EXPECT_EQ(g_CurrentBoss->mode, 0);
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

INSTANTIATE_TEST_SUITE_P(Arenas, StageBoss5And7ArenaTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Stage1_" + std::to_string(kArenas[info.param].stage);
                         });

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
