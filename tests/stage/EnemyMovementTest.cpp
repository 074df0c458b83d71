// Default movement and collision of stage objects.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/math/Angle.h"
#include "stage/BehaviourFixture.h"
#include "stage/Player.h"

namespace {
using stagetest::StageArenaTest;

// Adds nothing of its own; every test builds objects with the base fixture's AddObject and reads
// the shared globals.
class EnemyMovementTest : public StageArenaTest {};

// KnockBack first moves the object by the full knock, then multiplies each component by 0.95. A
// component that would fall below 0.01 snaps to exactly zero. For y, 5 x 0.95^n < 0.01 needs n >
// ln 500 / -ln 0.95, about 121.2, so it takes 122 decays.
TEST_F(EnemyMovementTest, KnockBackDecaysEachComponentToRest) {
    struct stCase {
        float knockX, knockY;
    };
    for (const stCase c : {stCase{4.0f, 5.0f}, stCase{0.0f, 5.0f}}) {
        SCOPED_TRACE(c.knockX);
        // Map objects are cleared so that each case's object starts with no earlier one around it.
        g_CharacterManager.mapObjects.clear();
        cEnemyObjectBase& o = AddObject(500.0f, 300.0f);
        o.knockX = c.knockX;
        o.knockY = c.knockY;
        o.KnockBack();
        // Moved by the knock-back of this frame, then decayed once.
        EXPECT_FLOAT_EQ(o.x, 500.0f + c.knockX);
        EXPECT_FLOAT_EQ(o.y, 305.0f);
        EXPECT_FLOAT_EQ(o.knockY, 5.0f * 0.95f);
        int frames = 1;
        // The 1000-frame cap ends the loop even if a component never reaches zero.
        while ((o.knockX != 0.0f || o.knockY != 0.0f) && frames < 1000) {
            const float before = o.knockY;
            o.KnockBack();
            ++frames;
            // A component is either still at least 0.01 or exactly at rest.
            EXPECT_TRUE(o.knockY == 0.0f || std::fabs(o.knockY) >= 0.01f);
            EXPECT_TRUE(o.knockX == 0.0f || std::fabs(o.knockX) >= 0.01f);
            if (o.knockY != 0.0f) {
                EXPECT_FLOAT_EQ(o.knockY, before * 0.95f);
            }
        }
        // 5 x 0.95^n falls below 0.01 after 122 decays.
        EXPECT_EQ(frames, 122);
    }
}

// The object moves only while its position lies inside [scrollX, scrollX + 1070] x [scrollY,
// scrollY + 720], edges included. So x 1170 moves, 1171 and 99 do not, and y 770 moves while 771
// does not. prevX always keeps the position from before the call.
TEST_F(EnemyMovementTest, KnockBackMovesOnlyInsideThePlayView) {
    g_Camera.scrollX = 100.0f;
    g_Camera.scrollY = 50.0f;
    struct stCase {
        float x, y;
        bool moves;
    };
    const stCase cases[] = {
        {100.0f + 1070.0f, 300.0f, true}, {100.0f + 1071.0f, 300.0f, false}, {100.0f, 50.0f, true},
        {99.0f, 300.0f, false},           {500.0f, 50.0f + 720.0f, true},    {500.0f, 50.0f + 721.0f, false},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        cEnemyObjectBase& o = AddObject(c.x, c.y);
        o.knockX = 4.0f;
        o.KnockBack();
        EXPECT_EQ(o.x != c.x, c.moves);
        EXPECT_FLOAT_EQ(o.prevX, c.x);
        // The decay runs either way.
        EXPECT_FLOAT_EQ(o.knockX, 4.0f * 0.95f);
    }
}

// Each KnockBack counts invulnerableFrames down by one. Once hp is 0, each call also runs one
// defeat step, so two calls leave defeatFrames at 2.
TEST_F(EnemyMovementTest, KnockBackCountsDownInvulnerabilityAndRunsDefeatAtZeroHp) {
    cEnemyObjectBase& o = AddObject(500.0f, 300.0f);
    o.invulnerableFrames = 2;
    o.KnockBack();
    EXPECT_EQ(o.invulnerableFrames, 1);
    EXPECT_EQ(o.defeatFrames, 0);
    o.hp = 0.0f;
    o.KnockBack();
    o.KnockBack();
    EXPECT_EQ(o.defeatFrames, 2);
}

// param1 3 is the top speed and param4 60 the number of cruise frames. Speed changes by 0.1 a
// frame with factor 1.0 and reaches -3 on frame 31 (mode 2). It holds for 59 frames, turns to mode
// 1 on the 60th without changing speed that frame, then eases to -2.9.
TEST_F(EnemyMovementTest, PatrolXReachesTheLimitCruisesAndReverses) {
    cEnemyObjectBase& o = AddObject(1000.0f, 500.0f);
    o.param1 = 3;
    o.param4 = 60;
    int reachedOn = 0;
    for (int frame = 1; frame <= 40 && reachedOn == 0; ++frame) {
        ++o.timer;  // the manager counts the frame before the object acts
        o.PatrolX(1.0f);
        if (o.mode == 2) reachedOn = frame;
    }
    // Thirty float steps of 0.1 stop just short of 3.0, so the limit comes on frame 31.
    EXPECT_EQ(reachedOn, 31);
    EXPECT_FLOAT_EQ(o.speed, -3.0f);
    for (int frame = 1; frame < 60; ++frame) {
        ++o.timer;
        const float x = o.x;
        o.PatrolX(1.0f);
        ASSERT_EQ(o.mode, 2) << frame;
        EXPECT_FLOAT_EQ(o.x, x - 3.0f);
    }
    ++o.timer;
    o.PatrolX(1.0f);
    EXPECT_EQ(o.mode, 1);  // turns, still moving at full speed this frame
    EXPECT_FLOAT_EQ(o.speed, -3.0f);
    ++o.timer;
    o.PatrolX(1.0f);
    EXPECT_NEAR(o.speed, -2.9f, 1e-5f);
}

// An object 29 px from the left edge, inside its 30 px radius, switches to mode 1. One 29 px short
// of x 2040 on the right, starting in mode 1, switches to mode 0.
TEST_F(EnemyMovementTest, PatrolXTurnsAtTheMapEdges) {
    cEnemyObjectBase& o = AddObject(29.0f, 500.0f);
    o.param1 = 3;
    o.PatrolX(1.0f);
    EXPECT_EQ(o.mode, 1);
    cEnemyObjectBase& r = AddObject(2040.0f - 29.0f, 500.0f);
    r.param1 = 3;
    r.mode = 1;
    r.PatrolX(1.0f);
    EXPECT_EQ(r.mode, 0);
}

// A 5 px step toward a target only 2 px away would overshoot, so that axis does not move. A target
// 100 px to the right gives a full 5 px step and angle 0.
TEST_F(EnemyMovementTest, ApproachSkipsAnAxisThatWouldOvershoot) {
    for (float dx : {2.0f, -2.0f}) {
        cEnemyObjectBase& o = AddObject(400.0f, 400.0f);
        o.Approach(400.0f + dx, 400.0f, 5.0f);
        EXPECT_FLOAT_EQ(o.x, 400.0f) << dx;
        EXPECT_FLOAT_EQ(o.y, 400.0f) << dx;
    }
    cEnemyObjectBase& far = AddObject(400.0f, 400.0f);
    far.Approach(500.0f, 400.0f, 5.0f);
    EXPECT_FLOAT_EQ(far.x, 405.0f);
    EXPECT_EQ(far.angle, 0);
}

TEST_F(EnemyMovementTest, TurnToPlayerUnwrapsThenTurnsByExactlyTheStep) {
    // The arctangent table steps from 499 to 501, so the target is 501: 65000 still lies
    // more than half a turn above it and unwraps to -536.
    float dx = 0.0f, dy = 0.0f;
    // The search takes the first w from 100 with some k below w / 4 where the angle is 501.
    // Keeping dy under a quarter of dx keeps the angle small and positive.
    for (int w = 100; w < 1000 && dy == 0.0f; ++w) {
        for (int k = 1; k < w / 4; ++k) {
            if (Atan2AngleF(static_cast<float>(w), static_cast<float>(k)) == 501) {
                dx = static_cast<float>(w);
                dy = static_cast<float>(k);
                break;
            }
        }
    }
    // Stops here if no pair gives 501, since every expectation below depends on it.
    ASSERT_GT(dy, 0.0f);
    cEnemyObjectBase& o = AddObject(400.0f, 400.0f);
    g_Player.posX = 400.0f + dx;
    g_Player.posY = 400.0f + dy;
    // 65000 - 65536 = -536 is the nearer way round to 501, so a turn of 10 upward gives -526.
    o.angle = 65000;
    o.TurnToPlayer(10);
    EXPECT_FLOAT_EQ(o.heading, 501.0f);
    EXPECT_EQ(o.angle, -536 + 10);

    // An exact match still turns, by minus the step.
    o.angle = 501;
    o.TurnToPlayer(10);
    EXPECT_EQ(o.angle, 491);
}

// With turnAtWalls set, speed flips when the previous position is past the limits: x > 1820, x <
// 20, y < 20 or y > 2020. So 1821 flips and 1820 keeps, and 2021 flips while 2020 keeps.
TEST_F(EnemyMovementTest, BounceOnWallUsesTheMapWidthLessTwoHundred) {
    struct stCase {
        float prevX, prevY;
        float speedAfter;
    };
    const stCase cases[] = {
        {1821.0f, 500.0f, -2.0f}, {1820.0f, 500.0f, 2.0f},  {19.0f, 500.0f, -2.0f},
        {500.0f, 19.0f, -2.0f},   {500.0f, 2021.0f, -2.0f}, {500.0f, 2020.0f, 2.0f},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.prevX << ", " << c.prevY);
        cEnemyObjectBase& o = AddObject(c.prevX, c.prevY);
        o.turnAtWalls = true;
        o.speed = 2.0f;
        o.BounceOnWall();
        EXPECT_FLOAT_EQ(o.speed, c.speedAfter);
    }
    // With reverseAtWalls set, a half turn is added to angle. The object moves from x 10 to 18,
    // and the box is rebuilt around it: hitLeft 18 - 30.
    cEnemyObjectBase& r = AddObject(10.0f, 500.0f);
    r.reverseAtWalls = true;
    r.angle = 100;
    r.BounceOnWall();
    EXPECT_EQ(r.angle, 100 + 0x8000);
    EXPECT_FLOAT_EQ(r.heading, 32768.0f);
    EXPECT_FLOAT_EQ(r.x, 18.0f);
    EXPECT_FLOAT_EQ(r.hitLeft, 18.0f - 30.0f);
}

