// The fifth and seventh stage bosses: their stocks by variant, the swelling ball's answers,
// the seventh's beams and curtains, its escort timetable, rush and box, the ends of both
// fights (the seventh's clears the stage) and their drawing.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "bosses/Boss5thStage.h"
#include "bosses/Boss7thStage.h"
#include "engine/draw/ImageGroup.h"
#include "engine/math/Convert.h"
#include "engine/sound/SoundHandles.h"
#include "stage/Camera.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/BossFixture.h"

namespace {

using A = cBossBase;

class StageBosses5And7Test : public BossFixture {
protected:
    // Boss steps alone do not move the camera: it is held at the map's corner, the view
    // spanning x 0..1078 and y 0..720.
    void CornerView() {
        g_Camera.scrollX = 0.0f;
        g_Camera.scrollY = 0.0f;
    }
    // A boss of the kind fighting with its stock loaded: `attack` bound, F 0.
    cBossBase& Fighting(int kind, int variant, float x, float y, A::Action attack, float p4 = 0.0f) {
        return StartFighting(PlaceBoss(kind, x, y, variant, 0, 0, 0, p4), attack);
    }
    // One boss step that sees a hit from the last frame's shot test.
    void HitFrame(cBossBase& b) {
        b.shotHitThisFrame = true;
        StepBoss();
        b.shotHitThisFrame = false;
    }
    // The bullets of one boss step; the ring is emptied after it, as nothing moves them here.
    std::vector<stFired> StepFiring() {
        StepBoss();
        std::vector<stFired> fired = BulletsFired();
        g_CharacterManager.ClearEnemyBullets();
        BulletsFired();
        return fired;
    }
    // The escort's throw effect (the factory's own appear effect has another speed).
    static int ThrowEffects() {
        int n = 0;
        for (const cEffectObject& e : g_CharacterManager.effectsA)
            n += e.active && e.kind == 85 && e.speed == 50.0f;
        return n;
    }
    static std::vector<DrawCommand> Sprites(int group, float sx, float sy) {
        std::vector<DrawCommand> found;
        for (const DrawCommand& c : g_DrawCommands)
            if (c.group == GetImageGroup(group) && c.source.x == sx && c.source.y == sy) found.push_back(c);
        return found;
    }
};

TEST_F(StageBosses5And7Test, InitLoadsTheStockForEveryVariant) {
    CornerView();
    struct Case {
        int kind, variant;
        float hp;
        int frames;
        bool box;
    };
    const Case cases[] = {
        {258, 0, 900, 12000, false},   {258, 1, 900, 12000, false},  {258, 2, 900, 12000, false},
        {258, 3, 900, 12000, false},   {258, 4, 900, 12000, false},  {258, 10, 900, 12000, false},
        {258, 6, 900, 12000, false},   {262, 0, 1500, 18000, false}, {262, 2, 1500, 18000, false},
        {262, 10, 1500, 18000, false}, {262, 6, 1500, 18000, false}, {262, 1, 2600, 59940, false},
        {262, 3, 1200, 59940, false},  {262, 4, 1500, 59940, true},
    };
    for (const Case& c : cases) {
        for (const uint8_t flag : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << c.kind << " variant " << c.variant << " flag " << int(flag));
            cBossBase* b = PlaceBoss(c.kind, 700.0f, 400.0f, c.variant);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->hp, 100.0f);
            EXPECT_EQ(b->radius, 100);
            EXPECT_EQ(b->damageFactor, 0.6f);
            EXPECT_TRUE(b->stickHittable);
            g_StageStatus.noDamage = flag;
            StepBoss();
            const bool fifth = c.kind == 258;
            EXPECT_EQ(b->hp, c.hp);
            EXPECT_EQ(b->maxHp, c.hp);
            EXPECT_EQ(b->stockMaxHp[0], c.hp);
            EXPECT_EQ(b->stockMaxHp[1], fifth ? 900.0f : 1500.0f);
            EXPECT_EQ(b->stockTimer, c.frames);
            EXPECT_EQ(b->scoreValue, fifth ? 10000000 : 12000000);
            EXPECT_EQ(b->stockScore[0], b->scoreValue);
            EXPECT_EQ(b->stockGems[0].small, fifth ? 26 : 35);
            EXPECT_EQ(b->stockGems[0].medium, fifth ? 9 : 14);
            EXPECT_EQ(b->stockGems[0].large, 1);
            EXPECT_EQ(b->damageFactor, fifth ? 0.6f : 0.5f);
            // The fifth starts a no-damage run; the seventh leaves the flag as an earlier boss left it.
            EXPECT_EQ(g_StageStatus.noDamage, fifth ? 1 : flag);
            EXPECT_EQ(b->hitBoxFixed, c.box);
            EXPECT_EQ(b->halfWidth, c.box ? 230 : 46);
            EXPECT_EQ(b->halfHeight, c.box ? 225 : 47);
            EXPECT_EQ(b->action, fifth && c.variant == 4 ? A::ActionOf(&Boss_5thStage::Approach2)
                                 : fifth                 ? A::ActionOf(&Boss_5thStage::Approach)
                                                         : A::ActionOf(&Boss_7thStage::Approach));
        }
    }
}

