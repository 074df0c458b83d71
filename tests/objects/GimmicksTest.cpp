// Springs, spikes, spiked balls, the rolling spike ball that breaks chips, and bombs.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/sound/SoundHandles.h"
#include "objects/GimmickTestHelpers.h"
#include "objects/MapGimmicks.h"
#include "stage/Camera.h"
#include "stage/StageStatus.h"

namespace {
using objecttest::GimmickTest;

// Extends the shared gimmick fixture with three helpers: one sets the heroine's hit box directly,
// one clears her hurt state, and one counts effects placed at exact coordinates.
class GimmicksTest : public GimmickTest {
protected:
    // Her hit box, as the push-out leaves it.
    static void HeroineBox(float left, float top, float right, float bottom) {
        // Writes the box as if the push-out had already run, so Collide can be called without
        // stepping the heroine.
        g_Player.hitBoxLeft = left;
        g_Player.hitBoxTop = top;
        g_Player.hitBoxRight = right;
        g_Player.hitBoxBottom = bottom;
        // The settled point is the box centre. For example, a box of 480..520 by 454..470 settles
        // at (500, 462), the point the radius-based gimmicks measure from.
        g_Player.settledX = (left + right) / 2;
        g_Player.settledY = (top + bottom) / 2;
    }

    // Clears the hurt flag and the invincibility timer and restores hp, so a second Collide in one
    // test starts from the same state.
    static void Unhurt(int hp = 5) {
        g_Player.hurt = 0;
        g_Player.invincibleTimer = 0;
        g_Player.hp = hp;
    }

    // Compares positions with float equality, so it only counts effects spawned at exactly the
    // given point, such as a chip's centre.
    static int EffectsAt(int kind, float x, float y) {
        int n = 0;
        for (const cEffectObject& e : g_CharacterManager.effectsA)
            n += e.active && e.kind == kind && e.x == x && e.y == y ? 1 : 0;
        return n;
    }
};

// Each placed kind must build its class with these sizes and hp. Kinds 65 and 67 both become class
// kind 64, and kind 36 becomes class kind 149.
TEST_F(GimmicksTest, ConstructorsAndRegistration) {
    struct stCase {
        int kind;
        int classKind, radius, half, hp;
        bool solid;
    };
    const stCase cases[] = {
        {61, 61, 20, 30, 1, true},  {65, 64, 30, 30, 1, true},   {67, 64, 30, 30, 1, true},
        {37, 37, 35, 38, 1, false}, {36, 149, 27, 28, 3, false}, {166, 166, 24, 25, 3, false},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.kind);
        // Creating a map object must leave the spawn budget unchanged.
        const int spend = g_StageStatus.spawnBudget;
        cEnemyObjectBase* o = g_CharacterManager.CreateMapObject(300, 300, c.kind, 7, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                 0, 0, 0, 0, 0, 1.0f);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->kind, c.classKind);
        EXPECT_EQ(o->radius, c.radius);
        EXPECT_EQ(o->halfWidth, c.half);
        EXPECT_EQ(o->halfHeight, c.half);
        EXPECT_EQ(o->hp, c.hp);
        EXPECT_EQ(o->solid, c.solid);
        // Only kind 37 may be hittable by the stick.
        EXPECT_FALSE(o->stickHittable && c.kind != 37);
        // The placement's mode wins over the constructor's.
        EXPECT_EQ(o->mode, 7);
        EXPECT_EQ(g_StageStatus.spawnBudget, spend);
    }
    // Index 3 is the fourth case, kind 37. The loop appends in case order to an empty list.
    EXPECT_NE(dynamic_cast<Toge_Move*>(g_CharacterManager.mapObjects[3].get()), nullptr);
    EXPECT_EQ(g_CharacterManager.mapObjects[3]->sparkCount, 2);
}

