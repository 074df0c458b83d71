// Enemy bullets: motion modes, the stop test against objects, chips and slopes, lifetime,
// the draw table with its pulses, and the heroine's side of a contact.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/math/Random.h"
#include "platform/StateReset.h"
#include "objects/EnemyBulletObject.h"
#include "engine/sound/SoundHandles.h"
#include "objects/GimmickTestHelpers.h"
#include "objects/RegisterStageObjects.h"
#include "stage/Camera.h"

namespace {
using objecttest::GimmickTest;

// Adds one helper to the gimmick fixture. Fire returns the exact ring record a firing filled, so
// each test can step and inspect that one bullet directly.
class EnemyBulletTest : public GimmickTest {
protected:
    // Rate and life default to 0, which most tests rely on. The record is found from the ring
    // cursor and is then cast to the bullet class.
    static EnemyBulletObject& Fire(float x, float y, int mode, int kind, float speed, float angle,
                                   float rate = 0.0f, float life = 0.0f) {
        auto& ring = g_CharacterManager;
        // Read before firing. Tests that want the same record back clear the ring and set this
        // cursor to 0, and the record at the cursor's value on entry is the one FireEnemyBullet
        // fills.
        const int slot = ring.bulletRing.cursor;
        ring.FireEnemyBullet(x, y, mode, kind, speed, angle, rate, life);
        // A dynamic_cast on a reference throws std::bad_cast rather than giving null, so a slot
        // holding any other class fails the test at once.
        return dynamic_cast<EnemyBulletObject&>(*ring.enemyBullets[static_cast<size_t>(slot)]);
    }
};

// The ring is built once with 600 records, each at its constructor values (radius 10, pulse 60,
// body alpha 255) and inactive until fired.
TEST_F(EnemyBulletTest, TheRingIsMadeOfBehaviourRecordsAtConstructorValues) {
    ASSERT_EQ(g_CharacterManager.enemyBullets.size(), 600u);
    for (const auto& b : g_CharacterManager.enemyBullets) {
        ASSERT_NE(dynamic_cast<EnemyBulletObject*>(b.get()), nullptr);
        EXPECT_FALSE(b->active);
        EXPECT_EQ(b->radius, 10);
        EXPECT_EQ(b->pulseValue, 60);
        EXPECT_EQ(b->bodyAlpha, 255);
    }
}

// A record that was fired, drawn and had its pulse changed must come back fresh after a full
// reset. Otherwise a later run would start from this run's radius and pulse.
TEST_F(EnemyBulletTest, AResetLeavesNothingOfAnEarlierRunInTheRing) {
    EnemyBulletObject& used = Fire(100, 100, 1, 36, 4, 0);
    used.Draw();
    used.pulseValue = 7;
    ResetAllState();
    // The rings built first, the kinds registered after: the records are still ours, fresh.
    CreateEnemyBulletRing();
    ASSERT_TRUE(RegisterStageObjects());
    ASSERT_EQ(g_CharacterManager.enemyBullets.size(), 600u);
    for (const auto& b : g_CharacterManager.enemyBullets) {
        ASSERT_NE(dynamic_cast<EnemyBulletObject*>(b.get()), nullptr);
        EXPECT_EQ(b->radius, 10);
        EXPECT_EQ(b->pulseValue, 60);
        EXPECT_FALSE(b->pulseRising);
        EXPECT_FALSE(b->active);
    }
}

// Each Collide is one motion step. Straight mode moves by the speed and adds it to the distance
// travelled: after step i, x is 100 + 4i and the distance is 4i.
TEST_F(EnemyBulletTest, MotionModes) {
    // Straight, angle 0, speed 4.
    EnemyBulletObject& straight = Fire(100, 100, 1, 1, 4, 0);
    for (int i = 1; i <= 3; ++i) {
        straight.Collide();
        EXPECT_FLOAT_EQ(straight.prevX, 100.0f + 4.0f * i);
        EXPECT_FLOAT_EQ(straight.travelledDistance, 4.0f * i);
    }
    // Accelerating: moves by the old speed, measures with the new one.
    EnemyBulletObject& faster = Fire(0, 100, 7, 1, 2, 0, 0.5f);
    // Speed 2, rate 0.5. Step 1 moves 2 (x 2), the speed becomes 2.5 and the distance 2.5. Step 2
    // moves 2.5 (x 4.5), the speed becomes 3 and the distance 5.5. Step 3 moves 3 (x 7.5), and the
    // distance reaches 9.
    const float xs[] = {2.0f, 4.5f, 7.5f}, travelled[] = {2.5f, 5.5f, 9.0f};
    for (int i = 0; i < 3; ++i) {
        faster.Collide();
        EXPECT_FLOAT_EQ(faster.prevX, xs[i]);
        EXPECT_FLOAT_EQ(faster.travelledDistance, travelled[i]);
    }
    // Curving.
    EnemyBulletObject& curving = Fire(100, 100, 12, 1, 1, 0, 1000.0f);
    // Mode 12 turns the heading by the rate on every step, so after i steps the angle is 1000·i.
    for (int i = 1; i <= 3; ++i) {
        curving.Collide();
        EXPECT_EQ(curving.angle, 1000 * i);
    }
    // Any other mode stays put and still expires.
    EnemyBulletObject& still = Fire(300, 300, 5, 1, 9, 0, 0, 3);
    still.Collide();
    still.Collide();
    EXPECT_TRUE(still.active);
    EXPECT_FLOAT_EQ(still.prevX, 300.0f);
    EXPECT_FLOAT_EQ(still.travelledDistance, 0.0f);
    still.Collide();
    EXPECT_FALSE(still.active);
    EXPECT_EQ(still.state, 0);
    EXPECT_EQ(still.subKind, 0);
}

// With life 30, steps 1 to 29 keep the bullet alive. On step 30 the timer reaches 30 and the
// bullet retires in that same step, not the one after.
TEST_F(EnemyBulletTest, LifetimeRetiresInTheStepTheTimerReachesIt) {
    EnemyBulletObject& b = Fire(500, 500, 1, 1, 0.5f, 0, 0, 30);
    for (int i = 1; i < 30; ++i) b.Collide();
    EXPECT_TRUE(b.active);
    b.Collide();
    EXPECT_EQ(b.timer, 30);
    EXPECT_FALSE(b.active);
}

// Chip cells are 40 wide, so column 10 spans 400..440. The stop test is skipped for the first
// steps of travel. At speed 10 the first check is step 5, with 50 travelled, as the next test
// shows. By then x is 470, clear of 400..440 even with radius 10.
TEST_F(EnemyBulletTest, FiredInsideABlockItLeavesAndBurstsAtTheNext) {
    AddChip(10, 10, 1);  // 400..440
    AddChip(14, 10, 1);  // 560..600
    EnemyBulletObject& b = Fire(420, 420, 1, 1, 10, 0);
    int steps = 0;
    while (b.active && steps < 100) {
        b.Collide();
        ++steps;
    }
    // Radius 10: the second block's left edge 560 is reached when x + 10 > 560.
    EXPECT_GT(b.prevX + 10.0f, 560.0f);
    EXPECT_LE(b.prevX, 560.0f);
    // One burst leaves five kind-21 effects; the two-chip test below gets ten.
    EXPECT_EQ(ActiveEffects(21), 5);
}

// 0x2000 is an eighth of the 65536-unit circle. The wall's half-size of 400 about 500 covers
// 100..900, so the bullet is inside it at every step. Because the distance still grows by 10 a
// step, steps 1 to 4 are under the grace and step 5 is the first one tested.
TEST_F(EnemyBulletTest, AtFortyFiveDegreesTheFirstStopTestIsTheFifthStep) {
    // The bullet sits in a solid object all along; only the stop test notices.
    cEnemyObjectBase& wall = Add<cEnemyObjectBase>(500, 500);
    wall.solid = true;
    wall.halfWidth = wall.halfHeight = 400;
    wall.UpdateHitBox();
    EnemyBulletObject& b = Fire(500, 500, 1, 1, 10, 0x2000);
    for (int i = 1; i <= 4; ++i) {
        b.Collide();
        ASSERT_TRUE(b.active) << i;
    }
    b.Collide();
    EXPECT_FALSE(b.active);
}

// Each case puts one slope chip at 400 and a bullet at a local offset on one side of its diagonal.
// The bullet must stop only on the solid side.
TEST_F(EnemyBulletTest, SlopesStopOnlyOnTheirSolidSide) {
    struct stCase {
        int id, slope;
        float lx, ly;
        bool stops;
    };
    const stCase cases[] = {
        {188, 1, 20, 60, true}, {188, 1, 60, 20, false}, {228, 3, 60, 40, true}, {228, 3, 20, 20, false},
        {248, 7, 20, 20, true}, {248, 7, 60, 60, false}, {268, 9, 60, 20, true}, {268, 9, 20, 60, false},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " at " << c.lx << ", " << c.ly);
        // Cleared each case so the previous case's chip cannot stop this bullet.
        g_CharacterManager.tileHitObjects.clear();
        cMapHitObjectBase& chip = AddChip(10, 10, c.id);  // 400..480
        ASSERT_EQ(chip.slope, c.slope);
        EnemyBulletObject& b = Fire(400 + c.lx, 400 + c.ly, 5, 1, 0, 0);
        // Radius 5 keeps the circle well on one side of the diagonal. 60 travelled puts the bullet
        // past the early-travel grace, so this single Collide runs the stop test.
        b.radius = 5;
        b.travelledDistance = 60;
        b.Collide();
        EXPECT_EQ(!b.active, c.stops);
        // Retired so the bullet does not stay active into the next case.
        b.Retire();
    }
}

