// The world-3 boss and its mirror through the stage: the boss's box and intro, the four phases
// its variant picks, the mirror's scripts, its reflection and beam, the drawing, and the ends
// of the fight.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "bosses/Boss3World.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/math/Angle.h"
#include "engine/sound/SoundHandles.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/BossFixture.h"

namespace {

constexpr float kStartX = 820.0f, kStartY = 380.0f;  // as the showcase places it

// Fixture for the world-3 boss (factory kind 255) and its mirror (kind 506).
class Boss3WorldTest : public BossFixture {
protected:
    // Unlike the world-2 fixture, coordinates here are absolute, not offsets from the camera
    // scroll.
    Boss_3World* Place3(int mode, float x = kStartX, float y = kStartY) {
        return dynamic_cast<Boss_3World*>(PlaceBoss(255, x, y, mode));
    }
    // The boss of `mode` brought to its fight (frame 140), with the heroine shielded.
    Boss_3World& Fighting(int mode) {
        // The heroine is shielded before placement, so the attacks cannot hurt her while the test
        // waits.
        ShieldHeroine();
        Boss_3World* b = Place3(mode);
        EXPECT_NE(b, nullptr);
        // RunToFight is expected to report the fight starting at frame 140, within its 200-frame
        // limit.
        EXPECT_EQ(RunToFight(200), 140);
        return *b;
    }
    // Runs the boss's phase up to frame `to`, first skipping its counter to `from` (the phases
    // run on the counter alone).
    void RunPhase(Boss_3World& b, int from, int to) {
        // Raising timer and bubbleCounter by the same amount keeps the bubble counter's offset
        // from timer. A `from` at or below the timer skips nothing.
        if (from > b.timer) {
            b.bubbleCounter += from - b.timer;
            b.timer = from;
        }
        RunFrames(to - b.timer);
    }
    // Filters BulletsFired by kind; tests call BulletsFired alone first to drop shots fired before
    // the part they measure.
    std::vector<stFired> FiredOfKind(int kind) {
        std::vector<stFired> out;
        for (const stFired& f : BulletsFired())
            if (f.kind == kind) out.push_back(f);
        return out;
    }
    // Collects the commands of one image group; a negative row keeps every row, otherwise only
    // commands whose source y equals it.
    static std::vector<DrawCommand> Draws(int group, float row = -1.0f) {
        std::vector<DrawCommand> out;
        for (const DrawCommand& c : g_DrawCommands)
            if (c.group == GetImageGroup(group) && (row < 0.0f || c.source.y == row)) out.push_back(c);
        return out;
    }
    // A mirror of the test's own in the list, its first update due in the next frame.
    World3Boss_Mirror& Mirror(float x, float y, int mode) {
        World3Boss_Mirror& m = Add<World3Boss_Mirror>(x, y);
        m.mode = mode;
        return m;
    }
    // Counts HUD commands whose source x is 266; the intro test expects 4 once the fight starts.
    static int StickIcons(const std::vector<DrawCommand>& hud) {
        int icons = 0;
        for (const DrawCommand& c : hud) icons += c.source.x == 266.0f ? 1 : 0;
        return icons;
    }
};

// ---------------------------------------------------------------- the boss

TEST_F(Boss3WorldTest, ConstructionAndTables) {
    // The constructor sets the hit box, hp 500, a max hp of 700 for stock 3, the glow's start
    // values and Intro as the action.
    Boss_3World b;
    EXPECT_EQ(b.kind, 255);
    EXPECT_EQ(b.radius, 60);
    EXPECT_EQ(b.halfWidth, 55);
    EXPECT_EQ(b.halfHeight, 70);
    EXPECT_EQ(b.hp, 500.0f);
    EXPECT_EQ(b.stockMaxHp[3], 700.0f);
    EXPECT_TRUE(b.stickHittable);
    EXPECT_TRUE(b.damageable);
    EXPECT_TRUE(b.hitBoxFixed);
    EXPECT_FALSE(b.solid);
    EXPECT_EQ(b.glowRising, 1);
    EXPECT_EQ(b.glowAlpha, 20);
    EXPECT_EQ(b.action, cBossBase::ActionOf(&Boss_3World::Intro));

    // A nonzero moveAngle shows that Init resets it to 0.
    b.moveAngle = 900;
    // Init loads all four stocks. Scores are 5,000,000 plus 500,000 per stock, so stock 3 is
    // 6,500,000. Hp and maxHp are taken from stock 0 (1000), four stocks are counted and the
    // camera is locked.
    b.Init();
    const float hps[4] = {1000, 800, 900, 700};
    const int times[4] = {5400, 6000, 6000, 7200};
    const int gems[4][3] = {{15, 3, 0}, {19, 4, 0}, {20, 4, 0}, {25, 5, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(b.stockMaxHp[i], hps[i]);
        EXPECT_EQ(b.stockTime[i], times[i]);
        EXPECT_EQ(b.stockScore[i], 5000000 + 500000 * i);
        EXPECT_EQ(b.stockGems[i].small, gems[i][0]);
        EXPECT_EQ(b.stockGems[i].medium, gems[i][1]);
        EXPECT_EQ(b.stockGems[i].large, gems[i][2]);
    }
    EXPECT_EQ(b.hp, 1000.0f);
    EXPECT_EQ(b.maxHp, 1000.0f);
    EXPECT_EQ(b.stockCount, 4);
    EXPECT_EQ(b.moveAngle, 0);
    EXPECT_EQ(g_Camera.scrollLock, 1);
}

TEST_F(Boss3WorldTest, ShotsMeetItsBoxTheCircleWouldReachFurther) {
    // At rest in its intro band (no phase for variant 4): a shot that reaches is used up.
    const struct {
        float dx, dy;
        bool hits;
    } cases[] = {{69, 0, true},  {70, 0, false}, {-69, 0, true},  {-70, 0, false}, {0, 84, true},
                 {0, 85, false}, {0, -84, true}, {0, -85, false}, {72, 20, false}};
    // Variant 4 has no phase, so it rests in its band and every shot is aimed at fixed offsets
    // from its drawn position.
    ShieldHeroine();
    const float x = g_Camera.scrollX + 500.0f, y = g_Camera.scrollY + 420.0f;
    Boss_3World* b = Place3(4, x, y);
    ASSERT_NE(b, nullptr);
    // Two frames let the placement settle before the first shot.
    RunFrames(2);
    for (const auto& c : cases) {
        // A shot is used up within 69 units sideways or 84 up or down, but not at 70 or 85; (72,
        // 20), outside the box horizontally, misses.
        cPlayerBullet& shot = Shoot(b->prevX + c.dx, b->prevY + c.dy);
        RunFrames(1);
        EXPECT_EQ(shot.active == 0, c.hits) << c.dx << " " << c.dy;
        // Retiring each shot before the next case keeps a leftover from scoring; the boss must not
        // have moved after any hit.
        shot.Retire();
        EXPECT_EQ(b->x, x);
        EXPECT_EQ(b->y, y);
    }
}

TEST_F(Boss3WorldTest, IntroSettlesInItsBandAndFightsAtFrame140) {
    // Started at 300 it rises to 400, started at 700 it sinks to 456, and at 420 it stays put (all
    // below camera y). At frame 139 it is still in Entry and invincible.
    for (const float from : {300.0f, 700.0f, 420.0f}) {
        SCOPED_TRACE(from);
        ShieldHeroine();
        const float camY = g_Camera.scrollY;
        Boss_3World* b = Place3(4, g_Camera.scrollX + 500.0f, camY + from);
        ASSERT_NE(b, nullptr);
        RunFrames(139);
        // It rises to the band's top or sinks to its foot, and rests anywhere inside it.
        EXPECT_EQ(b->y, camY + (from == 300.0f ? 400.0f : from == 700.0f ? 456.0f : 420.0f));
        EXPECT_EQ(b->bossState, eBossState::Entry);
        EXPECT_TRUE(b->invincible);
    }

    // The first HudText call drops older text, so the later call sees this fight's HUD.
    HudText();
    Boss_3World& b = Fighting(0);
    // At the fight the boss takes half damage, has a 5400-frame stock timer and is no longer
    // invincible, and noDamage is 1.
    EXPECT_EQ(b.damageFactor, 0.5f);
    EXPECT_EQ(b.stockTimer, 5400);
    EXPECT_EQ(g_StageStatus.noDamage, 1);
    EXPECT_FALSE(b.invincible);
    EXPECT_EQ(b.action, cBossBase::ActionOf(&Boss_3World::Phase0));
    const auto texts = HudText();
    ASSERT_GE(texts.size(), 2u);
    // The second-to-last HUD string is expected to read 90 while the stock timer is 5400.
    EXPECT_EQ(texts[texts.size() - 2], u"90");
    EXPECT_EQ(StickIcons(HudDraws()), 4);
}

// Variant 4 stays in Intro, and its stock timer is found back at 5400 at frames 140, 210 and 280,
// every 70 frames.
TEST_F(Boss3WorldTest, VariantWithoutAPhaseRestartsItsStockEvery70Frames) {
    ShieldHeroine();
    Boss_3World* b = Place3(4);
    ASSERT_NE(b, nullptr);
    std::vector<int> restarts;
    for (int frame = 1; frame <= 300; ++frame) {
        RunFrames(1);
        if (b->bossState == eBossState::Fighting && b->stockTimer == 5400) restarts.push_back(frame);
    }
    EXPECT_EQ(restarts, (std::vector<int>{140, 210, 280}));
    EXPECT_EQ(b->action, cBossBase::ActionOf(&Boss_3World::Intro));
}

// ---------------------------------------------------------------- phases

TEST_F(Boss3WorldTest, SwayPhaseFansBulletsAndMakesAMirrorEachCycle) {
    Boss_3World& b = Fighting(0);
    BulletsFired();
    // The fight's first frame places one mode-0 mirror with p[0] 0 and p[13] 1.
    RunFrames(1);
    auto mirrors = Placed(506);
    ASSERT_EQ(mirrors.size(), 1u);
    EXPECT_EQ(mirrors[0].mode, 0);
    EXPECT_EQ(mirrors[0].p[0], 0.0f);
    EXPECT_EQ(mirrors[0].p[13], 1.0f);

    std::vector<stFired> fans;
    // At frames 360, 500 and 640 it fires five kind-9 bullets at speed 1, spaced 3000 apart around
    // the middle one (-6000 to +6000).
    for (const int at : {360, 500, 640}) {
        RunPhase(b, at - 1, at);
        const auto fan = FiredOfKind(9);
        ASSERT_EQ(fan.size(), 5u) << at;
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(fan[static_cast<size_t>(k)].angle - fan[2].angle, 3000 * (k - 2));
            EXPECT_EQ(fan[static_cast<size_t>(k)].speed, 1.0f);
        }
    }
    // Frames 900 to 1101 fire 17 kind-10 bullets.
    RunPhase(b, 899, 1101);
    EXPECT_EQ(FiredOfKind(10).size(), 17u);
    // Frame 1600 fires a wall of eight kind-25 bullets at angle 32768 by camera x + 1100: the
    // first four at 0.2, the rest at 0.4, the fourth at camera y + 720.
    RunPhase(b, 1599, 1600);
    const auto wall = FiredOfKind(25);
    ASSERT_EQ(wall.size(), 8u);
    for (size_t i = 0; i < wall.size(); ++i) {
        EXPECT_EQ(wall[i].speed, i < 4 ? 0.2f : 0.4f);
        EXPECT_EQ(wall[i].angle, 32768);
        EXPECT_NEAR(wall[i].x, g_Camera.scrollX + 1100.0f, 0.5f);  // seen after its first step
    }
    EXPECT_NEAR(wall[3].y, g_Camera.scrollY + 720.0f, 0.01f);
    // At 1800 damageFactor reaches 0.6 and the timer restarts; the next frame places a second
    // mirror.
    RunPhase(b, 1799, 1800);
    EXPECT_NEAR(b.damageFactor, 0.6f, 1e-6);
    EXPECT_EQ(b.timer, 0);
    RunFrames(1);
    EXPECT_EQ(Placed(506).size(), 2u);
}

TEST_F(Boss3WorldTest, DashPhaseLeavesSnowflakesAndStopsAtTheViewsEdge) {
    Boss_3World& b = Fighting(1);
    // The dash variant's first frame places a mode-1 mirror, and its speed is 5 by frame 60.
    RunFrames(1);
    ASSERT_EQ(Placed(506).size(), 1u);
    EXPECT_EQ(Placed(506)[0].mode, 1);
    RunPhase(b, 59, 60);
    EXPECT_EQ(b.speed, 5.0f);
    std::vector<int> flakes;
    // At 500, 1000 and 1400 one kind-115 object (mode 1, p[1] 32768) is placed where the boss
    // stood at the start of that frame; the timer is 0 after 1400.
    for (const int at : {500, 1000, 1400}) {
        RunPhase(b, at - 5, at - 1);
        const size_t before = Placed(115).size();
        const float x = b.x, y = b.y;
        RunFrames(1);
        const auto snow = Placed(115);
        ASSERT_EQ(snow.size(), before + 1) << at;
        EXPECT_EQ(snow.back().x, x);
        EXPECT_EQ(snow.back().y, y);
        EXPECT_EQ(snow.back().mode, 1);
        EXPECT_EQ(snow.back().p[1], 32768.0f);
    }
    EXPECT_EQ(b.timer, 0);

    // A dash toward the view's top-left stops once the drawn position reaches the edge.
    b.timer = 69;
    b.x = b.prevX = 5.0f;
    b.y = b.prevY = 5.0f;
    b.angle = 32768 + 8192;
    b.speed = 6.0f;
    RunFrames(3);
    EXPECT_EQ(b.speed, 0.0f);
    EXPECT_GE(b.x, -10.0f);
}

TEST_F(Boss3WorldTest, TourPhaseFiresDownThenBothWaysAndBlowsBubbles) {
    Boss_3World& b = Fighting(2);
    BulletsFired();
    // The first frame places a mode-2 mirror.
    RunFrames(1);
    EXPECT_EQ(Placed(506)[0].mode, 2);
    // Gathers kind-6 shots frame by frame up to the given timer, since FiredOfKind only sees what
    // was fired since the last call.
    auto collect = [&](int to) {
        std::vector<stFired> all;
        while (b.timer < to) {
            RunFrames(1);
            for (const stFired& f : FiredOfKind(6)) all.push_back(f);
        }
        return all;
    };
    // Up to frame 650 it fires 14 kind-6 bullets straight down (16384) at speed 2.
    const auto down = collect(650);
    ASSERT_EQ(down.size(), 14u);
    EXPECT_EQ(down[0].angle, 16384);
    EXPECT_EQ(down[0].speed, 2.0f);
    RunPhase(b, 690, 690);
    // From 690 to 1610 it fires 26, in pairs at -16384 then 16384, at speed 3.
    const auto both = collect(1610);
    ASSERT_EQ(both.size(), 26u);
    EXPECT_EQ(both[0].angle, -16384);
    EXPECT_EQ(both[1].angle, 16384);
    EXPECT_EQ(both[0].speed, 3.0f);

    // The bubbles follow a counter of their own that runs 1300 frames a cycle.
    Boss_3World& c = Fighting(2);
    std::vector<int> bubbles;
    for (const int at : {300, 700, 1000, 1300, 1600}) {
        RunPhase(c, at - 2, at - 1);
        const size_t before = Placed(113).size();
        RunFrames(1);
        if (Placed(113).size() > before) bubbles.push_back(c.timer);
    }
    // Kind-113 bubbles appear at 300, 700, 1000 and 1600 but not 1300, with p[0] 2 and mode 0.
    EXPECT_EQ(bubbles, (std::vector<int>{300, 700, 1000, 1600}));
    const auto made = Placed(113);
    EXPECT_EQ(made.back().p[0], 2.0f);
    EXPECT_EQ(made.back().mode, 0);
}

TEST_F(Boss3WorldTest, ThrowingPhaseSendsFourteenMirrorsACycleAlongItsEdge) {
    Boss_3World& b = Fighting(3);
    // She is parked at (600, 300) so the boss has a height to ride toward.
    ParkHeroine(600.0f, 300.0f);
    const float y0 = b.y;
    // The nine throw frames of one cycle send 14 mode-3 mirrors.
    for (const int at : {120, 180, 300, 560, 720, 880, 960, 1040, 1120}) RunPhase(b, at - 1, at);
    const auto thrown = Placed(506);
    ASSERT_EQ(thrown.size(), 14u);
    for (const auto& m : thrown) EXPECT_EQ(m.mode, 3);
    // p[0] is 6 for the first mirror and 4 for the ninth; the tenth is turned 6000 past the ninth
    // in p[1].
    EXPECT_EQ(thrown[0].p[0], 6.0f);
    EXPECT_EQ(thrown[5].p[1], 32768.0f);  // f 720: straight left
    EXPECT_EQ(thrown[8].p[0], 4.0f);
    EXPECT_EQ(thrown[9].p[1] - thrown[8].p[1], 6000.0f);
    // It rides toward the heroine's height at the right of the view.
    EXPECT_LT(b.y, y0);
    EXPECT_GT(b.x, kStartX + 10.0f);
    // At 1440 damageFactor reaches 0.7 and the timer restarts.
    RunPhase(b, 1439, 1440);
    EXPECT_NEAR(b.damageFactor, 0.7f, 1e-6);
    EXPECT_EQ(b.timer, 0);
}

// ---------------------------------------------------------------- the mirror

TEST_F(Boss3WorldTest, MirrorStartsAtAge60AndRunsItsSwayScript) {
    // A placed mirror has 999 hp and an 8000 score, and cannot be damaged or knocked by shots, but
    // its stickHittable flag is set.
    cEnemyObjectBase* made = Place(506, 500.0f, 360.0f, 0);
    auto* m = dynamic_cast<World3Boss_Mirror*>(made);
    ASSERT_NE(m, nullptr);
    const int32_t mSerial = m->serial;
    EXPECT_EQ(m->hp, 999.0f);
    EXPECT_EQ(m->score, 8000);
    EXPECT_FALSE(m->damageable);
    EXPECT_FALSE(m->knockByShots);
    EXPECT_TRUE(m->stickHittable);
    // For 59 frames it neither moves nor draws body row 480; the 60th frame is its first update
    // (timer 1), moving it 3 units right.
    RunFrames(59);
    EXPECT_EQ(m->x, 500.0f);
    EXPECT_TRUE(Draws(39, 480).empty());
    RunFrames(1);
    EXPECT_EQ(m->timer, 1);
    EXPECT_EQ(m->x, 503.0f);

    // Timer 359 makes the next update frame 360, which places seven kind-420 walkers with mode 10
    // and p[0] 5. They are turned 0, -2000, 2000, 4000, 10000, 6000 and 8000 from the first.
    m->timer = 359;
    RunFrames(1);
    auto walkers = Placed(420);
    ASSERT_EQ(walkers.size(), 7u);
    const float turns[7] = {0, -2000, 2000, 4000, 10000, 6000, 8000};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(walkers[i].p[1] - walkers[0].p[1], turns[i]);
        EXPECT_EQ(walkers[i].mode, 10);
        EXPECT_EQ(walkers[i].p[0], 5.0f);
    }
    // Frames 900 to 1100 add 25 more walkers with p[0] 6.
    m->timer = 899;
    RunFrames(201);
    EXPECT_EQ(Placed(420).size(), 7u + 25u);
    EXPECT_EQ(Placed(420).back().p[0], 6.0f);

