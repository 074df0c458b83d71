// The shooters that fly in, fire volleys and leave, through the stage's own frame: phase
// timing, volley patterns and their sound, the stationary variants, the ring and the patrol.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <typeinfo>
#include <vector>

#include "GimmickTestHelpers.h"
#include "ObjectTestBullets.h"
#include "engine/math/Convert.h"
#include "engine/sound/SoundHandles.h"
#include "objects/MoveAndShotEnemies.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/StageObjectFixture.h"

namespace {

using objecttest::ActiveBulletSet;
using objecttest::MadeAfter;
using objecttest::NewBullets;

using MoveAndShotEnemiesTest = objecttest::ShooterTest;

TEST_F(MoveAndShotEnemiesTest, KindsMakeTheirClassWithItsTable) {
    struct stCase {
        int kind;
        bool large;
        int cost;
    } cases[] = {{20, false, 7}, {21, false, 10}, {22, false, 12},
                 {23, true, 62}, {24, true, 62},  {25, true, 62}};
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.kind);
        const int budget = g_StageStatus.spawnBudget;
        cEnemyObjectBase* o = Place(c.kind, 500, 300);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(budget - g_StageStatus.spawnBudget, c.cost);
        if (c.large) {
            EXPECT_EQ(typeid(*o), typeid(Move_and_shotEnemyMiddle));
            EXPECT_EQ(o->kind, 23);
            EXPECT_EQ(o->radius, 70);
            EXPECT_EQ(o->halfWidth, 70);
            EXPECT_EQ(o->hp, 140.0f);
            EXPECT_EQ(o->score, 15000);
            EXPECT_EQ(o->dropSmallGems, 7);
            EXPECT_EQ(o->dropMiddleGems, 3);
            EXPECT_EQ(o->shakeFrames, 6);
            EXPECT_EQ(o->shakeAmplitude, 8);
            EXPECT_EQ(o->defeatSoundGroup, 2);
        } else {
            EXPECT_EQ(typeid(*o), typeid(Move_and_shotEnemy));
            EXPECT_EQ(o->kind, 20);
            EXPECT_EQ(o->radius, 35);
            EXPECT_EQ(o->halfWidth, 40);
            EXPECT_EQ(o->hp, 25.0f);
            EXPECT_EQ(o->score, 1000);
            EXPECT_EQ(o->dropSmallGems, 3);
            EXPECT_EQ(o->dropMiddleGems, 1);
        }
        EXPECT_EQ(o->maxHp, o->hp);
        EXPECT_EQ(o->subKind, 1);
        EXPECT_TRUE(o->stickHittable);
        EXPECT_TRUE(o->damageable);
        o->finished = true;
    }
}

// Approach 180 (the default): the shooter moves in frames 1-181, fires three kind-17 bullets
// 20 frames after it stops, then charges her; three volleys come between new approaches.
TEST_F(MoveAndShotEnemiesTest, SmallShooterApproachesFiresAndCharges) {
    for (int volleys : {0, 3}) {
        SCOPED_TRACE(volleys);
        // Far enough from her that three approaches at speed 1 never reach her.
        cEnemyObjectBase* o = PlaceReady(20, 100, 100, 0, 1.0f, 0.0f, 0.0f, ToFloat(volleys));
        ASSERT_NE(o, nullptr);
        std::vector<int> moved, bulletFrames;
        int wrongKind = 0;
        const int frames = volleys == 0 ? 240 : 700;
        for (int frame = 1; frame <= frames; ++frame) {
            g_Player.invincibleTimer = 10;
            const float x = o->x, y = o->y;
            const auto before = ActiveBulletSet();
            RunFrames(1);
            if (o->x != x || o->y != y) moved.push_back(frame);
            for (EnemyBullet* b : NewBullets(before)) {
                bulletFrames.push_back(frame);
                wrongKind += b->subKind != 17 ? 1 : 0;
            }
        }
        EXPECT_EQ(wrongKind, 0);
        if (volleys == 0) {
            EXPECT_EQ(bulletFrames, (std::vector<int>{201, 211, 221}));
            ASSERT_GE(moved.size(), 181u);
            EXPECT_EQ(moved[0], 1);
            EXPECT_EQ(moved[180], 181);
            EXPECT_EQ(moved[181], 232);  // the charge
            EXPECT_EQ(o->state, 2);
            EXPECT_EQ(o->angle, WrapAngle(FloatToInt(o->heading + 32768.0f)));
        } else {
            EXPECT_EQ(bulletFrames, (std::vector<int>{201, 211, 221, 432, 442, 452, 663, 673, 683}));
            EXPECT_EQ(moved.back(), frames);
            EXPECT_EQ(std::count(moved.begin(), moved.end(), 693), 0);
            EXPECT_EQ(std::count(moved.begin(), moved.end(), 694), 1);
        }
        o->finished = true;
        g_CharacterManager.ClearEnemyBullets();
        RunFrames(1);
    }
}