// x 440 is the seam of chips 400..440 and 440..480. The bullet overlaps both and bursts once for
// each, giving ten effects.
TEST_F(EnemyBulletTest, OverlappingTwoChipsBurstsTwice) {
    AddChip(10, 10, 1);
    AddChip(11, 10, 1);
    EnemyBulletObject& b = Fire(440, 420, 5, 1, 0, 0);
    b.travelledDistance = 60;
    b.Collide();
    EXPECT_FALSE(b.active);
    EXPECT_EQ(ActiveEffects(21), 10);
}

// The bullet pass looks chips up by cell; what it stops and bursts, and in which order,
// must be what a walk over the whole list gives.
TEST_F(EnemyBulletTest, ThePassStopsBulletsAsAWalkOverTheListDoes) {
    // A fixed seed gives the same 400 chips and 30 objects every run, with some overlapping by
    // chance.
    std::mt19937 layout(5);
    const int ids[] = {1, 1, 60, 188, 228, 248, 268};
    for (int i = 0; i < 400; ++i)
        AddChip(static_cast<int>(layout() % 40), static_cast<int>(layout() % 30), ids[layout() % 7]);
    for (int i = 0; i < 30; ++i) {
        cEnemyObjectBase& o =
            Add<cEnemyObjectBase>(static_cast<float>(layout() % 1700), static_cast<float>(layout() % 1300));
        // One object in three is not solid, so both solid and non-solid objects are in the mix.
        o.solid = i % 3 != 0;
    }
    for (const bool unbounded : {false, true}) {
        SCOPED_TRACE(unbounded);
        if (unbounded) {
            // A chip whose box spans everything stops every bullet, grid or not.
            cMapHitObjectBase& wide = AddChip(0, 0, 1);
            wide.hitLeft = wide.hitTop = -INFINITY;
            wide.hitRight = wide.hitBottom = INFINITY;
        }
        // Both runs start alike: the effects cursor, the bullet ring and its cursor, the shot
        // generator and the game's own generator are all reset. The same 300 bullets are fired,
        // and any random draws inside bursts match. Kinds cycle 1 to 38 and radii span 5 to 54.
        auto run = [](bool pass) {
            ResetEffects();
            g_CharacterManager.ringA.cursor = 0;
            g_CharacterManager.ClearEnemyBullets();
            g_CharacterManager.bulletRing.cursor = 0;
            std::mt19937 shots(11);
            InitGenRand(3);
            for (int i = 0; i < 300; ++i) {
                EnemyBulletObject& b =
                    Fire(static_cast<float>(shots() % 1700), static_cast<float>(shots() % 1300), 1,
                         1 + i % 38, 3, static_cast<float>(shots() % 65536));
                b.radius = 5 + static_cast<int>(shots() % 50);
                b.travelledDistance = 60;
            }
            // true runs the manager's pass. false calls each active record's own Collide in ring
            // order.
            if (pass) {
                g_CharacterManager.CollideEnemyBullets();
            } else {
                for (auto& b : g_CharacterManager.enemyBullets)
                    if (b->active) b->Collide();
            }
            // The snapshot holds each record's x (or -1 if retired), then the x and angle of each
            // active effect. The order of bursts therefore matters as well as which bullets
            // stopped.
            std::vector<float> seen;
            for (auto& b : g_CharacterManager.enemyBullets) seen.push_back(b->active ? b->prevX : -1.0f);
            for (const cEffectObject& e : g_CharacterManager.effectsA)
                if (e.active) {
                    seen.push_back(e.x);
                    seen.push_back(e.angle);
                }
            return seen;
        };
        const std::vector<float> walked = run(false);
        const std::vector<float> looked = run(true);
        EXPECT_EQ(looked, walked);
        // The records alone give exactly 600 entries, so anything more comes from burst effects.
        EXPECT_GT(walked.size(), 600u);  // some bullets burst
    }
}

