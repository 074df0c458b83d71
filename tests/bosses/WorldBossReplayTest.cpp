// The world-1 boss on the demo data through the replay harness: the arena's level 60 brings
// it, its showcase stage repeats, and the harness can play the talks that bosses start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "stage/BossBase.h"
#include "stage/StageCallouts.h"
#include "stage/StageStatus.h"
#include "support/HeadlessTest.h"
#include "support/Replay.h"
#include "talk/ADVLayer.h"
#include "talk/ADVManager.h"

namespace {

using replay::ReplayRun;
using replay::ReplaySetup;

class WorldBossReplayTest : public HeadlessTest {
protected:
    // Seed 1 and the game kinds for every run. gameTalk is off unless a test asks for the talk
    // manager.
    static ReplaySetup Setup(int world, int stage, int level, bool gameTalk = false) {
        ReplaySetup setup;
        setup.dataDir = std::string(GAME_BINARY_DIR) + "/data";
        setup.world = world;
        setup.stage = stage;
        setup.level = level;
        setup.seed = 1;
        setup.kinds = replay::eReplayKinds::Game;
        setup.gameTalk = gameTalk;
        return setup;
    }
};

TEST_F(WorldBossReplayTest, ArenaLevel60BringsTheWorld1BossFromTheRight) {
    ReplayRun run;
    std::string error;
    ASSERT_TRUE(run.Start(Setup(1, 1, 60), &error)) << error;
    int appeared = -1, fighting = -1;
    // 200 frames with no input. The boss must appear in frame 30 and start fighting in frame 159.
    for (int frame = 1; frame <= 200; ++frame) {
        run.Step(0);
        const cBossBase* b = g_CurrentBoss.get();
        if (b && appeared < 0) {
            appeared = frame;
            EXPECT_EQ(b->factoryKind, 251);
            EXPECT_EQ(b->mode, 0);
            // Placed there, then its first intro frame in the same stage frame.
            EXPECT_EQ(b->spawnX, 1820.0f);
            EXPECT_EQ(b->spawnY, 1020.0f);
            // 1820 - 1817 = 3, the distance its first intro frame moves it left.
            EXPECT_EQ(b->x, 1817.0f);
        }
        // A checkpoint on the intro path: by frame 103 it stands at 1598, 222 left of its spawn.
        if (frame == 103) {
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->x, 1598.0f);
        }
        if (b && fighting < 0 && b->bossState == eBossState::Fighting) fighting = frame;
    }
    EXPECT_EQ(appeared, 30);
    EXPECT_EQ(fighting, 159);
}

TEST_F(WorldBossReplayTest, ShowcaseStageRepeatsFrameForFrame) {
    std::vector<std::string> runs[2];
    for (auto& lines : runs) {
        ReplayRun run;
        std::string error;
        ASSERT_TRUE(run.Start(Setup(3, 1, 1), &error)) << error;
        ASSERT_NE(g_CurrentBoss, nullptr);
        EXPECT_EQ(g_CurrentBoss->factoryKind, 251);
        EXPECT_EQ(g_CurrentBoss->mode, 1);
        // On the showcase stage the boss already exists at start, placed at 1300, in mode 1 rather
        // than the arena's mode 0.
        EXPECT_EQ(g_CurrentBoss->x, 1300.0f);
        for (int frame = 0; frame < 600; ++frame)
            lines.push_back(replay::FormatReplayLine(run.Step(frame % 90 < 30 ? Button::UP : 0)));
        EXPECT_EQ(g_CurrentBoss->bossState, eBossState::Fighting);
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(WorldBossReplayTest, GameTalkHoldsTheStageUntilTheScenarioEnds) {
    // The same forced talk runs twice, once without the talk manager and once with it, so both
    // ending paths are checked.
    for (const bool gameTalk : {false, true}) {
        SCOPED_TRACE(gameTalk);
        ReplayRun run;
        std::string error;
        ASSERT_TRUE(run.Start(Setup(3, 1, 1, gameTalk), &error)) << error;
        // One step first, then scenario 2 is started and the Talk state is forced with stateFrames
        // reset, standing in for what a boss does.
        run.Step(0);
        g_StageCallouts.advStartScenario(2);
        g_StageStatus.state = StageStateNum::Talk;
        g_StageStatus.stateFrames = 0;
        int frame = 0;
        // The 3000-frame cap turns a talk that never hands back into a failed assert rather than a
        // hang.
        while (g_StageStatus.state == StageStateNum::Talk && frame < 3000) {
            ++frame;
            ButtonMask held = 0;
            // DECIDE every 20th frame. When the layer is in its selection state, DOWN is held
            // along with it.
            if (frame % 20 == 0) {
                held = Button::DECIDE;
                if (ADVManager::Exists() && ADVManager::GetInstance()->layer &&
                    ADVManager::GetInstance()->layer->state == BasicADVLayer::kSelection)
                    held |= Button::DOWN;
            }
            run.Step(held);
        }
        ASSERT_EQ(g_StageStatus.state, StageStateNum::Play);
        // Without the talk manager a talk ends in its first frame; scenario 2 takes many
        // pages of decides.
        if (gameTalk) {
            EXPECT_GT(frame, 100);
        } else {
            EXPECT_EQ(frame, 1);
        }
        // Ten more steps must raise playFrames, showing that play really resumed after the talk.
        const int playFrames = g_StageStatus.playFrames;
        for (int i = 0; i < 10; ++i) run.Step(0);
        EXPECT_GT(g_StageStatus.playFrames, playFrames);
    }
}

TEST_F(WorldBossReplayTest, ToolRefusesAnUnknownTalkChoice) {
    // An input file with a single "-" line, enough for the tool to start.
    const std::string input = (TempDir() / "input.txt").string();
    std::ofstream(input) << "-\n";
    const std::string data = std::string(GAME_BINARY_DIR) + "/data";
    // A wrong word, "Game" in another case, and an empty value must each exit with code 2 and name
    // the allowed values.
    for (const char* talk : {"x", "Game", ""}) {
        std::ostringstream out, err;
        EXPECT_EQ(replay::RunReplayTool({"--data", data, "--stage", "3_1", "--input", input, "--frames", "2",
                                         "--kinds", "game", "--talk", talk},
                                        out, err),
                  2)
            << talk;
        EXPECT_NE(err.str().find("--talk is none or game"), std::string::npos) << err.str();
    }
    std::ostringstream out, err;
    // The same command with "game" exits 0, so the failures above come from the --talk value
    // alone.
    EXPECT_EQ(replay::RunReplayTool({"--data", data, "--stage", "3_1", "--input", input, "--frames", "2",
                                     "--kinds", "game", "--talk", "game"},
                                    out, err),
              0)
        << err.str();
}

}  // namespace