TEST_F(EnemyMovementTest, FallingOntoAChipLandsAndAChipBesideItPushesOut) {
    // Moving from y 160 to 175 puts the bottom at 205, past the chip top at 200 on the way down.
    // The object lands flush at 200 - 30 = 170, with vy cleared.
    CreateMapHitObject(5, 5, 1);  // 200..240 x 200..240
    cEnemyObjectBase& falling = AddObject(220.0f, 160.0f);
    falling.y = 175.0f;
    falling.vy = 15.0f;
    falling.UpdateHitBox();
    falling.CollideWithObjects();
    EXPECT_FLOAT_EQ(falling.y, 200.0f - 30.0f);
    EXPECT_TRUE(falling.standing);
    EXPECT_TRUE(falling.touching);
    EXPECT_FLOAT_EQ(falling.vy, 0.0f);
    EXPECT_FALSE(falling.flagI);

    // Moving from x 170 to 175 puts its right edge into the chip's left side at 200. It is pushed
    // back to 170, and y stays where it was.
    cEnemyObjectBase& walking = AddObject(170.0f, 220.0f);
    walking.x = 175.0f;
    walking.UpdateHitBox();
    walking.CollideWithObjects();
    EXPECT_TRUE(walking.pushedRight);
    EXPECT_TRUE(walking.flagI);
    EXPECT_FLOAT_EQ(walking.x, 220.0f - 20.0f - 30.0f);
    EXPECT_FLOAT_EQ(walking.y, 220.0f);
    EXPECT_FALSE(walking.standing);
}

