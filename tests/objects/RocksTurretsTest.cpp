// Rocks, the rolling ball, the rotating bar, the crate and the turrets through the stage's
// own frame and by their steps.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "GimmickTestHelpers.h"
#include "ObjectTestBullets.h"
#include "engine/math/Angle.h"
#include "engine/math/Convert.h"
#include "objects/RocksAndTurrets.h"
#include "stage/Camera.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"

namespace {

using objecttest::ActiveBulletSet;
using objecttest::NewBullets;

class RocksTurretsTest : public objecttest::GimmickTest {
protected:
    void SetUp() override {
        GimmickTest::SetUp();
        // Where the view stays put: the tests read positions against the scroll.
        ParkHeroine(535.0f, 650.0f);
        RunFrames(40);
        g_StageStatus.spawnBudget = 100000;
    }

    void Run(int n) {
        for (int i = 0; i < n; ++i) {
            g_Player.invincibleTimer = 10;
            g_Player.hp = 5;
            RunFrames(1);
        }
    }
    std::vector<EnemyBullet*> RunCollecting(int n, std::vector<int>* frames = nullptr) {
        std::vector<EnemyBullet*> all;
        for (int frame = 1; frame <= n; ++frame) {
            const auto before = ActiveBulletSet();
            Run(1);
            for (EnemyBullet* b : NewBullets(before)) {
                all.push_back(b);
                if (frames) frames->push_back(frame);
            }
        }
        return all;
    }

    // A bullet fired from (x, y) has made its first step when the frame ends.
    static void ExpectFiredFrom(const EnemyBullet& b, float x, float y) {
        EXPECT_NEAR(b.prevX, x + CosAngle(b.angle) * b.speed, 0.01f);
        EXPECT_NEAR(b.prevY, y + SinAngle(b.angle) * b.speed, 0.01f);
    }

