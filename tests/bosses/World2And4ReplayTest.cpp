// The world-2 and world-4 bosses on the demo data through the replay harness: their showcase
// stages repeat frame for frame, and the world-2 boss's talk plays with the game's talk
// manager, holding the fight until its script ends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bosses/Boss2World.h"
#include "engine/input/Input.h"
#include "stage/BossBase.h"
#include "stage/StageCallouts.h"
#include "stage/StageStatus.h"
#include "support/BuildPaths.h"
#include "support/HeadlessTest.h"
#include "support/Replay.h"
#include "support/ShowcaseStage.h"
#include "talk/ADVManager.h"

namespace {

using replay::ReplayRun;
using replay::ReplaySetup;

// The talk scenarios started, passed on to the entry the run installed.
std::vector<uint32_t> g_started;
void (*g_startScenario)(uint32_t) = nullptr;
void RecordAndStart(uint32_t scenario) {
    g_started.push_back(scenario);
    g_startScenario(scenario);
}

ReplaySetup ShowcaseSetup(int stage, bool gameTalk = false) {
    ReplaySetup setup;
    setup.dataDir = std::string(GAME_BINARY_DIR) + "/data";
    setup.world = 3;
    setup.stage = stage;
    setup.seed = 1;
    setup.kinds = replay::eReplayKinds::Game;
    setup.gameTalk = gameTalk;
    return setup;
}
// The showcase's checked-in input script.
std::vector<ButtonMask> Input(int stage) {
    const std::vector<ButtonMask> frames = showcase::InputScript("3_" + std::to_string(stage));
    EXPECT_GE(frames.size(), 1500u) << stage;
    return frames;
}

class World2And4ReplayTest : public HeadlessTest {};

// Two runs of a showcase's whole input script (its winning fight) give the same lines, and its
// boss (in its slot, of its variant) reaches the fight.
void ExpectRepeats(int stage, int kind, int variant, bool secondSlot) {
    const std::vector<ButtonMask> input = Input(stage);
    const int kFrames = static_cast<int>(input.size());
    const auto boss = [secondSlot] { return (secondSlot ? g_SecondBoss : g_CurrentBoss).get(); };
    std::vector<std::string> runs[2];
    for (auto& lines : runs) {
        ReplayRun run;
        std::string error;
        ASSERT_TRUE(run.Start(ShowcaseSetup(stage), &error)) << error;
        ASSERT_NE(boss(), nullptr);
        EXPECT_EQ(boss()->factoryKind, kind);
        EXPECT_EQ(boss()->mode, variant);
        bool fought = false;
        for (int frame = 0; frame < kFrames; ++frame) {
            lines.push_back(replay::FormatReplayLine(run.Step(input[static_cast<size_t>(frame)])));
            fought = fought || (boss() && boss()->bossState == eBossState::Fighting);
        }
        EXPECT_TRUE(fought);
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(World2And4ReplayTest, World2ShowcaseRepeatsFrameForFrame) {
    ExpectRepeats(2, 253, 1, true);
}
TEST_F(World2And4ReplayTest, World4ShowcaseRepeatsFrameForFrame) {
    ExpectRepeats(4, 257, 0, false);
}

TEST_F(World2And4ReplayTest, World2TalkPlaysItsScriptAndTheFightStartsAfterIt) {
    ASSERT_NE(ADVManager::ScenarioPath(2), nullptr);
    const char* path = ADVManager::ScenarioPath(2);
    EXPECT_NE(std::strstr(path, "talk_02.lua"), nullptr) << path;

    const std::vector<ButtonMask> input = Input(2);
    ReplayRun run;
    std::string error;
    ASSERT_TRUE(run.Start(ShowcaseSetup(2, true), &error)) << error;
    g_started.clear();
    g_startScenario = g_StageCallouts.advStartScenario;
    g_StageCallouts.advStartScenario = &RecordAndStart;
    const Boss_2World* boss = dynamic_cast<const Boss_2World*>(g_SecondBoss.get());
    ASSERT_NE(boss, nullptr);

    size_t frame = 0;
    while (g_StageStatus.state != StageStateNum::Talk && frame < 300) run.Step(input[frame++]);
    ASSERT_EQ(g_StageStatus.state, StageStateNum::Talk);
    EXPECT_EQ(frame, 130u);  // the boss is in view from the first frame
    EXPECT_EQ(g_started, (std::vector<uint32_t>{2}));
    EXPECT_EQ(boss->bossState, eBossState::Fighting);
    EXPECT_EQ(boss->stockTimer, 3600);

    const size_t talkStart = frame;
    while (g_StageStatus.state == StageStateNum::Talk && frame < 2000) run.Step(input[frame++]);
    ASSERT_EQ(g_StageStatus.state, StageStateNum::Play);
    // The script's pages, its choice and its wait take many decides: far more than one frame.
    EXPECT_GT(frame - talkStart, 100u);
    EXPECT_EQ(boss->timer, 0);
    EXPECT_EQ(boss->stockTimer, 3600);
    run.Step(input[frame++]);
    EXPECT_EQ(boss->timer, 1);
    EXPECT_EQ(boss->stockTimer, 3599);
    EXPECT_EQ(boss->action, cBossBase::ActionOf(&Boss_2World::Phase1));
    EXPECT_EQ(g_started.size(), 1u);
}

}  // namespace