// Moving up from 280 to 265 puts the top at 235, inside the chip bottom at 240. The object is
// placed 5 px below flush at 240 + 30, and vy is zeroed.
TEST_F(EnemyMovementTest, RisingIntoAChipBumpsItsHead) {
    CreateMapHitObject(5, 5, 1);
    cEnemyObjectBase& o = AddObject(220.0f, 280.0f);
    o.y = 265.0f;
    o.vy = -15.0f;
    o.UpdateHitBox();
    o.CollideWithObjects();
    EXPECT_FLOAT_EQ(o.y, 240.0f + 30.0f + 4.0f + 1.0f);
    EXPECT_TRUE(o.headBump);
    EXPECT_FLOAT_EQ(o.vy, 0.0f);
}

// A solid at (400, 400) has its top at 370. A mover going from 330 to 345 lands 2 px above flush,
// at 338.
TEST_F(EnemyMovementTest, LandingOnASolidObjectAndBeingPushedBySideways) {
    cEnemyObjectBase& block = AddObject(400.0f, 400.0f);
    block.solid = true;
    cEnemyObjectBase& o = AddObject(400.0f, 330.0f);
    o.y = 345.0f;
    o.UpdateHitBox();
    o.CollideWithObjects();
    EXPECT_FLOAT_EQ(o.y, 370.0f - 30.0f - 2.0f);
    EXPECT_TRUE(o.standing);

    // Boxes meeting only where this object's bottom equals the block's top do not touch.
    cEnemyObjectBase& above = AddObject(400.0f, 340.0f);
    above.CollideWithObjects();
    EXPECT_FALSE(above.touching);

    // The right edge at 375 overlaps the block's left at 370, so the mover is pushed left to 340,
    // flush with the block.
    cEnemyObjectBase& side = AddObject(345.0f, 400.0f);
    side.CollideWithObjects();
    EXPECT_TRUE(side.pushedRight);
    EXPECT_FLOAT_EQ(side.x, 400.0f - 30.0f - 30.0f);
    // It never collides with itself: a solid object alone stays put.
    block.CollideWithObjects();
    EXPECT_FALSE(block.touching);
}