TEST_F(StageBosses5And7Test, EntriesWaitForTheViewAndPickTheAttack) {
    CornerView();
    // The first view spans x 0..1078: the ball slides to camera x + 1000 - 2 and fights at 260.
    cBossBase* b = PlaceBoss(258, 1040.0f, 400.0f, 0);
    Steps(21);
    EXPECT_EQ(b->x, 998.0f);
    EXPECT_TRUE(b->invincible);
    Steps(238);
    EXPECT_EQ(b->bossState, eBossState::Entry);
    StepBoss();
    EXPECT_EQ(b->bossState, eBossState::Fighting);
    EXPECT_EQ(b->action, A::ActionOf(&Boss_5thStage::Attack0));

    // Out of view it waits where it is.
    cBossBase* far = PlaceBoss(262, 1100.0f, 400.0f, 0);
    Steps(300);
    EXPECT_EQ(far->x, 1100.0f);
    EXPECT_EQ(far->bossState, eBossState::Entry);

    struct Pick {
        int kind, variant;
        A::Action attack;
    };
    const Pick picks[] = {
        {258, 1, A::ActionOf(&Boss_5thStage::Attack1)}, {258, 2, A::ActionOf(&Boss_5thStage::Attack2)},
        {258, 3, A::ActionOf(&Boss_5thStage::Attack3)}, {258, 10, A::ActionOf(&Boss_5thStage::Attack0)},
        {262, 0, A::ActionOf(&Boss_7thStage::Attack0)}, {262, 1, A::ActionOf(&Boss_7thStage::Attack1)},
        {262, 2, A::ActionOf(&Boss_7thStage::Attack2)}, {262, 3, A::ActionOf(&Boss_7thStage::Attack3)},
        {262, 4, A::ActionOf(&Boss_7thStage::Attack4)}, {262, 10, A::ActionOf(&Boss_7thStage::Attack0)},
    };
    for (const Pick& p : picks) {
        SCOPED_TRACE(::testing::Message() << p.kind << " variant " << p.variant);
        b = PlaceBoss(p.kind, 700.0f, 400.0f, p.variant);
        Steps(260);
        EXPECT_EQ(b->bossState, eBossState::Fighting);
        EXPECT_EQ(b->action, p.attack);
    }
    // The seventh's rush variant also heads for (50, 350) at 3.4 while it enters.
    b = PlaceBoss(262, 700.0f, 350.0f, 3);
    StepBoss();
    EXPECT_FLOAT_EQ(b->x, 700.0f - 3.4f);
    EXPECT_EQ(b->y, 350.0f);
}

TEST_F(StageBosses5And7Test, FifthSpeedFollowsItsHp) {
    CornerView();
    const std::pair<float, float> cases[] = {{900, 1.0f}, {451, 1.0f}, {450, 1.2f}, {226, 1.2f},
                                             {225, 0.5f}, {91, 0.5f},  {90, 2.0f}};
    cBossBase& b = Fighting(258, 0, 700.0f, 400.0f, A::ActionOf(&Boss_5thStage::Attack0));
    for (const auto& [hp, speed] : cases) {
        SCOPED_TRACE(hp);
        b.hp = hp;
        StepBoss();
        EXPECT_EQ(b.speed, speed);
    }
    const float distance = b.DistanceToPlayer();
    StepBoss();
    EXPECT_LT(b.DistanceToPlayer(), distance);  // it homes on her
}

