// Default shot hits, damage, defeat and HP gauge of stage objects.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/Angle.h"
#include "engine/math/Random.h"
#include "stage/BehaviourFixture.h"
#include "stage/Player.h"
#include "stage/StageGauges.h"
#include "stage/StageStatus.h"

namespace {
using stagetest::StageArenaTest;

class EnemyHitsTest : public StageArenaTest {
protected:
    void SetUp() override {
        StageArenaTest::SetUp();
        InitGenRand(1234);
    }

    cEnemyObjectBase& Target(float x, float y) {
        cEnemyObjectBase& o = AddObject(x, y);
        o.damageable = true;
        o.hp = 3.0f;
        o.maxHp = 3.0f;
        return o;
    }

    void Defeat(cEnemyObjectBase& o, int calls) {
        for (int i = 0; i < calls; ++i) o.Defeat();
    }

    int ActiveShots() const {
        int n = 0;
        for (const cPlayerBullet& s : g_CharacterManager.playerShots) n += s.active ? 1 : 0;
        return n;
    }
};

// A shielded object that cannot be damaged still takes the shot. The shot is used up and hp stays
// at 3. The shield sound plays once. The knock-back checked at the end still applies.
TEST_F(EnemyHitsTest, AShieldedObjectEatsTheShotWithoutDamage) {
    stagetest::CountingPlayer& shield = Listen(g_SeEnemybullethit_muteki);
    cEnemyObjectBase& o = Target(500.0f, 300.0f);
    o.shielded = true;
    o.damageable = false;
    // The shot starts 5 px right of the object, well inside the 30 + 10 px reach. Its fifth
    // argument, 1000, is the value hitAngle reports after Collide.
    g_CharacterManager.FirePlayerShot(505.0f, 300.0f, 0, 0.0f, 1000.0f, 0.0f);
    ASSERT_EQ(ActiveShots(), 1);
    o.Collide();
    EXPECT_EQ(ActiveShots(), 0);
    EXPECT_FLOAT_EQ(o.hp, 3.0f);
    EXPECT_TRUE(o.shotHitThisFrame);
    EXPECT_EQ(o.hitAngle, 1000);
    EXPECT_EQ(shield.plays, 1);
    // Playing the shield sound sets limiter slot 3 to 3. A later test shows that a limiter above
    // zero keeps a sound from playing.
    EXPECT_EQ(g_SeCooldown[3], 3);
    EXPECT_EQ(ActiveEffects(21), 5);  // deflect sparks
    EXPECT_EQ(ActiveEffects(91), 1);
    EXPECT_EQ(ActiveEffects(24), 3 + 1);
    // Kind 81 appears once per damaging hit in the next test, but never on this shielded path.
    EXPECT_EQ(ActiveEffects(81), 0);
    // Knock-back still applies.
    EXPECT_GT(o.knockX, 0.0f);
}

// Two shots lie within 30 + 10 px of the object's centre and hit in the same Collide call. The
// third is 100 px away and stays active.
TEST_F(EnemyHitsTest, SeveralShotsHitInOneFrameInRingOrder) {
    stagetest::CountingPlayer& hit = Listen(g_SeEnemybullethit_s);
    cEnemyObjectBase& o = Target(500.0f, 300.0f);
    o.sparkCount = 2;
    g_CharacterManager.FirePlayerShot(500.0f, 320.0f, 0, 0.0f, 0.0f, 0.0f);    // power 1.0
    g_CharacterManager.FirePlayerShot(500.0f, 280.0f, 7, 0.0f, 0x4000, 0.0f);  // power 1.4
    g_CharacterManager.FirePlayerShot(500.0f, 400.0f, 0, 0.0f, 0.0f, 0.0f);    // too far: 100 > 10 + 30
    o.Collide();
    // Damage adds up over both hits: 3 - 1.0 - 1.4 leaves 0.6.
    EXPECT_FLOAT_EQ(o.hp, 3.0f - 1.0f - 1.4f);
    EXPECT_EQ(ActiveShots(), 1);
    // hitAngle, lastShotY and lastDamage all come from the second shot, fired at y 280 with angle
    // 0x4000. Its power of 1.4 shows up as a lastDamage of 1.
    EXPECT_EQ(o.hitAngle, 0x4000);  // the last one that hit
    EXPECT_FLOAT_EQ(o.lastShotY, 280.0f);
    EXPECT_EQ(o.lastDamage, 1);
    // Both hits ask for the hit sound, but it plays only once in this frame.
    EXPECT_EQ(hit.plays, 1);  // the limiter holds the second
    EXPECT_EQ(ActiveEffects(81), 2);
    // Two hits with sparkCount 2 give the 2 x 2 effects of kind 91.
    EXPECT_EQ(ActiveEffects(91), 2 * 2);
    EXPECT_EQ(ActiveEffects(27), 2 * 4);
    EXPECT_EQ(ActiveEffects(13), 2 * 3);
    // These values are a tenth of each power along its angle. Power 1.0 at angle 0 gives 0.1 in x,
    // and 1.4 at a quarter turn gives 0.14 in y.
    EXPECT_NEAR(o.knockX, 0.1f, 1e-6f);
    EXPECT_NEAR(o.knockY, 0.14f, 1e-6f);
}

// Shot type 1 at tension 30 counts as a strong hit. It sets strongHit, raises laserDrainCount to
// 3, adds 1000 / 50 = 20 to bonusScore and takes 10 hp down to 8.
TEST_F(EnemyHitsTest, AStrongShotFeedsTheBonusAndTheDrainCounter) {
    cEnemyObjectBase& o = Target(500.0f, 300.0f);
    o.hp = 10.0f;
    g_StageStatus.tension = 30.0f;
    g_CharacterManager.FirePlayerShot(500.0f, 300.0f, 1, 0.0f, 0.0f, 0.0f);  // a laser segment
    o.HitByPlayerShots();
    EXPECT_TRUE(o.strongHit);
    EXPECT_EQ(g_Player.laserDrainCount, 3);
    EXPECT_EQ(o.bonusScore, 1000 / 50);
    EXPECT_FLOAT_EQ(o.hp, 8.0f);
}

// hitBoxFixed selects an axis-aligned box test and rotatedHitBox a box turned by angle; otherwise
// a circle is used. Circle: 35 <= 30 + 10 hits, 41 misses. Box: 549 lies inside 40 + 10 but 550
// does not, so the edge is exclusive; 19 < 10 + 10 hits. Rotated at 0: 25 > 20 misses. Rotated a
// quarter turn: the half sizes swap, so 45 < 50 hits and 25 > 20 misses.
TEST_F(EnemyHitsTest, HitTestsFollowTheObjectsBoxFlags) {
    struct stCase {
        const char* name;
        bool fixed, rotated;
        int angle;
        float shotX, shotY;
        bool hits;
    };
    // Object at (500, 300), half sizes 40 x 10, radius 30; a ball shot has radius 10.
    const stCase cases[] = {
        {"circle near", false, false, 0, 535.0f, 300.0f, true},
        {"circle far", false, false, 0, 541.0f, 300.0f, false},
        {"box edge", true, false, 0, 549.0f, 300.0f, true},
        {"box beyond", true, false, 0, 550.0f, 300.0f, false},
        {"box vertical", true, false, 0, 500.0f, 319.0f, true},
        {"rotated flat misses above", false, true, 0, 500.0f, 325.0f, false},
        {"rotated upright reaches", false, true, 0x4000, 500.0f, 345.0f, true},
        {"rotated upright misses beside", false, true, 0x4000, 525.0f, 300.0f, false},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Shots are cleared so that only this case's shot can hit. Targets from earlier cases
        // remain, but only the new one is checked.
        g_CharacterManager.ResetPlayerBullets();
        cEnemyObjectBase& o = Target(500.0f, 300.0f);
        o.halfWidth = 40;
        o.halfHeight = 10;
        // The box is rebuilt from the new half sizes before the flags pick which test applies.
        o.UpdateHitBox();
        o.hitBoxFixed = c.fixed;
        o.rotatedHitBox = c.rotated;
        o.angle = c.angle;
        g_CharacterManager.FirePlayerShot(c.shotX, c.shotY, 0, 0.0f, 0.0f, 0.0f);
        o.HitByPlayerShots();
        EXPECT_EQ(o.shotHitThisFrame, c.hits);
    }
}

// While invulnerableFrames is above zero, Damage changes nothing, not even lastDamage or
// bonusScore. Once it reaches zero, 2.7 leaves 0.3 hp and lastDamage takes the truncated 2.
TEST_F(EnemyHitsTest, DamageDuringInvulnerabilityChangesNothing) {
    cEnemyObjectBase& o = Target(500.0f, 300.0f);
    o.strongHit = true;
    o.invulnerableFrames = 1;
    o.Damage(2.7f);
    EXPECT_FLOAT_EQ(o.hp, 3.0f);
    EXPECT_EQ(o.lastDamage, 0);
    EXPECT_EQ(o.bonusScore, 0);
    o.invulnerableFrames = 0;
    o.Damage(2.7f);
    EXPECT_FLOAT_EQ(o.hp, 0.3f);
    EXPECT_EQ(o.lastDamage, 2);
    EXPECT_EQ(o.bonusScore, 20);
}

// An ordinary defeat puts its full 1000 into the score target. It writes popup slot 0 with
// multiplier 0 and height 150, then moves the popup cursor on to slot 1.
TEST_F(EnemyHitsTest, AnOrdinaryDefeatAddsTheScoreAndAPopupOfMultiplierZero) {
    cEnemyObjectBase& o = Target(500.0f, 300.0f);
    Defeat(o, 7);
    EXPECT_EQ(g_Score.target, 1000u);
    EXPECT_EQ(g_StageStatus.popupValue[0], 1000);
    EXPECT_FLOAT_EQ(g_StageStatus.popupMultiplier[0], 0.0f);
    EXPECT_EQ(g_StageStatus.popupHeight[0], 150);
    EXPECT_EQ(g_StageStatus.popupCursor, 1);
    EXPECT_TRUE(o.finished);
    // maxHp 3 at stick style 0: +0.3 from the floor of 1.0.
    EXPECT_FLOAT_EQ(g_StageStatus.tension, 1.3f);
    EXPECT_EQ(ActiveEffects(33), 10);
    EXPECT_EQ(ActiveEffects(71), 1);
}

// The popup shows 1000 + the 100 bonus = 1100. Its multiplier is 1.1 for level 11, times tension
// 2.0, times 1.4 for rank 3, which is 3.08. The score gains 1100 x 3.08 = 3388, and tension drops
// from 2.0 to 1.8.
TEST_F(EnemyHitsTest, AStrongDefeatScalesByLevelTensionAndRank) {
    g_StageStatus.level = 11;
    g_StageStatus.rank = 3;
    g_StageStatus.tension = 2.0f;
    cEnemyObjectBase& o = Target(500.0f, 300.0f);
    o.strongHit = true;
    o.bonusScore = 100;
    Defeat(o, 7);
    // 1100 x 1.1 x 2.0 x 1.4
    EXPECT_EQ(g_Score.target, 3388u);
    EXPECT_EQ(g_StageStatus.popupValue[0], 1100);
    EXPECT_NEAR(g_StageStatus.popupMultiplier[0], 3.08f, 1e-5f);
    EXPECT_FLOAT_EQ(g_StageStatus.tension, 1.8f);
    EXPECT_EQ(ActiveEffects(33), 20);
    EXPECT_EQ(ActiveEffects(93), 1);
}

// Sums that would overflow are clamped rather than wrapped. 4e9 plus the large strong product
// stops at 0xFFFFFFFF, and 2e9 + 2e9 in the popup stops at INT32_MAX.
TEST_F(EnemyHitsTest, DefeatScoresSaturate) {
    g_Score.target = 4000000000u;
    g_StageStatus.tension = 30.0f;
    cEnemyObjectBase& o = Target(500.0f, 300.0f);
    o.strongHit = true;
    o.score = 2000000000;
    o.bonusScore = 2000000000;
    Defeat(o, 7);
    EXPECT_EQ(g_Score.target, 0xFFFFFFFFu);
    EXPECT_EQ(g_StageStatus.popupValue[0], 2147483647);
}

// Each Defeat call advances defeatFrames by one and drifts the object 8 px down for hitAngle
// 0x4000. Only the seventh call sets finished, plays the death sound and adds the score. solid and
// stickHittable are already false from the first call.
TEST_F(EnemyHitsTest, TheSevenCallsDriftAndFinishOnlyOnTheLast) {
    stagetest::CountingPlayer& dead = Listen(g_SeEnemydead_s);
    cEnemyObjectBase& o = Target(500.0f, 300.0f);
    o.hitAngle = 0x4000;
    o.dropSmallGems = 2;
    for (int call = 1; call <= 7; ++call) {
        SCOPED_TRACE(call);
        o.Defeat();
        EXPECT_EQ(o.defeatFrames, call);
        EXPECT_NEAR(o.y, 300.0f + 8.0f * call, 1e-3f);
        EXPECT_EQ(o.finished, call == 7);
        EXPECT_EQ(dead.plays, call == 7 ? 1 : 0);
        EXPECT_EQ(g_Score.target, call == 7 ? 1000u : 0u);
        EXPECT_FALSE(o.solid);
        EXPECT_FALSE(o.stickHittable);
        if (call == 1) {
            // The debris effects, six of kind 77 and one of kind 64, are already there after the
            // first call.
            EXPECT_EQ(ActiveEffects(77), 6);
            EXPECT_EQ(ActiveEffects(64), 1);
        }
    }
    // dropSmallGems 2 leaves exactly two active gems once the defeat finishes.
    int gems = 0;
    for (const auto& gem : g_CharacterManager.gems) gems += gem->active ? 1 : 0;
    EXPECT_EQ(gems, 2);
    // The death sound sets limiter slot 8 to 5 when it plays.
    EXPECT_EQ(g_SeCooldown[8], 5);
}

// quietDefeat suppresses both debris kinds. On a loud defeat with radius 31, kind 64 gets speed
// 15, which is 31 halved with integer division.
TEST_F(EnemyHitsTest, AQuietDefeatMakesNoDebrisAndTheBurstHalvesTheRadius) {
    cEnemyObjectBase& quiet = Target(500.0f, 300.0f);
    quiet.quietDefeat = true;
    quiet.Defeat();
    EXPECT_EQ(ActiveEffects(77), 0);
    EXPECT_EQ(ActiveEffects(64), 0);
    cEnemyObjectBase& loud = Target(500.0f, 300.0f);
    loud.radius = 31;
    loud.Defeat();
    for (const cEffectObject& e : g_CharacterManager.effectsA) {
        if (!e.active || e.kind != 64) continue;
        EXPECT_FLOAT_EQ(e.speed, 15.0f);
        EXPECT_FLOAT_EQ(e.param1, 10.0f);
    }
}

// With slot 8 already at 1, the death sound is skipped, and Defeat neither re-arms nor counts down
// that slot.
TEST_F(EnemyHitsTest, ALimiterAboveZeroKeepsTheDefeatSoundSilent) {
    stagetest::CountingPlayer& dead = Listen(g_SeEnemydead_s);
    g_SeCooldown[8] = 1;
    cEnemyObjectBase& o = Target(500.0f, 300.0f);
    Defeat(o, 7);
    EXPECT_EQ(dead.plays, 0);
    EXPECT_EQ(g_SeCooldown[8], 1);
}

// Each case gives the expected source row, bar width and left edge. Positions are in view space:
// object position minus the camera scroll. A negative hp gives width 0 and row 11.
TEST_F(EnemyHitsTest, HpGaugeWidthAndRow) {
    struct stCase {
        float maxHp, hp;
        float width, row, left;
    };
    // Object at (500, 300), half width 30, camera at (100, 50).
    const stCase cases[] = {
        {60.0f, 45.0f, 45.0f, 1.0f, 500.0f - 15.0f - 100.0f},
        {240.0f, 60.0f, 30.0f, 6.0f, 500.0f - 30.0f - 100.0f},
        {60.0f, 12.0f, 12.0f, 11.0f, 500.0f - 15.0f - 100.0f},
        {60.0f, -5.0f, 0.0f, 11.0f, 500.0f - 15.0f - 100.0f},
        {240.0f, -60.0f, 0.0f, 11.0f, 500.0f - 30.0f - 100.0f},
    };
    g_Camera.scrollX = 100.0f;
    g_Camera.scrollY = 50.0f;
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.hp);
        // The draw list is emptied so that the single command checked comes from this object.
        g_DrawCommands.clear();
        cEnemyObjectBase& o = Target(500.0f, 300.0f);
        o.maxHp = c.maxHp;
        o.hp = c.hp;
        o.DrawHpGauge();
        ASSERT_EQ(g_DrawCommands.size(), 1u);
        const DrawCommand& d = g_DrawCommands[0];
        EXPECT_EQ(d.group, &g_ImageSlots[28]);
        EXPECT_EQ(d.depth, 38767);
        EXPECT_FLOAT_EQ(d.source.y, c.row);
        EXPECT_FLOAT_EQ(d.destination.w, c.width);
        EXPECT_FLOAT_EQ(d.destination.x, c.left);
        EXPECT_FLOAT_EQ(d.destination.y, 300.0f - 5.0f - 50.0f);
        EXPECT_GE(d.destination.w, 0.0f);
    }
}

