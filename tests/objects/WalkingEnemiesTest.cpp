// The walking and flying enemies on the stage-object fixture: what each kind makes, and each
// class's movement, shots and hits through the stage's own frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/Angle.h"
#include "engine/sound/SoundHandles.h"
#include "objects/WalkingEnemies.h"
#include "stage/EnemyBullet.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/StageObjectFixture.h"

namespace {

using WalkingEnemiesTest = StageObjectFixture;

using kindtable::Is;

struct stKindCase {
    kindtable::stMade made;
    kindtable::stReward reward;
    int shakeFrames, shakeAmplitude;
    bool reverseAtWalls, turnAtWalls, knockByShots;
};

TEST_F(WalkingEnemiesTest, EachKindMakesItsClassWithItsValues) {
    const stKindCase cases[] = {
        {{42, Is<NormalEnemy>, 42, 26, 30, 30, 1, 1, 1}, {1000, 1, 0, 0}, 0, 0, true, false, true},
        {{44, Is<NormalEnemy>, 42, 26, 30, 30, 1, 1, 0}, {1000, 1, 0, 0}, 0, 0, true, false, true},
        {{420, Is<NormalEnemy_Small>, 420, 30, 30, 30, 1, 1, 0}, {300, 0, 0, 0}, 0, 0, true, false, true},
        {{43, Is<TargetplayerMoveEnemy>, 43, 20, 40, 10, 1, 1, 1}, {1200, 1, 0, 0}, 0, 0, true, false, true},
        {{59, Is<MoonShieldEnemy>, 59, 15, 20, 20, 10, 10, 12}, {4000, 0, 2, 0}, 0, 0, true, false, true},
        {{62, Is<NormalEnemy_Middle>, 62, 75, 75, 75, 70, 70, 6}, {6000, 5, 0, 1}, 6, 6, true, false, true},
        {{63, Is<NormalEnemy_Middle>, 62, 75, 75, 75, 70, 70, 6}, {6000, 5, 0, 1}, 6, 6, true, false, true},
        {{64, Is<NormalEnemy_Middle>, 62, 75, 75, 75, 70, 70, 6}, {6000, 5, 0, 1}, 6, 6, true, false, true},
        {{29, Is<Enemy_Sheep>, 62, 30, 25, 25, 30, 30, 12}, {4000, 3, 0, 1}, 3, 3, true, false, true},
        {{31, Is<Slime>, 31, 20, 25, 25, 5, 5, 4}, {1500, 2, 0, 0}, 0, 0, true, false, true},
        {{145, Is<Patainu>, 36, 18, 30, 30, 3, 3, 0}, {1000, 0, 0, 0}, 0, 0, false, false, true},
        {{51, Is<StagePanel>, 42, 20, 20, 20, 10, 10, 2}, {300, 1, 0, 0}, 0, 0, false, true, false},
        {{52, Is<StagePanel>, 42, 20, 20, 20, 10, 10, 2}, {300, 1, 0, 0}, 0, 0, false, true, false},
        {{53, Is<StagePanel>, 42, 20, 20, 20, 10, 10, 2}, {300, 1, 0, 0}, 0, 0, false, true, false},
    };
    ExpectKindTable(cases, 500, 400, 0, [](const stKindCase& c, const cEnemyObjectBase& o) {
        EXPECT_EQ(o.factoryKind, c.made.kind);
        kindtable::ExpectReward(o, c.reward);
        EXPECT_EQ(o.dropLargeGems + o.dropLifeUps + o.dropTensionUps + o.dropOneUps, 0);
        EXPECT_EQ(o.shakeFrames, c.shakeFrames);
        EXPECT_EQ(o.shakeAmplitude, c.shakeAmplitude);
        EXPECT_TRUE(o.stickHittable);
        EXPECT_TRUE(o.damageable);
        EXPECT_FALSE(o.solid);
        EXPECT_FALSE(o.shielded);
        EXPECT_EQ(o.reverseAtWalls, c.reverseAtWalls);
        EXPECT_EQ(o.turnAtWalls, c.turnAtWalls);
        EXPECT_EQ(o.knockByShots, c.knockByShots);
        EXPECT_TRUE(o.flagJ);
        EXPECT_EQ(o.age, 0);
    });
    const int subKindOne[] = {43, 59, 31};
    for (int kind : subKindOne) EXPECT_EQ(Place(kind, 500, 400)->subKind, 1) << kind;
    EXPECT_EQ(dynamic_cast<Enemy_Sheep*>(Place(29, 500, 400))->shotsFired, 0);

    // A kind outside the kind table makes nothing, but still shows the appear effects.
    const int before = ActiveEffects(85);
    EXPECT_EQ(Place(39, 500, 400), nullptr);
    EXPECT_EQ(ActiveEffects(85), before + 1);
}

// Variant 1 grows stronger on its first Update; inside the box it keeps its heading, outside
// it re-aims at `timer` 61 and then every 61 frames.
TEST_F(WalkingEnemiesTest, NormalEnemyVariantOneUpgradesOnceAndReaimsOutsideTheBox) {
    auto* inside = dynamic_cast<NormalEnemy*>(PlaceReady(42, 500, 400, 1, 0.1f, 0.0f));
    ASSERT_NE(inside, nullptr);
    RunFrames(1);
    EXPECT_EQ(inside->hp, 5.0f);
    EXPECT_EQ(inside->maxHp, 5.0f);
    EXPECT_EQ(inside->dropSmallGems, 3);
    EXPECT_EQ(inside->score, 3000);
    EXPECT_EQ(inside->state, 1);
    inside->hp = 4.0f;  // the upgrade is not repeated
    RunFrames(599);
    EXPECT_EQ(inside->hp, 4.0f);
    EXPECT_EQ(inside->heading, 0.0f);
    EXPECT_EQ(inside->timer, 600);

    // Beyond the right edge of the box, still (speed 0), she down and to the left.
    auto* outside = PlaceReady(42, 1850, 400, 1, 0.0f, 0.0f);
    outside->alwaysActive = true;
    int reaims = 0, lastReaim = 0;
    for (int frame = 1; frame <= 200; ++frame) {
        const int timerBefore = outside->timer;
        RunFrames(1);
        if (outside->timer == 0) {
            ++reaims;
            EXPECT_EQ(timerBefore + 1, 61) << frame;
            if (lastReaim != 0) {
                EXPECT_EQ(frame - lastReaim, 61);
            }
            lastReaim = frame;
        }
    }
    EXPECT_EQ(reaims, 3);
    // Aimed at her (her own step moves her a few pixels from her place within the frame).
    EXPECT_NEAR(outside->heading, Atan2AngleF(kParkX - 1850.0f, kParkY - 400.0f), 200.0f);
}

TEST_F(WalkingEnemiesTest, NormalEnemyMovesAlongItsHeadingAndHomingFormMovesTwice) {
    auto* plain = PlaceReady(42, 500, 400, 0, 2.0f, 0x4000);
    auto* homing = PlaceReady(42, 500, 200, 10, 3.0f, 0.0f);
    ParkHeroine(950, 200);  // straight to the right of the homing form
    const float hx = homing->x;
    RunFrames(20);
    EXPECT_FLOAT_EQ(plain->x, 500.0f);
    EXPECT_FLOAT_EQ(plain->y, 440.0f);
    // Once its angle has turned to her it covers about twice its speed a frame.
    const float perFrame = (homing->x - hx) / 20.0f;
    EXPECT_GT(perFrame, 5.0f);
    EXPECT_LE(perFrame, 6.0f);
}

TEST_F(WalkingEnemiesTest, NormalEnemyVariantTwoFalls) {
    auto* o = PlaceReady(42, 500, 400, 2, 1.0f, 0.0f);
    RunFrames(3);
    EXPECT_FLOAT_EQ(o->x, 503.0f);
    EXPECT_NEAR(o->vy, 0.6f, 1e-6f);
    EXPECT_NEAR(o->y, 400.0f + 0.2f + 0.4f + 0.6f, 1e-4f);
}

TEST_F(WalkingEnemiesTest, TargetplayerMoveEnemyWaitsAimsOnceThenFliesStraight) {
    ParkHeroine(1000, 400);
    auto* o = PlaceReady(43, 500, 400, 30, 4.0f, 0x4000);
    for (int frame = 1; frame < 30; ++frame) {
        RunFrames(1);
        ASSERT_FLOAT_EQ(o->x, 500.0f) << frame;
        ASSERT_EQ(o->direction, 0.0f) << frame;
    }
    RunFrames(1);  // timer 30: aims without moving
    EXPECT_EQ(o->timer, 30);
    EXPECT_EQ(o->direction, 1.0f);
    EXPECT_EQ(o->heading, 0.0f);
    EXPECT_FLOAT_EQ(o->x, 500.0f);
    ParkHeroine(500, 1000);  // she moves away: it never aims again
    RunFrames(10);
    EXPECT_FLOAT_EQ(o->x, 540.0f);
    EXPECT_FLOAT_EQ(o->y, 400.0f);

    // Placed launched: flies along its placed heading from the first Update.
    auto* launched = PlaceReady(43, 300, 300, 0, 2.0f, 0x4000, 1.0f);
    RunFrames(5);
    EXPECT_FLOAT_EQ(launched->x, 300.0f);
    EXPECT_FLOAT_EQ(launched->y, 310.0f);
    EXPECT_EQ(launched->heading, static_cast<float>(0x4000));
}

TEST_F(WalkingEnemiesTest, SmallEnemyTouchingAChipIsGoneWithoutDefeat) {
    CreateMapHitObject(12, 11, 1);  // x 480 .. 520, y 440 .. 480
    auto* o = PlaceReady(420, 500, 400, 0, 1.0f, 0x4000);
    const int32_t oSerial = o->serial;
    int frames = 0;
    while (Alive(oSerial) && !o->touching && frames < 100) {
        RunFrames(1);
        ++frames;
    }
    ASSERT_TRUE(Alive(oSerial));
    ASSERT_TRUE(o->touching);
    const uint32_t score = TargetScore();
    RunFrames(1);
    EXPECT_FALSE(Alive(oSerial));
    EXPECT_EQ(TargetScore(), score);
    EXPECT_EQ(ActiveGems(), 0);
    EXPECT_EQ(Plays(g_SeEnemydead_s), 0);
}

TEST_F(WalkingEnemiesTest, SmallEnemyFallSpeedStopsAtTwiceItsSpeed) {
    auto* o = PlaceReady(420, 500, 100, 0, 0.5f, 0.0f);
    auto* big = PlaceReady(420, 700, 100, 10, 0.5f, 0.0f);
    RunFrames(30);
    EXPECT_FLOAT_EQ(o->vy, 1.0f);
    EXPECT_NEAR(big->vy, 1.0f, 1e-5f);  // 0.04 a frame reaches the cap after 25 frames
}

TEST_F(WalkingEnemiesTest, MiddleEnemyVariantOneWaitsForItsHeadingValueThenAims) {
    ParkHeroine(1000, 400);
    auto* o = PlaceReady(62, 500, 400, 1, 2.0f, 20.0f);
    RunFrames(19);
    EXPECT_FLOAT_EQ(o->x, 500.0f);
    EXPECT_EQ(o->direction, 0.0f);
    RunFrames(1);
    EXPECT_EQ(o->direction, 1.0f);
    EXPECT_EQ(o->heading, 0.0f);
    EXPECT_FLOAT_EQ(o->x, 502.0f);
    // Heading 0 is below every later timer, so it aims again every frame.
    ParkHeroine(500, 1000);
    RunFrames(1);
    EXPECT_NEAR(o->heading, static_cast<float>(0x4000), 100.0f);

    auto* still = PlaceReady(63, 300, 300, 5, 2.0f, 0.0f);
    RunFrames(5);
    EXPECT_FLOAT_EQ(still->x, 300.0f);
    EXPECT_FLOAT_EQ(still->y, 300.0f);
}

std::vector<EnemyBullet*> ActiveBullets() {
    std::vector<EnemyBullet*> found;
    for (auto& b : g_CharacterManager.enemyBullets)
        if (b->active) found.push_back(b.get());
    return found;
}

TEST_F(WalkingEnemiesTest, SheepVariantTwoFiresFiveAimedBulletsAtItsPeriod) {
    ParkHeroine(500, 700);  // straight below
    auto* sheep = dynamic_cast<Enemy_Sheep*>(PlaceReady(29, 500, 400, 2));
    ASSERT_NE(sheep, nullptr);
    std::vector<int> firedAt;
    for (int frame = 1; frame <= 1400; ++frame) {
        const int before = sheep->shotsFired;
        g_Player.invincibleTimer = 10;  // the aimed bullets would end her life and the stage
        RunFrames(1);
        if (sheep->shotsFired != before) {
            firedAt.push_back(sheep->timer);
            std::vector<EnemyBullet*> bullets = ActiveBullets();
            ASSERT_FALSE(bullets.empty());
            const EnemyBullet* b = bullets.back();
            EXPECT_EQ(b->state, 1);  // the pattern
            EXPECT_EQ(b->subKind, 34);
            // Fired from 2 above its centre, then moved once by the bullet pass of the same frame.
            EXPECT_EQ(b->prevX, 500.0f);
            EXPECT_EQ(b->prevY, 398.0f + 4.0f);
            EXPECT_EQ(b->speed, 4.0f);
            EXPECT_EQ(b->angle, 0x4000);
        }
    }
    EXPECT_EQ(firedAt, (std::vector<int>{230, 460, 690, 920, 1150}));
    EXPECT_EQ(sheep->shotsFired, 5);
}

TEST_F(WalkingEnemiesTest, SheepVariantOneAnswersAHitInTheNextFrame) {
    auto* sheep = PlaceReady(29, 500, 400, 1);
    RunFrames(2);
    EXPECT_EQ(ActiveEnemyBullets(), 0);
    FireShot(500, 400);
    RunFrames(1);
    EXPECT_TRUE(sheep->shotHitThisFrame);
    EXPECT_EQ(ActiveEnemyBullets(), 0);
    RunFrames(1);
    std::vector<EnemyBullet*> bullets = ActiveBullets();
    ASSERT_EQ(bullets.size(), 1u);
    EXPECT_EQ(bullets[0]->state, 7);
    EXPECT_EQ(bullets[0]->subKind, 35);
    // Speed 2, already raised by its change rate in the bullet pass of the same frame.
    EXPECT_FLOAT_EQ(bullets[0]->speed, 2.02f);
    EXPECT_FLOAT_EQ(bullets[0]->fparam0, 0.02f);
    RunFrames(3);  // one bullet per hit
    EXPECT_EQ(ActiveEnemyBullets(), 1);
}

TEST_F(WalkingEnemiesTest, SheepWobblesOnItsCircle) {
    // Radius 10 (p4), step a quarter turn a frame (p5), start angle 0 (p7).
    auto* sheep = PlaceReady(29, 500, 400, 0, 0.0f, 0.0f, 0.0f, 10.0f, 16384.0f);
    RunFrames(1);
    EXPECT_NEAR(sheep->x, 510.0f, 1e-3f);
    EXPECT_NEAR(sheep->y, 400.0f, 1e-3f);
    EXPECT_EQ(sheep->param1, 16384);
    RunFrames(3);  // back round the circle
    EXPECT_NEAR(sheep->x, 500.0f, 1e-3f);
    EXPECT_NEAR(sheep->y, 400.0f, 1e-3f);
    EXPECT_EQ(sheep->param1, 0);
}

TEST_F(WalkingEnemiesTest, SlimeCreepsTowardHer) {
    ParkHeroine(1000, 400);
    auto* slime = PlaceReady(31, 500, 400, 0, 1.0f, 0x4000);
    RunFrames(1);
    EXPECT_EQ(slime->angle, 0x4000 - 200);
    RunFrames(200);
    EXPECT_GT(slime->x, 500.0f + 150.0f);
    EXPECT_NEAR(slime->y, 400.0f, 40.0f);
}

TEST_F(WalkingEnemiesTest, MoonShieldStopsShotsAtTheFrontAndIsHurtFromBehind) {
    struct Case {
        float shotX, shotY;
        bool stopped;
        float hp;
    };
    const Case cases[] = {
        {560, 400, true, 10.0f},   // the shield only
        {430, 400, true, 9.0f},    // the back
        {470, 400, true, 9.0f},    // both circles: stopped and hurt once
        {500, 470, false, 10.0f},  // neither
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shotX) + ", " + std::to_string(c.shotY));
        g_CharacterManager.ResetPlayerBullets();
        auto* shield = PlaceReady(59, 500, 400, 0, 0.0f, 0.0f);
        RunFrames(1);
        FireShot(c.shotX, c.shotY);
        cPlayerBullet* shot = nullptr;
        for (cPlayerBullet& s : g_CharacterManager.playerShots)
            if (s.active) shot = &s;
        ASSERT_NE(shot, nullptr);
        shield->Collide();
        EXPECT_EQ(shot->active == 0, c.stopped);
        EXPECT_EQ(shield->hp, c.hp);
        EXPECT_FALSE(shield->strongHit);
        shield->finished = true;
        RunFrames(1);
    }

    g_CharacterManager.ResetPlayerBullets();
    auto* shield = PlaceReady(59, 500, 400, 0, 0.0f, 0.0f);
    RunFrames(1);
    FireShot(440, 400);
    for (cPlayerBullet& s : g_CharacterManager.playerShots)
        if (s.active) s.strong = 1;
    shield->Collide();
    EXPECT_TRUE(shield->strongHit);
    EXPECT_EQ(shield->bonusScore, 80);
}

