// The steps the stage bosses share: the patrol and its calls, the circling rain's draws, the
// scroll chase, the second entry, the snowflake row and the two ends.
#include <gtest/gtest.h>

#include <vector>

#include "bosses/StageBossSteps.h"
#include "engine/math/Angle.h"
#include "engine/math/Random.h"
#include "stage/Camera.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/BossFixture.h"

namespace {

// Every expected position in these tests is written as an offset from this camera origin, which
// SetUp applies before each test.
constexpr float kCamX = 380.0f, kCamY = 660.0f;

class StageBossStepsTest : public BossFixture {
protected:
    void SetUp() override {
        BossFixture::SetUp();
        g_Camera.scrollX = kCamX;
        g_Camera.scrollY = kCamY;
    }
    // A bare boss at (x, y) outside the slots, moved as its steps move it.
    cBossBase& Bare(float x, float y) {
        // Each call to Bare reuses the same m_boss, so fields it does not set (work13, timer,
        // invincible, hp, angle) carry over between cases in a test, and each case sets the ones
        // it relies on. damageFactor is reset to 0.6 so the tests can see a step change it.
        m_boss.SetPosition(x, y);
        m_boss.damageFactor = 0.6f;
        return m_boss;
    }
    cBossBase m_boss;
};

TEST_F(StageBossStepsTest, PatrolTurnsAfterItsMoveAtEachCorner) {
    struct Case {
        int flag;
        float x, y;    // before the move
        float nx, ny;  // after it
        int next;      // the flag after the move
    };
    // The patrol rectangle runs from (kCamX+120, kCamY+120) to (kCamX+900, kCamY+620) at 2 per
    // frame. Flag 0 moves left, 1 up, 2 right and 3 down. The flag advances only when the move
    // lands on the corner: x 124 to 122 keeps flag 0, while 122 to 120 sets flag 1.
    const Case cases[] = {
        {0, kCamX + 122, kCamY + 300, kCamX + 120, kCamY + 300, 1},
        {0, kCamX + 124, kCamY + 300, kCamX + 122, kCamY + 300, 0},
        {1, kCamX + 120, kCamY + 122, kCamX + 120, kCamY + 120, 2},
        {2, kCamX + 898, kCamY + 120, kCamX + 900, kCamY + 120, 3},
        {3, kCamX + 900, kCamY + 618, kCamX + 900, kCamY + 620, 0},
        {3, kCamX + 900, kCamY + 600, kCamX + 900, kCamY + 602, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        cBossBase& b = Bare(c.x, c.y);
        b.work13 = c.flag;
        // Timer 1 is the first frame, the one on which the patrol is expected to clear invincible.
        b.timer = 1;
        b.invincible = true;
        RectPatrol(b, 8);
        EXPECT_EQ(b.x, c.nx);
        EXPECT_EQ(b.y, c.ny);
        EXPECT_EQ(b.work13, c.next);
        EXPECT_FALSE(b.invincible);
    }
}

TEST_F(StageBossStepsTest, PatrolCallsInItsRowsAndStartsAgainAt1250) {
    // The counts are taken before each run because placed objects build up across both iterations,
    // so only this run's additions are compared.
    for (const int rows : {8, 2}) {
        SCOPED_TRACE(rows);
        const size_t blocks = Placed(111).size(), shooters = Placed(48).size();
        cBossBase& b = Bare(kCamX + 500, kCamY + 300);
        for (int f = 1; f <= 1250; ++f) {
            b.timer = f;
            RectPatrol(b, rows);
        }
        // Once frame 1250 has run, the timer is back at 0 and damageFactor has gone from 0.6 to
        // 0.9.
        EXPECT_EQ(b.timer, 0);
        EXPECT_FLOAT_EQ(b.damageFactor, 0.9f);
        const auto block = Placed(111), shooter = Placed(48);
        // With 8 rows the patrol places 5 blocks and 8 shooters; with 2 rows it places 2 of each.
        EXPECT_EQ(block.size() - blocks, rows == 8 ? 5u : 2u);
        EXPECT_EQ(shooter.size() - shooters, rows == 8 ? 8u : 2u);
        // The first row: a block from the right, a shooter from below.
        const auto& r = block[blocks];
        EXPECT_EQ(r.x, kCamX + 1100);
        EXPECT_EQ(r.y, kCamY + 450);
        EXPECT_EQ(r.mode, 0);
        EXPECT_EQ(r.p[0], 2.0f);
        EXPECT_EQ(r.p[1], 32768.0f);
        EXPECT_EQ(r.p[13], 1.0f);
        const auto& s = shooter[shooters];
        EXPECT_EQ(s.x, kCamX + 10);
        EXPECT_EQ(s.y, kCamY + 840);
        EXPECT_EQ(s.mode, 10);
        // These are the shooter's 14 params, reported as p1 to p14 when one fails.
        const float params[] = {3, 0, -16384, 10, 999, 0, 10, 0, 0, 0, 0, 0, 0, 1};
        for (int i = 0; i < 14; ++i) EXPECT_EQ(s.p[i], params[i]) << "p" << i + 1;
        // The second row: a block from the left, a shooter from above heading left.
        EXPECT_EQ(block[blocks + 1].x, kCamX - 120);
        EXPECT_EQ(block[blocks + 1].p[1], 0.0f);
        EXPECT_EQ(shooter[shooters + 1].y, kCamY - 120);
        EXPECT_EQ(shooter[shooters + 1].p[1], 32768.0f);
        EXPECT_EQ(shooter[shooters + 1].p[2], 16384.0f);
        if (rows == 8) {
            // In the 8-row pattern the last block's first param is 1.4, against the first row's
            // 2.0.
            EXPECT_EQ(block.back().p[0], 1.4f);
            EXPECT_EQ(shooter.back().y, kCamY - 120);
        }
    }
}

TEST_F(StageBossStepsTest, CirclingRainDrawsEachKindBeforeItsPlace) {
    cBossBase& b = Bare(1000, 1000);
    // Reseeding with the same seed and drawing four values in this order fixes the order the rain
    // draws in: the top bullet's kind, then its x, then the side bullet's kind, then its y. Any
    // other order of draws would give different values.
    const uint32_t seed = 77;
    InitGenRand(seed);
    const int topKind = RandRange(1, 4), topX = RandRange(0, 1300);
    const int sideKind = RandRange(1, 4), sideY = RandRange(0, 720);
    InitGenRand(seed);
    BulletsFired();
    b.timer = 16;
    CirclingRain(b);
    const auto fired = BulletsFired();
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].kind, topKind);
    EXPECT_EQ(fired[0].x, kCamX + static_cast<float>(topX));
    EXPECT_EQ(fired[0].y, kCamY - 20);
    EXPECT_EQ(fired[1].kind, sideKind);
    EXPECT_EQ(fired[1].x, kCamX + 1300);
    EXPECT_EQ(fired[1].y, kCamY + static_cast<float>(sideY));
    EXPECT_EQ(fired[0].angle, 27000);
    EXPECT_EQ(fired[0].speed, 3.0f);
    EXPECT_EQ(b.angle, 500);

