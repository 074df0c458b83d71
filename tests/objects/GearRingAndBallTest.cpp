// The gear, the shrinking ring and the small invincible ball: the gear's crawl and spin, the
// ring's shrinking, tour, rim and burst, and the ball's three variants with the shots that
// wake it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "GimmickTestHelpers.h"
#include "engine/math/Angle.h"
#include "engine/sound/SoundHandles.h"
#include "objects/GearRingAndBall.h"
#include "objects/ObjectDraw.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/StageObjectFixture.h"

namespace {

// Adds two helpers to the gimmick fixture. One switches off every effect in `effectsA`, so effects
// counted after a single call are only the ones that call spawned. The other counts the player
// shots still active.
class GearRingAndBallTest : public objecttest::GimmickTest {
protected:
    static void ClearEffects() {
        for (cEffectObject& e : g_CharacterManager.effectsA) e.active = false;
    }
    static int ActiveShots() {
        int n = 0;
        for (const cPlayerBullet& s : g_CharacterManager.playerShots) n += s.active ? 1 : 0;
        return n;
    }
};

// ---- Gear ---------------------------------------------------------------------------------

TEST_F(GearRingAndBallTest, GearLetsShotsThroughAndSpinsByItsSide) {
    // Kind 34 is the crawling gear. A shot fired from x 440 at 10 a frame is still alive after 9
    // frames and has passed x 520, beyond the gear's centre at 500. No hit sound has played, so
    // the gear lets shots through.
    cEnemyObjectBase* gear = PlaceReady(34, 500, 400);
    ASSERT_NE(gear, nullptr);
    FireShot(440, 400, 0, 10.0f, 0.0f);
    RunFrames(9);
    EXPECT_EQ(ActiveShots(), 1);
    EXPECT_GT(g_CharacterManager.playerShots[0].x, 520.0f);
    EXPECT_EQ(Plays(g_SeEnemybullethit_muteki) + Plays(g_SeEnemybullethit_s), 0);

    // `Draw` itself turns `moveAngle` by 800 on a 65536 circle. Heading 0 adds 800: 100 → 900, and
    // 65000 + 800 − 65536 = 264. Heading 1 subtracts 800: 100 − 800 + 65536 = 64836. Heading 2
    // leaves the angle as it is.
    const struct {
        float heading;
        int start, after;
    } spins[] = {{0, 100, 900}, {1, 100, 64836}, {0, 65000, 264}, {2, 100, 100}};
    // With the scroll at zero, the draw rectangle can be checked in world coordinates: 470, 370
    // for a gear centred on 500, 400.
    g_Camera.scrollX = g_Camera.scrollY = 0.0f;
    for (const auto& s : spins) {
        SCOPED_TRACE(s.heading);
        cEnemyObjectBase* g = PlaceReady(35, 500, 400, 0, 0, s.heading);
        // One `Update` runs before the angle is set, so any turn `Update` makes is left out. The
        // change checked below is the one `Draw` makes.
        g->Update();
        g->moveAngle = s.start;
        g_DrawCommands.clear();
        g->Draw();
        EXPECT_EQ(g->moveAngle, s.after);
        ASSERT_EQ(g_DrawCommands.size(), 1u);
        const DrawCommand& c = g_DrawCommands[0];
        EXPECT_EQ(c.group, &g_ImageSlots[36]);
        EXPECT_EQ(c.depth, 40267);
        EXPECT_EQ(c.destination.x, 470.0f);
        EXPECT_EQ(c.destination.y, 370.0f);
        EXPECT_EQ(c.destination.w, 40.0f);
        EXPECT_EQ(c.angle, static_cast<uint32_t>(s.after));
        // Retired, so the next row's gear is the only live one of its kind.
        g->finished = true;
    }
}

TEST_F(GearRingAndBallTest, GearCrawlsAlongARowAndRoundItsEnd) {
    // Five chips of 40 px at row 10 form the surface.
    for (int column = 10; column <= 14; ++column) AddChip(column, 10, 1);  // x 400..600, y 400..440
    // On the row's top, setting out to the right with the surface on its underside.
    cEnemyObjectBase* gear = PlaceReady(34, 520, 376, 0, 2, 0, 6);
    // `alongTop` needs y 376 on every frame while x is left of 570. `rightFace` needs x 624 at
    // some frame with y between the row's top (400) and bottom (440). `underside` needs y 464 with
    // x back under 600, after the right face. The loop stops as soon as the underside is reached,
    // or after 200 frames.
    bool alongTop = true, rightFace = false, underside = false;
    for (int frame = 0; frame < 200 && !underside; ++frame) {
        RunFrames(1);
        if (gear->x < 570.0f) alongTop = alongTop && gear->y == 376.0f;
        rightFace = rightFace || (gear->x == 624.0f && gear->y > 400.0f && gear->y < 440.0f);
        underside = rightFace && gear->y == 464.0f && gear->x < 600.0f;
    }
    EXPECT_TRUE(alongTop);
    EXPECT_TRUE(rightFace);
    EXPECT_TRUE(underside);
}

// ---- Shrinking ring -----------------------------------------------------------------------

// Records the tour's steps instead of taking them.
class TouringRing : public Crea_Wakka {
public:
    // Checks that each tour step asks for speed 2. It records the target instead of moving, so
    // every case starts from the same place.
    void Approach(float tx, float ty, float v) override {
        EXPECT_EQ(v, 2.0f);
        targets.emplace_back(tx, ty);
    }
    std::vector<std::pair<float, float>> targets;
};

// Kind 504 is the ring. After 490 updates its radius is 150. The next update takes it to 149, and
// 20 more leave it there, so 149 is its smallest.
TEST_F(GearRingAndBallTest, RingShrinksToItsSmallestAndToursItsWayPoints) {
    cEnemyObjectBase* ring = PlaceReady(504, 500, 400);
    ASSERT_NE(ring, nullptr);
    for (int i = 0; i < 490; ++i) ring->Update();
    EXPECT_EQ(ring->radius, 150);
    ring->Update();
    EXPECT_EQ(ring->radius, 149);
    for (int i = 0; i < 20; ++i) ring->Update();
    EXPECT_EQ(ring->radius, 149);

    using Steps = std::vector<std::pair<float, float>>;
    // Each row gives the timer before one `Update` and the way points that update approaches. Each
    // leg's end frame is shared with the next leg's start: 1500 approaches a then b, 1600 b then
    // c, 1800 c then d. The leg to d lasts up to 2100. Before 1400 and after 2100 there is no
    // target, and the state stays 0 throughout.
    const std::pair<float, float> a{550, 600}, b{200, 600}, c{200, 200}, d{550, 320};
    const struct {
        int timer;
        Steps steps;
    } tour[] = {
        {1399, {}},  {1400, {a}},    {1450, {a}}, {1500, {a, b}}, {1501, {b}}, {1600, {b, c}},
        {1700, {c}}, {1800, {c, d}}, {2100, {d}}, {2101, {}},     {2199, {}},
    };
    for (const auto& t : tour) {
        SCOPED_TRACE(t.timer);
        // A fresh ring per row, retired afterwards, so each row's `Update` sees only its own
        // timer.
        TouringRing& r = Add<TouringRing>(500, 400);
        r.timer = t.timer;
        r.Update();
        EXPECT_EQ(r.targets, t.steps);
        EXPECT_EQ(r.state, 0);
        r.finished = true;
    }
}

// With the radius at 149, a stick point hurts only between 6 inside and 2 outside the rim. From
// the centre at 500 that is x 643 to 651, so 642 and 652 are safe. A hurt costs 1 hp and spawns 24
// effects of kinds 62 and 57 together. An invincibility timer of 1, or a ring state of 1, stops
// the hurt.
TEST_F(GearRingAndBallTest, OnlyTheRimHurtsTheStick) {
    cEnemyObjectBase* ring = PlaceReady(504, 500, 400);
    ring->radius = 149;
    cPlayer& p = g_Player;
    const struct {
        float offset;  // from the radius, along x
        int invincible;
        int state;
        bool hurts;
    } cases[] = {
        {-6, 0, 0, true}, {-5, 0, 0, true}, {2, 0, 0, true},  {-7, 0, 0, false},
        {3, 0, 0, false}, {0, 1, 0, false}, {0, 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        // The other stick points rest in the hollow middle.
        for (int i = 0; i < kStickPointCount; ++i) {
            p.stickPointX[i] = 500.0f;
            p.stickPointY[i] = 400.0f;
        }
        // Only point 6 is moved, so any hurt comes from it alone.
        p.stickPointX[6] = 500.0f + 149.0f + c.offset;
        p.hurt = 0;
        p.hp = 5;
        p.invincibleTimer = c.invincible;
        ring->state = c.state;
        ClearEffects();
        ring->Collide();
        EXPECT_EQ(p.hp, c.hurts ? 4 : 5);
        EXPECT_EQ(ActiveEffects(62) + ActiveEffects(57), c.hurts ? 24 : 0);
    }
    // The eighth point is not tested.
    p.stickPointX[6] = 500.0f;
    // The offset here is zero, inside the band that hurts in the cases above, yet hp stays 5.
    p.stickPointX[7] = 500.0f + 149.0f;
    p.hurt = 0;
    p.invincibleTimer = 0;
    ring->state = 0;
    ring->Collide();
    EXPECT_EQ(p.hp, 5);
}

TEST_F(GearRingAndBallTest, RingBurstsAtItsEndWithItsScoreAndGems) {
    // Keeps touches from costing her hp while the ring runs its last frames.
    g_Player.invincibleTimer = 1000;
    cEnemyObjectBase* ring = PlaceReady(504, 500, 400);
    const int32_t ringSerial = ring->serial;
    ring->timer = 2190;
    const uint32_t score = TargetScore();
    // The timer advances one a frame: 2190 + 9 = 2199. Six frames later it reaches 2205, where the
    // ring is in state 1, can't be hit by the stick, and is still alive. The next frame removes
    // it, adds 8000 to the score, and drops 11 gems with one large death sound.
    RunFrames(9);
    EXPECT_EQ(ring->timer, 2199);
    EXPECT_EQ(ring->state, 0);
    RunFrames(6);
    EXPECT_EQ(ring->state, 1);
    EXPECT_FALSE(ring->stickHittable);
    EXPECT_TRUE(Alive(ringSerial));
    EXPECT_EQ(ring->timer, 2205);
    RunFrames(1);
    EXPECT_FALSE(Alive(ringSerial));
    EXPECT_EQ(TargetScore(), score + 8000u);
    EXPECT_EQ(ActiveGems(), 11);
    EXPECT_EQ(Plays(g_SeEnemydead_l), 1);
}

// ---- Small invincible ball ----------------------------------------------------------------

TEST_F(GearRingAndBallTest, DriftingBallWaitsItsDelayAndShrugsOffShots) {
    // Mode 0 drifts at speed 2. For 59 frames x stays at 500, and on the 60th it moves to 502. A
    // shot from x 440 at 10 a frame then meets it and is removed with the invincible-hit sound,
    // while hp stays 999.
    cEnemyObjectBase* ball = PlaceReady(505, 500, 400, 0, 2, 0, 60);
    const int32_t ballSerial = ball->serial;
    RunFrames(59);
    EXPECT_EQ(ball->x, 500.0f);
    FireShot(440, 400, 0, 10.0f, 0.0f);
    RunFrames(1);
    EXPECT_EQ(ball->x, 502.0f);
    RunFrames(4);
    EXPECT_EQ(ActiveShots(), 0);
    EXPECT_GE(Plays(g_SeEnemybullethit_muteki), 1);
    EXPECT_TRUE(Alive(ballSerial));
    EXPECT_EQ(ball->hp, 999.0f);
}

// Mode 1 hunts. Shots that reach it through the collision step are absorbed with the
// invincible-hit sound and leave the state at 0, before and after the timer reaches 60. A shot
// placed 40 px out, after the delay, is removed silently by the ball's own step. That sets state 1
// and a heading towards her settled position, within 400 angle units.
TEST_F(GearRingAndBallTest, HuntingBallWakesOnlyForAShotFiredInItsReachAfterTheDelay) {
    cEnemyObjectBase* ball = PlaceReady(505, 500, 400, 1, 2, 0, 60);
    // Before the delay the default collision turns it away and the ball keeps waiting.
    RunFrames(29);
    FireShot(510, 400, 0, 0.0f, 0.0f);
    RunFrames(1);
    EXPECT_EQ(ActiveShots(), 0);
    EXPECT_EQ(ball->state, 0);
    EXPECT_EQ(Plays(g_SeEnemybullethit_muteki), 1);

    // After it, a shot flying in is still turned away by the collision step first.
    RunFrames(30);
    ASSERT_EQ(ball->timer, 60);
    FireShot(420, 400, 0, 20.0f, 0.0f);
    RunFrames(4);
    EXPECT_EQ(ActiveShots(), 0);
    EXPECT_EQ(ball->state, 0);
    EXPECT_EQ(Plays(g_SeEnemybullethit_muteki), 2);

    // One fired inside its reach is stopped by its own step, which sends it after her.
    FireShot(ball->x + 40.0f, ball->y, 0, 0.0f, 0.0f);
    ClearEffects();
    RunFrames(1);
    EXPECT_EQ(ActiveShots(), 0);
    EXPECT_EQ(ball->state, 1);
    EXPECT_EQ(Plays(g_SeEnemybullethit_muteki), 2);
    const int toHer = Atan2AngleF(g_Player.settledX - ball->prevX, g_Player.settledY - ball->prevY);
    EXPECT_NEAR(ball->heading, static_cast<float>(toHer), 400.0f);
    const float speed = ball->speed;
    // Speed grows by 0.02 a frame: 0.2 over 10 frames.
    RunFrames(10);
    EXPECT_NEAR(ball->speed, speed + 0.2f, 1e-4f);

    // At 19.99 one more step gives 20.01, and after that the speed no longer grows. The rise is
    // applied only while the speed is under 20, so the cap can be overshot by one step.
    ball->speed = 19.99f;
    ball->Update();
    EXPECT_NEAR(ball->speed, 20.01f, 1e-5f);
    ball->Update();
    EXPECT_NEAR(ball->speed, 20.01f, 1e-5f);
}

TEST_F(GearRingAndBallTest, BouncingBallTurnsAtAWallAndPushesHerOut) {
    // A wall of chips in column 16, rows 8 to 12.
    for (int row = 8; row <= 12; ++row) AddChip(16, row, 1);  // a wall at x 640..680
    // Mode 2 bounces. An age of 200 lets it act at once. Its right edge, x + 40, never passes 648
    // in 40 frames, and by then it is back under x 540. It stays solid every frame.
    cEnemyObjectBase* ball = PlaceReady(505, 560, 400, 2, 3, 0);
    ball->age = 200;
    float rightmost = 0.0f;
    for (int frame = 0; frame < 40; ++frame) {
        RunFrames(1);
        rightmost = std::max(rightmost, ball->x + 40.0f);
        EXPECT_TRUE(ball->solid);
    }
    EXPECT_LE(rightmost, 648.0f);
    EXPECT_LT(ball->x, 540.0f) << "on its way back";

    // Standing into it from above she is put back on its top.
    ball->speed = 0.0f;
    RunFrames(1);
    ParkHeroine(ball->x, ball->hitTop - 4.0f, false);
    g_Player.settledY = ball->hitTop - 10.0f;
    RunFrames(1);
    EXPECT_LE(g_Player.hitBoxBottom, ball->hitTop);
}

// The sheet cell's x follows the mode: 0, 154, 308 for modes 0 to 2, with the two extreme modes
// pinning their own values. `Update` turns `moveAngle` by 200 with a wrap: 65500 + 200 − 65536 =
// 164. The glow, drawn second from slot 56, turns by 200 per update from 0.
TEST_F(GearRingAndBallTest, BallDrawsItsVariantsCellUnderItsGlow) {
    const struct {
        int mode;
        float cellX;
    } cells[] = {{0, 0}, {1, 154}, {2, 308}, {13944700, 1511}, {-2147483647, -154}};
    for (const auto& c : cells) {
        SCOPED_TRACE(c.mode);
        cEnemyObjectBase* ball = PlaceReady(505, 500, 400, c.mode, 2);
        ball->moveAngle = 65500;
        ball->Update();
        EXPECT_EQ(ball->moveAngle, (65500 + 200) - 65536);
        g_DrawCommands.clear();
        ball->Draw();
        ASSERT_EQ(g_DrawCommands.size(), 2u);
        EXPECT_EQ(g_DrawCommands[0].group, &g_ImageSlots[33]);
        EXPECT_EQ(g_DrawCommands[0].source.x, c.cellX);
        EXPECT_EQ(g_DrawCommands[0].source.y, 554.0f);
        EXPECT_EQ(g_DrawCommands[0].destination.w, 80.0f);
        EXPECT_EQ(g_DrawCommands[0].angle, static_cast<uint32_t>(ball->moveAngle));
        EXPECT_EQ(g_DrawCommands[1].group, &g_ImageSlots[56]);
        EXPECT_EQ(g_DrawCommands[1].angle, 200u);
        EXPECT_EQ(static_cast<MutekiBall_Mini*>(ball)->glowAngle, 200);
        ball->finished = true;
    }
}

}  // namespace