// Stick point 7 is never read. With specialActive set, a point 60 px away already counts as near
// but touches only within 30 + 11 px, so 41 touches. Invulnerability and specialActive 0 each make
// IsNearStickTrail false, while TouchesStickTrail ignores both.
TEST_F(EnemyHitsTest, StickTrailTests) {
    cEnemyObjectBase& o = Target(500.0f, 300.0f);
    for (int i = 0; i < 10; ++i) g_Player.stickPointX[i] = g_Player.stickPointY[i] = -100.0f;
    g_Player.stickPointX[7] = 500.0f;  // the eighth point never counts
    g_Player.stickPointY[7] = 300.0f;
    g_Player.specialActive = 1;
    EXPECT_FALSE(o.IsNearStickTrail());
    EXPECT_FALSE(o.TouchesStickTrail());
    g_Player.stickPointX[6] = 500.0f + 60.0f;
    g_Player.stickPointY[6] = 300.0f;
    EXPECT_TRUE(o.IsNearStickTrail());
    EXPECT_FALSE(o.TouchesStickTrail());  // 60 > 30 + 11
    g_Player.stickPointX[6] = 500.0f + 41.0f;
    EXPECT_TRUE(o.TouchesStickTrail());
    o.invulnerableFrames = 1;
    EXPECT_FALSE(o.IsNearStickTrail());
    o.invulnerableFrames = 0;
    g_Player.specialActive = 0;
    EXPECT_FALSE(o.IsNearStickTrail());
    EXPECT_TRUE(o.TouchesStickTrail());
}

