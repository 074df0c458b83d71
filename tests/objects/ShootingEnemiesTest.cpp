// The shooting enemies through the stage's own frame: the firing clock, the sniper, the
// middle shooter's cycle, the spitting walker, the snowman, the axis runner's turn and the
// bomb carrier's burst.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "GimmickTestHelpers.h"
#include "ObjectTestBullets.h"
#include "engine/sound/SoundHandles.h"
#include "objects/ShootingEnemies.h"
#include "objects/WalkingEnemies.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"
#include "support/StageObjectFixture.h"

namespace {

using objecttest::ActiveBulletSet;
using objecttest::MadeAfter;
using objecttest::NewBullets;

using ShootingEnemiesTest = objecttest::ShooterTest;

// A limit of L allows L + 1 shots; 0 has none. Each row: kind, variant, limit.
TEST_F(ShootingEnemiesTest, TimerShootersKeepTheirShotLimit) {
    struct stCase {
        int kind, mode, limit, expected;
    } cases[] = {
        {48, 0, 3, 4}, {48, 0, 0, 30}, {68, 0, 3, 4}, {68, 10, 3, 4}, {54, 0, 3, 4}, {68, 11, 0, 30},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " v" << c.mode << " limit " << c.limit);
        // Period 10, firing right (away from her).
        cEnemyObjectBase* o = PlaceReady(c.kind, 500, 300, c.mode, 0.0f, 0.0f, 0.0f, 10.0f, ToFloat(c.limit));
        ASSERT_NE(o, nullptr);
        o->fparam4 = 1.0f;  // no scroll following
        int total = 0;
        FramesWithBullets(300, &total);
        EXPECT_EQ(total, c.expected);
        o->finished = true;
        g_CharacterManager.ClearEnemyBullets();
        RunFrames(1);
    }
}

TEST_F(ShootingEnemiesTest, PhaseShiftDelaysTheFirstShotOnce) {
    PlaceReady(48, 500, 300, 0, 0.0f, 0.0f, 0.0f, 180.0f, 0.0f, 0.0f, 50.0f);
    EXPECT_EQ(FramesWithBullets(400), (std::vector<int>{131, 311}));
}

// The clamped shift: a huge phase starts the clock far from the int limit, and a period of
// INT_MIN is its magnitude, not a trap.
TEST_F(ShootingEnemiesTest, ExtremeClockValuesStayDefined) {
    cEnemyObjectBase* o = PlaceReady(48, 500, 300, 0);
    o->param1 = INT32_MAX;
    o->param4 = INT32_MIN;
    RunFrames(3);
    EXPECT_EQ(o->timer, 1000000002);
    EXPECT_EQ(o->param1, 0);
}

TEST_F(ShootingEnemiesTest, SniperAimsOnceAtThreeHundredAndFiresEachPeriod) {
    cEnemyObjectBase* o = PlaceReady(48, 500, 300, 11, 0.0f, 0.0f, 65536.0f, 180.0f);
    EXPECT_TRUE(FramesWithBullets(299).empty());
    EXPECT_EQ(o->direction, 65536.0f);
    RunFrames(1);
    // Aimed at her (she stands down and to the right).
    const int aimed = static_cast<int>(o->direction);
    EXPECT_NE(o->direction, 65536.0f);
    EXPECT_NEAR(aimed, Atan2AngleF(g_Player.settledX - 500.0f, g_Player.settledY - 300.0f), 400);
    ParkHeroine(700, 700);  // she moves; the sniper keeps its angle
    std::vector<int> frames;
    RunWatching(250, [&](int frame, const std::vector<EnemyBullet*>& b) {
        ASSERT_EQ(b.size(), 1u);
        frames.push_back(300 + frame);
        EXPECT_EQ(b[0]->speed, 12.0f);
        EXPECT_EQ(b[0]->subKind, 1);
        EXPECT_EQ(b[0]->angle, aimed);
    });
    EXPECT_EQ(frames, (std::vector<int>{360, 540}));
}