    // Its end is the ordinary defeat: debris first, score and drops on the seventh call (the
    // walkers, which may meet her stick, are cleared away first).
    for (const auto& o : g_CharacterManager.mapObjects)
        if (o->factoryKind == 420) o->finished = true;
    RunFrames(1);
    // After the update at 1699 defeatFrames is still 0. One frame later it is 1, with six kind-77
    // effects and one kind-64.
    m->timer = 1698;
    RunFrames(1);
    EXPECT_EQ(m->defeatFrames, 0);
    const uint32_t score = TargetScore();
    RunFrames(1);
    EXPECT_EQ(m->defeatFrames, 1);
    EXPECT_EQ(ActiveEffects(77), 6);
    EXPECT_EQ(ActiveEffects(64), 1);
    RunFrames(5);
    ASSERT_TRUE(Alive(mSerial));
    EXPECT_EQ(ActiveGems(), 0);
    const int popups = g_StageStatus.popupCursor;
    // The frame that removes it adds 8000 to the score, a popup, four gems and a hitStop of 5.
    RunFrames(1);
    EXPECT_FALSE(Alive(mSerial));
    EXPECT_EQ(TargetScore(), score + 8000u);
    EXPECT_NE(g_StageStatus.popupCursor, popups);
    EXPECT_EQ(ActiveGems(), 4);
    EXPECT_EQ(g_StageStatus.hitStop, 5);
}