// The spring at (500, 500) faces up and has half size 30, so its top is at 470. In each case an
// object's bottom sits bottomInto pixels below that top. It is thrown at 2 and -2 but not at 3,
// nor when spareFlag0 is set or flagJ is cleared.
TEST_F(GimmicksTest, UpSpringThrowsObjectsWithinTwoPixels) {
    Bane& spring = dynamic_cast<Bane&>(*PlaceReady(61, 500, 500, 0, 10, 8));  // top 470
    struct stCase {
        float bottomInto;
        bool spare, flagJ, thrown;
    };
    const stCase cases[] = {{2, false, true, true},
                            {-2, false, true, true},
                            {3, false, true, false},
                            {2, true, true, false},
                            {2, false, false, false}};
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bottomInto << c.spare << c.flagJ);
        const int effects = ActiveEffects(69), sounds = Plays(g_SeBane);
        // Center y = 470 + bottomInto - 30; with half height 30 that puts its bottom at 470 +
        // bottomInto.
        cEnemyObjectBase& o = Add<cEnemyObjectBase>(510, 470 + c.bottomInto - 30);
        o.spareFlag0 = c.spare;
        o.flagJ = c.flagJ;
        const float y = o.y;
        spring.Collide();
        EXPECT_EQ(o.vy, c.thrown ? -8.0f : 0.0f);
        EXPECT_EQ(o.y, c.thrown ? y - 2 : y);
        EXPECT_EQ(ActiveEffects(69) - effects, c.thrown ? 1 : 0);
        EXPECT_EQ(Plays(g_SeBane) - sounds, c.thrown ? 1 : 0);
        // Retires this case's object so the next Collide sees only the new one.
        o.active = false;
    }
    // Throwing objects leaves the spring's placed subKind of 10 untouched.
    EXPECT_EQ(spring.subKind, 10);
}

TEST_F(GimmicksTest, UpSpringThrowsTheHeroineOnlyFromExactlyOnItsTop) {
    Bane& spring = dynamic_cast<Bane&>(*PlaceReady(61, 500, 500, 0, 10, 8));
    // Box bottom 469 is one pixel above the top at 470, so she is not thrown. She is thrown only
    // when her bottom is exactly 470.
    HeroineBox(480, 453, 520, 469);  // 1 px above
    g_Player.onFloor = 1;
    spring.Collide();
    EXPECT_EQ(Plays(g_SeBane), 0);
    EXPECT_EQ(g_Player.velY, 0.0f);

    HeroineBox(480, 454, 520, 470);
    g_Player.pose = 3;
    g_Player.specialTimer = 9;
    spring.Collide();
    EXPECT_EQ(g_Player.pose, 7);
    EXPECT_EQ(g_Player.velY, -10.0f);
    EXPECT_EQ(g_Player.onFloor, 0);
    EXPECT_EQ(g_Player.specialTimer, 0);
    // One Collide evaluates her twice, so the throw spawns two effects and plays two sounds.
    EXPECT_EQ(EffectsAt(69, 500, 472), 2);
    EXPECT_EQ(Plays(g_SeBane), 2);

    // During the special attack the second evaluation is skipped.
    g_Player.pose = 2;
    g_Player.specialActive = 1;
    g_Player.specialTimer = 9;
    spring.Collide();
    EXPECT_EQ(g_Player.pose, 6);
    EXPECT_EQ(g_Player.specialTimer, 9);
    EXPECT_EQ(Plays(g_SeBane), 3);
    g_Player.specialActive = 0;

    // Look 2 only bounces.
    spring.mode = 2;
    g_Player.velY = 0;
    const int effects = ActiveEffects(69);
    spring.Collide();
    EXPECT_EQ(g_Player.velY, 0.0f);
    EXPECT_EQ(ActiveEffects(69), effects);
    EXPECT_EQ(Plays(g_SeBane), 5);
}