// The radius is set by the draw, not by the firing. Kind 36's first draw sets 8. The same record
// fired again as kind 25 still reports 8 until its own draw sets 50.
TEST_F(EnemyBulletTest, AFreshRecordKeepsItsOldRadiusUntilItsFirstDraw) {
    EnemyBulletObject& b = Fire(200, 200, 5, 36, 0, 0);
    b.DrawFrame();
    EXPECT_EQ(b.radius, 8);
    g_CharacterManager.ClearEnemyBullets();
    g_CharacterManager.bulletRing.cursor = 0;
    EnemyBulletObject& again = Fire(200, 200, 5, 25, 0, 0);
    ASSERT_EQ(&again, &b);
    EXPECT_EQ(again.radius, 8);
    again.DrawFrame();
    EXPECT_EQ(again.radius, 50);
}

// One queued draw command, reduced to the fields the draw table checks.
struct stDrawn {
    int group;
    stDrawRect source, dest;
    uint32_t angle, colour;
    float pivotX;
};

// Reads the queue in order. Each command must be at the enemy bullet depth, and its angle is cut
// to 16 bits so a full turn compares equal.
std::vector<stDrawn> Drawn() {
    std::vector<stDrawn> out;
    for (const DrawCommand& c : g_DrawCommands) {
        // Any slot other than 56 or 37 becomes -1, which then fails the group check.
        const int group = c.group == &g_ImageSlots[56] ? 56 : (c.group == &g_ImageSlots[37] ? 37 : -1);
        EXPECT_EQ(c.depth, kEnemyBulletDepth);
        out.push_back({group, c.source, c.destination, c.angle & 0xFFFF, c.colour, c.pivotX});
    }
    return out;
}