    // From F 600 it rests 120 frames; "not negative" lets F 0 fire again, rocks too.
    b.timer = 600;
    CirclingRain(b);
    // At timer 600 the step sets the timer to -120, sets damageFactor to 0.7 and places two rocks
    // of kind 110. Timers -112 and -16 then fire nothing, while timer 0 fires two bullets and
    // places two more rocks.
    EXPECT_EQ(b.timer, -120);
    EXPECT_FLOAT_EQ(b.damageFactor, 0.7f);
    EXPECT_EQ(Placed(110).size(), 2u);
    BulletsFired();
    for (const int f : {-112, -16}) {
        b.timer = f;
        CirclingRain(b);
    }
    EXPECT_TRUE(BulletsFired().empty());
    b.timer = 0;
    CirclingRain(b);
    EXPECT_EQ(BulletsFired().size(), 2u);
    const auto rocks = Placed(110);
    ASSERT_EQ(rocks.size(), 4u);
    EXPECT_EQ(rocks[2].y, kCamY - 50);
    EXPECT_EQ(rocks[3].x, kCamX + 1300);
    EXPECT_EQ(rocks[3].p[1], 27000.0f);
}

TEST_F(StageBossStepsTest, ScrollChaseDriftsWithTheRouteAndCircles) {
    // The route moves along angle 0 at speed 3, and scrollLock is set so the test can check that
    // the chase clears it.
    g_ScrollRoute.speed = 3.0f;
    g_ScrollRoute.angle = 0;
    g_Camera.scrollLock = 1;
    cBossBase& b = Bare(1000, 1000);
    b.invincible = true;
    b.timer = 1;
    ScrollChase(b);
    // The chase lets the scroll go first, so the route moves it.
    EXPECT_EQ(g_Camera.scrollLock, 0);
    EXPECT_FALSE(b.invincible);
    EXPECT_EQ(b.angle, 100);
    // The expected position is the route's 3 along x plus a circling step of radius 2 at angle
    // 100: x = 1000 + 3 + 2·CosAngle(100), y = 1000 + 2·g_SinTable[100].
    EXPECT_FLOAT_EQ(b.x, 1000.0f + 3.0f + 2.0f * CosAngle(100));
    EXPECT_FLOAT_EQ(b.y, 1000.0f + 2.0f * g_SinTable[100]);
    // Timer 420 ends the chase, resetting the timer to 0 and setting damageFactor to 0.65.
    b.timer = 420;
    ScrollChase(b);
    EXPECT_EQ(b.timer, 0);
    EXPECT_FLOAT_EQ(b.damageFactor, 0.65f);
}