TEST_F(StageBosses5And7Test, FifthAnswersEveryFourthHitFrame) {
    ShieldHeroine();
    ParkHeroine(120.0f, 600.0f);
    cBossBase* b = PlaceBoss(258, 700.0f, 400.0f, 0);
    ASSERT_EQ(RunToFight(300), 260);
    BulletsFired();
    for (const int shots : {1, 3, 1}) {
        for (int i = 0; i < shots; ++i) Shoot(b->x, b->y);
        RunFrames(1);
    }
    RunFrames(1);
    EXPECT_EQ(b->direction, 3.0f);  // three hit frames (one with three shots) count three
    EXPECT_TRUE(BulletsFired().empty());
    EXPECT_TRUE(Placed(42).empty());
    Shoot(b->x, b->y);
    RunFrames(1);
    EXPECT_TRUE(Placed(42).empty());
    const float x = b->x, y = b->y;
    RunFrames(1);
    EXPECT_EQ(b->direction, 0.0f);
    const auto fired = BulletsFired();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].kind, 28);
    EXPECT_EQ(fired[0].pattern, 7);
    EXPECT_FLOAT_EQ(fired[0].speed, 0.1f + 0.05f);  // already one frame faster
    const auto walkers = Placed(42);
    ASSERT_EQ(walkers.size(), 1u);
    EXPECT_EQ(walkers[0].mode, 0);
    EXPECT_EQ(walkers[0].x, x);
    EXPECT_EQ(walkers[0].y, y);
    EXPECT_EQ(walkers[0].p[0], 1.0f);
    EXPECT_EQ(walkers[0].p[13], 1.0f);
}

TEST_F(StageBosses5And7Test, FifthSwellsTwoPixelsAHitFrameAndShrinksBack) {
    CornerView();
    cBossBase& b = Fighting(258, 0, 700.0f, 400.0f, A::ActionOf(&Boss_5thStage::Attack0));
    Steps(6);     // F 6: a swell ends at once
    HitFrame(b);  // F 7 counts the hit
    EXPECT_EQ(b.radius, 100);
    StepBoss();  // F 8 swells
    EXPECT_EQ(b.radius, 102);
    EXPECT_EQ(b.work13, 0);
    StepBoss();  // F 9 shrinks
    EXPECT_EQ(b.radius, 100);
    Steps(6);
    EXPECT_EQ(b.radius, 100);  // never below
    b.radius = 548;
    b.work13 = 1;
    StepBoss();
    EXPECT_EQ(b.radius, 550);
    b.work13 = 1;
    StepBoss();
    EXPECT_EQ(b.radius, 550);  // no further

    // The picture is the hit circle's size.
    b.radius = 150;
    b.prevX = 700.0f;
    b.prevY = 400.0f;
    g_DrawCommands.clear();
    b.Draw();
    const auto ball = Sprites(34, 718.0f, 63.0f);
    ASSERT_EQ(ball.size(), 1u);
    EXPECT_EQ(ball[0].destination.x, 550.0f - g_Camera.scrollX);
    EXPECT_EQ(ball[0].destination.y, 250.0f - g_Camera.scrollY);
    EXPECT_EQ(ball[0].destination.w, 300.0f);
    EXPECT_EQ(ball[0].destination.h, 300.0f);
    EXPECT_EQ(ball[0].depth, 39767);
    EXPECT_EQ(ball[0].angle, static_cast<uint32_t>(b.angle));
}

TEST_F(StageBosses5And7Test, DrawTurnsTheBallInPauseAndFoldsFarTurns) {
    ShieldHeroine();
    cBossBase* b = PlaceBoss(258, 700.0f, 400.0f, 3);
    ASSERT_EQ(RunToFight(300), 260);
    const int angle = b->angle;
    g_StageStatus.state = StageStateNum::Pause;
    RunFrames(60, true);
    ASSERT_EQ(g_StageStatus.state, StageStateNum::Pause);
    EXPECT_EQ(b->angle, angle + 1200);
    // Far out it comes back into one turn, pointing the same way.
    for (const int far : {INT_MAX - 10, (1 << 30) - 20, INT_MIN + 5, -(1 << 30) + 10}) {
        SCOPED_TRACE(far);
        b->angle = far;
        b->Draw();
        const int64_t turned = int64_t{far} + 20;
        if (turned > (int64_t{1} << 30) || turned < -(int64_t{1} << 30)) {
            EXPECT_EQ(b->angle, WrapAngle(turned));
        } else {
            EXPECT_EQ(b->angle, turned);
        }
    }
}

