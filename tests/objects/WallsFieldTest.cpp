// Walls sized by their placement, the travelling walls, the world-5 block the boss captures,
// and the field that slows or quickens what is inside it.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "engine/math/Random.h"
#include "objects/GimmickTestHelpers.h"
#include "objects/ObjectTestBullets.h"
#include "objects/Walls.h"

namespace {
using objecttest::GimmickTest;

// Every create request seen while Record is the listener; TearDown empties it.
std::vector<stCreateRequest> g_requests;
void Record(const stCreateRequest& r) {
    g_requests.push_back(r);
}

class WallsTest : public GimmickTest {
protected:
    // Unhooks the listener and clears the requests before the base teardown, so no test sees
    // another test's requests.
    void TearDown() override {
        SetCreateListener(nullptr);
        g_requests.clear();
        GimmickTest::TearDown();
    }

    // x of a travelling wall after each of `frames` frames, and the frame it saw the view.
    struct stTravel {
        std::vector<float> x;
        int viewFrame = 0;
    };
    // Places a kind-142 wall at (500, 400) with speed 2, half sizes 30 by 30, the given run length
    // and delay. It runs `frames` frames and records x after each one. viewFrame is the first
    // frame with state 2 or above, or 0 if that never happens.
    stTravel Travel(int mode, int runLength, int delay, int frames) {
        cEnemyObjectBase* wall = PlaceReady(142, 500, 400, mode, 2, 30, 30, 0, runLength, delay);
        stTravel t;
        for (int f = 1; f <= frames; ++f) {
            RunFrames(1);
            t.x.push_back(wall->x);
            if (!t.viewFrame && wall->state >= 2) t.viewFrame = f;
        }
        return t;
    }
    // Returns the 1-based frame of the first x that differs from 500, or 0 if the wall never
    // moved.
    static int FirstMove(const stTravel& t) {
        for (size_t i = 0; i < t.x.size(); ++i)
            if (t.x[i] != 500.0f) return static_cast<int>(i) + 1;
        return 0;
    }
};

// The first Collide sizes each wall from its placement. For 423, the halves come from heading and
// direction, the radius is their mean ((60 + 120) / 2 = 90), and hp is the mode. For 424, the
// halves come from p4 and p5. Oversized values saturate to INT_MAX or INT_MIN; the mean of INT_MIN
// and INT_MAX gives radius 0. Only 143 can be hit by the stick.
TEST_F(WallsTest, FirstCollisionSizesEachWall) {
    struct stCase {
        int kind, mode;
        float heading, direction;
        int p4, p5;
        int halfWidth, halfHeight, radius;
        float hp;
    };
    const stCase cases[] = {
        {423, 300, 60, 120, 0, 0, 60, 120, 90, 300},
        {424, 80, 0, 0, 40, 20, 40, 20, 30, 80},
        {142, 0, 50, 10, 0, 0, 50, 10, 30, 50},
        {143, 0, 50, 10, 0, 0, 50, 10, 50, 100},
        // Saturated sizes: the mean is taken without overflow.
        {423, 1, 1e30f, 1e30f, 0, 0, INT_MAX, INT_MAX, INT_MAX, 1},
        {142, 0, -1e30f, 1e30f, 0, 0, INT_MIN, INT_MAX, 0, 50},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.heading);
        cEnemyObjectBase* wall = PlaceReady(c.kind, 500, 400, c.mode, 0, c.heading, c.direction, c.p4, c.p5);
        wall->Collide();
        EXPECT_EQ(wall->state, 1);
        EXPECT_EQ(wall->halfWidth, c.halfWidth);
        EXPECT_EQ(wall->halfHeight, c.halfHeight);
        EXPECT_EQ(wall->radius, c.radius);
        EXPECT_EQ(wall->hp, c.hp);
        EXPECT_EQ(wall->stickHittable, c.kind == 143);
        g_DrawCommands.clear();
        // Each sized wall, the saturated ones included, is drawn once with no expectation on the
        // result.
        wall->Draw();
    }
}

