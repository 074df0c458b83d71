// The world-2 boss: the second slot it lives in, its intro and talk, the bullets it absorbs,
// the four attacks its variant picks and the ends of its fight.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "bosses/Boss2World.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/BossFixture.h"

namespace {

// Inside the first view (the camera follows the parked heroine until the boss holds it).
constexpr float kStartDx = 600.0f, kStartDy = 400.0f;

// Fixture for the world-2 boss (factory kind 253), built on BossFixture's placement, frame-running
// and capture helpers.
class Boss2WorldTest : public BossFixture {
protected:
    // Offsets are added to the current camera scroll, so the defaults land inside the first view;
    // the cast yields null when the placed object is not a Boss_2World.
    Boss_2World* Place2(int mode, float dx = kStartDx, float dy = kStartDy) {
        return dynamic_cast<Boss_2World*>(PlaceBoss(253, g_Camera.scrollX + dx, g_Camera.scrollY + dy, mode));
    }
    // Update and the end-of-frame step alone, as the stage runs the second slot.
    static void Step(Boss_2World& b, int frames = 1) {
        // Each frame is Update followed by KnockBack, in that order, with nothing else of the
        // stage loop, so a test can drive the boss alone.
        for (int i = 0; i < frames; ++i) {
            b.Update();
            b.KnockBack();
        }
    }
    // The boss of `mode` at the first frame of its phase (the talk ends at once), stepped
    // on its own.
    Boss_2World& Fighting(int mode) {
        Boss_2World* b = Place2(mode);
        EXPECT_NE(b, nullptr);
        // 130 solo steps are the intro length that IntroWaitsForTheView measures, so after them
        // the boss is expected to be in its Fighting state.
        Step(*b, 130);
        EXPECT_EQ(b->bossState, eBossState::Fighting);
        return *b;
    }
    // Counts the commands drawn from image group 40 whose source x is 266; the first test expects
    // 4 of them, matching its stock count of 4.
    static int Icons() {
        int icons = 0;
        for (const DrawCommand& c : g_DrawCommands)
            icons += c.group == GetImageGroup(40) && c.source.x == 266.0f ? 1 : 0;
        return icons;
    }
    // Fires one kind-35 bullet with no motion at (x, y) and finds it by its previous position. It
    // then sets the bullet's age and travelled distance, so the absorb rule can be tried at chosen
    // ages. With no match it records a failure and returns the list's first bullet, so the caller
    // still holds a reference.
    EnemyBullet& BulletAt(float x, float y, int age) {
        EXPECT_TRUE(g_CharacterManager.FireEnemyBullet(x, y, 1, 35, 0.0f, 0.0f, 0.0f, 0.0f));
        for (auto& b : g_CharacterManager.enemyBullets)
            if (b->active && b->prevX == x && b->prevY == y) {
                // The timer serves as the bullet's age in the absorb cases (149 against 150).
                b->timer = age;
                // A nonzero distance lets an absorbed case show that absorbing resets it to 0.
                b->travelledDistance = 33.0f;
                return *b;
            }
        ADD_FAILURE() << "no bullet at " << x << ", " << y;
        return *g_CharacterManager.enemyBullets.front();
    }
};

// Placement alone fills the second boss slot, leaves the first empty and gives the constructor's
// values; the first update loads the variant's tables and locks the camera.
TEST_F(Boss2WorldTest, TakesTheSecondSlotAndItsTablesOnItsFirstFrame) {
    Boss_2World* b = Place2(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(g_SecondBoss.get(), b);
    EXPECT_EQ(g_CurrentBoss, nullptr);
    EXPECT_EQ(b->hp, 500.0f);
    EXPECT_EQ(b->stockMaxHp[3], 700.0f);
    EXPECT_TRUE(b->stickHittable);
    EXPECT_FALSE(b->solid);

    // After one frame, stock 3's max hp has gone from the constructor's 700 to 600 and four stocks
    // are loaded, while hp stays at 500.
    RunFrames(1);
    EXPECT_EQ(b->timer, 1);
    EXPECT_EQ(b->hp, 500.0f);
    EXPECT_EQ(b->stockScore[0], 3000000);
    EXPECT_EQ(b->stockTime[0], 3600);
    EXPECT_EQ(b->stockMaxHp[3], 600.0f);
    EXPECT_EQ(b->stockGems[3].large, 1);
    EXPECT_EQ(b->stockCount, 4);
    EXPECT_EQ(g_Camera.scrollLock, 1);
    // 129 more frames make 130, the frame the fight begins; the four icons are checked in the
    // frame after that.
    RunFrames(129, true);
    ASSERT_EQ(b->bossState, eBossState::Fighting);
    RunFrames(1, true);
    EXPECT_EQ(Icons(), 4);
}

// Over three frames neither a spinning nor a plain stick changes the boss's hp or hers.
TEST_F(Boss2WorldTest, TheStickNeverReachesItAndHerDamageKeepsItsValue) {
    ShieldHeroine();
    Boss_2World& b = Fighting(1);
    for (const eStick how : {eStick::Spin, eStick::Plain}) {
        StickOn(&b, how);
        const int herHp = HeroineHp();
        RunFrames(3, true);
        EXPECT_EQ(b.hp, 500.0f);
        EXPECT_EQ(HeroineHp(), herHp);
    }
    StickOn(&b, eStick::Off);
    const int value = b.scoreValue;
    // Clearing her invincibility and hurt flag first lets Damage(1) land, which the cleared
    // noDamage flag then confirms; the boss's scoreValue must not drop because she was hit.
    g_Player.invincibleTimer = 0;
    g_Player.hurt = false;
    g_Player.Damage(1);
    EXPECT_EQ(g_StageStatus.noDamage, 0);  // she was hurt
    EXPECT_EQ(b.scoreValue, value);
}

// A bullet is absorbed only from age 150 and within 120 units: age 149 at 120 stays, 150 at 120
// goes, 150 at 120.5 stays, and a 400-frame bullet on the centre goes.
TEST_F(Boss2WorldTest, AbsorbsOnlyOldBulletsThatTouchIt) {
    const struct {
        int age;
        float distance;
        bool absorbed;
    } cases[] = {{149, 120.0f, false}, {150, 120.0f, true}, {150, 120.5f, false}, {400, 0.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.age << " " << c.distance);
        // Each case starts with the bullets cleared and a fresh boss, so bullets from earlier
        // cases cannot be absorbed or counted.
        g_CharacterManager.ClearEnemyBullets();
        Boss_2World& b = AddBoss<Boss_2World>(600.0f, 400.0f, 0, true);
        EnemyBullet& bullet = BulletAt(600.0f + c.distance, 400.0f, c.age);
        // A fixed radius keeps the distance rule the same in every case.
        bullet.radius = 20;
        const int flashes = ActiveEffects(9);
        b.Update();
        EXPECT_EQ(!bullet.active, c.absorbed);
        // An absorbed bullet adds exactly one kind-9 effect and has its distance, state and
        // subKind reset to 0.
        EXPECT_EQ(ActiveEffects(9), flashes + (c.absorbed ? 1 : 0));
        if (c.absorbed) {
            EXPECT_EQ(bullet.travelledDistance, 0.0f);
            EXPECT_EQ(bullet.state, 0);
            EXPECT_EQ(bullet.subKind, 0);
        }
    }
}

TEST_F(Boss2WorldTest, IntroWaitsForTheViewThenTalksAndTheTalkHoldsItsClock) {
    RecordTalk(30);
    // Placed 1300 units right of the scroll, the boss sits outside the first view.
    Boss_2World* b = Place2(0, 1300.0f, 400.0f);
    ASSERT_NE(b, nullptr);
    // Out of view for 10 frames, its timer stays 0 and its tables stay unloaded.
    RunFrames(10);
    EXPECT_EQ(b->timer, 0);
    EXPECT_EQ(b->stockCount, 1);  // not yet initialised
    // Moved to 1100, inside the view, it starts counting from the next frame.
    b->SetPosition(g_Camera.scrollX + 1100.0f, g_Camera.scrollY + 400.0f);

    int fight = 0;
    for (int frame = 1; frame <= 200 && fight == 0; ++frame) {
        RunFrames(1, true);
        if (b->bossState == eBossState::Fighting) fight = frame;
    }
    EXPECT_EQ(fight, 130);
    EXPECT_EQ(Talks(), (std::vector<uint32_t>{2}));
    int talkFrames = 0;
    // Through the 29 remaining talk frames the stock timer holds at 3600 and the boss's timer at
    // 0.
    while (g_StageStatus.state == StageStateNum::Talk && talkFrames < 100) {
        EXPECT_EQ(b->stockTimer, 3600);
        RunFrames(1, true);
        ++talkFrames;
    }
    EXPECT_EQ(talkFrames, 29);  // its first frame was the one it started in
    EXPECT_EQ(b->timer, 0);
    // The first play frame moves both clocks: the timer goes to 1, the stock timer to 3599, and
    // the action is Phase0.
    RunFrames(1);
    EXPECT_EQ(b->timer, 1);
    EXPECT_EQ(b->stockTimer, 3599);
    EXPECT_EQ(b->action, cBossBase::ActionOf(&Boss_2World::Phase0));
}

// Variant 7 starts its talk again 65 play frames after the first talk ends.
TEST_F(Boss2WorldTest, StrayVariantTalksAgainEvery65PlayFrames) {
    RecordTalk(30);
    ShieldHeroine();
    Boss_2World* b = Place2(7);
    ASSERT_NE(b, nullptr);
    RunFrames(130, true);
    ASSERT_EQ(Talks().size(), 1u);
    for (int i = 0; i < 100 && g_StageStatus.state == StageStateNum::Talk; ++i) RunFrames(1, true);
    ASSERT_EQ(g_StageStatus.state, StageStateNum::Play);
    // Lowering hp to 320 shows that the repeat puts hp back at 500 and the boss back in Intro.
    b->hp = 320.0f;
    int playFrames = 0;
    // The 200-frame cap only bounds the loop if the second talk never comes.
    while (Talks().size() == 1u && playFrames < 200) {
        RunFrames(1, true);
        ++playFrames;
    }
    EXPECT_EQ(playFrames, 65);
    EXPECT_EQ(Talks(), (std::vector<uint32_t>{2, 2}));
    EXPECT_EQ(b->hp, 500.0f);
    EXPECT_EQ(b->action, cBossBase::ActionOf(&Boss_2World::Intro));
}

TEST_F(Boss2WorldTest, ChaseFiresARingForEachHpBoundItPasses) {
    Boss_2World& b = Fighting(1);
    BulletsFired();
    const int sparks = ActiveEffects(43);
    // 401 crosses no bound: no bullets, state 0, speed 1.
    b.hp = 401.0f;
    Step(b);
    EXPECT_TRUE(BulletsFired().empty());
    EXPECT_EQ(b.state, 0);
    EXPECT_EQ(b.speed, 1.0f);

    // Dropping straight to 100 crosses several bounds in one step and fires 74 bullets in one
    // list.
    b.hp = 100.0f;
    Step(b);
    const auto ring = BulletsFired();
    ASSERT_EQ(ring.size(), 74u);
    // The first ring has 12 bullets 5461 apart (indices 0 to 11, 11 × 5461 = 60071 past the first,
    // ending at 65532). The next has 16 bullets 4096 apart (indices 12 to 27, ending at 65536).
    // The first 48 move at 6 and the other 26 at 1.
    EXPECT_EQ(ring[0].angle, 5461);
    EXPECT_EQ(ring[11].angle, 65532);
    EXPECT_EQ(ring[12].angle, 4096);
    EXPECT_EQ(ring[27].angle, 65536);
    for (size_t i = 0; i < ring.size(); ++i) {
        EXPECT_EQ(ring[i].kind, 35);
        EXPECT_EQ(ring[i].speed, i < 48 ? 6.0f : 1.0f) << i;
    }
    // Sparks of kind 43 grow by 7 + 9 + 11 + 13 = 40; the boss is left in state 4 at speed 2 with
    // subKind 1 and its timer reset.
    EXPECT_EQ(ActiveEffects(43), sparks + 7 + 9 + 11 + 13);
    EXPECT_EQ(b.state, 4);
    EXPECT_EQ(b.speed, 2.0f);
    EXPECT_EQ(b.subKind, 1);
    EXPECT_EQ(b.timer, 0);

    // From 100 to 5 one more bound is crossed: 30 bullets, state 5, speed 3, and subKind is back
    // to 0 within 40 steps.
    b.hp = 5.0f;
    Step(b);
    EXPECT_EQ(BulletsFired().size(), 30u);
    EXPECT_EQ(b.state, 5);
    EXPECT_EQ(b.speed, 3.0f);
    Step(b, 40);
    EXPECT_EQ(b.subKind, 0);
}

TEST_F(Boss2WorldTest, SwayPhaseSendsEightRocksACycle) {
    Boss_2World& b = Fighting(0);
    // Variant 0's timer is 0 after 1500 steps, so one full cycle places the eight kind-109 objects
    // checked here.
    Step(b, 1500);
    const auto rocks = Placed(109);
    ASSERT_EQ(rocks.size(), 8u);
    EXPECT_EQ(rocks[2].x, g_Camera.scrollX + 1080.0f);
    EXPECT_EQ(rocks[2].p[1], 29000.0f);
    EXPECT_EQ(rocks[7].p[1], 32768.0f);
    EXPECT_EQ(rocks[0].mode, 10);
    EXPECT_EQ(rocks[0].p[4], 10.0f);
    EXPECT_EQ(b.timer, 0);
}

TEST_F(Boss2WorldTest, PatrolCallsBlocksAndShootersAndATimeUpLeavesThemToTheFinish) {
    ShieldHeroine();
    Boss_2World& b = Fighting(2);
    // One 1250-step cycle of variant 2 calls five kind-111 and eight kind-48 objects, lowers
    // damageFactor to 0.7 and restarts the timer.
    Step(b, 1250);
    EXPECT_EQ(Placed(111).size(), 5u);
    const auto shooters = Placed(48);
    ASSERT_EQ(shooters.size(), 8u);
    EXPECT_EQ(shooters[0].p[2], -16384.0f);
    EXPECT_EQ(shooters[0].p[6], 10.0f);
    EXPECT_EQ(shooters[1].x, g_Camera.scrollX + 1050.0f);
    EXPECT_NEAR(b.damageFactor, 0.7f, 1e-6);
    EXPECT_EQ(b.timer, 0);

    RunFrames(40, true);  // the next cycle's first calls come to life
    // A stock timer of 1 makes the next frame the time-up. The boss turns to Leave while kind-111
    // objects still live, and no kind-430 object has been placed yet.
    b.stockTimer = 1;
    RunFrames(1);
    EXPECT_EQ(b.action, cBossBase::ActionOf(&cWorldBoss::Leave));
    int alive = 0;
    for (const auto& o : g_CharacterManager.mapObjects)
        alive += !o->finished && o->factoryKind == 111 ? 1 : 0;
    EXPECT_GT(alive, 0);
    EXPECT_EQ(Placed(430).size(), 0u);
    // Two frames later the boss is finished, every kind-111 object is gone and one kind-430 object
    // is placed.
    RunFrames(2);
    EXPECT_TRUE(b.finished);
    for (const auto& o : g_CharacterManager.mapObjects) EXPECT_NE(o->factoryKind, 111);
    EXPECT_EQ(Placed(430).size(), 1u);
}

TEST_F(Boss2WorldTest, RainCorridorClosesAndNarrowsEveryCycle) {
    Boss_2World& b = Fighting(3);
    // By step 120 variant 3 has set its corridor to 300..800 and subKind to 1.
    Step(b, 120);
    EXPECT_EQ(b.rainLeft, 300);
    EXPECT_EQ(b.rainRight, 800);
    EXPECT_EQ(b.subKind, 1);
    // 1080 more steps (1200 in all) leave 23 kind-109 objects with the timer at 119; the next step
    // narrows each side by 5, to 305 and 795.
    Step(b, 1080);
    EXPECT_EQ(Placed(109).size(), 23u);
    EXPECT_EQ(b.timer, 119);
    Step(b, 1);
    EXPECT_EQ(b.rainLeft, 305);
    EXPECT_EQ(b.rainRight, 795);
    // The rain between the pairs keeps out of the corridor.
    g_CharacterManager.ClearEnemyBullets();
    BulletsFired();
    // Three steps fire exactly two drops, one in camera x .. x + 305 and one in x + 795 .. x +
    // 1050, clear of the corridor.
    Step(b, 3);
    const auto drops = BulletsFired();
    ASSERT_EQ(drops.size(), 2u);
    const float camX = g_Camera.scrollX;
    EXPECT_GE(drops[0].x, camX);
    EXPECT_LE(drops[0].x, camX + 305.0f);
    EXPECT_GE(drops[1].x, camX + 795.0f);
    EXPECT_LE(drops[1].x, camX + 1050.0f);
    EXPECT_NEAR(b.damageFactor, 0.7f, 1e-6);
}

// Beating variant 1 or 2 leaves two kind-430 objects; beating 0 or 3, or timing out 1 or 2, leaves
// one.
TEST_F(Boss2WorldTest, BeatenFightsLeaveOneOrTwoLifeUps) {
    const struct {
        int mode;
        bool timeUp;
        size_t lifeUps;
    } cases[] = {{0, false, 1}, {1, false, 2}, {2, false, 2}, {3, false, 1}, {1, true, 1}, {2, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << (c.timeUp ? " time-up" : " beaten"));
        const size_t before = Placed(430).size();
        Boss_2World& b = Fighting(c.mode);
        // Five steps into the fight, then either the stock timer or hp is forced, and three steps
        // finish the boss.
        Step(b, 5);
        if (c.timeUp) {
            b.stockTimer = 1;
        } else {
            b.hp = 0.0f;
        }
        Step(b, 3);
        EXPECT_TRUE(b.finished);
        // Placed(430) keeps every case's placements, so each case counts only those added since it
        // began.
        EXPECT_EQ(Placed(430).size() - before, c.lifeUps);
        if (c.mode == 3 && !c.timeUp) {
            EXPECT_EQ(b.bossState, eBossState::Defeated);
        }
    }
}

// Drawn alone, the boss makes exactly one group-39 command per call. Its source row is 0 for
// subKind 0 and 160 for 1, it starts 80 left of x (500 gives 420 before scroll) and its depth is
// fixed.
TEST_F(Boss2WorldTest, DrawsItsCellAndSparklesEveryThirdFrame) {
    Boss_2World b;
    b.SetPosition(500.0f, 300.0f);
    const int sparkles = ActiveEffects(34);
    std::vector<float> columns;
    // Draw n shows column 0 at draw 7, 160 at draw 8, 480 at draw 30 and 0 again at draw 31.
    for (int i = 0; i < 31; ++i) {
        g_DrawCommands.clear();
        b.subKind = i < 16 ? 0 : 1;
        b.Draw();
        ASSERT_EQ(g_DrawCommands.size(), 1u);
        const DrawCommand& c = g_DrawCommands[0];
        EXPECT_EQ(c.group, GetImageGroup(39));
        EXPECT_EQ(c.source.y, i < 16 ? 0.0f : 160.0f);
        EXPECT_EQ(c.destination.x, 420.0f - g_Camera.scrollX);
        EXPECT_EQ(c.depth, 39767);
        columns.push_back(c.source.x);
    }
    EXPECT_EQ(columns[6], 0.0f);
    EXPECT_EQ(columns[7], 160.0f);
    EXPECT_EQ(columns[29], 480.0f);
    EXPECT_EQ(columns[30], 0.0f);  // frame 31 wraps to 0
    // 31 draws add 10 kind-34 sparkles, one every third call.
    EXPECT_EQ(ActiveEffects(34), sparkles + 10);

    // Once defeated, the boss draws nothing.
    b.bossState = eBossState::Defeated;
    g_DrawCommands.clear();
    b.Draw();
    EXPECT_TRUE(g_DrawCommands.empty());
}

// Extreme variants with huge or NaN parameters each run 600 frames with the heroine shielded; the
// test only requires that placement succeeds and nothing aborts.
TEST_F(Boss2WorldTest, WildVariantsAndParametersRunCleanly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const int mode : {INT_MAX, -INT_MAX}) {
        for (const float p : {1e30f, -1e30f, nan}) {
            SCOPED_TRACE(testing::Message() << mode << " " << p);
            ShieldHeroine();
            ASSERT_NE(PlaceBoss(253, 1000.0f, 400.0f, mode, p, p, p, p, p, p, p, p, p, p, p, p, p, p),
                      nullptr);
            RunFrames(600, true);
        }
    }
    // Variants 1 and 3 are also run with NaN in every parameter.
    for (const int mode : {1, 3}) {
        ShieldHeroine();
        ASSERT_NE(PlaceBoss(253, 1000.0f, 400.0f, mode, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan,
                            nan, nan, nan),
                  nullptr);
        RunFrames(600, true);
    }
}

}  // namespace
