/*
 * Drives the stage camera through its public calls and checks the globals it leaves behind in
 * g_Camera, g_ScrollRoute, g_Player and g_CharacterManager. Because those globals are shared, each
 * test sets every field it reads before it calls. Scroll points are map objects made by Point. The
 * expected numbers assume a 1280 by 720 screen, whose centre lies 640 and 360 past the scroll.
 */
#include <cmath>

#include "engine/math/Angle.h"
#include "engine/math/Random.h"
#include "objects/RegisterStageObjects.h"
#include "stage/Camera.h"
#include "stage/CameraRoute.h"
#include "stage/Player.h"
#include "stage/StageFixture.h"

namespace {

class CameraRouteTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        ASSERT_TRUE(RegisterStageObjects());
        // A 4000 square map keeps the clamp in UpdateCameraFollow away from scrolls near 1000, so
        // only the clamp tests reach it.
        g_Camera.mapWidth = 4000;
        g_Camera.mapHeight = 4000;
    }

    // The point's index lands in mode, the route number in heading and the route mode in param4,
    // as ScrollPointRecord checks. Every other creation argument is zero.
    static cEnemyObjectBase* Point(float x, float y, int index, float speed, int route = 0, int mode = 0) {
        return g_CharacterManager.CreateMapObject(x, y, kScrollPointKind, index, speed,
                                                  static_cast<float>(route), 0, static_cast<float>(mode), 0,
                                                  0, 0, 0, 0, 0, 0, 0, 0, 0);
    }

    // The heroine at a screen position, moving at (vx, vy).
    static void Heroine(float screenX, float screenY, float vx, float vy) {
        // screenX and screenY are offsets from the scroll, so (0, 0) puts the heroine at the
        // view's top left.
        g_Player.settledX = g_Camera.scrollX + screenX;
        g_Player.settledY = g_Camera.scrollY + screenY;
        g_Player.velX = vx;
        g_Player.velY = vy;
    }
};

TEST_F(CameraRouteTest, ScrollPointRecord) {
    cEnemyObjectBase* p = Point(100, 100, 3, 1.5f, 2, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->kind, kScrollPointKind);
    EXPECT_EQ(p->radius, 20);
    EXPECT_EQ(p->hp, 999999.0f);
    EXPECT_TRUE(p->noObjectCollision);
    EXPECT_TRUE(p->spareFlag0);
    EXPECT_FALSE(p->solid || p->stickHittable || p->damageable || p->spareFlag1);
    EXPECT_EQ(p->mode, 3);
    EXPECT_EQ(p->heading, 2.0f);
    EXPECT_EQ(p->speed, 1.5f);
    EXPECT_EQ(p->param4, 1);
    // No appear effects for a way point.
    for (const auto& e : g_CharacterManager.effectsA) EXPECT_FALSE(e.active);
}

// The last route-0 point with index 0 is at (1020, 1020); minus the half screen it gives scroll
// (380, 660). The angle aims from the new centre at point 1: 1500 - 640 - 380 = 480 across and
// 1200 - 360 - 660 = 180 down.
TEST_F(CameraRouteTest, InitCentresOnTheLastPointZeroOfRouteZero) {
    g_Camera.shakeFrames = 5;
    g_Camera.scrollLock = 1;
    Point(1000, 1000, 0, 1.0f, 0, 7);  // mode 7 is no mode: 0
    Point(1500, 1200, 1, 3.0f);
    Point(2000, 2000, 0, 1.0f, 1);     // route 1: not a start
    Point(1020, 1020, 0, 0.5f, 0, 1);  // the last point 0 wins
    InitCameraFromScrollPoint();
    EXPECT_EQ(g_Camera.scrollX, 380.0f);
    EXPECT_EQ(g_Camera.scrollY, 660.0f);
    EXPECT_EQ(g_Camera.scrollMode, 1);
    EXPECT_EQ(g_ScrollRoute.speed, 0.5f);
    EXPECT_EQ(g_ScrollRoute.pointIndex, 0);
    EXPECT_EQ(g_ScrollRoute.angle, Atan2AngleF(1500 - 640 - 380.0f, 1200 - 360 - 660.0f));
    EXPECT_EQ(g_Camera.shakeFrames, 0);
    EXPECT_EQ(g_Camera.scrollLock, 0);
}

// With no point 0 on route 0 the scroll stays put and the speed drops to zero. Only the next
// follow clamps it, to x 0 and y 4000 - 720 = 3280.
TEST_F(CameraRouteTest, WithoutAStartPointTheScrollStaysUntilTheClamp) {
    g_Camera.scrollX = -50;
    g_Camera.scrollY = 90000;
    g_ScrollRoute.speed = 3.0f;
    Point(500, 500, 1, 1.0f);
    InitCameraFromScrollPoint();
    EXPECT_EQ(g_Camera.scrollX, -50.0f);
    EXPECT_EQ(g_Camera.scrollY, 90000.0f);
    EXPECT_EQ(g_ScrollRoute.speed, 0.0f);
    Heroine(0, 0, 0, 0);
    UpdateCameraFollow();
    EXPECT_EQ(g_Camera.scrollX, 0.0f);
    EXPECT_EQ(g_Camera.scrollY, 4000.0f - 720.0f);
}