TEST_F(GimmicksTest, SideAndDownSpringsThrowTheHeroineAndObjects) {
    // Facing 6 puts the acting face on the right, at 500 + 30. Her box's left edge must touch it
    // exactly.
    Bane& right = dynamic_cast<Bane&>(*PlaceReady(61, 500, 500, 0, 10, 6));  // right face 530
    HeroineBox(530, 490, 570, 506);
    right.Collide();
    EXPECT_EQ(g_Player.springTimer, 10);
    EXPECT_EQ(g_Player.pose, 4);
    EXPECT_EQ(g_Player.velX, 10.0f);
    EXPECT_EQ(Plays(g_SeBane), 2);
    // At 531 she is one pixel past the face and is not thrown. An object whose left edge is also
    // at 531 is still thrown: speed 6, moved 2 px to 563.
    HeroineBox(531, 490, 571, 506);
    g_Player.velX = 0;
    cEnemyObjectBase& o = Add<cEnemyObjectBase>(561, 500);  // left edge 531
    right.Collide();
    EXPECT_EQ(g_Player.velX, 0.0f);
    EXPECT_EQ(o.speed, 6.0f);
    EXPECT_EQ(o.x, 563.0f);

    Bane& left = dynamic_cast<Bane&>(*PlaceReady(61, 800, 500, 1, 10, 4));  // left face 770
    HeroineBox(730, 490, 770, 506);
    left.Collide();
    EXPECT_EQ(g_Player.pose, 5);
    EXPECT_EQ(g_Player.velX, -10.0f);

    Bane& down = dynamic_cast<Bane&>(*PlaceReady(61, 500, 200, 0, 10, 2));  // bottom 230
    HeroineBox(480, 230, 520, 246);
    down.Collide();
    EXPECT_EQ(g_Player.velY, 10.0f);
    // The sum adds each throw's effects in the order they happened in this test.
    EXPECT_EQ(ActiveEffects(69), 2 + 1 + 2 + 4);

    // Any other facing acts on nothing and draws unrotated.
    Bane& odd = dynamic_cast<Bane&>(*PlaceReady(61, 1200, 500, 0, 10, 5));
    HeroineBox(1180, 454, 1220, 470);
    const int sounds = Plays(g_SeBane);
    odd.Collide();
    EXPECT_EQ(Plays(g_SeBane), sounds);
    g_DrawCommands.clear();
    odd.Draw();
    ASSERT_EQ(g_DrawCommands.size(), 1u);
    EXPECT_EQ(g_DrawCommands[0].angle, 0u);
}

TEST_F(GimmicksTest, TheHeroinesNextMoveOverwritesTheSpringsVelocity) {
    Bane& spring = dynamic_cast<Bane&>(*PlaceReady(61, 500, 500, 0, 10, 8));
    HeroineBox(480, 454, 520, 470);
    spring.Collide();
    ASSERT_EQ(g_Player.velY, -10.0f);
    // The spring's -10 is only her velocity for this frame. Her own Move replaces it.
    g_Player.Move();
    EXPECT_NE(g_Player.velY, -10.0f);
}

TEST_F(GimmicksTest, SpringAnimationReturnsToIdle) {
    // Facing 2 draws the spring turned by 0x8000, half of the 16-bit circle.
    Bane& spring = dynamic_cast<Bane&>(*PlaceReady(61, 500, 500, 1, 10, 2));
    spring.PlayBounce();
    std::vector<float> xs;
    for (int i = 0; i < 13; ++i) {
        g_DrawCommands.clear();
        // Advances the frame counter by hand, as the stage's frame would. Without this the
        // animation never moves on.
        ++spring.drawFrames;
        spring.Draw();
        xs.push_back(g_DrawCommands.at(0).source.x);
        EXPECT_EQ(g_DrawCommands[0].angle, 0x8000u);
    }
    // The bounce runs 240, then 300 from the fourth frame and 360 from the eleventh. By the
    // thirteenth it is back at 240, with subKind reset to 0.
    EXPECT_EQ(xs.front(), 240.0f);
    EXPECT_EQ(xs[3], 300.0f);
    EXPECT_EQ(xs[10], 360.0f);
    EXPECT_EQ(spring.subKind, 0);
    EXPECT_EQ(xs[12], 240.0f);
}