// With scroll (100, 50), a bullet at (400, 300) draws at screen (300, 250), and the table's
// destinations are offsets from that. When a glow is queued it comes first, from a fixed source in
// slot 56; the body always comes last, in white.
TEST_F(EnemyBulletTest, DrawTable) {
    g_Camera.scrollX = 100;
    g_Camera.scrollY = 50;
    struct stCase {
        int kind;
        bool glow;
        stDrawRect glowDest;  // relative to the bullet
        uint32_t glowColour;
        stDrawRect body;
        stDrawRect bodyDest;  // relative to the bullet
        int bodyGroup;
        uint32_t bodyAngle;
        float pivot;
        int radius;
    };
    // Speed 2, angle 0x1000, spin 0 at firing; the first draw runs one spin step.
    const stCase cases[] = {
        {1, true, {-35, -35, 70, 70}, 0x2464FFFFu, {0, 0, 49, 49}, {-24, -24, 49, 49}, 37, 0, 0.5f, 19},
        {5, true, {-40, -25, 80, 50}, 0xFF64FFFFu, {0, 49, 50, 28}, {-25, -14, 50, 28}, 37, 0x1000, 0.5f, 12},
        {9,
         true,
         {-35, -35, 70, 70},
         0xFF64FFFFu,
         {72, 78, 50, 50},
         {-25, -25, 50, 50},
         37,
         0x10000 - 200,
         0.5f,
         22},
        {13,
         true,
         {-40, -40, 80, 80},
         0xFF6464FFu,
         {72, 129, 52, 52},
         {-26, -26, 52, 52},
         37,
         0x10000 - 600,
         0.5f,
         23},
        {17,
         true,
         {-40, -40, 80, 80},
         0xFFFFFF78u,
         {281, 76, 57, 60},
         {-28, -26, 57, 53},
         37,
         0x1000,
         0.5f,
         23},
        {21,
         true,
         {-50, -50, 100, 100},
         0xFF64FFFFu,
         {200, 1, 74, 74},
         {-37, -37, 74, 74},
         37,
         0x10000 - 800,
         0.5f,
         23},
        {25, false, {}, 0, {0, 182, 114, 114}, {-57, -57, 114, 114}, 37, 600, 0.5f, 50},
        {29, true, {-35, -35, 70, 70}, 0xFF6464FFu, {497, 1, 58, 58}, {-29, -29, 58, 58}, 37, 0, 0.5f, 24},
        {33, true, {-35, -35, 70, 70}, 0xFF64FFFFu, {650, 191, 77, 77}, {-28, -28, 56, 56}, 56, 0, 0.5f, 24},
        {34,
         true,
         {-50, -50, 100, 100},
         0xFFFF6450u,
         {509, 60, 120, 155},
         {-60, -72, 120, 155},
         37,
         0x10000 - 0x3000,
         0.5f,
         20},
        {35,
         true,
         {-50, -50, 100, 100},
         0xFFFF6450u,
         {457, 216, 78, 52},
         {-39, -26, 78, 52},
         37,
         0x1000,
         0.5f,
         20},
        {36,
         true,
         {-65, -50, 130, 100},
         0x826E64FFu,
         {457, 269, 112, 52},
         {-80, -26, 112, 52},
         37,
         0x1000,
         0.8f,
         8},
        {38,
         true,
         {-65, -50, 130, 100},
         0x826E64FFu,
         {457, 373, 112, 52},
         {-80, -26, 112, 52},
         37,
         0x1000,
         0.8f,
         8},
    };
    // The queue and the ring are cleared per case, so only this bullet's commands are counted.
    // d.back() is then always the body.
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.kind);
        g_DrawCommands.clear();
        g_CharacterManager.ClearEnemyBullets();
        EnemyBulletObject& b = Fire(400, 300, 5, c.kind, 2, 0x1000);
        b.Draw();
        EXPECT_EQ(b.radius, c.radius);
        const std::vector<stDrawn> d = Drawn();
        ASSERT_EQ(d.size(), c.glow ? 2u : 1u);
        if (c.glow) {
            const stDrawn& g = d[0];
            EXPECT_EQ(g.group, 56);
            EXPECT_FLOAT_EQ(g.source.x, 550);
            EXPECT_FLOAT_EQ(g.source.y, 190);
            EXPECT_FLOAT_EQ(g.dest.x, 300 + c.glowDest.x);
            EXPECT_FLOAT_EQ(g.dest.y, 250 + c.glowDest.y);
            EXPECT_FLOAT_EQ(g.dest.w, c.glowDest.w);
            EXPECT_FLOAT_EQ(g.dest.h, c.glowDest.h);
            EXPECT_EQ(g.colour, c.glowColour);
            // Kind 1's glow stays at angle 0; every other glow takes the 0x1000 firing angle.
            EXPECT_EQ(g.angle, c.kind == 1 ? 0u : 0x1000u);
        }
        const stDrawn& s = d.back();
        EXPECT_EQ(s.group, c.bodyGroup);
        EXPECT_FLOAT_EQ(s.source.x, c.body.x);
        EXPECT_FLOAT_EQ(s.source.y, c.body.y);
        EXPECT_FLOAT_EQ(s.source.w, c.body.w);
        EXPECT_FLOAT_EQ(s.source.h, c.body.h);
        EXPECT_FLOAT_EQ(s.dest.x, 300 + c.bodyDest.x);
        EXPECT_FLOAT_EQ(s.dest.y, 250 + c.bodyDest.y);
        EXPECT_FLOAT_EQ(s.dest.w, c.bodyDest.w);
        EXPECT_FLOAT_EQ(s.dest.h, c.bodyDest.h);
        EXPECT_EQ(s.angle, c.bodyAngle & 0xFFFF);
        EXPECT_EQ(s.colour, 0xFFFFFFFFu);
        EXPECT_FLOAT_EQ(s.pivotX, c.pivot);
    }
    // Kinds 0 and 39 are outside the table. They queue nothing and leave the radius as it was.
    for (int kind : {0, 39}) {
        g_DrawCommands.clear();
        g_CharacterManager.ClearEnemyBullets();
        EnemyBulletObject& b = Fire(400, 300, 5, kind, 2, 0x1000);
        b.radius = 13;
        b.Draw();
        EXPECT_TRUE(g_DrawCommands.empty()) << kind;
        EXPECT_EQ(b.radius, 13);
    }
}

