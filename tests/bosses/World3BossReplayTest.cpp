// The world-3 boss on the demo data through the replay harness: the arena's level 70 brings it,
// and its showcase repeats frame for frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bosses/Boss3World.h"
#include "stage/BossBase.h"
#include "stage/CharacterManager.h"
#include "support/HeadlessTest.h"
#include "support/Replay.h"
#include "support/ShowcaseStage.h"

namespace {

using replay::ReplayRun;
using replay::ReplaySetup;

class World3BossReplayTest : public HeadlessTest {
protected:
    // Every run gets seed 1 and the game kinds, so two runs from the same world, stage and level
    // start alike. The showcase test relies on this when it compares their lines.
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
    // Steps 180 frames with no buttons. It keeps the first frame a boss exists and the first frame
    // it is Fighting, so the range must reach past the expected 169.
    for (int frame = 1; frame <= 180; ++frame) {
        run.Step(0);
        const cBossBase* b = g_CurrentBoss.get();
        // The spawn fields are checked only in the boss's first frame, before its intro can change
        // anything.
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

TEST_F(World3BossReplayTest, ShowcaseRepeatsFrameForFrame) {
    std::vector<ButtonMask> script;
    ASSERT_TRUE(showcase::ReadInputScript("3_3", script));
    std::string error;
    // Into the boss's tour, its mirror out on its own.
    constexpr size_t kFrames = 600;
    // The loop below reads script[frame] without a bounds check, so the script must hold at least
    // kFrames entries.
    ASSERT_GE(script.size(), kFrames);
    // Two runs from one setup and one script. Any difference between their formatted lines, even a
    // single frame, fails the final comparison.
    std::vector<std::string> runs[2];
    for (auto& lines : runs) {
        ReplayRun run;
        ASSERT_TRUE(run.Start(Setup(3, 3, 1), &error)) << error;
        ASSERT_NE(g_CurrentBoss, nullptr);
        EXPECT_EQ(g_CurrentBoss->factoryKind, 255);
        EXPECT_EQ(g_CurrentBoss->mode, 2);
        for (size_t frame = 0; frame < kFrames; ++frame)
            lines.push_back(replay::FormatReplayLine(run.Step(script[frame])));
        EXPECT_EQ(g_CurrentBoss->bossState, eBossState::Fighting);
        int mirrors = 0;
        // Counts the map objects that cast to World3Boss_Mirror. After 600 frames exactly one must
        // be listed.
        for (const auto& o : g_CharacterManager.mapObjects)
            mirrors += dynamic_cast<const World3Boss_Mirror*>(o.get()) ? 1 : 0;
        EXPECT_EQ(mirrors, 1);
    }
    EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