TEST_F(StageBosses5And7Test, SeventhBeamsCloseInOnHerThenSweep) {
    CornerView();
    ParkHeroine(535.0f, 600.0f);
    cBossBase& b = Fighting(262, 0, 535.0f, 90.0f, A::ActionOf(&Boss_7thStage::Attack0));
    auto& seventh = static_cast<Boss_7thStage&>(b);
    Steps(2);
    auto volley = StepFiring();
    ASSERT_EQ(volley.size(), 4u);
    const float xs[] = {715, 355, 595, 475};
    const int angles[] = {0, 32768, -6000, 38768};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(volley[i].x, xs[i]);
        EXPECT_EQ(volley[i].y, 90.0f);
        EXPECT_EQ(volley[i].angle, angles[i]);
        EXPECT_EQ(volley[i].kind, 30);
        EXPECT_EQ(volley[i].speed, 14.0f);
    }
    EXPECT_EQ(b.actionWork1, 400);
    EXPECT_EQ(b.actionWork2, 32768 - 400);
    EXPECT_TRUE(StepFiring().empty());
    EXPECT_EQ(b.actionWork1, 400);  // the beams close only after a volley
    for (int f = 5; f <= 125; ++f) StepFiring();
    EXPECT_NE(b.actionWork1, 16384);
    StepFiring();
    EXPECT_EQ(b.actionWork1, 16384);
    EXPECT_EQ(b.actionWork2, 16384);

    // The phases change at fight frames 300, 1000, 2200 and 3400, each counting its own frames.
    std::vector<std::pair<int, int>> changes;
    std::vector<std::pair<int, int>> top, side;  // (F of the phase, kind)
    int phase = b.work13;
    for (int f = 127; f <= 3400; ++f) {
        const int p = b.work13;
        const int frame = b.timer + 1;
        for (const stFired& s : StepFiring()) {
            if (s.kind == 30) continue;
            if (p == 2) {
                EXPECT_EQ(s.angle, 16384);
                EXPECT_EQ(s.y, g_Camera.scrollY);
                top.push_back({frame, s.kind});
            } else {
                EXPECT_EQ(p, 3);
                EXPECT_EQ(s.angle, 0);
                EXPECT_EQ(s.x, g_Camera.scrollX);
                side.push_back({frame, s.kind});
            }
        }
        if (b.work13 != phase) {
            phase = b.work13;
            changes.push_back({f, phase});
        }
        if (phase == 1 && b.timer % 100 == 0) {
            EXPECT_GE(b.actionWork1, 6000 - 100);
            EXPECT_LE(b.actionWork1, 26768 + 100);
        }
    }
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{300, 1}, {1000, 2}, {2200, 3}, {3400, 0}}));
    EXPECT_EQ(top.size(), 63u);
    EXPECT_EQ(top.front(), std::make_pair(20, 20));
    EXPECT_EQ(top.back().first, 1200);
    auto pairAt = [](const std::vector<std::pair<int, int>>& shots, int frame) {
        std::vector<int> kinds;
        for (const auto& [f, k] : shots)
            if (f == frame) kinds.push_back(k);
        return kinds;
    };
    EXPECT_EQ(pairAt(top, 220), (std::vector<int>{20, 19}));
    EXPECT_EQ(pairAt(top, 460), (std::vector<int>{19, 19}));
    EXPECT_EQ(pairAt(top, 740), (std::vector<int>{19, 18}));
    EXPECT_EQ(pairAt(top, 1020), (std::vector<int>{18}));  // back to step 0 waits a turn
    EXPECT_EQ(side.size(), 30u);
    EXPECT_EQ(pairAt(side, 270), (std::vector<int>{20, 19}));
    EXPECT_EQ(pairAt(side, 540), (std::vector<int>{19, 18}));
    EXPECT_EQ(side.back().first, 840);
    EXPECT_EQ(seventh.sideStep, 0.0f);  // phase 0 starts with the curtains cleared
    EXPECT_EQ(b.x, 535.0f);             // it hovers at its perch
    EXPECT_EQ(b.y, 90.0f);
}

TEST_F(StageBosses5And7Test, SeventhEscortThrowsByRouteSegment) {
    CornerView();
    struct Case {
        int route, index;
        std::vector<int> throws;
        float speed;
        bool sound, effect;
    };
    const Case cases[] = {
        {0, 1, {400, 480, 560}, 3.0f, false, true},
        {0, 2, {600, 880, 1280}, 2.0f, true, true},
        {2, 0, {1400, 1800, 2200}, 2.0f, false, false},
        {3, 0, {}, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "route " << c.route << " index " << c.index);
        g_ScrollRoute.routeNumber = c.route;
        g_ScrollRoute.pointIndex = c.index;
        cBossBase& b = Fighting(262, 1, 950.0f, 400.0f, A::ActionOf(&Boss_7thStage::Attack1));
        const size_t before = Placed(37).size();
        const int sounds = Plays(g_SeShot_m2);
        std::vector<int> frames;
        int effects = 0;
        // A segment other than the last frame's starts its count again on its first frame.
        const int last = (c.throws.empty() ? 2300 : c.throws.back()) + 2;
        for (int f = 1; f <= last; ++f) {
            const size_t n = Placed(37).size();
            StepBoss();
            if (Placed(37).size() > n) {
                frames.push_back(b.timer);
                effects += ThrowEffects();
                for (cEffectObject& e : g_CharacterManager.effectsA) e.active = false;
            }
        }
        EXPECT_EQ(frames, c.throws);
        const auto spikes = Placed(37);
        EXPECT_EQ(spikes.size(), before + c.throws.size());
        if (!c.throws.empty()) {
            EXPECT_EQ(spikes.back().p[0], c.speed);
            EXPECT_EQ(spikes.back().p[1], static_cast<float>(b.AngleToPlayer()));
            EXPECT_EQ(spikes.back().mode, 0);
        }
        EXPECT_EQ(Plays(g_SeShot_m2) - sounds, c.sound ? 3 : 0);
        EXPECT_EQ(effects, c.effect ? 3 : 0);
        EXPECT_FALSE(b.invincible);
        EXPECT_EQ(g_Camera.scrollLock, 0);
    }
    // A new scroll point starts the timetable again; the segment (0, 1) heads for (950, 660)
    // until F 300, then for (535, 660).
    g_ScrollRoute.routeNumber = 0;
    g_ScrollRoute.pointIndex = 1;
    cBossBase& b = Fighting(262, 1, 950.0f, 400.0f, A::ActionOf(&Boss_7thStage::Attack1));
    Steps(399);
    g_ScrollRoute.pointIndex = 2;
    StepBoss();
    EXPECT_EQ(b.timer, 0);
    g_ScrollRoute.pointIndex = 1;
    StepBoss();
    EXPECT_EQ(b.timer, 0);
    const size_t before = Placed(37).size();
    Steps(399);
    EXPECT_EQ(Placed(37).size(), before);
    StepBoss();
    EXPECT_EQ(Placed(37).size(), before + 1);
    EXPECT_LT(b.x, 950.0f);
    EXPECT_NEAR(b.y, 660.0f, 2.0f);
}