// An angle of exactly 0x10000 stays as it is. Only values above one full turn lose 0x10000, and
// heading is wrapped the same way.
TEST_F(EnemyMovementTest, CollisionWrapsAnglesOnlyAboveAFullTurn) {
    cEnemyObjectBase& o = AddObject(400.0f, 400.0f);
    o.angle = 0x10000;
    o.heading = 65536.0f;
    o.CollideWithObjects();
    EXPECT_EQ(o.angle, 0x10000);
    EXPECT_FLOAT_EQ(o.heading, 65536.0f);
    o.angle = 0x10001;
    o.heading = 65537.0f;
    o.CollideWithObjects();
    EXPECT_EQ(o.angle, 1);
    EXPECT_FLOAT_EQ(o.heading, 1.0f);
}

TEST_F(EnemyMovementTest, TurningAboutNearTheIntLimitKeepsTheDirection) {
    // An angle from data near the int limit: the half turn is brought back into one turn.
    cEnemyObjectBase& o = AddObject(10.0f, 400.0f);
    o.reverseAtWalls = true;
    o.angle = INT32_MAX - 100;
    o.BounceOnWall();
    // int64_t keeps the expected sum from overflowing before it is masked to one turn.
    EXPECT_EQ(o.angle, static_cast<int>((int64_t{INT32_MAX} - 100 + 0x8000) & 0xFFFF));
    // An ordinary angle turns as it always did.
    o.angle = 1000;
    o.BounceOnWall();
    EXPECT_EQ(o.angle, 1000 + 0x8000);
}

TEST_F(EnemyMovementTest, RecordsWithoutASerialStillMeetTheFirstObject) {
    // Gems keep serial 0, as does the first object made: the gem lands on it all the same.
    cEnemyObjectBase& block = AddObject(400.0f, 400.0f);
    ASSERT_EQ(block.serial, 0);
    block.solid = true;
    // The fixture provides at least one pooled gem record, taken here at index 0.
    cEnemyObjectBase& gem = *g_CharacterManager.gems[0];
    ASSERT_EQ(gem.serial, 0);
    gem.SetPosition(400.0f, 330.0f);
    gem.y = 345.0f;
    gem.UpdateHitBox();
    gem.CollideWithObjects();
    EXPECT_TRUE(gem.standing);
    EXPECT_FLOAT_EQ(gem.y, 370.0f - 30.0f - 2.0f);
}

// A platform carries only objects falling onto it. A mover with vy 10 lands flush at 340, without
// the 2 px gap a solid leaves. An object rising from below passes through unchanged.
TEST_F(EnemyMovementTest, PlatformsCarryOnlyFromAbove) {
    cEnemyObjectBase& platform = AddObject(400.0f, 400.0f);
    platform.platform = true;
    cEnemyObjectBase& o = AddObject(400.0f, 335.0f);
    o.y = 345.0f;
    o.vy = 10.0f;
    o.UpdateHitBox();
    o.CollideWithObjects();
    EXPECT_FLOAT_EQ(o.y, 370.0f - 30.0f);
    EXPECT_TRUE(o.standing);

    cEnemyObjectBase& below = AddObject(400.0f, 450.0f);
    below.y = 440.0f;
    below.vy = -10.0f;
    below.UpdateHitBox();
    below.CollideWithObjects();
    EXPECT_FLOAT_EQ(below.y, 440.0f);
    EXPECT_FALSE(below.standing);
}