// The heroine walks into a spike; her own push-out leaves her box beside its face.
TEST_F(GimmicksTest, SpikesHurtByFacingAfterTheRealPushOut) {
    // In each case she starts settled just outside one face and steps 2 px into it. For facing 4:
    // right edge 553 + 20 = 573, the step makes 575, and the push-out puts it back at the face,
    // 570.
    struct stCase {
        int facing;
        int startX, startY;  // settled position
        float stepX, stepY;  // this frame's move
    };
    // Spike at (600, 400): 570..630, 370..430. Her half size 20 x 8.
    const stCase cases[] = {
        {4, 553, 400, 2, 0},
        {6, 647, 400, -2, 0},
        {2, 600, 435, 0, -2},
        {8, 600, 365, 0, 2},
    };
    for (const stCase& c : cases) {
        for (const bool wrongSign : {false, true}) {
            SCOPED_TRACE(testing::Message() << "facing " << c.facing << (wrongSign ? " reversed" : ""));
            g_CharacterManager.mapObjects.clear();
            cEnemyObjectBase& spike = *PlaceReady(65, 600, 400, c.facing);
            // An age of 120 is needed before the spike's solid push-out acts on her.
            spike.age = 120;  // old enough to push her out
            spike.active = true;
            Unhurt();
            g_Player.SetPosition(c.startX, c.startY);
            g_Player.posX += c.stepX;
            g_Player.posY += c.stepY;
            g_Player.velX = c.stepX;
            g_Player.velY = c.stepY;
            g_Player.BeginHitFrame();
            g_Player.UpdateHitsAndBounds();
            // The push-out by itself does not hurt her; only the spike's Collide does.
            ASSERT_EQ(g_Player.hp, 5);
            if (c.facing == 8) {
                EXPECT_EQ(g_Player.onFloor, 1);
            }
            // Reversing her velocity after the push-out makes her move away from the face, and
            // then the spike does no damage.
            if (wrongSign) {
                g_Player.velX = -c.stepX;
                g_Player.velY = -c.stepY;
            }
            spike.Collide();
            EXPECT_EQ(g_Player.hp, wrongSign ? 5 : 4);
            // The upward spike (facing 8) also needs her on the floor. Once onFloor is cleared,
            // the same contact leaves hp at 5.
            if (c.facing == 8 && !wrongSign) {
                Unhurt();
                g_Player.onFloor = 0;
                spike.Collide();
                EXPECT_EQ(g_Player.hp, 5);
            }
        }
    }
}

TEST_F(GimmicksTest, SpikeDrawingByFacingAndLook) {
    struct stCase {
        int facing;
        float look;
        float sx, sy;
    };
    // Facings 6 and 2 swap their source columns between look 0 and look 2, while facings 8 and 4
    // keep theirs.
    const stCase cases[] = {{8, 0, 960, 0},  {8, 2, 960, 60},  {4, 0, 1020, 0}, {4, 2, 1020, 60},
                            {6, 0, 1140, 0}, {6, 2, 1080, 60}, {2, 0, 1080, 0}, {2, 2, 1140, 60}};
    g_Camera.scrollX = 100;
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.facing << " " << c.look);
        g_DrawCommands.clear();
        cEnemyObjectBase& spike = *PlaceReady(66, 600.7f, 400, c.facing, 0, c.look);
        spike.Draw();
        ASSERT_EQ(g_DrawCommands.size(), 1u);
        EXPECT_EQ(g_DrawCommands[0].source.x, c.sx);
        EXPECT_EQ(g_DrawCommands[0].source.y, c.sy);
        // x = 600.7 with scroll 100 gives 470. The half width of 30 and the scroll are subtracted,
        // and the fraction is dropped.
        EXPECT_EQ(g_DrawCommands[0].destination.x, 600 - 30 - 100);
        EXPECT_EQ(g_DrawCommands[0].depth, kGimmickDepth);
    }
}

TEST_F(GimmicksTest, SpikedBallHurtsWithinItsRadiusAndHerReach) {
    cEnemyObjectBase& ball = *PlaceReady(36, 500, 500);
    // The radius is 27 and she is hurt within 27 + 6 = 33 px. At 33.5 she is missed; at 33 she is
    // hit.
    g_Player.settledX = 533.5f;
    g_Player.settledY = 500;
    ball.Collide();
    EXPECT_EQ(g_Player.hp, 5);
    g_Player.settledX = 533;
    ball.Collide();
    EXPECT_EQ(g_Player.hp, 4);
}

TEST_F(GimmicksTest, RollingBallBreaksAFullChipWithOneSound) {
    // Cells are 40 px, so column 10 spans 400..440 with its centre at (420, 420). The debris
    // counts below are measured there.
    AddChip(10, 10, 1);  // 400..440
    cEnemyObjectBase& ball = *PlaceReady(37, 380, 420, 0, 2, 0);
    ball.Update();
    ball.Collide();
    EXPECT_EQ(Plays(g_SeBrakeblock), 1);
    EXPECT_TRUE(ball.touching);
    EXPECT_EQ(EffectsAt(33, 420, 420), 20);
    EXPECT_EQ(EffectsAt(24, 420, 420), 40);
    EXPECT_EQ(EffectsAt(13, 420, 420), 60);
    // The broken chip stays in the list until compaction removes it.
    CompactMapObjects();
    EXPECT_TRUE(g_CharacterManager.tileHitObjects.empty());
}