TEST_F(Boss3WorldTest, MirrorTurnsShotsIntoDamageToTheBoss) {
    // A fighting boss at half damage sits in the first slot, so the mirror's reflections have a
    // target.
    Boss_3World& b = AddBoss<Boss_3World>(700.0f, 300.0f);
    b.bossState = eBossState::Fighting;
    b.invincible = false;
    b.damageFactor = 0.5f;
    World3Boss_Mirror& m = Mirror(300.0f, 300.0f, 7);
    Watch(g_SeEnemybullethit_s);
    for (int& c : g_SeCooldown) c = 0;
    // Of three shots only the one near the mirror at (350, 330) is taken; the shots at (800, 100)
    // and (100, 600) stay live.
    Shoot(800.0f, 100.0f);
    cPlayerBullet& near = Shoot(350.0f, 330.0f, 1.0f);
    Shoot(100.0f, 600.0f);
    const float hp = b.hp;
    const int effects[5][2] = {{81, 0}, {91, 0}, {27, 0}, {24, 0}, {13, 0}};
    int before[5];
    for (int i = 0; i < 5; ++i) before[i] = ActiveEffects(effects[i][0]);
    // One Collide costs the boss 0.15 hp and plays the hit sound once, setting cooldown slot 4 to
    // 3. Effects 81, 91, 27, 24 and 13 grow by 1, 1, 3, 1 and 2, and the mirror keeps 999.
    m.Collide();
    EXPECT_EQ(Plays(g_SeEnemybullethit_s), 1);
    EXPECT_EQ(g_SeCooldown[4], 3);
    EXPECT_EQ(near.active, 0);
    const int expected[5] = {1, 1, 3, 1, 2};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ActiveEffects(effects[i][0]) - before[i], expected[i]) << effects[i][0];
    EXPECT_NEAR(b.hp, hp - 0.15f, 1e-4);
    EXPECT_EQ(m.hp, 999.0f);
    int live = 0;
    for (const cPlayerBullet& s : g_CharacterManager.playerShots) live += s.active ? 1 : 0;
    EXPECT_EQ(live, 2);

    // Two in one frame: the boss's cooldown lets only the first through.
    b.invulnerableFrames = 0;
    // With invulnerableFrames cleared, two shots reflected together still cost only 0.15, and the
    // sound stays at one play.
    Shoot(300.0f, 360.0f);
    Shoot(240.0f, 300.0f);
    const float hp2 = b.hp;
    m.Collide();
    EXPECT_NEAR(b.hp, hp2 - 0.15f, 1e-4);
    EXPECT_EQ(Plays(g_SeEnemybullethit_s), 1);  // still limited

    // A shot far off still sounds the hit once the limiter has run down.
    for (const cPlayerBullet& s : g_CharacterManager.playerShots)
        ASSERT_FALSE(s.active && std::fabs(s.x - 300.0f) < 100.0f);
    // With the cooldown run down, the next Collide plays the sound again.
    g_SeCooldown[4] = 0;
    m.Collide();
    EXPECT_EQ(Plays(g_SeEnemybullethit_s), 2);

    // With the first slot empty the shot is still used up; nothing else is hurt.
    ClearBossSlots();
    cPlayerBullet& lone = Shoot(300.0f, 300.0f);
    m.Collide();
    EXPECT_EQ(lone.active, 0);
}