// Only a moving heroine is followed, and only from the far side of a dead zone. Moving right at 5
// scrolls 0 from x 399, 5 from 500 and 6 from 650; left mirrors this. Vertical speed 4 gives 4 or
// 5 the same way. Nothing scrolls with invincibleTimer at 71, but both axes do at 70.
TEST_F(CameraRouteTest, FollowInsideDeadZones) {
    struct stCase {
        const char* name;
        float screenX, screenY, vx, vy;
        int invincible;
        float dx, dy;
    } cases[] = {
        {"standing still anywhere", 1000, 700, 0, 0, 0, 0, 0},
        {"standing still at the left edge", 0, 0, 0, 0, 0, 0, 0},
        {"right from 500", 500, 360, 5, 0, 0, 5, 0},
        {"right from 650", 650, 360, 5, 0, 0, 6, 0},
        {"right from 399 stays", 399, 360, 5, 0, 0, 0, 0},
        {"left from 600", 600, 360, -5, 0, 0, -5, 0},
        {"left from 460", 460, 360, -5, 0, 0, -6, 0},
        {"left from 671 stays", 671, 360, -5, 0, 0, 0, 0},
        {"down from 320", 500, 320, 0, 4, 0, 0, 4},
        {"down from 390", 500, 390, 0, 4, 0, 0, 5},
        {"up from 400", 500, 400, 0, -4, 0, 0, -4},
        {"up from 330", 500, 330, 0, -4, 0, 0, -5},
        {"30 frames after a hit", 650, 390, 5, 4, 71, 0, 0},
        {"31 frames after a hit", 650, 390, 5, 4, 70, 6, 5},
    };
    for (const auto& c : cases) {
        // Each case starts from (1000, 1000), so no result carries over into the next case.
        g_Camera.scrollX = 1000;
        g_Camera.scrollY = 1000;
        g_Player.invincibleTimer = c.invincible;
        Heroine(c.screenX, c.screenY, c.vx, c.vy);
        UpdateCameraFollow();
        EXPECT_EQ(g_Camera.scrollX, 1000 + c.dx) << c.name;
        EXPECT_EQ(g_Camera.scrollY, 1000 + c.dy) << c.name;
    }
}

// The route speed is added to both coordinates whatever the angle: 1.5 takes (100, 200) to (101.5,
// 201.5).
TEST_F(CameraRouteTest, HeroineTakesTheScalarRouteSpeedOnBothAxes) {
    g_ScrollRoute.speed = 1.5f;
    g_ScrollRoute.angle = 0x4000;  // straight down: objects would move only in y
    g_Player.posX = 100;
    g_Player.posY = 200;
    UpdateCameraFollow();
    EXPECT_EQ(g_Player.posX, 101.5f);
    EXPECT_EQ(g_Player.posY, 201.5f);
}

// The upper bound is map minus screen, and it wins over zero: 1000 - 1280 = -280, and y drops to
// 2000 - 720 = 1280.
TEST_F(CameraRouteTest, ClampToTheMapUsesTheWholeScreen) {
    g_Camera.mapWidth = 1000;
    g_Camera.mapHeight = 2000;
    g_Camera.scrollX = 300;
    g_Camera.scrollY = 1500;
    UpdateCameraFollow();
    EXPECT_EQ(g_Camera.scrollX, -280.0f);
    EXPECT_EQ(g_Camera.scrollY, 1280.0f);
}