    // Her body box and settled place, as the beam reads them.
    static void PlaceHer(float x, float y) {
        g_Player.settledX = g_Player.posX = x;
        g_Player.settledY = g_Player.posY = y;
        g_Player.hitBoxLeft = x - 20.0f;
        g_Player.hitBoxRight = x + 20.0f;
        g_Player.hitBoxTop = y - 8.0f;
        g_Player.hitBoxBottom = y + 8.0f;
        g_Player.hurt = 0;
        g_Player.hp = 5;
    }
};

TEST_F(RocksTurretsTest, RockVariantOneAimsWhenTheTimerReachesItsDelay) {
    cEnemyObjectBase* o = PlaceReady(110, 500, 300, 1, 3.0f, 120.0f);
    Run(119);
    EXPECT_EQ(o->x, 500.0f);
    EXPECT_EQ(o->y, 300.0f);
    Run(1);
    EXPECT_EQ(o->direction, 1.0f);
    EXPECT_NEAR(o->heading, Atan2AngleF(g_Player.settledX - 500.0f, g_Player.settledY - 300.0f), 300.0f);
    EXPECT_NE(o->x, 500.0f);
}

TEST_F(RocksTurretsTest, FallingRockSpeedsUpToSix) {
    cEnemyObjectBase* o = PlaceReady(109, 500, 100, 2);
    o->alwaysActive = true;
    float expected = 0.0f;
    for (int frame = 1; frame <= 3; ++frame) {
        Run(1);
        expected = static_cast<float>(static_cast<double>(expected) + 0.03);
        EXPECT_EQ(o->fparam2, expected) << frame;
    }
    EXPECT_NEAR(o->fparam2, 0.09f, 1e-6f);
    Run(250);
    EXPECT_EQ(o->fparam2, 6.0f);
}

// A rock at rest turns slowly backwards; a moving one turns by 150 x speed.
TEST_F(RocksTurretsTest, RocksSpinByTheirSpeed) {
    const struct {
        int kind;
        float speed;
        int step;
    } cases[] = {{109, 0.0f, -50}, {110, 0.0f, -50}, {109, 2.0f, 300}, {110, 2.0f, 300}, {111, 2.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " speed " << c.speed);
        cEnemyObjectBase* o = PlaceReady(c.kind, 500, 300, 0, c.speed, 16384.0f);
        Run(1);
        EXPECT_EQ(o->moveAngle, WrapAngle(c.step));
        Run(1);
        EXPECT_EQ(o->moveAngle, WrapAngle(2 * c.step));
        o->finished = true;
        Run(1);
    }
}

TEST_F(RocksTurretsTest, ShootingRockFiresOnItsPeriodFromAboveItsCentre) {
    cEnemyObjectBase* o = PlaceReady(109, 500, 300, 10, 0.0f, 0.0f, 0.0f, 30.0f);
    std::vector<int> frames;
    auto bullets = RunCollecting(30, &frames);
    EXPECT_EQ(frames, (std::vector<int>{30}));
    ASSERT_EQ(bullets.size(), 1u);
    EXPECT_EQ(bullets[0]->subKind, 35);
    EXPECT_EQ(bullets[0]->speed, 1.0f);
    EXPECT_NEAR(bullets[0]->angle, Atan2AngleF(g_Player.settledX - 500.0f, g_Player.settledY - 298.0f), 200);
    ExpectFiredFrom(*bullets[0], o->prevX, o->prevY - 2.0f);
    bullets = RunCollecting(30);
    EXPECT_EQ(bullets.size(), 1u);
}

// Before its delay a ball of variant 1 leaves shots to the shield; after it a shot in reach
// starts it rolling at her, faster each frame up to 20.
TEST_F(RocksTurretsTest, WaitingBallStartsRollingWhenShotAfterItsDelay) {
    cEnemyObjectBase* o = PlaceReady(86, 500, 300, 1, 0.0f, 0.0f, 30.0f);
    o->alwaysActive = true;
    Run(4);
    FireShot(500, 300);
    Run(2);
    EXPECT_EQ(o->state, 0);
    Run(30);
    FireShot(540, 300);
    Run(1);
    EXPECT_EQ(o->state, 1);
    EXPECT_NEAR(o->heading, Atan2AngleF(g_Player.settledX - 500.0f, g_Player.settledY - 300.0f), 300.0f);
    EXPECT_NEAR(o->speed, 0.02f, 1e-6f);
    Run(1100);
    EXPECT_GE(o->speed, 20.0f);
    EXPECT_LT(o->speed, 20.02f);
}

TEST_F(RocksTurretsTest, BarTakesItsSizesFromItsParametersOnceDrawn) {
    cEnemyObjectBase* o = PlaceReady(120, 500, 300, 0, 0.0f, 0.0f, 10.0f, 120.0f, 0, 0, 10.0f);
    EXPECT_EQ(o->halfWidth, 20);
    EXPECT_EQ(o->halfHeight, 20);
    o->Update();
    EXPECT_EQ(o->hitRight - o->hitLeft, 40.0f);
    EXPECT_EQ(o->angle, 10);
    o->Draw();
    EXPECT_EQ(o->halfWidth, 120);
    EXPECT_EQ(o->halfHeight, 10);
    o->Update();
    EXPECT_EQ(o->hitRight - o->hitLeft, 240.0f);
    EXPECT_EQ(o->angle, 20);
}

// A shot within 30 pixels of a side edge pushes the crate away from it and spins it by where
// it struck; anywhere else it does nothing.
TEST_F(RocksTurretsTest, CrateMovesOnlyWhenShotNearASideEdge) {
    const struct {
        float fromLeft;  // where the shot struck, from the crate's left edge
        float aboveCentre;
        float speed;
        int angle;
    } cases[] = {
        {29, 10, 0.06f, 12}, {29, -10, 0.06f, -12}, {228 - 29, 10, -0.06f, -12}, {228 - 29, -10, -0.06f, 12},
        {31, 10, 0.0f, 0},   {114, 10, 0.0f, 0},    {228 - 31, 10, 0.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.fromLeft << " above " << c.aboveCentre);
        cEnemyObjectBase* o = Place(91, 500, 300);
        o->shotHitThisFrame = true;
        o->lastShotX = o->hitLeft + c.fromLeft;
        o->lastShotY = o->y + 0.04f - c.aboveCentre;
        o->Update();
        EXPECT_EQ(o->speed, c.speed);
        EXPECT_EQ(o->angle, WrapAngle(c.angle));
        o->finished = true;
    }
}

// Double steps on a float speed: a crate pushed right never stops but creeps at just under
// 0.01; one pushed left ends a hair above 0.
TEST_F(RocksTurretsTest, CrateFrictionLeavesAPushedCrateCreeping) {
    auto* right = dynamic_cast<ShotPushBox*>(Place(91, 500, 300));
    right->speed = 0.06f;
    std::vector<float> speeds;
    for (int i = 0; i < 8; ++i) {
        right->Update();
        speeds.push_back(right->speed);
    }
    EXPECT_NEAR(speeds[0], 0.05f, 1e-7f);
    EXPECT_NEAR(speeds[3], 0.02f, 1e-7f);
    for (int i = 4; i < 8; ++i) EXPECT_EQ(speeds[i], 0.00999999605f) << i;

    auto* left = dynamic_cast<ShotPushBox*>(Place(91, 900, 300));
    left->speed = -0.06f;
    for (int i = 0; i < 8; ++i) left->Update();
    EXPECT_GT(left->speed, 0.0f);
    EXPECT_LT(left->speed, 1e-8f);
}

// The same through the frame: a real shot near the left edge sets it sliding right.
TEST_F(RocksTurretsTest, ShotNearTheLeftEdgeSlidesTheCrateRight) {
    for (int c = 5; c <= 25; ++c) AddChip(c, 12, 1);
    cEnemyObjectBase* o = PlaceReady(92, 600, 480 - 114, 1);
    Run(5);
    const float x = o->x;
    FireShot(o->hitLeft + 20.0f, o->y - 40.0f);
    Run(3);
    EXPECT_GT(o->x, x);
    EXPECT_GT(o->speed, 0.0f);
}

TEST_F(RocksTurretsTest, BeamTurretWarnsFiresAndRests) {
    auto* o = dynamic_cast<LaserHoudai*>(PlaceReady(160, 500, 300, 0, 0.0f, 60.0f, 90.0f));
    ASSERT_NE(o, nullptr);
    std::vector<std::pair<int, int>> changes;
    int state = o->beamState;
    for (int frame = 1; frame <= 250; ++frame) {
        Run(1);
        if (o->beamState != state) changes.push_back({frame, o->beamState});
        state = o->beamState;
    }
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{60, 1}, {90, 2}, {180, 0}, {240, 1}}));

    auto* always = dynamic_cast<LaserHoudai*>(PlaceReady(161, 500, 500, 0));
    for (int frame = 0; frame < 5; ++frame) {
        Run(1);
        EXPECT_EQ(always->beamState, 2);
        EXPECT_EQ(always->param4, -1);
    }
}