TEST_F(Boss3WorldTest, BeamBurnsTheStickAlongTheLineToTheBoss) {
    // pickupReach 6 stays set through every case below.
    g_Player.pickupReach = 6;
    struct stCase {
        float mx, my, bx, by;  // mirror, boss
        int point;
        float px, py;
        bool hurts;
    };
    // With a mode-2 mirror at timer 700, a horizontal beam hurts 614 and 587 but not 615 or 586;
    // 706 beyond the boss at 700 hurts, 707 does not. A vertical beam hurts at 509 but not 516.
    // Point 9 is not tested, point 8 is, and a point at -100 never hurts where -99 does.
    const stCase cases[] = {
        {300, 600, 700, 600, 0, 500, 614, true},    {300, 600, 700, 600, 0, 500, 587, true},
        {300, 600, 700, 600, 0, 500, 615, false},   {300, 600, 700, 600, 0, 500, 586, false},
        {300, 600, 700, 600, 3, 706, 600, true},    {300, 600, 700, 600, 3, 707, 600, false},
        {500, 300, 500, 700, 0, 509, 500, true},    {500, 300, 500, 700, 0, 516, 500, false},
        {300, 600, 700, 600, 9, 500, 600, false},   {300, 600, 700, 600, 8, 500, 600, true},
        {-300, 600, 300, 600, 0, -100, 600, false}, {-300, 600, 300, 600, 0, -99, 600, true},
        {500, -300, 500, 300, 0, 500, -100, false}, {500, -300, 500, 300, 0, 500, -99, true},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.mx << "," << c.my << " point " << c.point << " " << c.px << "," << c.py);
        AddBoss<Boss_3World>(c.bx, c.by);
        // Each case builds its mirror on the stack and resets her hurt flag and hp to 3, so a
        // single update costs at most one hp.
        World3Boss_Mirror m;
        m.mode = 2;
        m.SetPosition(c.mx, c.my);
        for (int i = 0; i < kStickPointCount; ++i)
            g_Player.stickPointX[i] = g_Player.stickPointY[i] = -100.0f;
        g_Player.stickPointX[c.point] = c.px;
        g_Player.stickPointY[c.point] = c.py;
        g_Player.hurt = 0;
        g_Player.hp = 3;
        m.timer = 700;
        m.Update();
        EXPECT_EQ(g_Player.hp, c.hurts ? 2 : 3);
    }
}