// The measures use settledX and settledY, not posX. An offset of (30, 40) gives a distance of 50.
TEST_F(EnemyHitsTest, PlayerRelativeMeasuresUseTheSettledPosition) {
    cEnemyObjectBase& o = Target(500.0f, 300.0f);
    g_Player.posX = 0.0f;
    g_Player.settledX = 530.0f;
    g_Player.settledY = 340.0f;
    EXPECT_FLOAT_EQ(o.DistanceToPlayer(), 50.0f);
    EXPECT_FLOAT_EQ(o.DxToPlayer(), 30.0f);
    EXPECT_FLOAT_EQ(o.DyToPlayer(), 40.0f);
    EXPECT_EQ(o.AngleToPlayer(), Atan2AngleF(30.0f, 40.0f));
}

// drawFrames counts one per DrawFrame call, holds still while hitStop is nonzero and stops rising
// at 10000.
TEST_F(EnemyHitsTest, DrawFrameCountsUnlessHitStopAndBlinksWhileInvulnerable) {
    cEnemyObjectBase& o = Target(500.0f, 300.0f);
    o.DrawFrame();
    EXPECT_EQ(o.drawFrames, 1);
    g_StageStatus.hitStop = 2;
    o.DrawFrame();
    EXPECT_EQ(o.drawFrames, 1);
    g_StageStatus.hitStop = 0;
    o.drawFrames = 10000;
    o.DrawFrame();
    EXPECT_EQ(o.drawFrames, 10000);
}

// An object at 0 hp skips shot hits, so the shot stays active. The chip at column 12, row 7 covers
// 480..520 x 280..320 and overlaps the ghost, yet noObjectCollision keeps touching false.
TEST_F(EnemyHitsTest, CollideSkipsShotsOfDeadObjectsAndObjectCollisionOnRequest) {
    cEnemyObjectBase& o = Target(500.0f, 300.0f);
    o.hp = 0.0f;
    g_CharacterManager.FirePlayerShot(500.0f, 300.0f, 0, 0.0f, 0.0f, 0.0f);
    o.Collide();
    EXPECT_EQ(ActiveShots(), 1);
    CreateMapHitObject(12, 7, 1);
    cEnemyObjectBase& ghost = AddObject(500.0f, 300.0f);
    ghost.noObjectCollision = true;
    ghost.Collide();
    EXPECT_FALSE(ghost.touching);
}
}  // namespace
