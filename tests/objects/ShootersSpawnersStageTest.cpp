// The moving shooters, racket balls and spawners in the generated stages with the game's own
// kinds: the showcase 8-5 holds each placed class and, left to itself, shows them at work;
// the arena's fourth wave brings the small shooters.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "objects/EnemySpawners.h"
#include "objects/MoveAndShotEnemies.h"
#include "objects/RacketBalls.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/HeadlessTest.h"
#include "support/Replay.h"
#include "support/ShowcaseStage.h"
#include "support/StageObjectFixture.h"

namespace {

using showcase::ClassTest;
using showcase::ExpectEveryKindPlacedAsItsClass;
using showcase::Is;
using showcase::StartStage;

using ShootersSpawnersStageTest = HeadlessTest;

// Starts world 8, stage 5 through the replay run and fails at once if that start fails, because
// every check below needs the stage in play.
TEST_F(ShootersSpawnersStageTest, ShowcaseShowsEveryKindAtWork) {
    replay::ReplayRun run;
    ASSERT_TRUE(StartStage(run, 8, 5, 1));

    // Pairs each factory kind placed in the showcase with the class test its object has to pass.
    // The map is handed whole to ExpectEveryKindPlacedAsItsClass.
    const std::map<int, ClassTest> classOf = {
        {20, Is<Move_and_shotEnemy>},
        {21, Is<Move_and_shotEnemy>},
        {22, Is<Move_and_shotEnemy>},
        {23, Is<Move_and_shotEnemyMiddle>},
        {24, Is<Move_and_shotEnemyMiddle>},
        {25, Is<Move_and_shotEnemyMiddle>},
        {121, Is<RacketBall>},
        {122, Is<RacketBall>},
        {123, Is<RacketBall>},
        {81, Is<CreateEnemyZone>},
        {82, Is<CreateEnemyZone_OutScreen>},
        {83, Is<CreateEnemyZone_Random>},
        {84, Is<CreateEnemyZone_Special>},
    };
    ExpectEveryKindPlacedAsItsClass(classOf);

    // The wall chip is known by its cell: a broken chip's memory may hold a new one.
    const auto wallChipStands = [] {
        // Matches on exact float position: 15 * 40 + 20 = 620 and 22 * 40 + 20 = 900. It rescans
        // every tile-hit object on each call, so it returns false as soon as no chip sits at that
        // spot.
        for (const auto& chip : g_CharacterManager.tileHitObjects)
            if (chip->x == 15 * 40 + 20.0f && chip->y == 22 * 40 + 20.0f) return true;
        return false;
    };
    // The chip must stand before the run, so a later false means it broke during these frames.
    ASSERT_TRUE(wallChipStands());

    // Each flag latches: it is set the first frame its event is seen and never cleared, so the
    // event may happen at any point in the 500 frames.
    bool aimedBullets = false, bossBall = false, wallBroken = false;
    std::map<int, bool> struck;
    // Holds the last childrenMade seen for each spawner kind, overwritten every frame.
    std::map<int, int> children;
    for (int frame = 0; frame < 500; ++frame) {
        // Refreshed before every step so the timer never runs out in 500 frames. The Play
        // assertion below stops the test on the first frame the state changes.
        g_Player.invincibleTimer = 10;
        run.Step(0);
        ASSERT_EQ(g_StageStatus.state, StageStateNum::Play) << frame;
        for (const auto& b : g_CharacterManager.enemyBullets)
            aimedBullets = aimedBullets || (b->active && b->state != 0 && b->subKind == 17);
        wallBroken = wallBroken || !wallChipStands();
        for (const auto& o : g_CharacterManager.mapObjects) {
            bossBall = bossBall || Is<RacketBall_4W>(*o);
            // Only kinds 122 and 123 are tracked; kind 121 is not checked for state 1.
            if ((o->factoryKind == 122 || o->factoryKind == 123) && o->state == 1)
                struck[o->factoryKind] = true;
            // The dynamic_cast is null for objects that are not spawners, so only cEnemySpawner
            // objects write to children.
            if (auto* s = dynamic_cast<cEnemySpawner*>(o.get())) children[o->factoryKind] = s->childrenMade;
        }
    }
    EXPECT_TRUE(aimedBullets);
    EXPECT_TRUE(struck[122]);
    EXPECT_TRUE(struck[123]);
    EXPECT_TRUE(wallBroken);
    EXPECT_TRUE(bossBall);
    // operator[] default-creates 0 for a kind never seen, so a missing spawner fails this check
    // and does not throw.
    for (int kind : {81, 82, 83, 84}) EXPECT_GE(children[kind], 1) << kind;
}

using ArenaShooterWaveTest = StageObjectFixture;

// Sets level 4 and resets the director fields before any frame runs, so the frame count starts
// from this known state.
TEST_F(ArenaShooterWaveTest, FourthWaveBringsTwoSmallShootersAtFrameForty) {
    g_StageStatus.level = 4;
    g_StageStatus.spawnBudget = 30;
    g_StageStatus.directorCounter = 0;
    g_StageStatus.wavesHeld = 0;
    auto count = [] {
        int n = 0;
        for (const auto& o : g_CharacterManager.mapObjects) n += Is<Move_and_shotEnemy>(*o) ? 1 : 0;
        return n;
    };
    // Running 39 frames must give no small shooters, and the 40th frame must give exactly two.
    RunFrames(39);
    EXPECT_EQ(count(), 0);
    RunFrames(1);
    EXPECT_EQ(count(), 2);
}

}  // namespace