TEST_F(Boss3WorldTest, BeamIsDrawnFrom640AndHurtsFrom700) {
    Boss_3World& b = AddBoss<Boss_3World>(700.0f, 600.0f);
    World3Boss_Mirror m;
    m.mode = 2;
    m.SetPosition(300.5f, 600.0f);
    auto beams = [] { return Draws(56, 0.0f); };
    for (int i = 0; i < kStickPointCount; ++i) g_Player.stickPointX[i] = g_Player.stickPointY[i] = -100.0f;
    g_Player.stickPointX[0] = 500.0f;
    g_Player.stickPointY[0] = 600.0f;
    g_Player.hp = 3;

    // Drawn at timer 639 there is no beam; at 640 there is one group-56 row-0 quad centred between
    // mirror and boss. It is 399.5 wide and 20 high, its top 10 above the line, at depth 38767.
    m.timer = 639;
    m.Update();
    g_DrawCommands.clear();
    m.Draw();
    EXPECT_TRUE(beams().empty());
    m.timer = 640;
    m.Update();
    g_DrawCommands.clear();
    m.Draw();
    ASSERT_EQ(beams().size(), 1u);
    const DrawCommand beam = beams()[0];
    EXPECT_EQ(beam.source.x, 728.0f);
    EXPECT_EQ(beam.destination.x, 500.0f - 399.5f / 2.0f - g_Camera.scrollX);
    EXPECT_EQ(beam.destination.y, 590.0f - g_Camera.scrollY);
    EXPECT_EQ(beam.destination.w, 399.5f);
    EXPECT_EQ(beam.destination.h, 20.0f);
    EXPECT_EQ(beam.depth, 38767);
    // It burns only from 700: hp stays 3 after 699 and drops to 2 after 700.
    m.timer = 699;
    m.Update();
    EXPECT_EQ(g_Player.hp, 3);
    m.timer = 700;
    m.Update();
    EXPECT_EQ(g_Player.hp, 2);

    // The boss moves off: the beam follows it every frame.
    b.prevY = 200.0f;
    m.timer = 701;
    m.Update();
    EXPECT_EQ(m.angle, Atan2AngleF(700.0f - 300.5f, 200.0f - 600.0f));

    // No boss in the first slot: nothing measured, drawn or burnt.
    ClearBossSlots();
    World3Boss_Mirror lone;
    lone.mode = 2;
    lone.SetPosition(300.0f, 600.0f);
    g_Player.hurt = 0;
    // Updates at 640, 700 and 760 with no boss leave beamLength 0, her hp at 2 and nothing drawn.
    for (const int f : {640, 700, 760}) {
        lone.timer = f;
        lone.Update();
    }
    EXPECT_EQ(lone.beamLength, 0.0f);
    EXPECT_EQ(g_Player.hp, 2);
    g_DrawCommands.clear();
    lone.Draw();
    EXPECT_TRUE(beams().empty());
}