// Odd calls push the scroll exactly one amplitude away and even calls bring it back. Seed 7 makes
// the random angle repeatable.
TEST_F(CameraRouteTest, ShakeAlternatesAndReturns) {
    g_Camera.scrollX = 1000;
    g_Camera.scrollY = 1000;
    g_Camera.shakeFrames = 10;
    g_Camera.shakeAmplitude = 5.0f;
    InitGenRand(7);
    bool moved = false;
    for (int frame = 1; frame <= 10; ++frame) {
        UpdateScreenShake();
        if (frame % 2 == 0) {
            EXPECT_NEAR(g_Camera.scrollX, 1000.0f, 1e-3f) << frame;
            EXPECT_NEAR(g_Camera.scrollY, 1000.0f, 1e-3f) << frame;
        } else {
            const float d = std::hypot(g_Camera.scrollX - 1000.0f, g_Camera.scrollY - 1000.0f);
            EXPECT_NEAR(d, 5.0f, 1e-3f) << frame;
            moved = moved || d > 0.0f;
        }
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(g_Camera.shakeFrames, 0);
    UpdateScreenShake();  // nothing left
    EXPECT_NEAR(g_Camera.scrollX, 1000.0f, 1e-3f);
}

// An odd count first pulls back along the angle stored from before, so a shake of three
// frames ends one offset away from where it started.
TEST_F(CameraRouteTest, ShakeStartingOnAnOddCount) {
    g_Camera.scrollX = 1000;
    g_Camera.scrollY = 1000;
    g_Camera.shakeAngle = 0;  // along +x
    g_Camera.shakeFrames = 3;
    g_Camera.shakeAmplitude = 4.0f;
    // The odd first call moves back along the stored angle 0, to 1000 - 4 = 996. The next pair
    // pushes out and returns, so the scroll stays at 996.
    UpdateScreenShake();
    EXPECT_NEAR(g_Camera.scrollX, 996.0f, 1e-3f);
    EXPECT_NEAR(g_Camera.scrollY, 1000.0f, 1e-3f);
    EXPECT_NEAR(g_Camera.shakeOffsetX, -4.0f, 1e-3f);
    UpdateScreenShake();
    UpdateScreenShake();
    EXPECT_NEAR(g_Camera.scrollX, 996.0f, 1e-3f);
    EXPECT_NEAR(g_Camera.scrollY, 1000.0f, 1e-3f);
}

// The screen centre is (1640, 1360), so distance is the exact gap to the point. Mode 0 reaches
// within 4, mode 1 within 640, and mode 2 at 600. Reaching a point moves the index to 1 and takes
// that point's speed 7 and mode 2.
TEST_F(CameraRouteTest, ReachDependsOnTheScrollMode) {
    struct stCase {
        int mode;
        float distance;
        bool reached;
    } cases[] = {{0, 4.0f, true}, {0, 5.0f, false}, {1, 640.0f, true}, {1, 641.0f, false}, {2, 600.0f, true}};
    for (const auto& c : cases) {
        g_CharacterManager.mapObjects.clear();
        g_ScrollRoute = stScrollRoute{};
        g_ScrollRoute.speed = 2.0f;
        g_Camera.scrollX = 1000;
        g_Camera.scrollY = 1000;
        g_Camera.scrollMode = c.mode;
        Point(1640 + c.distance, 1360, 1, 7.0f, 0, 2);
        AdvanceScrollPoint();
        EXPECT_EQ(g_ScrollRoute.pointIndex, c.reached ? 1 : 0) << c.mode << " " << c.distance;
        EXPECT_EQ(g_ScrollRoute.speed, c.reached ? 7.0f : 2.0f);
        EXPECT_EQ(g_ScrollRoute.angle, 0);
        if (c.reached) {
            EXPECT_EQ(g_Camera.scrollMode, 2);
        }
    }
    // No next point: the drift stops.
    g_ScrollRoute.angle = 1234;
    // The last case left the index at 1 and no point 2 exists, so the speed and angle go to zero.
    AdvanceScrollPoint();
    EXPECT_EQ(g_ScrollRoute.speed, 0.0f);
    EXPECT_EQ(g_ScrollRoute.angle, 0);
}

// Points reached in list order are passed in the same frame; a duplicate of a point just
// passed is not taken again.
TEST_F(CameraRouteTest, RoutePassesSeveralPointsInOneFrame) {
    g_Camera.scrollX = 0;
    g_Camera.scrollY = 0;
    g_Camera.scrollMode = 1;
    Point(640, 360, 0, 1.0f, 0, 1);
    Point(700, 360, 1, 1.5f, 0, 1);
    Point(720, 360, 1, 5.0f, 0, 1);  // a duplicate of point 1
    Point(800, 360, 2, 2.0f, 0, 1);
    Point(640, 5000, 3, 3.0f, 0, 1);  // too far even for mode 1
    // From centre (640, 360) in mode 1, points 1 and 2 (60 and 160 away) are both passed in this
    // call, while point 3 (4640 away) is not.
    UpdateScrollRoute();
    EXPECT_EQ(g_ScrollRoute.pointIndex, 2);
    EXPECT_EQ(g_ScrollRoute.speed, 2.0f);
    EXPECT_EQ(g_ScrollRoute.angle, 0x4000);

    // Once the last point is passed the drift stops.
    g_Camera.scrollY = 5000 - 360;
    UpdateScrollRoute();
    EXPECT_EQ(g_ScrollRoute.pointIndex, 3);
    UpdateScrollRoute();
    EXPECT_EQ(g_ScrollRoute.speed, 0.0f);
    EXPECT_EQ(g_ScrollRoute.angle, 0);
}

// Switching to route 3 resets the index from 4 to 0, takes point 0's speed 2.5 and aims straight
// down at point 1.
TEST_F(CameraRouteTest, SelectScrollRouteStartsFromPointZeroOfThatRoute) {
    g_Camera.scrollX = 0;
    g_Camera.scrollY = 0;
    g_ScrollRoute.routeNumber = 0;
    g_ScrollRoute.pointIndex = 4;
    Point(640, 360, 0, 2.5f, 3);
    Point(640, 3000, 1, 9.0f, 3);
    SelectScrollRoute(3);
    EXPECT_EQ(g_ScrollRoute.routeNumber, 3);
    EXPECT_EQ(g_ScrollRoute.pointIndex, 0);
    EXPECT_EQ(g_ScrollRoute.speed, 2.5f);
    EXPECT_EQ(g_ScrollRoute.angle, 0x4000);
}

}  // namespace