// The glow alpha is the pulse value. The fresh record falls 24 from 60 to 36, turns, climbs by 24
// a draw to 228, and then turns back down.
TEST_F(EnemyBulletTest, PulsesBreatheAndPersistAcrossFirings) {
    EnemyBulletObject& glow = Fire(400, 300, 5, 1, 0, 0);
    std::vector<uint32_t> alphas;
    for (int i = 0; i < 11; ++i) {
        g_DrawCommands.clear();
        glow.Draw();
        alphas.push_back(g_DrawCommands[0].colour >> 24);
    }
    const std::vector<uint32_t> expected = {36, 60, 84, 108, 132, 156, 180, 204, 228, 230, 206};
    EXPECT_EQ(alphas, expected);
    // Fired again, the record carries on from where its pulse was.
    g_CharacterManager.ClearEnemyBullets();
    g_CharacterManager.bulletRing.cursor = 0;
    // After 206, still falling, this record's next draw gives 182 even though it was refired with
    // another kind.
    ASSERT_EQ(&Fire(400, 300, 5, 2, 0, 0), &glow);
    g_DrawCommands.clear();
    glow.Draw();
    EXPECT_EQ(g_DrawCommands[0].colour >> 24, 182u);

    g_CharacterManager.ClearEnemyBullets();
    // Kind 17's pulse steps by 7 instead of 24. From 60 falling it goes down to 4, turns to climb
    // back to 60, then falls again to 53.
    EnemyBulletObject& tall = Fire(400, 300, 5, 17, 0, 0);
    tall.pulseValue = 60;
    tall.pulseRising = false;
    std::vector<int> heights;
    for (int i = 0; i < 17; ++i) {
        tall.Draw();
        heights.push_back(tall.pulseValue);
    }
    const std::vector<int> expectedHeights = {53, 46, 39, 32, 25, 18, 11, 4, 11,
                                              18, 25, 32, 39, 46, 53, 60, 53};
    EXPECT_EQ(heights, expectedHeights);
}