TEST_F(Boss3WorldTest, ThrownMirrorFliesToTheArenasEdgeAndBurstsIntoRings) {
    ShieldHeroine();
    BulletsFired();
    // Thrown with speed 6 (p[0]) and angle 32768 (p[1]), it waits 59 frames and moves 6 left on
    // the 60th.
    cEnemyObjectBase* made = Place(506, 900.0f, 400.0f, 3, 6.0f, 32768.0f);
    ASSERT_NE(made, nullptr);
    const int32_t madeSerial = made->serial;
    RunFrames(59);
    EXPECT_EQ(made->x, 900.0f);
    EXPECT_TRUE(Draws(39, 480).empty());
    RunFrames(1);
    EXPECT_EQ(made->x, 894.0f);
    // 140 moving frames of 6 from 900 reach 60 at frame 199. There it stops in state 1 and fires
    // 16 kind-5 bullets at speed 4, 4369 apart from an offset of 2184, compared mod 65536.
    RunFrames(138);
    EXPECT_EQ(made->state, 0);
    RunFrames(1);
    EXPECT_EQ(made->state, 1);
    EXPECT_NEAR(made->x, 60.0f, 1e-3);
    EXPECT_EQ(made->speed, 0.0f);
    const int aim = made->angle;
    auto rings = FiredOfKind(5);
    ASSERT_EQ(rings.size(), 16u);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ((rings[static_cast<size_t>(k)].angle - aim - 2184 - 4369 * k) & 0xFFFF, 0) << k;
    EXPECT_EQ(rings[0].speed, 4.0f);
    // 35 frames later it has fired 7 rings of 16 and still lives; the next frame removes it
    // without gems.
    RunFrames(35);
    EXPECT_TRUE(Alive(madeSerial));
    rings = FiredOfKind(5);
    EXPECT_EQ(rings.size(), 7u * 16u);
    RunFrames(1);
    EXPECT_FALSE(Alive(madeSerial));
    EXPECT_EQ(ActiveGems(), 0);
}