// The beam stops at the first solid object or chip strictly ahead whose box it crosses; with
// nothing in the way it reaches 1280 across or 720 up and down.
TEST_F(RocksTurretsTest, BeamStopsAtTheFirstSolidThingAhead) {
    auto* o = dynamic_cast<LaserHoudai*>(Place(160, 400, 300, 0));
    o->beamState = 1;
    o->CastBeam();
    EXPECT_EQ(o->beamLength, 1280);
    o->mode = 0x4000;
    o->CastBeam();
    EXPECT_EQ(o->beamLength, 720);
    o->mode = 0;
    // A chip whose centre lies 300 ahead, and one behind.
    AddChip(17, 7, 1);
    AddChip(5, 7, 1);
    o->CastBeam();
    EXPECT_EQ(o->beamLength, 300);
    // A solid object 200 ahead cuts it shorter; one above the line does not.
    cEnemyObjectBase* block = Place(111, 600, 300);
    cEnemyObjectBase* above = Place(111, 500, 200);
    o->CastBeam();
    EXPECT_EQ(o->beamLength, 200);
    block->finished = true;
    block->solid = false;
    o->CastBeam();
    EXPECT_EQ(o->beamLength, 300);
    (void)above;
    // Facing left, the chip behind is now ahead: 400 - 220.
    o->mode = 0x8000;
    o->CastBeam();
    EXPECT_EQ(o->beamLength, 180);
}

TEST_F(RocksTurretsTest, BeamHurtsHerOnlyWhileFiringAndWithinItsLength) {
    auto* o = dynamic_cast<LaserHoudai*>(Place(160, 400, 300, 0));
    AddChip(17, 7, 1);  // length 300
    const struct {
        int state;
        float x, y;
        int hurt;
        const char* why;
    } cases[] = {
        {2, 500, 300, 1, "firing, 100 ahead"},
        {1, 500, 300, 0, "warning"},
        {2, 700, 300, 0, "at the length"},
        {2, 699, 300, 1, "just inside"},
        {2, 300, 300, 0, "behind"},
        {2, 500, 320, 0, "below the line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        PlaceHer(c.x, c.y);
        o->beamState = c.state;
        o->CastBeam();
        EXPECT_EQ(o->beamLength, 300);
        EXPECT_EQ(5 - g_Player.hp, c.hurt);
    }
    // A direction the beam does not know casts nothing and hurts no one.
    o->mode = 0x2000;
    o->beamLength = 100;
    PlaceHer(500, 300);
    o->beamState = 2;
    o->CastBeam();
    EXPECT_EQ(o->beamLength, 100);
    EXPECT_EQ(g_Player.hp, 5);
}

TEST_F(RocksTurretsTest, ShotTurretKeepsItsLimitAndDefaultPeriod) {
    PlaceReady(180, 500, 300, 0, 0.0f, 0.0f, 0.0f, 10.0f, 2.0f);
    std::vector<int> frames;
    const auto bullets = RunCollecting(100, &frames);
    EXPECT_EQ(frames, (std::vector<int>{10, 20, 30}));
    ASSERT_EQ(bullets.size(), 3u);
    EXPECT_EQ(bullets[0]->subKind, 2);
    EXPECT_EQ(bullets[0]->speed, 4.0f);
    for (auto& o : g_CharacterManager.mapObjects) o->finished = true;
    Run(1);

    cEnemyObjectBase* slow = PlaceReady(181, 500, 300, 10, 0.0f, 0.0f, 16384.0f);
    frames.clear();
    const auto late = RunCollecting(180, &frames);
    EXPECT_EQ(slow->param4, 180);
    EXPECT_EQ(frames, (std::vector<int>{180}));
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0]->subKind, 35);
    EXPECT_EQ(late[0]->angle, 16384);
    ExpectFiredFrom(*late[0], slow->prevX, slow->prevY - 2.0f);
}

}  // namespace