TEST_F(StageBosses5And7Test, SeventhRushIsBeatenWhenTheScrollMovesOn) {
    CornerView();
    g_ScrollRoute.speed = 0.0f;
    cBossBase& b = Fighting(262, 3, 700.0f, 350.0f, A::ActionOf(&Boss_7thStage::Attack3));
    Steps(300);
    EXPECT_LT(b.x, 700.0f);
    const float x = b.x;
    StepBoss();
    EXPECT_EQ(b.x, x);  // still scroll, before F 1800: it waits
    g_ScrollRoute.speed = 1.0f;
    g_ScrollRoute.angle = 0;
    const uint32_t score = TargetScore();
    int frames = 0;
    while (b.action == A::ActionOf(&Boss_7thStage::Attack3) && frames < 400) {
        const float before = b.x;
        StepBoss();
        ++frames;
        if (b.action == A::ActionOf(&Boss_7thStage::Attack3)) {
            EXPECT_FLOAT_EQ(b.x - before, 5.0f);  // 4 toward (1000, 350) and 1 with the scroll
        }
    }
    ASSERT_EQ(b.action, A::ActionOf(&Boss_7thStage::Dying));
    EXPECT_GE(b.prevX, g_Camera.scrollX + 900.0f);
    EXPECT_GT(b.scoreValue, 0);
    EXPECT_EQ(TargetScore(), score + static_cast<uint32_t>(b.scoreValue));
    EXPECT_EQ(b.stockIndex, 1);
}

TEST_F(StageBosses5And7Test, SeventhBoxIsHitOverItsBox) {
    CornerView();
    cBossBase& b = Fighting(262, 4, 500.0f, 350.0f, A::ActionOf(&Boss_7thStage::Attack4));
    const std::pair<float, float> hits[] = {{244, 0}, {-244, 0}, {0, 239}, {0, -239}};
    const std::pair<float, float> misses[] = {{245, 0}, {-245, 0}, {0, 240}, {0, -240}};
    for (const auto& [dx, dy] : hits) {
        cPlayerBullet& shot = Shoot(b.x + dx, b.y + dy);
        b.Collide();
        EXPECT_TRUE(b.shotHitThisFrame) << dx << " " << dy;
        EXPECT_FALSE(shot.active);
    }
    for (const auto& [dx, dy] : misses) {
        cPlayerBullet& shot = Shoot(b.x + dx, b.y + dy);
        b.Collide();
        EXPECT_FALSE(b.shotHitThisFrame) << dx << " " << dy;
        EXPECT_TRUE(shot.active);
        shot.active = false;
    }

    // Drawn as the box, unturned, in every frame.
    b.prevX = 500.0f;
    b.prevY = 350.0f;
    g_DrawCommands.clear();
    b.Draw();
    const auto box = Sprites(33, 0.0f, 984.0f);
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0].destination.x, 257.0f - g_Camera.scrollX);
    EXPECT_EQ(box[0].destination.y, 117.0f - g_Camera.scrollY);
    EXPECT_EQ(box[0].destination.w, 487.0f);
    EXPECT_EQ(box[0].destination.h, 466.0f);
    EXPECT_EQ(box[0].angle, 0u);
    EXPECT_TRUE(Sprites(34, 718.0f, 63.0f).empty());
}