TEST_F(Boss3WorldTest, HaloSwingsAndTheBodyCyclesFourFrames) {
    Boss_3World b;
    std::vector<uint32_t> alphas;
    std::vector<float> frames;
    // 121 draws of a fresh boss each give one halo and one body command at fixed depths. The halo
    // alpha goes 21 at the first draw, 140 at the 120th and 139 at the 121st, and moveAngle
    // reaches 12100.
    for (int draw = 1; draw <= 121; ++draw) {
        g_DrawCommands.clear();
        b.Draw();
        const auto halo = Draws(56);
        const auto body = Draws(39, 320);
        ASSERT_EQ(halo.size(), 1u);
        ASSERT_EQ(body.size(), 1u);
        alphas.push_back(halo[0].colour >> 24);
        frames.push_back(body[0].source.x);
        EXPECT_EQ(halo[0].depth, 39772);
        EXPECT_EQ(body[0].depth, 39767);
    }
    EXPECT_EQ(alphas[0], 21u);
    EXPECT_EQ(alphas[119], 140u);
    EXPECT_EQ(alphas[120], 139u);
    EXPECT_EQ(b.moveAngle, 12100);
    // Draw n shows count n mod 31: frame 3 for counts 24 to 30, then back to 0.
    for (int count = 24; count <= 30; ++count)
        EXPECT_EQ(frames[static_cast<size_t>(count - 1)], 480.0f) << count;
    EXPECT_EQ(frames[30], 0.0f);

    World3Boss_Mirror m;
    // After 101 draws a mirror's halo alpha is 119 and it draws body row 480.
    for (int draw = 1; draw <= 101; ++draw) {
        g_DrawCommands.clear();
        m.Draw();
    }
    EXPECT_EQ(Draws(56)[0].colour >> 24, 119u);
    ASSERT_EQ(Draws(39, 480).size(), 1u);

    // Spins that would pass the int range wrap instead.
    for (cEnemyObjectBase* o : {static_cast<cEnemyObjectBase*>(&b), static_cast<cEnemyObjectBase*>(&m)}) {
        // One draw from INT_MAX - 50 must leave moveAngle within 0..65535.
        o->moveAngle = INT_MAX - 50;
        o->Draw();
        EXPECT_GE(o->moveAngle, 0);
        EXPECT_LT(o->moveAngle, 65536);
    }
}