TEST_F(GimmicksTest, RollingBallSlopeRules) {
    struct stCase {
        int id;
        float x, y;
        bool breaks;
    };
    // Each chip 400..480 square; the ball's box is its centre +/- 38.
    const stCase cases[] = {
        {188, 400, 440, true}, {188, 478, 370, false}, {228, 480, 440, true}, {228, 402, 370, false},
        {248, 400, 440, true}, {248, 478, 510, false}, {268, 480, 440, true}, {268, 402, 510, false},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " at " << c.x << ", " << c.y);
        // Each case empties the chip list, the objects and the effects, so the counts belong to
        // that case alone.
        g_CharacterManager.tileHitObjects.clear();
        g_CharacterManager.mapObjects.clear();
        ResetEffects();
        cMapHitObjectBase& chip = AddChip(10, 10, c.id);
        cEnemyObjectBase& ball = *PlaceReady(37, c.x, c.y);
        ball.Collide();
        EXPECT_EQ(chip.broken, c.breaks);
        // Dust at the ball for any slope it overlaps, and at the chip when it broke.
        EXPECT_EQ(EffectsAt(33, c.x, c.y), 20);
        EXPECT_EQ(EffectsAt(33, 440, 440), c.breaks ? 20 : 0);
    }
}

TEST_F(GimmicksTest, RollingBallThrowsDustForChipsOthersBrokeAndHurtsInModeTwo) {
    cMapHitObjectBase& far = AddChip(30, 30, 1);
    // A chip broken by something else still gets the full debris at its centre, (30 * 40 + 20) =
    // 1220, even though it is far from the ball.
    far.broken = true;  // by a bomb this frame
    cEnemyObjectBase& ball = *PlaceReady(37, 500, 500, 2);
    // Mode 2 hurts her. Radius 35 + 6 = 41 px is hit (taking 2 hp); 42 px is missed.
    g_Player.settledX = 541;
    g_Player.settledY = 500;
    ball.Collide();
    EXPECT_EQ(EffectsAt(33, 1220, 1220) + EffectsAt(24, 1220, 1220) + EffectsAt(13, 1220, 1220), 120);
    EXPECT_EQ(g_Player.hp, 3);
    Unhurt();
    g_Player.settledX = 542;
    ball.Collide();
    EXPECT_EQ(g_Player.hp, 5);
}

TEST_F(GimmicksTest, RollingBallDrawsFromTwentyLeftOfItsPositionAndSpins) {
    cEnemyObjectBase& ball = *PlaceReady(37, 500, 500, 0, 100, 0);
    ball.angle = 0xFFFF;
    ball.Draw();
    ASSERT_EQ(g_DrawCommands.size(), 1u);
    // The draw starts at x - 20 with a width of 80.
    EXPECT_EQ(g_DrawCommands[0].destination.x, 480.0f);
    EXPECT_EQ(g_DrawCommands[0].destination.w, 80.0f);
    // The angle grows by 50000 and wraps at 0x10000, so 0xFFFF becomes 49999. Setting param4 to 1
    // stops the spin.
    EXPECT_EQ(ball.angle, 0xFFFF + 50000 - 0x10000);
    ball.param4 = 1;
    ball.Draw();
    EXPECT_EQ(ball.angle, 0xFFFF + 50000 - 0x10000);
}

TEST_F(GimmicksTest, BombFuseBlinkAndBlastTimes) {
    // Frames after its first Update until the frame it blows up in.
    auto framesUntilBlast = [this](float delay) {
        cEnemyObjectBase* bomb = PlaceReady(166, 500, 500, 0, 0, delay);
        // Keeps the serial rather than the pointer, because the bomb is removed once it blows up.
        const int32_t bombSerial = bomb->serial;
        for (int frame = 1; frame < 1000; ++frame) {
            RunFrames(1);
            // Counts from 0, returning frames since the first update. It returns -1 if the bomb is
            // still alive after 999 frames.
            if (!Alive(bombSerial)) return frame - 1;
        }
        return -1;
    };
    // With no delay the fuse lasts 151 frames. A delay of 90 lengthens it by 91, to 242.
    EXPECT_EQ(framesUntilBlast(0), 151);
    EXPECT_EQ(ActiveEffects(56), 4);
    EXPECT_EQ(framesUntilBlast(90), 242);
}