TEST_F(StageBosses5And7Test, SeventhBoxRingsWhereverItLeavesTheView) {
    CornerView();
    cBossBase& b = Fighting(262, 4, 500.0f, 350.0f, A::ActionOf(&Boss_7thStage::Attack4));
    std::vector<size_t> rings;
    std::vector<int> offsets;
    int offset = b.param4;
    for (int f = 0; f < 3000 && rings.size() < 10; ++f) {
        // Each phase that tests the box is pushed out of it once it may leave.
        const bool testing =
            ((b.work13 == 0 || b.work13 == 2) && b.timer >= 60) || (b.work13 == 3 && b.timer >= 5);
        if (testing) b.x = g_Camera.scrollX + 1010.0f;
        const auto fired = StepFiring();
        if (fired.size() < 50) continue;
        rings.push_back(fired.size());
        offsets.push_back(b.param4 - offset);
        offset = b.param4;
        // The first index left in: 6, 5 or 4 as the ring leaves out 1..5, 1..4 or 1..3.
        const int first = fired.size() == 50 ? 6 : fired.size() == 60 ? 5 : 4;
        EXPECT_EQ(fired[0].angle, b.param4 + 655 * first) << rings.size();
        b.x = 500.0f;
        b.y = 350.0f;
    }
    EXPECT_EQ(rings, (std::vector<size_t>{50, 50, 50, 60, 50, 60, 50, 60, 70, 50}));
    EXPECT_EQ(offsets, std::vector<int>(10, 4000));
}

TEST_F(StageBosses5And7Test, SeventhRingOffsetFromWildDataStaysInOneTurn) {
    CornerView();
    for (const float p4 : {1e30f, -1e30f}) {
        SCOPED_TRACE(p4);
        cBossBase& b = Fighting(262, 4, 500.0f, 350.0f, A::ActionOf(&Boss_7thStage::Attack4), p4);
        const int64_t start = b.param4;
        EXPECT_EQ(start, p4 > 0 ? INT_MAX : INT_MIN);
        Steps(61);
        b.x = g_Camera.scrollX + 1010.0f;
        const auto fired = StepFiring();
        ASSERT_EQ(fired.size(), 50u);
        EXPECT_EQ(b.param4, WrapAngle(start + 4000));
        for (const stFired& s : fired) {
            EXPECT_GE(s.angle, 0);
            EXPECT_LT(s.angle, 65536);
        }
        EXPECT_EQ(fired[0].angle, WrapAngle(start + 4000 + 655 * 6));
    }
}

TEST_F(StageBosses5And7Test, HudShowsEachFightsTime) {
    CornerView();
    HudText();
    struct Case {
        int kind, variant;
        A::Action attack;
        const char16_t* time;
    };
    const Case cases[] = {{258, 0, A::ActionOf(&Boss_5thStage::Dying), u"200"},
                          {262, 0, A::ActionOf(&Boss_7thStage::Dying), u"300"},
                          {262, 1, A::ActionOf(&Boss_7thStage::Dying), u"999"}};
    for (const Case& c : cases) {
        cBossBase& b = Fighting(c.kind, c.variant, 700.0f, 400.0f, c.attack);
        g_DrawCommands.clear();
        b.Draw();
        const auto texts = HudText();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0], c.time);
        EXPECT_EQ(g_DrawCommands.front().depth, 33267);  // the HUD first
        EXPECT_EQ(g_DrawCommands.back().depth, 39767);
        b.bossState = eBossState::Defeated;
        g_DrawCommands.clear();
        const int angle = b.angle;
        b.Draw();
        EXPECT_TRUE(g_DrawCommands.empty());
        EXPECT_EQ(b.angle, angle);
    }
}