// ---------------------------------------------------------------- ends

TEST_F(Boss3WorldTest, TimeUpLeavesAndFinishes) {
    Boss_3World& b = Fighting(0);
    // One frame into Phase0 the scoreValue is 4999074.
    RunFrames(1);
    EXPECT_EQ(b.scoreValue, 4999074);
    // A stock timer of 3 leaves two more Phase0 frames; the third turns to Leave, with scoreValue
    // 0 and every mirror gone.
    b.stockTimer = 3;
    RunFrames(2);
    EXPECT_EQ(b.action, cBossBase::ActionOf(&Boss_3World::Phase0));
    RunFrames(1);
    EXPECT_EQ(b.scoreValue, 0);
    EXPECT_EQ(b.action, cBossBase::ActionOf(&cWorldBoss::Leave));
    EXPECT_TRUE(ObjectsOf<World3Boss_Mirror>().empty());
    // Finish follows; the frame after, the boss is finished, the level has risen by one and one
    // kind-430 object is placed.
    RunFrames(1);
    EXPECT_EQ(b.action, cBossBase::ActionOf(&cBossBase::Finish));
    const int level = g_StageStatus.level;
    RunFrames(1);
    EXPECT_TRUE(b.finished);
    EXPECT_EQ(g_StageStatus.level, level + 1);
    EXPECT_EQ(Placed(430).size(), 1u);
}

TEST_F(Boss3WorldTest, BeatenDashFightLeavesTwoLifeUpsOfWhichOneStays) {
    Boss_3World& b = Fighting(1);
    // 62 frames in, exactly one mirror exists.
    RunFrames(62);
    ASSERT_EQ(ObjectsOf<World3Boss_Mirror>().size(), 1u);
    // A flagged mirror still reflects in its last frame.
    World3Boss_Mirror* mirror = ObjectsOf<World3Boss_Mirror>()[0];
    // With hp 0 the shot at the mirror is still used up in the frame the mirror goes. One kind-430
    // object and 15 small gems come at once.
    b.hp = 0.0f;
    cPlayerBullet& shot = Shoot(mirror->prevX, mirror->prevY);
    RunFrames(1);
    EXPECT_EQ(shot.active, 0);
    EXPECT_TRUE(ObjectsOf<World3Boss_Mirror>().empty());
    EXPECT_EQ(Placed(430).size(), 1u);
    int small = 0;
    for (const auto& g : g_CharacterManager.gems) small += g->active && g->mode == 0 ? 1 : 0;
    EXPECT_EQ(small, 15);
    // Two frames later a second kind-430 is placed, yet only one kind-430 object is in mapObjects.
    RunFrames(2);
    EXPECT_TRUE(b.finished);
    EXPECT_EQ(Placed(430).size(), 2u);
    int lifeUps = 0;
    for (const auto& o : g_CharacterManager.mapObjects) lifeUps += o->factoryKind == 430 ? 1 : 0;
    EXPECT_EQ(lifeUps, 1);
}

TEST_F(Boss3WorldTest, MirrorHurtsAPlainStick) {
    World3Boss_Mirror& m = Mirror(500.0f, 400.0f, 7);
    RunFrames(62);  // the stick meets objects from age 120
    const int hp = HeroineHp();
    // Parked 40 right of the mirror, she loses hp over three frames while the mirror keeps its
    // 999.
    ParkHeroine(m.prevX + 40.0f, m.prevY);
    g_Player.invincibleTimer = 0;
    g_Player.hurt = 0;
    for (int i = 0; i < 3; ++i) {
        // A plain stick: below full tension, with no laser drain to lift it there.
        g_Player.laserDrainCount = 0;
        g_StageStatus.tension = 0.5f;
        RunFrames(1);
    }
    EXPECT_LT(HeroineHp(), hp);
    EXPECT_EQ(m.hp, 999.0f);
}

TEST_F(Boss3WorldTest, WildVariantsAndParametersRunCleanly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Extreme variants with huge or NaN parameters, for the boss and for mirrors of the same
    // variant and of mode 3; after 600 frames the boss from Boss() must still be Fighting.
    for (const int mode : {2147483647, -2147483647}) {
        for (const float p : {1e30f, -1e30f, nan}) {
            SCOPED_TRACE(testing::Message() << mode << " " << p);
            ShieldHeroine();
            ASSERT_NE(PlaceBoss(255, kStartX, kStartY, mode, p, p, p, p, p, p, p, p, p, p, p, p, p, p),
                      nullptr);
            for (const int m : {mode, 3})
                ASSERT_NE(Place(506, 500.0f, 400.0f, m, p, p, p, p, p, p, p, p, p, p, p, p, p, p), nullptr);
            RunFrames(600);
            EXPECT_EQ(Boss()->bossState, eBossState::Fighting);
        }
    }
}

}  // namespace
