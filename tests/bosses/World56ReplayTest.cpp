// The world-5 and world-6 bosses on the demo data through the replay harness: the arena's
// levels 90 and 100 bring them, their showcase stages repeat, and with the game's talk a fall
// during the world-6 fight plays its scenario before the forced game over.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "stage/BossBase.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/HeadlessTest.h"
#include "support/Replay.h"
#include "talk/ADVLayer.h"
#include "talk/ADVManager.h"

namespace {

using replay::ReplayRun;
using replay::ReplaySetup;

// Knocks the heroine down to 0 HP in its first own step.
class Striker : public cEnemyObjectBase {
public:
    // Deals damage equal to the heroine's whole current HP, once. `done` keeps later steps from
    // striking again after the talk.
    void Update() override {
        if (!done) g_Player.Damage(g_Player.hp);
        done = true;
    }
    bool done = false;
};

class World56ReplayTest : public HeadlessTest {
protected:
    // gameTalk defaults to false. Only the fall test turns it on, so the scenario is played by the
    // talk manager.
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

TEST_F(World56ReplayTest, ArenaLevels90And100BringTheirBossesFromTheRight) {
    // Each arena level is paired with the factory kind its boss must carry.
    const struct { int level, kind; } cases[] = {{90, 259}, {100, 261}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        ReplayRun run;
        std::string error;
        ASSERT_TRUE(run.Start(Setup(1, 1, c.level), &error)) << error;
        int appeared = -1;
        // Stops at the first frame with a boss, or after 40 frames. If none appears, `appeared`
        // stays -1 and the check for 30 fails.
        for (int frame = 1; frame <= 40 && appeared < 0; ++frame) {
            run.Step(0);
            const cBossBase* b = g_CurrentBoss.get();
            if (!b) continue;
            appeared = frame;
            EXPECT_EQ(b->factoryKind, c.kind);
            EXPECT_EQ(b->mode, 3);
            EXPECT_EQ(b->spawnX, 1820.0f);
            EXPECT_EQ(b->spawnY, 1020.0f);
        }
        EXPECT_EQ(appeared, 30);
    }
}

TEST_F(World56ReplayTest, ShowcaseStagesRepeatFrameForFrame) {
    for (const int stage : {5, 6}) {
        SCOPED_TRACE(stage);
        std::vector<std::string> runs[2];
        for (auto& lines : runs) {
            ReplayRun run;
            std::string error;
            ASSERT_TRUE(run.Start(Setup(3, stage, 1), &error)) << error;
            ASSERT_NE(g_CurrentBoss, nullptr);
            EXPECT_EQ(g_CurrentBoss->factoryKind, stage == 5 ? 259 : 261);
            EXPECT_EQ(g_CurrentBoss->mode, 0);
            // Each 60-frame cycle holds UP for its first 20 frames and TURN_R for the other 40.
            // For example, frame 75 gives 75 % 60 = 15, so UP.
            for (int frame = 0; frame < 300; ++frame)
                lines.push_back(
                    replay::FormatReplayLine(run.Step(frame % 60 < 20 ? Button::UP : Button::TURN_R)));
            EXPECT_EQ(g_CurrentBoss->bossState, eBossState::Fighting);
        }
        EXPECT_EQ(runs[0], runs[1]);
    }
}

TEST_F(World56ReplayTest, FallDuringTheWorld6FightPlaysItsTalkThenEndsTheRun) {
    ReplayRun run;
    std::string error;
    ASSERT_TRUE(run.Start(Setup(3, 6, 1, true), &error)) << error;
    // Steps until the boss is fighting, for at most 400 frames. The assert below catches a fight
    // that never begins.
    for (int frame = 0; frame < 400 && g_CurrentBoss->bossState != eBossState::Fighting; ++frame) run.Step(0);
    ASSERT_EQ(g_CurrentBoss->bossState, eBossState::Fighting);
    // The striker is set active, given age 60 and a position, then appended to the map objects so
    // the character manager steps it on the next frame.
    auto striker = std::make_unique<Striker>();
    striker->active = true;
    striker->age = 60;
    striker->SetPosition(200.0f, 200.0f);
    g_CharacterManager.mapObjects.push_back(std::move(striker));
    // In this one frame the striker zeroes her HP. The stage must then be in Talk, playing the
    // talk_06_miss script.
    run.Step(0);
    ASSERT_EQ(g_StageStatus.state, StageStateNum::Talk);
    ASSERT_TRUE(ADVManager::Exists());
    ASSERT_NE(ADVManager::GetInstance()->layer, nullptr);
    EXPECT_NE(ADVManager::GetInstance()->layer->scriptPath.find("talk_06_miss.lua"), std::string::npos);

    int frame = 0;
    // DECIDE every 20th frame pages through the talk. The 2000-frame cap makes a talk that never
    // ends fail the assert instead of hanging.
    while (g_StageStatus.state == StageStateNum::Talk && frame < 2000) {
        ++frame;
        run.Step(frame % 20 == 0 ? Button::DECIDE : 0);
    }
    ASSERT_EQ(g_StageStatus.state, StageStateNum::Play);
    EXPECT_GT(frame, 60);  // the line and its pause that cannot be cut short
    // One play frame after the talk sets the forced game over and the boss's Defeated state.
    run.Step(0);
    EXPECT_EQ(g_StageStatus.forcedGameOver, 1);
    EXPECT_EQ(g_CurrentBoss->bossState, eBossState::Defeated);
    // Waits at most 130 play frames for the stage to reach Result.
    for (int i = 0; i < 130 && g_StageStatus.state == StageStateNum::Play; ++i) run.Step(0);
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Result);
}

}  // namespace