// The ends through the stage's own frames, the heroine shielded at the view's left.
class StageBossEnds5And7Test : public StageBosses5And7Test {
protected:
    cBossBase* FightFromStart(int kind, int variant) {
        ShieldHeroine();
        ParkHeroine(120.0f, 600.0f);
        cBossBase* b = PlaceBoss(kind, 700.0f, 400.0f, variant);
        EXPECT_NE(b, nullptr);
        EXPECT_EQ(RunToFight(300), 260);
        return b;
    }
    // A shot that takes the last of its HP in the next frame.
    void LastShot(cBossBase* b) {
        b->hp = 0.25f;
        Shoot(b->prevX, b->prevY);
        RunFrames(1, true);
        ASSERT_LT(b->hp, 0.0f);
    }
    // From the frame its fight ended: the stage clears 182 frames later (the clear's first
    // step, with its jingle, runs in that frame), the level kept, no LifeUP, the bullets left
    // as they were; the board follows.
    void ExpectClearAfterDying(cBossBase* b, int level) {
        EXPECT_EQ(b->action, A::ActionOf(&Boss_7thStage::Dying));
        g_CharacterManager.FireEnemyBullet(300.0f, 300.0f, 1, 1, 0.0f, 0.0f, 0.0f, 0.0f);
        RunFrames(181, true);
        EXPECT_EQ(g_StageStatus.state, StageStateNum::Play);
        EXPECT_EQ(b->action, A::ActionOf(&Boss_7thStage::EndStage));
        EXPECT_EQ(Plays(g_SeStageclear), 0);
        RunFrames(1, true);
        EXPECT_EQ(g_StageStatus.state, StageStateNum::StageClear);
        EXPECT_EQ(g_StageStatus.stateFrames, 0);
        EXPECT_EQ(g_StageStatus.level, level);
        EXPECT_TRUE(Placed(430).empty());
        EXPECT_EQ(ActiveEnemyBullets(), 1);
        EXPECT_EQ(Plays(g_SeStageclear), 1);
        EXPECT_EQ(g_StageStatus.clearStep, 1);
        RunFrames(90, true);
        EXPECT_EQ(g_StageStatus.clearStep, 2);  // the board
        EXPECT_EQ(g_StageStatus.level, level);
    }
    // Beaten with the no-damage flag as an earlier boss left it: 35 small, 14 medium and the
    // large gem only with the flag; then the clear.
    void DefeatSeventh(uint8_t flag) {
        Watch(g_SeStageclear);
        const int level = g_StageStatus.level;
        cBossBase* b = FightFromStart(262, 0);
        ASSERT_NE(b, nullptr);
        g_StageStatus.noDamage = flag;
        LastShot(b);
        const uint32_t score = TargetScore();
        RunFrames(1, true);
        EXPECT_GT(TargetScore(), score);
        EXPECT_EQ(ActiveGems(), flag ? 50 : 49);
        EXPECT_EQ(GemsOf(2), flag);
        EXPECT_EQ(ActiveEnemyBullets(), 0);
        ExpectClearAfterDying(b, level);
    }
};

// The fights' middles hold nothing these tests look at: after a stretch that shows the
// clock running, the clock is moved on to its last two frames.
TEST_F(StageBossEnds5And7Test, SeventhTimeUpClearsTheStageUnpaid) {
    Watch(g_SeStageclear);
    const int level = g_StageStatus.level;
    cBossBase* b = FightFromStart(262, 2);
    ASSERT_NE(b, nullptr);
    RunFrames(600);
    EXPECT_EQ(b->stockTimer, 18000 - 600);
    b->stockTimer = 2;
    RunFrames(1);
    ASSERT_EQ(b->action, A::ActionOf(&Boss_7thStage::Attack2));
    EXPECT_EQ(b->stockTimer, 1);
    EXPECT_EQ(b->scoreValue, 0);  // the last frame's decay takes what was left
    const uint32_t score = TargetScore();
    const int gems = ActiveGems();
    RunFrames(1, true);  // fight frame 18000
    EXPECT_EQ(TargetScore(), score);
    EXPECT_EQ(ActiveGems(), gems);
    ExpectClearAfterDying(b, level);
}

TEST_F(StageBossEnds5And7Test, SeventhDefeatWithTheFlagDropsTheLargeGem) {
    DefeatSeventh(1);
}

TEST_F(StageBossEnds5And7Test, SeventhDefeatWithoutTheFlagKeepsIt) {
    DefeatSeventh(0);
}

TEST_F(StageBossEnds5And7Test, FifthDefeatClearsTheFieldThenFinishes) {
    for (const bool hurt : {false, true}) {
        SCOPED_TRACE(hurt ? "hurt" : "unhurt");
        const int level = g_StageStatus.level;
        const size_t lifeUps = Placed(430).size();
        ClearGems();
        cBossBase* b = FightFromStart(258, 0);
        ASSERT_NE(b, nullptr);
        if (hurt) {
            g_Player.invincibleTimer = 0;
            g_Player.Damage(1);
            g_Player.hp = 3;
        }
        cEnemyObjectBase* walker = Place(42, 300.0f, 300.0f);
        const int32_t walkerSerial = walker->serial;
        // The clearing end flags every listed object, a scroll point too.
        cEnemyObjectBase* point = Place(225, 200.0f, 200.0f);
        ASSERT_NE(point, nullptr);
        const int32_t pointSerial = point->serial;
        g_CharacterManager.FireEnemyBullet(300, 300, 1, 1, 0.0f, 0.0f, 0.0f, 0.0f);
        LastShot(b);
        RunFrames(1);
        EXPECT_EQ(b->action, A::ActionOf(&Boss_5thStage::Dying));
        EXPECT_FALSE(Alive(walkerSerial));
        EXPECT_FALSE(Alive(pointSerial));
        EXPECT_EQ(ActiveEnemyBullets(), 0);
        EXPECT_EQ(ActiveGems(), hurt ? 35 : 36);
        RunFrames(181);
        EXPECT_TRUE(b->active);
        EXPECT_EQ(Placed(430).size(), lifeUps);
        RunFrames(1);
        EXPECT_FALSE(b->active);
        EXPECT_EQ(Placed(430).size(), lifeUps + 1);
        EXPECT_EQ(g_StageStatus.level, level + 1);
    }
}