// 20 falling goes to -4 on the draw. The glow is skipped while the body is still queued.
TEST_F(EnemyBulletTest, AGlowAlphaBelowZeroIsDrawnAsZero) {
    EnemyBulletObject& b = Fire(400, 300, 5, 1, 0, 0);
    // Left so by kinds 17-20 of an earlier firing: moved down by 24 first.
    b.pulseValue = 20;
    b.pulseRising = false;
    b.Draw();
    EXPECT_EQ(b.pulseValue, -4);
    // Alpha 0 queues nothing; packed unclamped it would have drawn at 252.
    EXPECT_EQ(CommandsOf(56), 0);
    EXPECT_EQ(CommandsOf(37), 1);
}

// The angle is checked against 30000 more per frame, modulo 65536. The position and distance are
// reset each frame so the bullet neither leaves nor reaches the stop test. Over 80000 frames,
// 30000 a frame sums to 2,400,000,000, past both 2^31 and the range where float holds integers
// exactly. The bounds at the end therefore show the angles are kept wrapped.
TEST_F(EnemyBulletTest, ACurvingBulletCirclesForHoursWithinRange) {
    // Speed 300 also spins the body by 30000 units a frame.
    EnemyBulletObject& b = Fire(400, 300, 12, 9, 300, 0, 30000.0f);
    int64_t expected = 0;
    for (int i = 0; i < 80000; ++i) {
        b.Collide();
        b.Draw();
        expected = (expected + 30000) % 65536;
        ASSERT_EQ(((b.angle % 65536) + 65536) % 65536, expected) << i;
        b.prevX = b.prevY = 300;
        b.travelledDistance = 0;
    }
    EXPECT_LE(b.angle, 1 << 25);
    EXPECT_GE(b.moveAngle, 0);
    EXPECT_LT(b.moveAngle, 65536);
}

