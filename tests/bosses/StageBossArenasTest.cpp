// The stage bosses' arenas 1-2 to 1-7 in the generated data, replayed with the game's classes
// and their checked-in input: each boss fights from the same frame, loses HP to her fire, and
// a second run repeats the first one frame for frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bosses/Boss1stStage.h"
#include "bosses/Boss2ndStage.h"
#include "bosses/Boss3rdStage.h"
#include "bosses/Boss4thStage.h"
#include "bosses/Boss5thStage.h"
#include "bosses/Boss7thStage.h"
#include "engine/input/Input.h"
#include "stage/BossBase.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/HeadlessTest.h"
#include "support/Replay.h"
#include "support/ShowcaseStage.h"

namespace {

using showcase::Is;

struct stArena {
    int stage;  // 1-stage
    int kind;
    showcase::ClassTest isClass;
    int variant;
    float maxHp;
    float minDrop;     // what her fire takes off at least over the 1,200 frames
    int repeatFrames;  // how far the second run goes
};
const stArena kArenas[] = {
    {2, 250, Is<Boss_1stStage>, 0, 600.0f, 10.0f, 1200}, {3, 252, Is<Boss_2ndStage>, 2, 1300.0f, 5.0f, 300},
    {4, 254, Is<Boss_3rdStage>, 0, 950.0f, 5.0f, 300},   {5, 256, Is<Boss_4thStage>, 0, 1000.0f, 5.0f, 300},
    {6, 258, Is<Boss_5thStage>, 0, 900.0f, 5.0f, 300},   {7, 262, Is<Boss_7thStage>, 0, 1500.0f, 5.0f, 300},
};

class StageBossArenaTest : public HeadlessTest, public ::testing::WithParamInterface<int> {};

// 1,200 frames of the arena with its input, her turning and firing: the fight starts on the
// 260th frame and its HP falls; a second run repeats the first one's frames to the fight's
// start and past it.
TEST_P(StageBossArenaTest, FightsFromItsStartAndRepeats) {
    const stArena& c = kArenas[GetParam()];
    const std::vector<ButtonMask> input = showcase::InputScript("1_" + std::to_string(c.stage));
    EXPECT_GE(input.size(), 1200u);
    std::vector<std::string> runs[2];
    for (int r = 0; r < 2; ++r) {
        const int frames = r == 0 ? 1200 : c.repeatFrames;
        replay::ReplayRun run;
        ASSERT_TRUE(showcase::StartStage(run, 1, c.stage, 1));
        int fightFrom = 0;
        float hpAtStart = 0.0f;
        for (int frame = 1; frame <= frames; ++frame) {
            const ButtonMask held = static_cast<size_t>(frame - 1) < input.size() ? input[frame - 1] : 0;
            // Her dodging is scripted for today's field: a hit more or less must not end the run.
            g_Player.hp = 3;
            runs[r].push_back(replay::FormatReplayLine(run.Step(held)));
            ASSERT_EQ(g_StageStatus.state, StageStateNum::Play) << frame;
            const cBossBase* boss = g_CurrentBoss.get();
            ASSERT_NE(boss, nullptr);
            ASSERT_EQ(boss->factoryKind, c.kind);
            ASSERT_TRUE(c.isClass(*boss));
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
            EXPECT_LT(g_CurrentBoss->hp, hpAtStart - c.minDrop);
        }
    }
    runs[0].resize(runs[1].size());
    EXPECT_EQ(runs[0], runs[1]);
}

INSTANTIATE_TEST_SUITE_P(Arenas, StageBossArenaTest, ::testing::Range(0, 6),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Stage1_" + std::to_string(kArenas[info.param].stage);
                         });

}  // namespace