// The escort ends by the plain protocol: its spike balls stay through the dying; the fifth's
// first passive fight leaves the scroll route in mode 2 after its end.
TEST_F(StageBossEnds5And7Test, PlainEndsLeaveTheFieldAsItIs) {
    Watch(g_SeStageclear);
    cBossBase* b = FightFromStart(262, 1);
    ASSERT_NE(b, nullptr);
    cEnemyObjectBase* spikes = Place(37, 300.0f, 200.0f, 0, 0.0f);
    ASSERT_NE(spikes, nullptr);
    const int32_t spikesSerial = spikes->serial;
    LastShot(b);
    RunFrames(1, true);
    EXPECT_EQ(b->action, A::ActionOf(&Boss_7thStage::Dying));
    RunFrames(181, true);
    EXPECT_TRUE(Alive(spikesSerial));
    RunFrames(1, true);
    EXPECT_EQ(g_StageStatus.state, StageStateNum::StageClear);

    g_StageStatus.state = StageStateNum::Play;
    g_Camera.scrollMode = 0;
    b = FightFromStart(258, 1);
    ASSERT_NE(b, nullptr);
    RunFrames(1);
    EXPECT_EQ(g_Camera.scrollMode, 2);
    LastShot(b);
    RunFrames(183);
    EXPECT_FALSE(b->active);
    EXPECT_EQ(g_Camera.scrollMode, 2);
}

// The passive fight ends only at time-up: 200 seconds after its start (frame 12260 from the
// placing), then 180 frames of dying and the usual end (frame 12442).
TEST_F(StageBossEnds5And7Test, FifthPassiveFightEndsAtTimeUp) {
    const int level = g_StageStatus.level;
    cBossBase* b = FightFromStart(258, 3);
    ASSERT_NE(b, nullptr);
    const float x = b->x, y = b->y;
    RunFrames(600);
    EXPECT_EQ(b->stockTimer, 12000 - 600);
    b->stockTimer = 2;
    RunFrames(1);
    EXPECT_EQ(b->action, A::ActionOf(&Boss_5thStage::Attack3));
    EXPECT_EQ(b->x, x);
    EXPECT_EQ(b->y, y);
    EXPECT_EQ(b->hp, 900.0f);
    const uint32_t score = TargetScore();
    RunFrames(1);
    EXPECT_EQ(b->action, A::ActionOf(&Boss_5thStage::Dying));
    EXPECT_EQ(TargetScore(), score);
    RunFrames(181);
    EXPECT_TRUE(b->active);
    EXPECT_TRUE(Placed(430).empty());
    RunFrames(1);
    EXPECT_FALSE(b->active);
    EXPECT_EQ(Placed(430).size(), 1u);
    EXPECT_EQ(g_StageStatus.level, level + 1);
}

TEST_F(StageBosses5And7Test, WildFactoryValuesStayDefined) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int kind, variant;
        float p;
    };
    const Case cases[] = {{258, INT_MAX, 1e30f}, {258, INT_MIN, -1e30f}, {258, 0, nan},    {258, 4, 1e30f},
                          {262, INT_MAX, nan},   {262, INT_MIN, 1e30f},  {262, 0, -1e30f}, {262, 1, nan},
                          {262, 4, 1e30f},       {262, 4, -1e30f}};
    ShieldHeroine();
    // Near the view's right: the box's first dash passes her and leaves the view soon.
    ParkHeroine(1400.0f, 620.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind << " " << c.variant << " " << c.p);
        const float p = c.p;
        g_CharacterManager.CreateMapObject(1100, 500, c.kind, c.variant, p, p, p, p, p, p, p, p, p, p, p, p,
                                           p, p);
        cBossBase* b = Boss();
        ASSERT_NE(b, nullptr);
        const int offset = b->param4;
        RunFrames(600);
        if (c.kind == 262 && c.variant == 4) {
            EXPECT_NE(b->param4, offset);  // it reached a ring
            EXPECT_GE(b->param4, 0);
            EXPECT_LT(b->param4, 65536);
        }
    }
}

}  // namespace
