// The crystal bosses in the generated data: the arena's level 25 brings the first crystal, and
// the showcases 2_1 to 2_6 each bring theirs into a fight with the game's own classes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bosses/CrystalBosses.h"
#include "stage/BossBase.h"
#include "stage/Camera.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/HeadlessTest.h"
#include "support/Replay.h"
#include "support/ShowcaseStage.h"

namespace {

using CrystalStagesTest = HeadlessTest;

const cCrystalBoss* Crystal() {
    return dynamic_cast<const cCrystalBoss*>(g_CurrentBoss.get());
}

TEST_F(CrystalStagesTest, ArenaLevel25BringsTheFirstCrystalWhenTheViewReachesIt) {
    replay::ReplayRun run;
    ASSERT_TRUE(showcase::StartStage(run, 1, 1, 25));
    showcase::StandAtArenaCentre();
    int slottedAt = 0;
    for (int frame = 1; frame <= 299; ++frame) {
        g_Player.hp = 1000;
        run.Step(0);
        if (!slottedAt && Crystal()) {
            slottedAt = frame;
            EXPECT_EQ(Crystal()->factoryKind, 271);
            EXPECT_EQ(Crystal()->mode, 1);
            EXPECT_EQ(Crystal()->x, 1020.0f);
            EXPECT_EQ(Crystal()->y, 120.0f);
            EXPECT_EQ(Crystal()->speed, 2.0f);
        }
    }
    EXPECT_EQ(slottedAt, 5);
    ASSERT_NE(Crystal(), nullptr);
    EXPECT_EQ(Crystal()->bossState, eBossState::Entry);
    EXPECT_EQ(Crystal()->x, 1020.0f);
    EXPECT_GT(Crystal()->timer, 260);
    // She climbs; the first frame the crystal lies in the entry's window, it fights.
    bool seen = false;
    for (int frame = 300; frame <= 900 && !seen; ++frame) {
        g_Player.hp = 1000;
        const float x = Crystal()->prevX, y = Crystal()->prevY;
        run.Step(Button::UP);
        const float camX = g_Camera.scrollX, camY = g_Camera.scrollY;
        seen = x >= camX - 120.0f && x < camX + 1280.0f - 202.0f && y >= camY - 167.0f && y < camY + 887.0f;
        EXPECT_EQ(Crystal()->bossState, seen ? eBossState::Fighting : eBossState::Entry) << frame;
    }
    EXPECT_TRUE(seen);
    EXPECT_EQ(Crystal()->action, cBossBase::ActionOf(&Boss_1stCrystal::ActionB));
}

// One test a showcase, so the runs spread over the test runner's jobs; each runs a little way
// into the fight, twice.
class CrystalShowcaseTest : public HeadlessTest, public ::testing::WithParamInterface<int> {};

TEST_P(CrystalShowcaseTest, FightsItsCrystalAndRepeats) {
    const int stage = GetParam();
    // The sixth crystal (variant 4) starts its attack as soon as it is high enough in the view,
    // which her script's first steps down (the view following her) bring about on frame 20.
    const int fightsAt = stage == 6 ? 20 : 260;
    using A = cBossBase;
    const A::Action attacks[] = {
        A::ActionOf(&Boss_1stCrystal::ActionB), A::ActionOf(&Boss_2ndCrystal::ActionB),
        A::ActionOf(&Boss_3rdCrystal::ActionC), A::ActionOf(&Boss_4thCrystal::ActionB),
        A::ActionOf(&Boss_5thCrystal::ActionA), A::ActionOf(&Boss_6thCrystal::ActionB)};
    const std::vector<ButtonMask> input = showcase::InputScript("2_" + std::to_string(stage));
    std::vector<std::string> runs[2];
    for (std::vector<std::string>& lines : runs) {
        replay::ReplayRun run;
        ASSERT_TRUE(showcase::StartStage(run, 2, stage, 1));
        int fightFrom = 0;
        for (int frame = 1; frame <= 320; ++frame) {
            const ButtonMask held = static_cast<size_t>(frame - 1) < input.size() ? input[frame - 1] : 0;
            // Her dodging is scripted for today's field: a hit more or less must not end the run.
            g_Player.hp = 3;
            lines.push_back(replay::FormatReplayLine(run.Step(held)));
            ASSERT_EQ(g_StageStatus.state, StageStateNum::Play) << frame;
            const cCrystalBoss* crystal = Crystal();
            ASSERT_NE(crystal, nullptr) << frame;
            if (!fightFrom && crystal->bossState == eBossState::Fighting) fightFrom = frame;
        }
        EXPECT_EQ(Crystal()->factoryKind, 270 + stage);
        EXPECT_EQ(fightFrom, fightsAt);
        EXPECT_EQ(Crystal()->action, attacks[stage - 1]);
    }
    EXPECT_EQ(runs[0], runs[1]);
}

INSTANTIATE_TEST_SUITE_P(Showcases, CrystalShowcaseTest, ::testing::Range(1, 7));

}  // namespace
