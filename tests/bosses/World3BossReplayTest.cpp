// The world-3 boss on the demo data through the replay harness: the arena's level 70 brings it.
#include <gtest/gtest.h>

#include <string>

#include "stage/BossBase.h"
#include "support/HeadlessTest.h"
#include "support/Replay.h"

namespace {

using replay::ReplayRun;
using replay::ReplaySetup;

class World3BossReplayTest : public HeadlessTest {
protected:
    static ReplaySetup Setup(int world, int stage, int level) {
        ReplaySetup setup;
        setup.dataDir = std::string(GAME_BINARY_DIR) + "/data";
        setup.world = world;
        setup.stage = stage;
        setup.level = level;
        setup.seed = 1;
        setup.kinds = replay::eReplayKinds::Game;
        return setup;
    }
};

TEST_F(World3BossReplayTest, ArenaLevel70BringsTheMirrorThrowerToTheRight) {
    ReplayRun run;
    std::string error;
    ASSERT_TRUE(run.Start(Setup(1, 1, 70), &error)) << error;
    int appeared = -1, fighting = -1;
    for (int frame = 1; frame <= 180; ++frame) {
        run.Step(0);
        const cBossBase* b = g_CurrentBoss.get();
        if (b && appeared < 0) {
            appeared = frame;
            EXPECT_EQ(b->factoryKind, 255);
            EXPECT_EQ(b->mode, 3);
            EXPECT_EQ(b->spawnX, 1820.0f);
            EXPECT_EQ(b->spawnY, 1020.0f);
            EXPECT_EQ(b->speed, 2.0f);
        }
        if (b && fighting < 0 && b->bossState == eBossState::Fighting) fighting = frame;
    }
    EXPECT_EQ(appeared, 30);
    EXPECT_EQ(fighting, 169);
}

}  // namespace