TEST_F(MoveAndShotEnemiesTest, CrossesTurnAThousandUnitsEachFromTheAim) {
    cEnemyObjectBase* o = PlaceReady(20, 300, 200, 2, 1.0f);
    ASSERT_NE(o, nullptr);
    std::vector<int> frames;
    std::vector<std::vector<int>> angles;
    int aim = -1;
    RunWatching(300, [&](int frame, const std::vector<EnemyBullet*>& b) {
        // It stands still while it fires, so her angle now is the aim it took.
        if (frame == 211) aim = o->AngleToPlayer();
        frames.push_back(frame);
        std::vector<int> a;
        for (EnemyBullet* bullet : b) a.push_back(WrapAngle(bullet->angle));
        std::sort(a.begin(), a.end());
        angles.push_back(a);
    });
    EXPECT_EQ(frames, (std::vector<int>{211, 221, 231, 241, 251, 261}));
    ASSERT_EQ(angles.size(), 6u);
    ASSERT_GE(aim, 0);
    // Each cross turns 1000 further than the last, the first 1000 past the aim it took (her
    // angle as measured after the frame may differ by a little).
    int first = -1;
    for (int a : angles[0]) {
        const int off = WrapAngle(a - (aim + 1000) + 0x2000) - 0x2000;
        if (off > -400 && off < 400) first = aim + off;
    }
    ASSERT_GE(first, 0);
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        std::vector<int> expected;
        for (int q = 0; q < 4; ++q) expected.push_back(WrapAngle(first + 1000 * k + 0x4000 * q));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(angles[k - 1], expected);
    }
}

// The stream turns by its approach time (180 by default) after each shot, and every volley
// event sounds once beside the bullets' own (rate-limited) sound.
TEST_F(MoveAndShotEnemiesTest, StreamTurnsByItsDirectionAndSoundsOnceAShot) {
    cEnemyObjectBase* o = PlaceReady(20, 300, 200, 3, 1.0f, 0.0f, 0.0f, 2.0f);
    ASSERT_NE(o, nullptr);
    std::vector<int> frames, angles;
    RunWatching(300, [&](int frame, const std::vector<EnemyBullet*>& b) {
        for (EnemyBullet* bullet : b) {
            frames.push_back(frame);
            angles.push_back(bullet->angle);
            EXPECT_EQ(bullet->subKind, 29);
        }
    });
    EXPECT_EQ(frames, (std::vector<int>{211, 241}));
    ASSERT_EQ(angles.size(), 2u);
    EXPECT_EQ(angles[1] - angles[0], 180);
    EXPECT_EQ(o->state, 2);
    EXPECT_EQ(Plays(g_SeShot_m), 2);  // kind 29 sounds through the other handle
}

TEST_F(MoveAndShotEnemiesTest, LargeStationaryPairsNeverStop) {
    cEnemyObjectBase* o = PlaceReady(23, 300, 200, 1, 3.0f, 0.0f);
    ASSERT_NE(o, nullptr);
    const float x = o->x, y = o->y;
    int total = 0;
    FramesWithBullets(700, &total);
    EXPECT_EQ(total, 30);
    EXPECT_EQ(o->x, x);
    EXPECT_EQ(o->y, y);
}