TEST_F(GimmicksTest, BombBlastReach) {
    cEnemyObjectBase& bomb = *PlaceReady(166, 500, 500);
    cEnemyObjectBase& at90 = Add<cEnemyObjectBase>(590, 500);
    cEnemyObjectBase& at91 = Add<cEnemyObjectBase>(500, 591);
    cEnemyObjectBase& unmarked = Add<cEnemyObjectBase>(450, 500);
    unmarked.flagK = false;
    // Cell (11, 11) has its centre at (460, 460), about 56.6 px from the bomb, inside the 90 px
    // reach that the objects at 90 and 91 px mark out.
    cMapHitObjectBase& near = AddChip(11, 11, 1);  // centre 460, 460
    cMapHitObjectBase& sturdy = AddChip(12, 12, 1);
    sturdy.bombBreakable = false;
    cMapHitObjectBase& beyond = AddChip(14, 14, 1);  // centre 580, 580: 113 px
    g_Player.settledX = 570;
    g_Player.settledY = 500;
    // With state 2 and timer 2, this single Update is the blast.
    bomb.state = 2;
    bomb.timer = 2;
    bomb.Update();
    EXPECT_TRUE(bomb.finished);
    EXPECT_TRUE(at90.finished);
    EXPECT_FALSE(at91.finished);
    EXPECT_FALSE(unmarked.finished);
    EXPECT_TRUE(near.broken);
    EXPECT_FALSE(sturdy.broken);
    EXPECT_FALSE(beyond.broken);
    EXPECT_EQ(EffectsAt(16, 590, 500), 1);
    EXPECT_EQ(EffectsAt(16, 460, 460), 1);
    // She is 70 px away and loses 1 hp. The second bomb, one pixel further left, puts her at 71 px
    // and misses.
    EXPECT_EQ(g_Player.hp, 4);

    Unhurt();
    cEnemyObjectBase& second = *PlaceReady(166, 499, 500);
    second.state = 2;
    second.timer = 2;
    second.Update();
    EXPECT_EQ(g_Player.hp, 5);  // 71 px
}

TEST_F(GimmicksTest, BombBelowItsAbsoluteBoundsEndsAtOnce) {
    // The bomb ends on its first update at y 1056, but not at y 1055.
    cEnemyObjectBase& low = *PlaceReady(166, 500, 1056);
    cEnemyObjectBase& high = *PlaceReady(166, 500, 1055);
    low.Update();
    high.Update();
    EXPECT_TRUE(low.finished);
    EXPECT_FALSE(high.finished);
}

TEST_F(GimmicksTest, BombDrawsItsFuseThenBlinks) {
    cEnemyObjectBase& bomb = *PlaceReady(166, 500, 500);
    // The draw reads the previous position. Here the x keeps its fraction: 500.5 - 20 = 480.5.
    bomb.prevX = bomb.prevY = 500.5f;
    bomb.timer = 1;
    bomb.drawFrames = 7;
    bomb.Draw();
    ASSERT_EQ(g_DrawCommands.size(), 1u);
    // With timer 1 and drawFrames 7 the fuse frame is column 38. State 1 at drawFrames 5 shows
    // column 43.
    EXPECT_EQ(g_DrawCommands[0].source.x, (36 + 2) * 40.0f);
    EXPECT_EQ(g_DrawCommands[0].destination.x, 480.5f);
    EXPECT_EQ(g_DrawCommands[0].destination.y, 450.0f);
    bomb.state = 1;
    bomb.drawFrames = 5;
    bomb.Draw();
    EXPECT_EQ(g_DrawCommands[1].source.x, 43 * 40.0f);
    bomb.timer = 0;
    bomb.drawFrames = 4;
    // With timer 0 the blink counter is reset to 0 by the draw at drawFrames 4.
    bomb.Draw();
    EXPECT_EQ(bomb.drawFrames, 0);
    bomb.state = 2;
    // In state 2 nothing is drawn, so the command count stays at 3.
    bomb.Draw();
    EXPECT_EQ(g_DrawCommands.size(), 3u);
}

}  // namespace