// Inside the collision pass the bearer takes its shots from the pass index: every shot is
// stopped, hurts and counts as strong exactly as when it walks the whole ring, for shots on the
// circles' edges, beyond them, and hits enough to defeat it halfway through the ring.
TEST_F(WalkingEnemiesTest, MoonShieldInThePassMeetsTheShotsTheWalkOverTheRingMeets) {
    struct stOutcome {
        std::vector<int> active;
        float hp;
        bool strongHit;
        size_t objects;
    };
    auto run = [&](bool inPass, float heading) {
        g_CharacterManager.ResetPlayerBullets();
        auto* shield = PlaceReady(59, 500, 400, 0, 0.0f, heading);
        shield->hp = 6.0f;
        auto& shots = g_CharacterManager.playerShots;
        uint32_t seed = 11;
        for (size_t i = 0; i < shots.size(); ++i) {
            cPlayerBullet& s = shots[i];
            seed = seed * 1103515245u + 12345u;
            s.active = 1;
            s.radius = 4 + static_cast<int>((seed >> 16) % 13);
            s.power = 0.25f;
            s.strong = (seed >> 8) % 9 == 0 ? 1 : 0;
            if (i % 5 == 0) {
                // On an edge: the shield's circle or the back circle, along an axis.
                const float reach = static_cast<float>(s.radius) + (i % 10 == 0 ? 52.0f : 30.0f);
                const float cx = i % 10 == 0 ? 500.0f : 500.0f - 40.0f * CosAngle(FloatToAngle(heading));
                const float cy = i % 10 == 0 ? 400.0f : 400.0f - 40.0f * SinAngle(FloatToAngle(heading));
                s.x = cx + ((i / 5) % 2 ? reach : -reach);
                s.y = cy;
            } else {
                s.x = 500.0f - 140.0f + static_cast<float>((seed >> 4) % 280);
                s.y = 400.0f - 140.0f + static_cast<float>((seed >> 20) % 280);
            }
        }
        g_CharacterManager.passIndex.ShotsChanged();
        const size_t before = g_CharacterManager.mapObjects.size();
        if (inPass) g_CharacterManager.passIndex.Open();
        shield->Collide();
        if (inPass) g_CharacterManager.passIndex.Close();
        stOutcome out{{}, shield->hp, shield->strongHit, g_CharacterManager.mapObjects.size() - before};
        for (const cPlayerBullet& s : shots) out.active.push_back(s.active);
        shield->finished = true;
        RunFrames(1);
        return out;
    };
    int stopped = 0;
    for (float heading : {0.0f, 16384.0f, 32768.0f, 49152.0f, 7000.0f}) {
        SCOPED_TRACE(heading);
        const stOutcome walked = run(false, heading);
        const stOutcome passed = run(true, heading);
        EXPECT_EQ(passed.active, walked.active);
        EXPECT_EQ(passed.hp, walked.hp);
        EXPECT_EQ(passed.strongHit, walked.strongHit);
        EXPECT_EQ(passed.objects, walked.objects);
        for (int a : walked.active) stopped += a == 0 ? 1 : 0;
    }
    EXPECT_GT(stopped, 100);
}