// Group 28 is the gauge, 56 the frame and 20 the face. The gauge appears only for kinds 423 and
// 424 placed with fparam0 of 0.
TEST_F(WallsTest, OnlyAWorldFiveWallPlacedWithZeroShowsItsGauge) {
    struct stCase {
        int kind;
        float fparam0;
        int gauges;
    };
    for (const stCase c : {stCase{423, 0, 1}, stCase{423, 1, 0}, stCase{424, 0, 1}, stCase{142, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.fparam0);
        cEnemyObjectBase* wall = PlaceReady(c.kind, 500, 400, 100, 0, 40, 40, 40, 40, 0, 0, 0, 0, c.fparam0);
        wall->Collide();
        g_DrawCommands.clear();
        wall->Draw();
        EXPECT_EQ(CommandsOf(28), c.gauges);
        EXPECT_EQ(CommandsOf(56), 1);  // the frame
        EXPECT_EQ(CommandsOf(20), 1);  // the face
    }
}

// Speed 2 for a run of 30 frames gives 60 pixels: x reaches 560 on the 30th moving frame, is 558
// one frame earlier, and then stays at 560.
TEST_F(WallsTest, OneWayWallRunsItsLengthThenStands) {
    const stTravel t = Travel(0, 30, 0, 45);
    const int first = FirstMove(t);
    ASSERT_GT(first, 0);
    EXPECT_FLOAT_EQ(t.x[first - 1 + 29], 560.0f);
    EXPECT_FLOAT_EQ(t.x[first - 1 + 28], 558.0f);
    EXPECT_FLOAT_EQ(t.x.back(), 560.0f);
}

// A run length of 0 lets the wall see the view but never leaves it at x 500.
TEST_F(WallsTest, OneWayWallWithNoLengthNeverMoves) {
    const stTravel t = Travel(0, 0, 0, 20);
    EXPECT_GT(t.viewFrame, 0);
    EXPECT_EQ(FirstMove(t), 0);
}

// With delay 20, the first move comes 21 frames after the frame the wall first reached state 2.
TEST_F(WallsTest, DelayCountsFromTheFrameTheWallEntersTheView) {
    const stTravel t = Travel(0, 30, 20, 40);
    ASSERT_GT(t.viewFrame, 0);
    EXPECT_EQ(FirstMove(t) - t.viewFrame, 21);
}

// Mode 1 goes out and back. It goes 30 frames out (+60), then 32 frames back (60 - 64 = -4). Next
// it goes 29 frames out (-4 + 58 = 54) and 32 back (54 - 64 = -10). After the first cycle, each
// cycle ends 6 pixels further back.
TEST_F(WallsTest, ShuttlingWallDriftsBackSixPixelsACycle) {
    const stTravel t = Travel(1, 30, 0, 130);
    const int first = FirstMove(t);
    ASSERT_GT(first, 0);
    auto after = [&](int k) { return t.x[first - 1 + k] - 500.0f; };
    EXPECT_FLOAT_EQ(after(29), 60.0f);    // 30 frames out
    EXPECT_FLOAT_EQ(after(61), -4.0f);    // 32 back: the first cycle is 62 frames
    EXPECT_FLOAT_EQ(after(90), 54.0f);    // then 29 out
    EXPECT_FLOAT_EQ(after(122), -10.0f);  // and 32 back, 61 frames a cycle
}

TEST_F(WallsTest, StoppedWallStillShovesWhatTouchesItTwoPixelsAFrame) {
    cEnemyObjectBase* wall = PlaceReady(142, 500, 400, 0, 2, 30, 30, 0, 30);
    wall->Collide();
    // Setting state 3 and timer 31 puts the wall directly past its 30-frame run, with speed 0.
    wall->state = 3;
    wall->timer = 31;
    cEnemyObjectBase& leaning = Add<cEnemyObjectBase>(555, 400);
    cEnemyObjectBase& ghost = Add<cEnemyObjectBase>(555, 420);
    ghost.noObjectCollision = true;
    cEnemyObjectBase& apart = Add<cEnemyObjectBase>(700, 400);
    wall->Update();
    EXPECT_EQ(wall->speed, 0.0f);
    // The touching object moves 2 pixels, from 555 to 557, and its left edge follows to 527. The
    // one with noObjectCollision and the distant one stay put.
    EXPECT_FLOAT_EQ(leaning.x, 557.0f);
    EXPECT_FLOAT_EQ(leaning.hitLeft, 527.0f);
    EXPECT_FLOAT_EQ(ghost.x, 555.0f);
    EXPECT_FLOAT_EQ(apart.x, 700.0f);
}

// A kind-424 block in state 2 with 0 hp breaks on two Collides into exactly one of two outcomes: a
// speed-1 bullet aimed near her, or a kind-141 request with p[13] of 1. Seeds 1 to 12 drive the
// random choice so that both outcomes occur.
TEST_F(WallsTest, CapturedBlockBreaksIntoABulletNearHerOrADarkMist) {
    SetCreateListener(&Record);
    int bullets = 0, mists = 0;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        InitGenRand(seed);
        cEnemyObjectBase* block = PlaceReady(424, 500, 400, 10, 0, 0, 0, 30, 30);
        block->Collide();
        block->state = 2;
        block->hp = 0.0f;
        g_requests.clear();
        const auto before = objecttest::ActiveBulletSet();
        block->Collide();
        block->Collide();
        EXPECT_EQ(block->state, 3);
        const auto fired = objecttest::NewBullets(before);
        int made = 0;
        for (const stCreateRequest& r : g_requests) made += r.kind == 141 ? 1 : 0;
        EXPECT_EQ(fired.size() + made, 1u);
        if (made) {
            ++mists;
            EXPECT_EQ(g_requests.back().p[13], 1.0f);
        }
        if (fired.size() == 1) {
            ++bullets;
            // Wraps the angle difference into -32768 to 32767; for example, -70000 gives -4464
            // after the modulo, then 93840, then 28304, and finally -4464.
            const int off = ((fired[0]->angle - block->AngleToPlayer()) % 65536 + 98304) % 65536 - 32768;
            EXPECT_LE(std::abs(off), 10000);
            EXPECT_EQ(fired[0]->speed, 1.0f);
        }
        // Clears this seed's bullet so the next seed's NewBullets sees only its own.
        for (auto& b : g_CharacterManager.enemyBullets) b->active = false;
    }
    EXPECT_GT(bullets, 0);
    EXPECT_GT(mists, 0);

    // A block the boss never held breaks without either.
    cEnemyObjectBase* free = PlaceReady(424, 500, 400, 10, 0, 0, 0, 30, 30);
    free->Collide();
    free->hp = 0.0f;
    g_requests.clear();
    free->Collide();
    EXPECT_EQ(free->state, 1);
    EXPECT_TRUE(g_requests.empty());
    EXPECT_EQ(ActiveEnemyBullets(), 0);
}

