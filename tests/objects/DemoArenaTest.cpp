// The generated arena (stage 1_1, where the title leads) run with the game's own kinds at
// level 1: she starts clear of everything placed, the placements leave the wave part of the
// level's budget, an idle heroine outlives the first 1,800 frames, a fighting one ends the
// level well before its time limit, and no chip of the field breaks on the way.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/input/Input.h"
#include "stage/CameraRoute.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/HeadlessTest.h"
#include "support/Replay.h"

namespace {

constexpr float kClearRadius = 400.0f;
constexpr int kLevelFrameLimit = 3600;

class DemoArenaTest : public HeadlessTest {
protected:
    void StartArena(uint32_t seed) {
        replay::ReplaySetup setup;
        setup.dataDir = std::string(GAME_BINARY_DIR) + "/data";
        setup.seed = seed;
        setup.level = 1;
        setup.kinds = replay::eReplayKinds::Game;
        std::string error;
        ASSERT_TRUE(run_.Start(setup, &error)) << error;
        chips_ = g_CharacterManager.tileHitObjects.size();
        ASSERT_GT(chips_, 0u);
    }

    void ExpectFieldWhole() {
        EXPECT_EQ(g_CharacterManager.tileHitObjects.size(), chips_);
        for (const auto& c : g_CharacterManager.tileHitObjects) EXPECT_FALSE(c->broken) << c->x << "," << c->y;
    }

    replay::ReplayRun run_;
    size_t chips_ = 0;
};

TEST_F(DemoArenaTest, SheStartsClearAndTheWaveKeepsPartOfTheBudget) {
    StartArena(1);
    int placed = 0;
    for (const auto& o : g_CharacterManager.mapObjects) {
        if (o->kind == kScrollPointKind) continue;
        ++placed;
        EXPECT_GT(std::hypot(o->x - g_Player.posX, o->y - g_Player.posY), kClearRadius)
            << "kind " << o->kind << " at " << o->x << "," << o->y;
    }
    EXPECT_GT(placed, 0);
    // Level 1's budget is 15; what the placements left is what its wave spawns.
    EXPECT_GT(g_StageStatus.spawnBudget, 0);
    EXPECT_LE(g_StageStatus.spawnBudget, 15);
}

TEST_F(DemoArenaTest, AnIdleHeroineIsAliveAfter1800Frames) {
    StartArena(5);
    for (int frame = 1; frame <= 1800; ++frame) {
        run_.Step(0);
        ASSERT_EQ(g_StageStatus.state, StageStateNum::Play) << frame;
        ASSERT_GT(g_Player.hp, 0) << frame;
        ASSERT_EQ(g_StageStatus.forcedGameOver, 0) << frame;
    }
    EXPECT_EQ(g_StageStatus.level, 1);
    ExpectFieldWhole();
}

// Nothing placed holds the level open: once her stick has cleared the field the level ends,
// long before the time limit that ends a level whose objects never die.
TEST_F(DemoArenaTest, LevelOneEndsBeforeItsTimeLimitWhenSheFights) {
    StartArena(1);
    int endedAt = 0;
    for (int frame = 1; frame <= kLevelFrameLimit && endedAt == 0; ++frame) {
        const int levelFrames = g_StageStatus.levelFrames;
        run_.Step(Button::TURN_R);
        ASSERT_EQ(g_StageStatus.state, StageStateNum::Play) << frame;
        if (g_StageStatus.level == 2) {
            endedAt = frame;
            EXPECT_LT(levelFrames, kLevelFrameLimit - 1);
        }
    }
    EXPECT_GT(endedAt, 0) << "level 1 still running after " << kLevelFrameLimit << " frames";
    ExpectFieldWhole();
}

}  // namespace