TEST_F(StageBossStepsTest, SecondEntryComesDownThenUpToItsPlace) {
    // Traced in this test: at +50 and +100 below the view top the boss moves down 2, and at +170
    // it moves up 2. SecondEntryHigh holds at +52 and +160 but not at +168.
    cBossBase& b = Bare(1000, kCamY + 50);
    SecondEntryMove(b);
    EXPECT_EQ(b.y, kCamY + 52);
    EXPECT_TRUE(SecondEntryHigh(b));
    b.y = kCamY + 100;
    SecondEntryMove(b);
    EXPECT_EQ(b.y, kCamY + 102);  // below 150: it stays
    b.y = kCamY + 170;
    SecondEntryMove(b);
    EXPECT_EQ(b.y, kCamY + 168);
    EXPECT_FALSE(SecondEntryHigh(b));
    b.y = kCamY + 160;
    EXPECT_TRUE(SecondEntryHigh(b));
}

TEST_F(StageBossStepsTest, SnowflakeRowOnlyWhenLevelWithHer) {
    // The row starts only on timer 180 with her settledY level with the boss. A settledY of 1061
    // at timer 180 does not start it, and neither does 1060 at timer 179. With both conditions met
    // it starts: work13 becomes 1, and the timer and direction are zeroed.
    cBossBase& b = Bare(1400, 1000);
    b.timer = 180;
    g_Player.settledY = 1061.0f;
    SnowflakeRow(b);
    EXPECT_EQ(b.work13, 0);
    b.timer = 179;
    g_Player.settledY = 1060.0f;
    SnowflakeRow(b);
    EXPECT_EQ(b.work13, 0);
    b.timer = 180;
    b.direction = 5.0f;
    SnowflakeRow(b);
    EXPECT_EQ(b.work13, 1);
    EXPECT_EQ(b.timer, 0);
    EXPECT_EQ(b.direction, 0.0f);

    // The loop runs until work13 falls back to 0. Over that time 22 effects of kind 20 appear, and
    // flakes are placed on 12 frames, from 90 to 123. The flakes run from 80 to 960 left of the
    // boss at its height.
    const int sparkles = ActiveEffects(20);
    std::vector<int> flakeFrames;
    for (int f = 1; f <= 200 && b.work13 == 1; ++f) {
        b.timer = f;
        const size_t before = Placed(115).size();
        SnowflakeRow(b);
        if (Placed(115).size() > before) flakeFrames.push_back(f);
    }
    EXPECT_EQ(ActiveEffects(20) - sparkles, 22);
    ASSERT_EQ(flakeFrames.size(), 12u);
    EXPECT_EQ(flakeFrames.front(), 90);
    EXPECT_EQ(flakeFrames.back(), 123);
    const auto flakes = Placed(115);
    EXPECT_EQ(flakes.front().x, 1400.0f - 80.0f);
    EXPECT_EQ(flakes.back().x, 1400.0f - 960.0f);
    EXPECT_EQ(flakes.front().y, 1000.0f);
    EXPECT_EQ(flakes.front().mode, 10);
    EXPECT_EQ(flakes.front().p[1], 32768.0f);
    EXPECT_EQ(b.work13, 0);
    EXPECT_EQ(b.timer, 0);
    EXPECT_FLOAT_EQ(b.damageFactor, 0.68f);
}

TEST_F(StageBossStepsTest, EndsWaitForHpOrTime) {
    // Both ends start from 10 HP with stock time left, and neither finishes then. At time-up both
    // set HP to 1. Leaving pays the stock, finishes, deactivates the boss and frees the scroll;
    // clearing leaves those alone.
    for (const bool leave : {true, false}) {
        SCOPED_TRACE(leave ? "leave" : "clearing");
        cBossBase& b = Bare(1000, 1000);
        b.hp = 10.0f;
        b.stockTimer = 10;
        b.stockIndex = 0;
        b.finished = false;
        b.active = true;
        b.stickHittable = true;
        // This object is what the clearing end is seen to remove after one frame, while the
        // leaving end keeps it.
        Place(42, 500, 500);
        g_Camera.scrollLock = 1;
        auto end = [&] { return leave ? Leave(b) : ClearingEnd(b); };
        EXPECT_FALSE(end());
        EXPECT_EQ(b.stockIndex, 0);
        b.stockTimer = 0;  // time-up: the stock is paid (leaving) or timed out (clearing)
        EXPECT_TRUE(end());
        EXPECT_EQ(b.stockIndex, leave ? 1 : 0);
        EXPECT_EQ(b.hp, 1.0f);
        EXPECT_EQ(b.finished, leave);
        EXPECT_EQ(b.active, !leave);
        EXPECT_EQ(b.stickHittable, !leave);
        EXPECT_EQ(g_Camera.scrollLock, leave ? 0 : 1);
        RunFrames(1);
        // Only the clearing end flags the field.
        EXPECT_EQ(ObjectsOf<cEnemyObjectBase>().empty(), !leave);
        for (const auto& o : g_CharacterManager.mapObjects) o->finished = true;
        RunFrames(1);
    }
}

}  // namespace