// A test object that steps 4 pixels right every frame.
class Stepper : public cEnemyObjectBase {
public:
    // A fixed 4-pixel step makes the field's rate show directly in the distance moved.
    void Update() override { x += 4.0f; }
    void Collide() override {}
};

struct stFieldCase {
    int mode;
    float bulletStep, shotStep, objectStep;
    int heroineEffect, sprites;
};

// Each parameter gives a field mode, the expected one-frame steps of a bullet (speed 10), a shot
// (speed 20) and a Stepper (4), the heroine's effect value, and the group-33 sprite count.
class SpeedFieldTest : public GimmickTest, public testing::WithParamInterface<stFieldCase> {};

TEST_P(SpeedFieldTest, EverythingInsideMovesAtItsRate) {
    const stFieldCase c = GetParam();
    // Field kind 428 at (500, 400) with 150 as its size argument. The heroine, the Stepper, the
    // bullet and the shot are all placed within 100 pixels of its centre.
    cEnemyObjectBase* field = PlaceReady(428, 500, 400, c.mode, 0, 150);
    ParkHeroine(560, 380);
    Stepper& stepper = Add<Stepper>(500, 440);
    const auto before = objecttest::ActiveBulletSet();
    g_CharacterManager.FireEnemyBullet(460, 420, 1, 1, 10.0f, 32768.0f, 0, 0);
    const auto bullets = objecttest::NewBullets(before);
    ASSERT_EQ(bullets.size(), 1u);
    FireShot(460, 380, 0, 20.0f, 32768.0f);
    cPlayerBullet* shot = nullptr;
    for (cPlayerBullet& s : g_CharacterManager.playerShots)
        if (s.active) shot = &s;
    ASSERT_NE(shot, nullptr);

    RunFrames(1);
    // The bullet heads at angle 32768, so its step is measured as 460 minus its new x.
    EXPECT_FLOAT_EQ(460.0f - bullets[0]->prevX, c.bulletStep);
    EXPECT_FLOAT_EQ(460.0f - shot->x, c.shotStep);
    EXPECT_FLOAT_EQ(stepper.x - 500.0f, c.objectStep);
    EXPECT_EQ(g_Player.speedFieldEffect, c.heroineEffect);
    g_DrawCommands.clear();
    field->Draw();
    EXPECT_EQ(CommandsOf(33), c.sprites);
}

// Mode 0 slows: 4, 10 and 2 pixels, with effect 1. Mode 1 quickens: 16, 30 and 6 pixels, with
// effect 2. Mode 2 moves like mode 1 but sets no heroine effect and draws no sprite.
INSTANTIATE_TEST_SUITE_P(SlowQuickAndHidden, SpeedFieldTest,
                         testing::Values(stFieldCase{0, 4, 10, 2, 1, 1}, stFieldCase{1, 16, 30, 6, 2, 1},
                                         stFieldCase{2, 16, 30, 6, 0, 0}));

}  // namespace