TEST_F(ShootingEnemiesTest, MiddleVariantThirteenFiresThreeAndCycles) {
    cEnemyObjectBase* o = PlaceReady(68, 500, 300, 13, 1.0f, 0.0f);
    std::vector<int> frames;
    RunWatching(700, [&](int frame, const std::vector<EnemyBullet*>& b) {
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(b[0]->subKind, 8);
        EXPECT_EQ(b[0]->speed, 5.0f);
        frames.push_back(frame);
    });
    EXPECT_EQ(frames, (std::vector<int>{220, 250, 280, 550, 580, 610}));
    // It moved during the first 180 counted frames of each cycle only.
    EXPECT_NEAR(o->x, 500.0f + 180.0f + 180.0f + 1.0f * (700 - 660), 0.01f);
}

TEST_F(ShootingEnemiesTest, SpittingWalkerSendsDiversUpwardsEveryTenFrames) {
    const int serial = g_CharacterManager.serialCounter;
    cEnemyObjectBase* o = PlaceReady(55, 500, 300, 1, 0.0f, 0.0f, 0.0f, 10.0f);
    o->alwaysActive = true;
    std::vector<int> spitAt;
    size_t seen = 0;
    for (int frame = 1; frame <= 115; ++frame) {
        RunFrames(1);
        const auto divers = MadeAfter<NormalEnemy_Small>(serial);
        if (divers.size() > seen) {
            ASSERT_EQ(divers.size(), seen + 1);
            spitAt.push_back(frame);
            seen = divers.size();
        }
    }
    EXPECT_EQ(spitAt, (std::vector<int>{20, 30, 40, 50, 60, 70, 80, 90, 100, 110}));
    for (NormalEnemy_Small* d : MadeAfter<NormalEnemy_Small>(serial)) {
        EXPECT_GE(d->heading, -19384.0f);
        EXPECT_LE(d->heading, -10384.0f);
        EXPECT_EQ(d->speed, 10.0f);
        EXPECT_EQ(d->mode, 0);
    }
}

TEST_F(ShootingEnemiesTest, SnowmanThrowsOnlyInViewYetWalksAgainAtSixty) {
    // Out of view (left of it, walking away): nothing thrown, walking again at 60.
    const int serial = g_CharacterManager.serialCounter;
    cEnemyObjectBase* away = PlaceReady(94, g_Camera.scrollX - 100.0f, 500, 0, -1.0f, 0.0f, 0.0f, 10.0f);
    away->alwaysActive = true;
    RunFrames(10);
    EXPECT_EQ(away->state, 1);
    RunFrames(59);
    EXPECT_EQ(away->state, 1);
    RunFrames(1);
    EXPECT_EQ(away->state, 0);
    EXPECT_TRUE(MadeAfter<NormalEnemy_Small>(serial).empty());
    away->finished = true;
    RunFrames(1);

    // In view, variant 0 throws three at a, a + 3000, a - 3000 when its timer reaches 30.
    const int serial2 = g_CharacterManager.serialCounter;
    cEnemyObjectBase* near = PlaceReady(94, 500, 300, 0, 0.0f, 0.0f, 0.0f, 10.0f);
    near->alwaysActive = true;
    RunFrames(40);
    std::vector<float> headings;
    for (NormalEnemy_Small* s : MadeAfter<NormalEnemy_Small>(serial2)) {
        headings.push_back(s->heading);
        EXPECT_EQ(s->mode, 10);
        EXPECT_EQ(s->speed, 8.0f);
    }
    ASSERT_EQ(headings.size(), 3u);
    const float a = headings[0];
    EXPECT_EQ(headings[1], a + 3000.0f);
    EXPECT_EQ(headings[2], a - 3000.0f);
}

// Heading 0 with her below: a turn at |dx| 80, none at 81; other headings as the table says.
TEST_F(ShootingEnemiesTest, AxisRunnerTurnsOnlyFromTheExactAxes) {
    struct stCase {
        float heading;
        float herDx, herDy;
        bool turns;
        float turnedTo;
    } cases[] = {
        {0.0f, 80.0f, 200.0f, true, 16384.0f},      {0.0f, -80.0f, 200.0f, true, 16384.0f},
        {0.0f, 81.0f, 200.0f, false, 0.0f},         {0.0f, 40.0f, -200.0f, true, -16384.0f},
        {32768.0f, 40.0f, -200.0f, true, 49152.0f}, {16384.0f, 300.0f, 80.0f, true, 0.0f},
        {16384.0f, -300.0f, 80.0f, true, 32768.0f}, {-16384.0f, -300.0f, 0.0f, true, -32768.0f},
        {16384.0f, 300.0f, 81.0f, false, 0.0f},     {8192.0f, 0.0f, 0.0f, false, 0.0f},
        {65536.0f, 0.0f, 200.0f, false, 0.0f},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "heading " << c.heading << " her at " << c.herDx << ", " << c.herDy);
        cEnemyObjectBase* o = PlaceReady(26, 500, 400, 0, 0.0f, c.heading);
        ParkHeroine(500.0f + c.herDx, 400.0f + c.herDy);
        RunFrames(1);
        EXPECT_EQ(o->state, c.turns ? 1 : 0);
        if (c.turns) {
            EXPECT_EQ(o->heading, c.turnedTo);
        }
        o->finished = true;
        RunFrames(1);
        ParkHeroine(535.0f, 650.0f);
    }
}