TEST_F(MoveAndShotEnemiesTest, LargeRingCountsEmptyVolleysAndSpreadsEvenly) {
    // n 0: nothing fired, yet each volley sounds and counts.
    cEnemyObjectBase* empty = PlaceReady(24, 300, 200, 4, 0.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f);
    ASSERT_NE(empty, nullptr);
    int total = 0;
    for (int frame = 1; frame <= 360; ++frame) {
        const auto before = ActiveBulletSet();
        RunFrames(1);
        total += static_cast<int>(NewBullets(before).size());
        if (frame == 359) {
            EXPECT_EQ(empty->state, 0);
        }
    }
    EXPECT_EQ(total, 0);
    EXPECT_EQ(Plays(g_SeShot_m), 2);
    EXPECT_EQ(empty->state, 2);
    empty->finished = true;

    cEnemyObjectBase* ring = PlaceReady(24, 300, 200, 4, 0.0f, 12345.0f, 0.0f, 1.0f, 10.0f, 8.0f);
    ASSERT_NE(ring, nullptr);
    std::vector<int> angles;
    RunWatching(10, [&](int, const std::vector<EnemyBullet*>& b) {
        for (EnemyBullet* bullet : b) {
            angles.push_back(bullet->angle);
            EXPECT_EQ(bullet->subKind, 5);
        }
    });
    std::sort(angles.begin(), angles.end());
    EXPECT_EQ(angles, (std::vector<int>{0, 8192, 16384, 24576, 32768, 40960, 49152, 57344}));
}

// With every record in flight a huge ring returns at once and leaves the cursor where the
// shots would have left it (3 records each).
TEST_F(MoveAndShotEnemiesTest, HugeRingOnAFullRingOnlyMovesTheCursor) {
    for (auto& b : g_CharacterManager.enemyBullets) b->active = true;
    g_CharacterManager.bulletRing.cursor = 17;
    const int64_t n = 2147483647;
    FireBulletRing(300.0f, 200.0f, n);
    EXPECT_EQ(g_CharacterManager.bulletRing.cursor, static_cast<int>((17 + 3 * n) % kEnemyBulletRingSize));

    // Three free records: they are filled, then the rest only moves the cursor.
    for (int i : {5, 300, 599}) g_CharacterManager.enemyBullets[i]->active = false;
    FireBulletRing(300.0f, 200.0f, n);
    int free = 0;
    for (auto& b : g_CharacterManager.enemyBullets) free += b->active ? 0 : 1;
    EXPECT_EQ(free, 0);
}

TEST_F(MoveAndShotEnemiesTest, LargeFanWithNoCountFiresOneVolleyAndLeaves) {
    cEnemyObjectBase* o = PlaceReady(25, 300, 200, 2, 2.0f, 0.0f, 30.0f, 0.0f);
    ASSERT_NE(o, nullptr);
    const int serial = o->serial;
    int total = 0;
    std::vector<int> frames = FramesWithBullets(150, &total);
    EXPECT_EQ(o->state, 2);
    // Away from her: farther than where it fired.
    EXPECT_GT(o->DistanceToPlayer(), 500.0f);
    int later = 0;
    for (int f : FramesWithBullets(250, &later)) frames.push_back(f + 150);
    EXPECT_EQ(frames, (std::vector<int>{50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(total + later, 18);
    // Gone off the map's top left for good, it has left the list.
    for (const auto& p : g_CharacterManager.mapObjects) EXPECT_NE(p->serial, serial);
}

// Placed low, the patrol's first leg ends at once and it turns left in its first frame; every
// 220 frames it releases a small shooter, which the budget pays for.
TEST_F(MoveAndShotEnemiesTest, PatrolTurnsAtItsLegsAndReleasesShooters) {
    cEnemyObjectBase* o = PlaceReady(23, 900, 1900, 5, 1.0f);
    ASSERT_NE(o, nullptr);
    const int serial = o->serial;
    RunFrames(1);
    EXPECT_EQ(o->state, 1);
    EXPECT_EQ(o->heading, 32768.0f);
    RunFrames(218);
    EXPECT_TRUE(MadeAfter<Move_and_shotEnemy>(serial).empty());
    const int budget = g_StageStatus.spawnBudget;
    RunFrames(1);
    const auto made = MadeAfter<Move_and_shotEnemy>(serial);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(budget - g_StageStatus.spawnBudget, 7);
    EXPECT_EQ(made[0]->mode, 0);
    EXPECT_EQ(made[0]->param4, 100);
    EXPECT_EQ(made[0]->param5, 90);
    EXPECT_TRUE(made[0]->speed == 3.0f || made[0]->speed == 4.0f);
}

}  // namespace
