// The shared steps run on an object of a test's own class, as other classes reuse them.
#include <gtest/gtest.h>

#include <limits>

#include "engine/draw/DrawQueue.h"
#include "engine/math/Angle.h"
#include "engine/sound/SoundHandles.h"
#include "objects/SharedBodies.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/StageObjectFixture.h"

namespace {

// Borrows the three shared steps, as the classes of other files do.
class Borrower : public cEnemyObjectBase {
public:
    Borrower() {
        damageable = true;
        hp = 50.0f;
        maxHp = 50.0f;
    }
    void Update() override {
        if (useCrystal) {
            CrystalDia_mini::Update(*this);
        } else {
            PushKedama::Update(*this);
        }
    }
    void Collide() override { DarkBall::Collide(*this); }
    bool useCrystal = false;
};

using SharedBodiesTest = StageObjectFixture;

TEST_F(SharedBodiesTest, SlideStepIsOneMoveAlongTheHeadingPerFrame) {
    Borrower& o = Add<Borrower>(500, 400);
    o.speed = 3.0f;
    o.heading = 0x4000;  // down
    RunFrames(1);
    EXPECT_EQ(o.timer, 1);
    EXPECT_FLOAT_EQ(o.x, 500.0f);
    EXPECT_FLOAT_EQ(o.y, 403.0f);
    RunFrames(9);
    EXPECT_FLOAT_EQ(o.y, 430.0f);
    EXPECT_FLOAT_EQ(o.hitTop, 430.0f - o.halfHeight);
}

TEST_F(SharedBodiesTest, CrystalStepByVariantAndItsEnd) {
    struct Case {
        int mode;
        float direction;
        int angleAfterOne;  // `angle` after one step from 0
    };
    // Circle steps by the integer part of `direction`; homing turns toward her by it.
    const Case cases[] = {{0, 1000.9f, 0}, {1, 1000.9f, 1000}, {1, -250.5f, -250}};
    for (const Case& c : cases) {
        Borrower o;
        o.useCrystal = true;
        o.mode = c.mode;
        o.direction = c.direction;
        o.speed = 2.0f;
        o.heading = 0x8000;  // left
        o.SetPosition(500, 400);
        o.Update();
        EXPECT_EQ(o.angle, c.angleAfterOne) << c.mode;
        const float expectedX[] = {498.0f, 502.0f};  // mode 1 steps along the old angle 0
        EXPECT_FLOAT_EQ(o.x, expectedX[c.mode]) << c.mode;
        EXPECT_FALSE(o.finished);
    }

    // Homing: her to the right, the angle turns from 0x4000 toward 0 by the step.
    ParkHeroine(900, 400);
    Borrower homing;
    homing.useCrystal = true;
    homing.mode = 2;
    homing.direction = 300.0f;
    homing.angle = 0x4000;
    homing.speed = 1.0f;
    homing.SetPosition(500, 400);
    homing.Update();
    EXPECT_EQ(homing.angle, 0x4000 - 300);

    Borrower& ageing = Add<Borrower>(500, 400);
    const int32_t ageingSerial = ageing.serial;
    ageing.useCrystal = true;
    ageing.mode = 5;  // no movement
    ageing.timer = 35998;
    ageing.score = 5000;
    RunFrames(1);
    EXPECT_TRUE(Alive(ageingSerial));
    RunFrames(1);
    EXPECT_FALSE(Alive(ageingSerial));
    EXPECT_EQ(TargetScore(), 0u);
    EXPECT_EQ(ActiveGems(), 0);
}

TEST_F(SharedBodiesTest, CrystalStepTakesAnyDirectionValue) {
    const float values[] = {1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN(), 2147483647.0f};
    for (float v : values) {
        for (int mode : {1, 2}) {
            Borrower o;
            o.useCrystal = true;
            o.mode = mode;
            o.direction = v;
            o.speed = 1.0f;
            o.SetPosition(500, 400);
            for (int i = 0; i < 5; ++i) o.Update();
            EXPECT_TRUE(o.x == o.x && o.y == o.y) << v << " mode " << mode;
        }
    }
}

TEST_F(SharedBodiesTest, ShotStepRestartsTheTimerOnAHitOnly) {
    Borrower& o = Add<Borrower>(500, 400);
    Borrower& solid = Add<Borrower>(510, 400);  // overlapping: no object collision moves it
    solid.solid = true;
    RunFrames(20);
    EXPECT_EQ(o.timer, 20);
    EXPECT_EQ(o.state, 0);
    EXPECT_FLOAT_EQ(o.x, 500.0f);

    FireShot(500, 400);
    RunFrames(1);
    EXPECT_EQ(o.timer, 0);
    EXPECT_EQ(o.state, 1);
    EXPECT_TRUE(o.shotHitThisFrame);
    EXPECT_LT(o.hp, 50.0f);
    EXPECT_EQ(Plays(g_SeEnemybullethit_s), 1);

    RunFrames(1);
    EXPECT_EQ(o.timer, 1);
    EXPECT_FALSE(o.shotHitThisFrame);
}

// A placed object through the stage's own frame: placement, appear effects, the kinds.
TEST_F(SharedBodiesTest, FixturePlacesThroughTheFactoryAndRunsTheStageFrame) {
    EXPECT_EQ(ActiveEffects(85), 0);
    cEnemyObjectBase* o = PlaceReady(42, 500, 400, 0, 2.0f, 0.0f);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(ActiveEffects(85), 1);
    EXPECT_EQ(ActiveEffects(35), 1);
    EXPECT_EQ(Place(39, 500, 400), nullptr);  // a kind outside the kind table
    EXPECT_EQ(ActiveEffects(85), 2);
    RunFrames(1);
    EXPECT_EQ(o->timer, 1);
    EXPECT_FLOAT_EQ(o->x, 502.0f);
    EXPECT_EQ(g_StageStatus.directorCounter, 0);  // the waves are held
    EXPECT_FALSE(g_DrawCommands.empty());
}

}  // namespace