TEST_F(WalkingEnemiesTest, StagePanelUndoesDamageOnlyInItsFirstSixtyFrames) {
    auto* early = PlaceReady(51, 500, 400, 1);
    RunFrames(29);
    EXPECT_EQ(early->hp, 30.0f);
    FireShot(500, 400);
    RunFrames(1);
    EXPECT_EQ(early->timer, 30);
    EXPECT_LT(early->hp, 30.0f);
    RunFrames(1);
    EXPECT_EQ(early->hp, 30.0f);

    auto* late = PlaceReady(52, 700, 400, 1);
    RunFrames(60);
    FireShot(700, 400);
    RunFrames(1);
    EXPECT_EQ(late->timer, 61);
    const float hurt = late->hp;
    EXPECT_LT(hurt, 30.0f);
    RunFrames(1);
    EXPECT_EQ(late->hp, hurt);
    EXPECT_FLOAT_EQ(late->x, 700.0f);  // shots do not push it
}

TEST_F(WalkingEnemiesTest, PatainuLetsShotsPassAndMovesByItsModeValue) {
    auto* dog = PlaceReady(145, 500, 400, 0, 2.0f, 2.0f);
    const int32_t dogSerial = dog->serial;
    RunFrames(1);
    EXPECT_EQ(dog->timer, 2);  // counts twice a frame
    FireShot(dog->x, dog->y);
    RunFrames(1);
    EXPECT_EQ(dog->hp, 3.0f);
    int activeShots = 0;
    for (cPlayerBullet& s : g_CharacterManager.playerShots) activeShots += s.active ? 1 : 0;
    EXPECT_EQ(activeShots, 1);
    EXPECT_FLOAT_EQ(dog->x, 504.0f);  // mode value 2: straight along x at its speed

    auto* between = PlaceReady(145, 500, 600, 0, 2.0f, 2.5f);
    RunFrames(3);
    EXPECT_FLOAT_EQ(between->x, 500.0f);

    dog->x = -1001.0f;
    dog->SetPosition(-1001.0f, 400.0f);
    dog->alwaysActive = true;
    RunFrames(1);
    EXPECT_FALSE(Alive(dogSerial));
}

}  // namespace