// Turned, the sprite swings 560 a frame and stops on the heading: 16384 takes 30 steps; the
// run along the new heading starts at `timer` 30.
TEST_F(ShootingEnemiesTest, AxisRunnerSwingsItsSpriteAndRunsAfterThirtyFrames) {
    cEnemyObjectBase* o = PlaceReady(26, 500, 400, 0, 2.0f, 0.0f);
    ParkHeroine(530, 600);
    RunFrames(1);
    ASSERT_EQ(o->state, 1);
    EXPECT_EQ(o->moveAngle, 0);
    RunFrames(29);
    EXPECT_EQ(o->moveAngle, 29 * 560);
    const float yBefore = o->y;
    RunFrames(1);
    EXPECT_EQ(o->moveAngle, 16384);
    EXPECT_FLOAT_EQ(o->y, yBefore + 2.0f);
    RunFrames(5);
    EXPECT_EQ(o->moveAngle, 16384);
}

TEST_F(ShootingEnemiesTest, BombCarrierBurstsFleesAndIsNeverDefeated) {
    ParkHeroine(800, 400);
    cEnemyObjectBase* o = PlaceReady(30, 500, 400, 0, 2.0f, 0.0f);
    const int32_t oSerial = o->serial;
    o->hp = 20.0f;
    RunFrames(1);
    const auto before = ActiveBulletSet();
    const uint32_t score = TargetScore();
    const int gems = ActiveGems();
    g_Player.invincibleTimer = 100;
    FireShot(o->x, o->y, 0);
    g_CharacterManager.playerShots.back().power = 30.0f;
    for (auto& s : g_CharacterManager.playerShots)
        if (s.active) s.power = 30.0f;
    RunFrames(1);
    EXPECT_EQ(Plays(g_SeBomb), 1);
    EXPECT_EQ(ActiveEffects(43), 5);
    std::vector<int> angles;
    for (EnemyBullet* b : NewBullets(before)) {
        angles.push_back(b->angle);
        EXPECT_EQ(b->subKind, 35);
        EXPECT_EQ(b->speed, 8.0f);
    }
    EXPECT_EQ(angles.size(), 8u);
    EXPECT_EQ(ActiveGems(), gems + 4);
    EXPECT_EQ(o->state, 2);
    EXPECT_EQ(o->speed, 5.0f);
    EXPECT_FALSE(o->stickHittable);
    EXPECT_FALSE(o->damageable);
    RunFrames(20);
    EXPECT_TRUE(Alive(oSerial));
    EXPECT_EQ(o->defeatFrames, 0);
    EXPECT_EQ(TargetScore(), score);
    EXPECT_LT(o->x, 500.0f);  // fleeing from her (she is to the right)
}

TEST_F(ShootingEnemiesTest, BombCarrierSpeedsUpAndKeepsAStraightDownKnock) {
    for (const auto& [from, to] : {std::pair{2.0f, 5.0f}, std::pair{4.0f, 8.0f}}) {
        cEnemyObjectBase* o = PlaceReady(30, 500, 400, 0, from, 32768.0f);
        o->hp = 1.0f;
        o->state = 1;
        RunFrames(1);
        EXPECT_EQ(o->speed, to);
        o->finished = true;
        RunFrames(1);
    }
    cEnemyObjectBase* o = PlaceReady(30, 500, 300, 1, 0.0f, 0.0f);
    o->state = 1;  // the fuse lit: it stands
    o->knockY = 8.0f;
    for (int i = 0; i < 5; ++i) {
        const float y = o->y;
        RunFrames(1);
        EXPECT_FLOAT_EQ(o->y, y + 8.0f);
    }
    EXPECT_EQ(o->knockY, 8.0f);
}

}  // namespace
