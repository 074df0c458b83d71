// The world-4 boss: its tall box, its rise into the view, the four attacks its variant picks
// and the two ways its fights end.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <vector>

#include "bosses/Boss4World.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/StageStatus.h"
#include "support/BossFixture.h"

namespace {

// Default placement for Place4 and Fighting, so any test that does not pass its own position
// places the boss here.
constexpr float kStartX = 800.0f, kStartY = 400.0f;  // inside the first view

// Helpers on BossFixture that place the world-4 boss and count map objects by factory kind.
// Judging by the comments of the other boss fixtures, StepBoss runs the boss's own update alone
// and RunFrames runs the whole stage.
class Boss4WorldTest : public BossFixture {
protected:
    // Places through factory kind 257 with `mode` right after the position and `p9` after eight
    // zero parameters. If the factory yields nothing or another type, the dynamic_cast gives
    // nullptr, which the callers check.
    Boss_4World* Place4(int mode, float x = kStartX, float y = kStartY, float p9 = 0.0f) {
        return dynamic_cast<Boss_4World*>(PlaceBoss(257, x, y, mode, 0, 0, 0, 0, 0, 0, 0, 0, p9));
    }
    // The boss of `mode` at the first frame of its phase, stepped on its own.
    Boss_4World& Fighting(int mode, float p9 = 0.0f) {
        Boss_4World* b = Place4(mode, kStartX, kStartY, p9);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions that
        // return void, and this one returns a reference.
        EXPECT_NE(b, nullptr);
        // Stepping 260 times matches the stage path in the first test: one frame, then 259 more,
        // before the fight begins.
        for (int i = 0; i < 260; ++i) StepBoss();
        EXPECT_EQ(b->bossState, eBossState::Fighting);
        return *b;
    }
    // Objects of `kind` in the map-object list, and how many of them are flagged.
    struct stCount {
        // `live` counts unfinished objects and `flagged` counts objects whose finished flag is
        // already set but which are still in the list.
        int live = 0, flagged = 0;
    };
    // Scans every map object and skips the other kinds. Each match adds one to either `flagged` or
    // `live`, chosen by its finished flag.
    static stCount Listed(int kind) {
        stCount n;
        for (const auto& o : g_CharacterManager.mapObjects) {
            if (o->factoryKind != kind) continue;
            (o->finished ? n.flagged : n.live) += 1;
        }
        return n;
    }
};

// Placed 700 below the view's top, the boss must start at 500 hp and then load its four stocks on
// its first stage frame.
TEST_F(Boss4WorldTest, RisesIntoTheViewAndFightsAfter260Frames) {
    const float camY = g_Camera.scrollY;
    Boss_4World* b = Place4(0, g_Camera.scrollX + 500.0f, camY + 700.0f);
    ASSERT_NE(b, nullptr);
    // Placing the boss also registers it as the current boss.
    EXPECT_EQ(g_CurrentBoss.get(), b);
    EXPECT_EQ(b->hp, 500.0f);
    EXPECT_EQ(b->halfHeight, 400);
    EXPECT_TRUE(b->hitBoxFixed);
    EXPECT_FALSE(b->stickHittable);

    ShieldHeroine();
    RunFrames(1);
    // The stock values replace the 500 hp set at placement, so hp becomes 1100 after the first
    // frame.
    EXPECT_EQ(b->hp, 1100.0f);
    EXPECT_EQ(b->stockScore[0], 6000000);
    EXPECT_EQ(b->stockMaxHp[1], 700.0f);
    EXPECT_EQ(b->stockTime[3], 9600);
    EXPECT_EQ(b->stockCount, 4);
    EXPECT_TRUE(b->invincible);
    // The rise starts at 2 per frame: 700 becomes 698 after one frame.
    EXPECT_EQ(b->y, camY + 698.0f);
    const int fight = RunToFight(300);
    EXPECT_EQ(fight, 259);
    // From 698 it climbs another 242 to 456 by the time the fight starts.
    EXPECT_EQ(b->y, camY + 456.0f);  // up into the band it settles in
    EXPECT_EQ(b->stockTimer, 5400);
    // The fight opens at half damage with the no-damage mark set to 1.
    EXPECT_EQ(b->damageFactor, 0.5f);
    EXPECT_EQ(g_StageStatus.noDamage, 1);
    RunFrames(1);
    int icons = 0;
    // HUD draws cut from source x 266 are counted. Four of them match stockCount 4.
    for (const DrawCommand& c : HudDraws()) icons += c.source.x == 266.0f ? 1 : 0;
    EXPECT_EQ(icons, 4);
    int bodies = 0;
    // Only image group 34 at source x 1024 is counted, so the boss's other draws from that group
    // are left out.
    for (const DrawCommand& c : g_DrawCommands) {
        if (c.group != GetImageGroup(34) || c.source.x != 1024.0f) continue;
        ++bodies;
        EXPECT_EQ(c.source.h, 817.0f);
        // The body is drawn from prevX, not x, and 240 to the left of it, in view space.
        EXPECT_EQ(c.destination.x, b->prevX - 240.0f - g_Camera.scrollX);
        EXPECT_EQ(c.depth, 40287);
    }
    EXPECT_EQ(bodies, 1);
}

// The shot box reaches 84 to each side and 414 up and down, which is beyond halfHeight 400, so 85
// and 415 miss.
TEST_F(Boss4WorldTest, ShotsMeetItsTallBoxAndOnlyTheSpinningStickHurtsIt) {
    ShieldHeroine();
    Boss_4World& b = Fighting(1);
    const struct {
        float dx, dy;
        bool hit;
    } cases[] = {{84, 0, true},  {85, 0, false},  {-84, 0, true},  {-85, 0, false},
                 {0, 414, true}, {0, 415, false}, {0, -414, true}, {0, -415, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        // Each case resets position, invulnerability and hp, so a hit in one case cannot block or
        // mask the next.
        b.SetPosition(800.0f, 400.0f);
        b.invulnerableFrames = 0;
        b.hp = 1100.0f;
        cPlayerBullet& shot = Shoot(800.0f + c.dx, 400.0f + c.dy);
        b.Collide();
        EXPECT_EQ(b.hp < 1100.0f, c.hit);
        // Deactivates the shot so it cannot collide again in a later case.
        shot.active = 0;
    }

    b.hp = 1100.0f;
    b.invulnerableFrames = 0;
    const int herHp = HeroineHp();
    // A plain stick neither hurts the boss nor costs her hp over two frames. Only the spinning
    // stick takes 2 hp (1100 to 1098).
    StickOn(&b, eStick::Plain);
    RunFrames(2);
    EXPECT_EQ(b.hp, 1100.0f);
    EXPECT_EQ(HeroineHp(), herHp);
    StickOn(&b, eStick::Spin);
    RunFrames(1);
    EXPECT_EQ(b.hp, 1098.0f);
}

TEST_F(Boss4WorldTest, RingVolleysCountAndEaseItToFullDamageAtOnce) {
    Boss_4World& b = Fighting(0);
    // Drops whatever was fired before counting starts. The empty check before each volley relies
    // on each call returning only bullets fired since the previous call.
    BulletsFired();
    const int frames[] = {120, 240, 400, 600, 700, 780, 830, 880};
    const size_t counts[] = {30, 31, 32, 33, 38, 34, 46, 38};
    int f = 0;
    for (int v = 0; v < 8; ++v) {
        SCOPED_TRACE(frames[v]);
        // Steps up to the frame just before a volley, so the next single step must produce the
        // whole volley.
        while (f < frames[v] - 1) {
            StepBoss();
            ++f;
        }
        EXPECT_TRUE(BulletsFired().empty());
        const size_t flowers = Placed(134).size();
        StepBoss();
        ++f;
        const auto bullets = BulletsFired();
        // Bullets and newly placed kind-134 flowers together must match the volley's count. At
        // frame 120 that is 30 bullets and no flowers.
        EXPECT_EQ(bullets.size() + (Placed(134).size() - flowers), counts[v]);
        if (!bullets.empty()) {
            EXPECT_EQ(bullets[0].pattern, 7);
            EXPECT_EQ(bullets[0].kind, 15);
        }
        if (f == 120) {
            EXPECT_EQ(b.damageFactor, 1.0f);
            // Thirty bullets that are 2259 apart span 29 steps. The same frame also lifts
            // damageFactor from 0.5 straight to 1.0.
            EXPECT_EQ(bullets.back().angle - bullets.front().angle, 29 * 2259);
        }
    }
    EXPECT_EQ(Placed(134)[31].p[3], 2.0f);  // the f-400 flowers, fourth parameter 2
    // 880 plus 40 more steps brings the phase timer back to 0 for the next cycle.
    for (int i = 0; i < 40; ++i) StepBoss();
    EXPECT_EQ(b.timer, 0);
}

TEST_F(Boss4WorldTest, VinesOnceThenAStreamOfFlowersEachCycle) {
    Boss_4World& b = Fighting(1);
    // The first step of this phase places exactly two kind-133 vines and leaves the timer at 0.
    StepBoss();
    const auto vines = Placed(133);
    ASSERT_EQ(vines.size(), 2u);
    EXPECT_EQ(vines[1].y, g_Camera.scrollY + 520.0f);
    EXPECT_EQ(vines[0].p[3], 512.0f);
    EXPECT_EQ(b.timer, 0);
    // One 850-frame cycle places 107 kind-135 flowers. All of them lie within 0 to 720 below the
    // view's top and carry 32768 as p[6].
    for (int i = 0; i < 850; ++i) StepBoss();
    const auto flowers = Placed(135);
    EXPECT_EQ(flowers.size(), 107u);
    for (const auto& fl : flowers) {
        EXPECT_GE(fl.y, g_Camera.scrollY);
        EXPECT_LE(fl.y, g_Camera.scrollY + 720.0f);
        EXPECT_EQ(fl.p[6], 32768.0f);
    }
    EXPECT_EQ(b.timer, 0);
    // A second cycle doubles the flowers to 214 while the vines stay at two, so the vines are
    // placed once per fight.
    for (int i = 0; i < 850; ++i) StepBoss();
    EXPECT_EQ(Placed(135).size(), 214u);
    EXPECT_EQ(Placed(133).size(), 2u);
}

TEST_F(Boss4WorldTest, StrawberriesAndWallsOfTheSwayPhase) {
    Boss_4World& b = Fighting(2);
    BulletsFired();
    int walls = 0, aimed = 0;
    for (int f = 1; f <= 1100; ++f) {
        StepBoss();
        // A bullet fired at angle 32768 counts as a wall shot, and any other angle as aimed. Over
        // 1100 frames there are six of each.
        for (const auto& shot : BulletsFired()) (shot.angle == 32768 ? walls : aimed) += 1;
    }
    EXPECT_EQ(walls, 6);
    EXPECT_EQ(aimed, 6);
    const auto berries = Placed(128);
    // Eleven kind-128 strawberries, placed with mode 2, and the timer back at 0 after 1100 frames.
    ASSERT_EQ(berries.size(), 11u);
    EXPECT_EQ(berries[0].mode, 2);
    EXPECT_EQ(berries[8].p[1], 22768.0f);
    EXPECT_EQ(berries[10].p[2], 32768.0f);
    EXPECT_EQ(b.timer, 0);
    EXPECT_NEAR(b.damageFactor, 0.6f, 1e-6);
}

TEST_F(Boss4WorldTest, BallRacketAndRingPhaseLoopsFromFrame51) {
    // 77 goes in as the boss's p9 and shows up later as the flowers' p[11].
    Boss_4World& b = Fighting(3, 77.0f);
    for (int i = 0; i < 1500; ++i) StepBoss();
    // After 1500 steps the timer is 50, not 0. The cycle wraps to frame 51 rather than to the
    // start, so its opening frames do not repeat.
    EXPECT_EQ(b.timer, 50);
    auto balls = Placed(85);
    ASSERT_EQ(balls.size(), 18u);
    // The tenth ball starts at the bottom edge of the view.
    EXPECT_EQ(balls[9].y, g_Camera.scrollY + 720.0f);
    // The two balls of f 1250 start alike.
    EXPECT_EQ(balls[16].x, balls[17].x);
    EXPECT_EQ(balls[16].y, balls[17].y);
    EXPECT_EQ(balls[16].p[0], balls[17].p[0]);
    EXPECT_EQ(Placed(507).size(), 7u);
    const auto flowers = Placed(134);
    ASSERT_EQ(flowers.size(), 55u);
    // Flowers start 150 beyond the view's right edge at scrollX + 1280.
    EXPECT_EQ(flowers[0].x, g_Camera.scrollX + 1280.0f + 150.0f);
    EXPECT_EQ(flowers[0].p[11], 77.0f);
    EXPECT_EQ(flowers[0].p[12], 1.0f);
    for (int i = 0; i < 1450; ++i) StepBoss();
    // The second pass of 1450 steps adds 8 balls rather than 18: 26 - 18 = 8, because the ten-ball
    // row lies in the skipped frames. Flowers and kind-507 objects double.
    EXPECT_EQ(Placed(85).size(), 26u);  // no second row of ten
    EXPECT_EQ(Placed(134).size(), 110u);
    EXPECT_EQ(Placed(507).size(), 14u);
    EXPECT_NEAR(b.damageFactor, 0.6f, 1e-6);
}

TEST_F(Boss4WorldTest, PhaseZeroLeavesItsFlowersToTheFinishPhaseOneFlagsThem) {
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        ShieldHeroine();
        Boss_4World& b = Fighting(mode);
        // 241 frames give mode 0 its frame-240 volley and give mode 1 its stream, so flowers exist
        // before the boss is beaten.
        RunFrames(241);
        const int kind = mode == 0 ? 134 : 135;
        ASSERT_GT(Listed(kind).live, 0);
        // Zero hp sends the boss to Leave on the next frame.
        b.hp = 0.0f;
        RunFrames(1);
        EXPECT_EQ(b.action, cBossBase::ActionOf(&cWorldBoss::Leave));
        // Mode 1 flags its kind-135 flowers on the Leave frame. Mode 0's kind-134 flowers stay
        // live through Leave and the leaving frame, and are cleared only on the finish frame.
        EXPECT_EQ(Listed(kind).live > 0, mode == 0);
        RunFrames(1);  // leaving
        EXPECT_EQ(Listed(kind).live > 0, mode == 0);
        RunFrames(1);  // the finish
        EXPECT_EQ(Listed(kind).live, 0);
        EXPECT_TRUE(b.finished);
    }
}

// A beaten fight leaves two LifeUps (kind 430) for modes 1 and 2, and one for modes 0 and 3.
// Running out of time leaves one.
TEST_F(Boss4WorldTest, BeatenFightsLeaveOneOrTwoLifeUps) {
    const struct {
        int mode;
        bool timeUp;
        size_t lifeUps;
    } cases[] = {{0, false, 1}, {1, false, 2}, {2, false, 2}, {3, false, 1}, {1, true, 1}, {2, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << (c.timeUp ? " time-up" : " beaten"));
        // Placed keeps counting across cases, so only the LifeUps added in this case are compared.
        const size_t before = Placed(430).size();
        Boss_4World& b = Fighting(c.mode);
        for (int i = 0; i < 5; ++i) StepBoss();
        if (c.timeUp) {
            // A timer of 1 runs out on the next step, which forces the time-up end without
            // touching hp.
            b.stockTimer = 1;
        } else {
            b.hp = 0.0f;
        }
        for (int i = 0; i < 3; ++i) StepBoss();
        EXPECT_TRUE(b.finished);
        EXPECT_EQ(Placed(430).size() - before, c.lifeUps);
    }
}

// With mode 9, stockTimer is back at 5400 at frames 260, 390 and 520, so the stock restarts every
// 130 frames after the fight begins.
TEST_F(Boss4WorldTest, StrayVariantRestartsItsStockEvery130Frames) {
    ShieldHeroine();
    Boss_4World* b = Place4(9);
    ASSERT_NE(b, nullptr);
    std::vector<int> restarts;
    for (int frame = 1; frame <= 600; ++frame) {
        RunFrames(1);
        if (b->bossState == eBossState::Fighting && b->stockTimer == 5400) restarts.push_back(frame);
    }
    EXPECT_EQ(restarts, (std::vector<int>{260, 390, 520}));
}

// Extreme modes and parameters of 1e30, -1e30 and NaN must still yield a boss that survives 600
// stage frames. Mode 3 is also run with 1e30 and NaN.
TEST_F(Boss4WorldTest, WildVariantsAndParametersRunCleanly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const int mode : {INT_MAX, -INT_MAX}) {
        for (const float p : {1e30f, -1e30f, nan}) {
            SCOPED_TRACE(testing::Message() << mode << " " << p);
            ShieldHeroine();
            ASSERT_NE(PlaceBoss(257, kStartX, kStartY, mode, p, p, p, p, p, p, p, p, p, p, p, p, p, p),
                      nullptr);
            RunFrames(600);
        }
    }
    for (const float p : {1e30f, nan}) {
        ShieldHeroine();
        ASSERT_NE(PlaceBoss(257, kStartX, kStartY, 3, p, p, p, p, p, p, p, p, p, p, p, p, p, p), nullptr);
        RunFrames(600);
    }
}

}  // namespace