TEST_F(EnemyMovementTest, SlopeChipsPlaceByTheRise) {
    CreateMapHitObject(5, 5, 188);  // slope 1, 80 px: 200..280 x 200..280
    cEnemyObjectBase& o = AddObject(250.0f, 220.0f);
    o.CollideWithObjects();
    // d = hitLeft - chip left = 20; the open placement puts y at bottom - d.
    EXPECT_FLOAT_EQ(o.y, 280.0f - 20.0f);
    EXPECT_TRUE(o.standing);

    // turnAtWalls with sideStop switches to the other placement. It uses the remaining rise, 80 -
    // 20, and the radius: 280 - 60 - 30 = 190.
    cEnemyObjectBase& walker = AddObject(250.0f, 220.0f);
    walker.turnAtWalls = true;
    walker.sideStop = true;
    walker.CollideWithObjects();
    EXPECT_FLOAT_EQ(walker.y, 280.0f - (80.0f - 20.0f) - 30.0f);
}

// A heading of 16384 is a quarter turn and moves +3 in y. MoveByAngle rebuilds the box, so hitTop
// becomes 403 - 30.
TEST_F(EnemyMovementTest, SimpleMovesRebuildTheBoxAndFollowScrollDoesNot) {
    cEnemyObjectBase& o = AddObject(400.0f, 400.0f);
    o.speed = 3.0f;
    o.heading = 16384.0f;
    o.MoveByAngle();
    EXPECT_NEAR(o.x, 400.0f, 1e-4f);
    EXPECT_FLOAT_EQ(o.y, 403.0f);
    EXPECT_FLOAT_EQ(o.hitTop, 373.0f);

    // FollowScroll moves the object by the route's speed along the route's angle but leaves the
    // box alone. scrollLock 1 stops it following.
    g_ScrollRoute.speed = 2.0f;
    g_ScrollRoute.angle = 0;
    o.FollowScroll();
    EXPECT_FLOAT_EQ(o.x - 400.0f, 2.0f);
    EXPECT_NEAR(o.hitLeft, 370.0f, 1e-4f);  // unchanged
    g_Camera.scrollLock = 1;
    o.FollowScroll();
    EXPECT_FLOAT_EQ(o.x - 400.0f, 2.0f);

    // With landingBounce set, HitCeiling turns vy 1 into -0.5, but vy 0.6 ends at 0.
    o.vy = 1.0f;
    o.landingBounce = true;
    o.HitCeiling();
    EXPECT_FLOAT_EQ(o.vy, -0.5f);
    o.vy = 0.6f;
    o.HitCeiling();
    EXPECT_FLOAT_EQ(o.vy, 0.0f);
}

// Standing with vy 0, a jump sets vy to -6 and moves y straight away to 394. The next call only
// adds gravity, giving -5.5. With gravityUp set, the jump from vy 0 goes downward, to +6.
TEST_F(EnemyMovementTest, FallAndJumpJumpsOnlyFromStandingStill) {
    cEnemyObjectBase& o = AddObject(400.0f, 400.0f);
    o.standing = true;
    o.FallAndJump(6.0f);
    EXPECT_FLOAT_EQ(o.vy, -6.0f);
    EXPECT_FLOAT_EQ(o.y, 394.0f);
    o.FallAndJump(6.0f);
    EXPECT_FLOAT_EQ(o.vy, -5.5f);
    o.gravityUp = 1;
    o.vy = 0.0f;
    o.FallAndJump(6.0f);
    EXPECT_FLOAT_EQ(o.vy, 6.0f);
}

// The chip spans 400..440. The object at y 380 with radius 20 has its bottom on the chip's top. On
// meeting it, direction goes from 2 to 6 without the object moving in y.
TEST_F(EnemyMovementTest, CrawlerTurnsAwayFromASurfaceItMeets) {
    CreateMapHitObject(10, 10, 1);  // 400..440 x 400..440
    g_CharacterManager.tileHitObjects.back()->visible = true;
    cEnemyObjectBase& o = AddObject(420.0f, 380.0f);
    o.radius = 20;
    o.direction = 2.0f;
    o.speed = 4.0f;
    o.MoveByDirection();
    EXPECT_FLOAT_EQ(o.y, 380.0f);
    EXPECT_FLOAT_EQ(o.direction, 6.0f);  // side 0: on the floor it heads right
    EXPECT_EQ(o.state, 0);
}
}  // namespace