// Speed 0, so the bullet stays at 400. Nine steps leave three kind-58 trail effects, each within
// 20 of x 409 and with up to 2000 of spread on its angle.
TEST_F(EnemyBulletTest, KindThirtyFiveLeavesATrailEveryThirdFrame) {
    EnemyBulletObject& b = Fire(400, 300, 5, 35, 0, 0x1000);
    for (int i = 0; i < 9; ++i) b.Collide();
    EXPECT_EQ(ActiveEffects(58), 3);
    for (const cEffectObject& e : g_CharacterManager.effectsA) {
        if (!e.active || e.kind != 58) continue;
        EXPECT_GE(e.x, 400 + 9 - 20);
        EXPECT_LE(e.x, 400 + 9 + 20);
        EXPECT_GE(e.angle, 0x1000 + 31768);
        EXPECT_LE(e.angle, 0x1000 + 31768 + 2000);
        EXPECT_EQ(e.speed, 3.0f);
    }
}

// A firing sheep (variant 2: one shot every 230 frames, aimed at her) in a running stage.
TEST_F(EnemyBulletTest, ThePlacedSheepsShotsHurtHerStickAndBurstOnAWall) {
    // Shots come every 230 frames. None exists after 229 frames, and one exists on frame 230.
    ASSERT_NE(PlaceReady(29, 400, 400, 2), nullptr);
    ParkHeroine(700, 400);
    g_Player.hpReachBonus = 90;  // her stick back, level with the shots
    const int hp = HeroineHp();
    RunFrames(229);
    EXPECT_EQ(ActiveEnemyBullets(), 0);
    RunFrames(1);
    EXPECT_EQ(ActiveEnemyBullets(), 1);
    EXPECT_EQ(Plays(g_SeShot_m), 0);  // kind 34 has no shot sound
    RunFrames(120);
    EXPECT_EQ(HeroineHp(), hp - 1);
    // A wall between them: the next shot bursts on it and she keeps her HP.
    for (int row = 8; row <= 11; ++row) AddChip(13, row, 1);  // x 520..560, y 320..480
    // 229 + 1 + 120 + 109 is 459 frames, one before the second shot on frame 460, so no burst has
    // happened yet.
    RunFrames(109);
    EXPECT_EQ(ActiveEffects(21), 0);
    int mostBursts = 0;
    for (int i = 0; i < 120; ++i) {
        RunFrames(1);
        mostBursts = std::max(mostBursts, ActiveEffects(21));
    }
    EXPECT_EQ(mostBursts, 10);  // level with the seam of two chips: a burst at each
    EXPECT_EQ(HeroineHp(), hp - 1);
}

// The order matters. The heroine is placed and her frame begun before the stick reach is set, and
// UpdateHitsAndBounds then builds the hit shapes that the contact test reads.
TEST_F(EnemyBulletTest, TheStickTakesOneHpPerContactAndAWallBurstsTheShot) {
    g_Player.SetPosition(600, 300);
    g_Player.BeginHitFrame();
    g_Player.stickReach = 90;
    g_Player.UpdateHitsAndBounds();
    const int hp = g_Player.hp;
    // Towards her stick from the left, a wall of chips between the second shot and her.
    EnemyBulletObject& first = Fire(450, 300, 1, 1, 5, 0);
    for (int i = 0; i < 40 && first.active; ++i) {
        first.Collide();
        g_Player.ProcessEnemyBulletContacts();
        // Stops at the first contact, so a single hit is measured and the loop does not run on.
        if (g_Player.hp < hp) break;
    }
    EXPECT_EQ(g_Player.hp, hp - 1);
    first.Retire();
    // Her hurt and invincible states are cleared. Otherwise an unchanged HP after the second shot
    // would prove nothing about the wall.
    g_Player.hurt = 0;
    g_Player.invincibleTimer = 0;
    // Column 12, row 7 spans x 480..520 and y 280..320, across the bullet's path at y 300.
    AddChip(12, 7, 1);  // 480..520 across y 280..320
    EnemyBulletObject& second = Fire(400, 300, 1, 1, 5, 0);
    for (int i = 0; i < 40 && second.active; ++i) {
        second.Collide();
        g_Player.ProcessEnemyBulletContacts();
    }
    EXPECT_FALSE(second.active);
    // The burst happens before x 500, and it leaves one burst's five effects.
    EXPECT_LT(second.prevX, 500.0f);
    EXPECT_EQ(g_Player.hp, hp - 1);
    EXPECT_EQ(ActiveEffects(21), 5);
}

}  // namespace
