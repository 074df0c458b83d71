// The second, third and fourth stage bosses: their stocks by variant, their entries, a
// pattern of each, the end of a fight by time, by defeat and by leaving, and their drawing.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "bosses/Boss2ndStage.h"
#include "bosses/Boss3rdStage.h"
#include "bosses/Boss4thStage.h"
#include "engine/draw/ImageGroup.h"
#include "stage/Camera.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/BossFixture.h"

namespace {

// Most expected positions are written against this scroll. For example, the second boss's entry
// stop is camera x + 1000 - 2 = 380 + 1000 - 2 = 1378, and its rain starts at kCamX + 1200 = 1580.
constexpr float kCamX = 380.0f, kCamY = 660.0f;  // the arena's first view
using A = cBossBase;

// Holds what one boss class is expected to do. The tests compare each field against the live boss,
// and the actions are compared by value through A::ActionOf.
struct stClass {
    int kind;
    const char* name;
    int value;
    // The fight's length in frames, expected in stockTimer after Init. At 60 frames a second, 5600
    // is 93.3 seconds, and the HUD test expects it shown as "93".
    int fightFrames;
    // The gem counts, expected in stockGems[0].small, .medium and .large.
    stStockGems gems;
    // How long Dying lasts. The boss is still active dyingFrames + 1 frames after Dying is bound
    // and inactive one frame later. For the second boss: 90 + 2 = 92 = 5952 - 5860 in the time-up
    // test.
    int dyingFrames;
    // Bound by Init for every variant except 4, which gets approach2.
    A::Action approach;
    A::Action approach2;
    A::Action attack4;
    A::Action dying;
};

const stClass kSecond{252,
                      "second",
                      4000000,
                      5600,
                      {15, 6, 1},
                      90,
                      A::ActionOf(&Boss_2ndStage::Approach),
                      A::ActionOf(&Boss_2ndStage::Approach2),
                      A::ActionOf(&Boss_2ndStage::Attack4),
                      A::ActionOf(&Boss_2ndStage::Dying)};
const stClass kThird{254,
                     "third",
                     6000000,
                     6400,
                     {20, 7, 1},
                     180,
                     A::ActionOf(&Boss_3rdStage::Approach),
                     A::ActionOf(&Boss_3rdStage::Approach2),
                     A::ActionOf(&Boss_3rdStage::Attack4),
                     A::ActionOf(&Boss_3rdStage::Dying)};
const stClass kFourth{256,
                      "fourth",
                      8000000,
                      8000,
                      {23, 8, 1},
                      180,
                      A::ActionOf(&Boss_4thStage::Approach),
                      A::ActionOf(&Boss_4thStage::Approach2),
                      A::ActionOf(&Boss_4thStage::Attack4),
                      A::ActionOf(&Boss_4thStage::Dying)};
// Indexed by the StageBossEndsTest parameter and by the per-class arrays in the end and draw
// tests. Their order (second, third, fourth) must stay in step with those arrays.
const stClass* const kClasses[] = {&kSecond, &kThird, &kFourth};

class StageBosses2To4Test : public BossFixture {
protected:
    // The boss arena's first view, with her at its left, away from the bosses' lanes.
    void ArenaView() {
        ParkHeroine(700.0f, 1000.0f);
        g_Camera.scrollX = kCamX;
        g_Camera.scrollY = kCamY;
    }
    // A boss of the kind fighting with its stock loaded: `attack` bound, F 0.
    cBossBase& Fighting(int kind, int variant, float x, float y, A::Action attack) {
        // Places a boss of this kind and variant, then binds `attack` through StartFighting with
        // the fight frame at 0.
        return StartFighting(PlaceBoss(kind, x, y, variant), attack);
    }
    // Sprites of the bosses' own cells in the draw queue.
    static int BossSprites() {
        // Counts draw commands whose image group and source cell match one class's body cell. A
        // result of 0 shows no body was drawn, whatever the class.
        int n = 0;
        for (const DrawCommand& c : g_DrawCommands) {
            const bool second = c.group == GetImageGroup(33) && c.source.x == 462.0f && c.source.y == 669.0f;
            const bool third = c.group == GetImageGroup(33) && c.source.x == 1025.0f && c.source.y == 1.0f;
            const bool fourth = c.group == GetImageGroup(34) && c.source.x == 581.0f && c.source.y == 367.0f;
            n += second || third || fourth ? 1 : 0;
        }
        return n;
    }
};

// PlaceBoss leaves the factory defaults (HP 100, radius 100, half size 46 by 47). The first
// StepBoss runs Init, which loads the stock. The fighting HP can differ from the table's entry 0:
// the third boss's variant 0 fights with 950 while row 0 holds 700.
TEST_F(StageBosses2To4Test, InitLoadsTheStockForEveryClassAndVariant) {
    struct Case {
        const stClass* c;
        int variant;
        float hp;    // what it fights with
        float row0;  // the stock table's entry 0
        float row1;
        bool fights;
    };
    // Variants 6 and -1 bind no attack, and variant 10 behaves like the plain ones at Init. Only
    // variant 2 (and the third's variant 0 and the fourth's variant 1) change the HP.
    const Case cases[] = {
        {&kSecond, 0, 700, 700, 700, true},   {&kSecond, 1, 700, 700, 700, true},
        {&kSecond, 2, 1300, 1300, 700, true}, {&kSecond, 3, 700, 700, 700, true},
        {&kSecond, 4, 700, 700, 700, true},   {&kSecond, 10, 700, 700, 700, true},
        {&kSecond, 6, 700, 700, 700, false},  {&kSecond, -1, 700, 700, 700, false},
        {&kThird, 0, 950, 700, 700, true},    {&kThird, 1, 700, 700, 700, true},
        {&kThird, 2, 500, 500, 700, true},    {&kThird, 3, 700, 700, 700, true},
        {&kThird, 4, 700, 700, 700, true},    {&kThird, 10, 700, 700, 700, true},
        {&kThird, 6, 700, 700, 700, false},   {&kThird, -1, 700, 700, 700, false},
        {&kFourth, 0, 1000, 900, 1000, true}, {&kFourth, 1, 1000, 1000, 1000, true},
        {&kFourth, 2, 500, 500, 1000, true},  {&kFourth, 3, 900, 900, 1000, true},
        {&kFourth, 4, 900, 900, 1000, true},  {&kFourth, 10, 900, 900, 1000, true},
        {&kFourth, 6, 900, 900, 1000, false}, {&kFourth, -1, 900, 900, 1000, false},
    };
    ArenaView();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.c->name << " variant " << c.variant);
        cBossBase* b = PlaceBoss(c.c->kind, 1420.0f, 1020.0f, c.variant);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->hp, 100.0f);
        EXPECT_EQ(b->maxHp, 100.0f);
        EXPECT_EQ(b->radius, 100);
        EXPECT_EQ(b->halfWidth, 46);
        EXPECT_EQ(b->halfHeight, 47);
        EXPECT_TRUE(b->stickHittable);
        EXPECT_EQ(b->damageFactor, 0.6f);
        // Cleared first, so the check below shows that Init sets the flag to 1 rather than finding
        // it already set.
        g_StageStatus.noDamage = 0;
        StepBoss();
        EXPECT_EQ(b->hp, c.hp);
        EXPECT_EQ(b->maxHp, c.hp);
        EXPECT_EQ(b->stockMaxHp[0], c.row0);
        EXPECT_EQ(b->stockMaxHp[1], c.row1);
        EXPECT_EQ(b->scoreValue, c.c->value);
        EXPECT_EQ(b->stockScore[0], c.c->value);
        EXPECT_EQ(b->stockGems[0].small, c.c->gems.small);
        EXPECT_EQ(b->stockGems[0].medium, c.c->gems.medium);
        EXPECT_EQ(b->stockGems[0].large, c.c->gems.large);
        EXPECT_EQ(b->stockTimer, c.c->fightFrames);
        EXPECT_EQ(b->stockTime[0], 3600);  // the table's time is not what the fight uses
        EXPECT_EQ(b->stockCount, 1);
        EXPECT_EQ(g_StageStatus.noDamage, 1);
        EXPECT_EQ(b->action, c.variant == 4 ? c.c->approach2 : c.c->approach);
        if (c.fights) continue;
        // No attack: the entry starts a "fight" with nothing bound at 260 and runs its cycle
        // again, invincible, with HP and value restored.
        Steps(259);
        // Init ran on frame 1, so 259 more steps reach frame 260, where the fight starts with
        // nothing bound.
        EXPECT_EQ(b->bossState, eBossState::Fighting);
        EXPECT_FALSE(b->invincible);
        // These are marker values. If Init runs again, both come back to the class's own HP and
        // value.
        b->hp = 5.0f;
        b->scoreValue = 7;
        StepBoss();
        EXPECT_TRUE(b->invincible);
        EXPECT_EQ(b->hp, c.hp);
        EXPECT_EQ(b->scoreValue, c.c->value);
        b->hp = 5.0f;
        // Frame 261 ran Init again, so 258 steps reach frame 519 with the marker HP untouched. The
        // two steps after that reach frame 521, where Init restores it: a cycle of 260 frames.
        Steps(258);
        EXPECT_EQ(b->hp, 5.0f);
        Steps(2);
        EXPECT_EQ(b->hp, c.hp);
        EXPECT_EQ(b->action, c.c->approach);
    }
}

TEST_F(StageBosses2To4Test, EntriesSlideInEachAsItsClassWaits) {
    ArenaView();
    {
        // The boss is placed at 1420 and moves 2 a frame, so 21 frames take it to 1378 (1420 -
        // 42). It holds there until the fight binds Attack0 on frame 260 (21 + 238 + 1).
        SCOPED_TRACE("second: waits for the view, stops at camera x + 1000 - 2");
        cBossBase* b = PlaceBoss(252, 1420.0f, 1020.0f, 0);
        Steps(21);
        EXPECT_EQ(b->x, 1378.0f);
        EXPECT_TRUE(b->invincible);
        Steps(238);
        EXPECT_EQ(b->x, 1378.0f);
        EXPECT_EQ(b->bossState, eBossState::Entry);
        StepBoss();
        EXPECT_EQ(b->bossState, eBossState::Fighting);
        EXPECT_EQ(b->action, A::ActionOf(&Boss_2ndStage::Attack0));
        EXPECT_EQ(g_Camera.scrollLock, 1);

        // Its window has no extra room on the right: at x 1500 it waits for camera x 423.
        g_Camera.scrollLock = 0;
        // Placed at 1500, it does not move for 300 frames at camera x 380. It starts only once the
        // scroll reaches 423: 422 + 1078 = 1500 is not yet enough, while 423 + 1078 = 1501 is.
        cBossBase* late = PlaceBoss(252, 1500.0f, 1020.0f, 0);
        Steps(300);
        EXPECT_EQ(late->x, 1500.0f);
        EXPECT_EQ(late->bossState, eBossState::Entry);
        g_Camera.scrollX = 422.0f;
        StepBoss();
        EXPECT_EQ(late->x, 1500.0f);
        g_Camera.scrollX = 423.0f;
        StepBoss();
        EXPECT_EQ(late->x, 1498.0f);
        EXPECT_EQ(late->bossState, eBossState::Fighting);  // seen late, it fights at once
        // Restored, so the later blocks start from the arena's first view.
        g_Camera.scrollX = kCamX;
    }
    {
        // It starts out of view at 1700 and moves 2 a frame: 1500 after 100 frames and its stop at
        // 1498 on frame 101. It fights on frame 260 = 101 + 100 + 58 + 1.
        SCOPED_TRACE("third: comes in unseen to x 1498 and fights at 260");
        cBossBase* b = PlaceBoss(254, 1700.0f, 1900.0f, 0);
        Steps(100);
        EXPECT_EQ(b->x, 1500.0f);
        StepBoss();
        EXPECT_EQ(b->x, 1498.0f);
        Steps(100);
        EXPECT_EQ(b->x, 1498.0f);
        Steps(58);
        EXPECT_EQ(b->bossState, eBossState::Entry);
        StepBoss();
        EXPECT_EQ(b->bossState, eBossState::Fighting);
        EXPECT_EQ(b->action, A::ActionOf(&Boss_3rdStage::Attack0));
    }
    {
        // Variant 1 goes from 1700 to 1598 in 51 frames (102 / 2) and binds Attack1 at frame 260 =
        // 51 + 1 + 208.
        SCOPED_TRACE("fourth: to x 1598 in 51 frames, unseen too");
        cBossBase* b = PlaceBoss(256, 1700.0f, 1900.0f, 1);
        Steps(51);
        EXPECT_EQ(b->x, 1598.0f);
        StepBoss();
        EXPECT_EQ(b->x, 1598.0f);
        Steps(208);
        EXPECT_EQ(b->bossState, eBossState::Fighting);
        EXPECT_EQ(b->action, A::ActionOf(&Boss_4thStage::Attack1));
    }
    {
        // Camera x + 800 is 1180 and camera y + 200 is 860. From (1300, 700) one step moves it 2
        // left and 2 down.
        SCOPED_TRACE("variant 3 also slides left past camera x + 800 and down to camera y + 200");
        cBossBase* b = PlaceBoss(254, 1300.0f, 700.0f, 3);
        StepBoss();
        EXPECT_EQ(b->x, 1298.0f);
        EXPECT_EQ(b->y, 702.0f);
    }
}

TEST_F(StageBosses2To4Test, SecondEntryFightsOnceHighEnough) {
    ArenaView();
    for (const stClass* c : kClasses) {
        SCOPED_TRACE(c->name);
        // From y 900 it rises 2 a frame and reaches camera y + 160 on frame 40: Attack4 from
        // there, the frame count running on.
        g_Camera.scrollLock = 0;
        // The target height is camera y + 160 = 660 + 160 = 820. From 900 that is 80 / 2 = 40
        // frames, so the timer reads 40 when Attack4 is bound, and the scroll stays unlocked.
        cBossBase* b = PlaceBoss(c->kind, 1000.0f, 900.0f, 4);
        Steps(39);
        EXPECT_EQ(b->bossState, eBossState::Entry);
        EXPECT_EQ(b->action, c->approach2);
        StepBoss();
        EXPECT_EQ(b->y, 820.0f);
        EXPECT_EQ(b->action, c->attack4);
        EXPECT_EQ(b->bossState, eBossState::Fighting);
        EXPECT_EQ(b->timer, 40);
        EXPECT_EQ(g_Camera.scrollLock, 0);
        StepBoss();
        EXPECT_EQ(b->timer, 41);
        EXPECT_FALSE(b->invincible);

        // From y 1546 it is still too low at 360: the fight starts with nothing bound, then
        // the entry runs again (Init too) until it is high enough.
        b = PlaceBoss(c->kind, 1000.0f, 1546.0f, 4);
        // From 1546 it needs (1546 - 820) / 2 = 363 frames. At frame 360 the fight starts unbound
        // with the scroll locked and the timer at 0. Frame 361 runs Init again (invincible, HP
        // restored), and frame 363 reaches 820 and binds Attack4.
        Steps(359);
        EXPECT_EQ(b->bossState, eBossState::Entry);
        StepBoss();
        EXPECT_EQ(b->bossState, eBossState::Fighting);
        EXPECT_EQ(b->timer, 0);
        EXPECT_EQ(g_Camera.scrollLock, 1);
        EXPECT_FALSE(b->invincible);
        EXPECT_EQ(b->action, c->approach2);
        b->hp = 5.0f;
        StepBoss();
        EXPECT_EQ(b->timer, 1);
        EXPECT_TRUE(b->invincible);
        EXPECT_EQ(b->hp, b->maxHp);
        Steps(1);
        EXPECT_EQ(b->action, c->approach2);
        StepBoss();
        EXPECT_EQ(b->action, c->attack4);
        EXPECT_EQ(b->y, 820.0f);
    }
}

// Attack0's cycle is 2300 frames. The 2299 steps run it to its last frame, and the step after the
// loop wraps the timer to 0. Every bullet is kind 35: walls at speed 9, and rain and rising
// columns told apart by angle.
TEST_F(StageBosses2To4Test, SecondAttack0CycleOfWallsRocksAndColumns) {
    ArenaView();
    cBossBase& b = Fighting(252, 0, 1378.0f, 1020.0f, A::ActionOf(&Boss_2ndStage::Attack0));
    BulletsFired();
    int walls = 0, rain = 0, rise = 0;
    std::vector<int> rainFrames;
    for (int f = 1; f <= 2299; ++f) {
        // Taken before the step, since the walls are expected at the boss's position from before
        // that step's move.
        const float px = b.x, py = b.y;
        StepBoss();
        for (const auto& s : BulletsFired()) {
            ASSERT_EQ(s.kind, 35);
            if (s.speed == 9.0f) {
                ++walls;
                EXPECT_EQ(s.x, px);
                EXPECT_EQ(s.y, s.angle == 16384 ? py + 60.0f : py - 60.0f);
            } else if (s.angle == 16384) {
                // The rain drops from above the view, each shot 120 further left than the last.
                // The 17 shots come between frames 580 and 900, 20 frames apart.
                EXPECT_EQ(s.x, kCamX + 1200.0f - 120.0f * static_cast<float>(rain));
                EXPECT_EQ(s.y, kCamY - 40.0f);
                ++rain;
                rainFrames.push_back(f);
            } else {
                // The rising shots start below the view and step left by 100 each.
                EXPECT_EQ(s.x, kCamX + 1200.0f - 100.0f * static_cast<float>(rise));
                EXPECT_EQ(s.y, kCamY + 760.0f);
                ++rise;
            }
        }
    }
    EXPECT_EQ(walls, 40);
    EXPECT_EQ(rain, 17);
    EXPECT_EQ(rise, 17);
    EXPECT_EQ(rainFrames.front(), 580);
    EXPECT_EQ(rainFrames.back(), 900);
    // The rocks' p[1] values are checked only at their ends. For 22 rocks from 8000 to 50000 an
    // even spacing would be 2000, and the same holds for the 33 big rocks from -8000 to -72000.
    const auto rocks = Placed(110), bigRocks = Placed(109);
    ASSERT_EQ(rocks.size(), 22u);
    EXPECT_EQ(rocks.front().p[1], 8000.0f);
    EXPECT_EQ(rocks.back().p[1], 50000.0f);
    EXPECT_EQ(rocks.front().p[0], 4.0f);
    EXPECT_EQ(rocks.front().p[13], 1.0f);
    ASSERT_EQ(bigRocks.size(), 33u);
    EXPECT_EQ(bigRocks.front().p[1], -8000.0f);
    EXPECT_EQ(bigRocks.back().p[1], -72000.0f);
    EXPECT_EQ(b.damageFactor, 0.654999316f);
    // It bounces slowly within the view and stays near its right part.
    EXPECT_GE(b.y, kCamY + 40.0f - 0.5f);
    // The half-pixel margins allow for the float positions of the slow bounce.
    EXPECT_LE(b.y, kCamY + 680.0f + 0.5f);
    EXPECT_GE(b.x, kCamX + 970.0f);
    EXPECT_LE(b.x, kCamX + 980.0f);
    StepBoss();
    EXPECT_EQ(b.timer, 0);
    EXPECT_EQ(b.stockGems[0].large, 1);  // only the leaving variant gives its large gem up

    // The leaving variant zeroes it every frame.
    cBossBase& leaving = Fighting(252, 10, 1378.0f, 1020.0f, A::ActionOf(&Boss_2ndStage::Attack0));
    // Variant 10 is checked after a single step, so the zeroing happens from the cycle's first
    // frame. The small gems are left as loaded.
    StepBoss();
    EXPECT_EQ(leaving.stockGems[0].large, 0);
    EXPECT_EQ(leaving.stockGems[0].small, 15);
}

// Variant 2 fights with 1300 HP and a cycle of 1200 frames. The shots are kinds 5 and 6 fired left
// (32768, half a turn) from 100 right of the boss, and kind-35 walls come in mirrored pairs. The
// damage factor steps to 1.0 by frame 808.
TEST_F(StageBosses2To4Test, SecondAttack2WallsGrowWeakerWithEveryPair) {
    ArenaView();
    cBossBase& b = Fighting(252, 2, 1360.0f, 1020.0f, A::ActionOf(&Boss_2ndStage::Attack2));
    EXPECT_EQ(b.hp, 1300.0f);
    BulletsFired();
    int first = 0, second = 0, pairs = 0;
    for (int f = 1; f <= 1199; ++f) {
        // Taken before the step, since the gun fires from the position that step starts at.
        const float gunX = b.x + 100.0f;
        StepBoss();
        const auto fired = BulletsFired();
        for (const auto& s : fired) {
            EXPECT_EQ(s.pattern, 7);
            EXPECT_EQ(s.angle, 32768);
            EXPECT_EQ(s.x, gunX);
            first += s.kind == 5 ? 1 : 0;
            second += s.kind == 6 ? 1 : 0;
        }
        // A frame whose first bullet is kind 35 must hold exactly the two walls of one pair.
        if (!fired.empty() && fired[0].kind == 35) {
            ASSERT_EQ(fired.size(), 2u);
            EXPECT_EQ(fired[0].y + fired[1].y, 2.0f * b.prevY);  // mirrored about the boss
            ++pairs;
        }
        if (f == 380) {
            EXPECT_EQ(b.damageFactor, 0.81f);
        }
        if (f == 800) {
            EXPECT_EQ(b.damageFactor, 0.95f);
        }
        if (f == 808) {
            EXPECT_EQ(b.damageFactor, 1.0f);
        }
    }
    EXPECT_EQ(first, 13);
    EXPECT_EQ(second, 14);
    EXPECT_EQ(pairs, 16);
    // Only the first and last of the five rocks are compared: they lie 300 apart in y.
    const auto rocks = Placed(109);
    ASSERT_EQ(rocks.size(), 5u);
    EXPECT_EQ(rocks[0].p[1], 32768.0f);
    EXPECT_EQ(rocks[0].y - rocks[4].y, 300.0f);
    StepBoss();
    EXPECT_EQ(b.timer, 0);
}

// Bubbles (kind 113) appear from frame 121 to frame 1122, 92 of them and so 11 frames apart. p[1]
// rises by 380 with each bubble. The single ring on frame 1122 has 36 bullets, 1820 apart, since
// 36 × 1820 = 65520.
TEST_F(StageBosses2To4Test, ThirdAttack0SpiralOfBubblesEndsInARing) {
    ArenaView();
    cBossBase& b = Fighting(254, 0, 1360.0f, 1020.0f, A::ActionOf(&Boss_3rdStage::Attack0));
    BulletsFired();
    std::vector<int> bubbleFrames;
    int ringAt = 0;
    for (int f = 1; f <= 1122; ++f) {
        const size_t before = Placed(113).size();
        StepBoss();
        if (Placed(113).size() > before) bubbleFrames.push_back(f);
        const auto fired = BulletsFired();
        if (fired.empty()) continue;
        ringAt = f;
        ASSERT_EQ(fired.size(), 36u);
        EXPECT_EQ(fired.front().angle, 1820);
        EXPECT_EQ(fired.back().angle, 65520);
        EXPECT_EQ(fired.front().kind, 23);
        EXPECT_EQ(fired.front().speed, 1.5f);
    }
    ASSERT_EQ(bubbleFrames.size(), 92u);
    EXPECT_EQ(bubbleFrames.front(), 121);
    EXPECT_EQ(bubbleFrames.back(), 1122);
    EXPECT_EQ(ringAt, 1122);
    const auto bubbles = Placed(113);
    EXPECT_EQ(bubbles.front().p[1], 16000.0f);
    EXPECT_EQ(bubbles.back().p[1], 16000.0f + 91.0f * 380.0f);
    EXPECT_GE(bubbles.front().p[0], 3.0f);
    EXPECT_LE(bubbles.front().p[0], 8.0f);
    // After the ring the timer restarts at -260, so the next cycle's first bubble comes 381 steps
    // later.
    EXPECT_EQ(b.timer, -260);
    EXPECT_FLOAT_EQ(b.damageFactor, 0.9f);
    // The angle starts again from F -259; the next bubble comes at F 121.
    StepBoss();
    // The timer is now -259. 379 steps bring it to 120 with no bubble, and one more gives the
    // bubble at 121.
    EXPECT_EQ(b.angle, 16000);
    const size_t spiral = Placed(113).size();
    Steps(379);
    EXPECT_EQ(Placed(113).size(), spiral);
    StepBoss();
    EXPECT_EQ(b.timer, 121);
    EXPECT_EQ(Placed(113).size(), spiral + 1);
    EXPECT_TRUE(BulletsFired().empty());
}

// The volleys come every 92, 84, 76 and 68 frames at the start. Each volley has 32 bullets in 16
// opposed pairs: the even index at the base angle and speed 0.5, the odd one half a turn away at
// speed 0.1.
TEST_F(StageBosses2To4Test, FourthAttack0VolleysComeFasterThenTurn) {
    ArenaView();
    cBossBase& b = Fighting(256, 0, 1598.0f, 1020.0f, A::ActionOf(&Boss_4thStage::Attack0));
    BulletsFired();
    std::vector<int> volleys;
    for (int f = 1; f <= 1799; ++f) {
        StepBoss();
        const auto fired = BulletsFired();
        g_CharacterManager.ClearEnemyBullets();  // nothing moves them here: keep the ring free
        if (fired.empty()) continue;
        volleys.push_back(f);
        ASSERT_EQ(fired.size(), 32u) << f;
        if (f == 100) {
            // The base is -3600, and each pair adds 400 more, so pair 0 sits at -3200.
            EXPECT_EQ(fired[0].angle, -3600 + 400);
            EXPECT_EQ(fired[0].speed, 0.5f);
            EXPECT_EQ(fired[1].angle, 32768 - 3600 + 400);
            EXPECT_EQ(fired[1].speed, 0.1f);
            // Index 31 is pair 15, so its offset is 400 × 16 = 6400 on the opposite side.
            EXPECT_EQ(fired[31].angle, 32768 - 3600 + 6400);
        }
        if (f == 192) {
            EXPECT_EQ(fired[0].angle, 9000 - 3600 + 400);  // the base turned by the spread
        }
        if (f == 1) {
            EXPECT_EQ(b.work13, 1);
        }
    }
    ASSERT_EQ(volleys.size(), 38u);
    const std::vector<int> start(volleys.begin(), volleys.begin() + 5);
    EXPECT_EQ(start, (std::vector<int>{100, 192, 276, 352, 420}));
    EXPECT_EQ(volleys[12], 676);  // interval 52, the last before it resets
    EXPECT_EQ(volleys[13], 770);  // interval 110
    EXPECT_EQ(volleys.back(), 1776);
    EXPECT_NE(b.fparam0, 0.0f);  // the spread keeps the Init marker set
    // It drifts toward (535, 360) at 1 pixel a frame.
    EXPECT_LT(b.x, 1598.0f - 1000.0f);
    // The step after frame 1799 ends the phase: work13 moves to 2, the timer restarts and the
    // heading is set to a quarter turn.
    StepBoss();
    EXPECT_EQ(b.work13, 2);
    EXPECT_EQ(b.timer, 0);
    EXPECT_EQ(b.heading, 16384.0f);
    EXPECT_FLOAT_EQ(b.damageFactor, 0.7f);
    // By frame 20 of the new phase a volley of 28 bullets has come, its first at the new heading -
    // 3000 + 500.
    Steps(20);
    const auto fired = BulletsFired();
    ASSERT_EQ(fired.size(), 28u);
    EXPECT_EQ(fired[0].angle, 16384 - 3000 + 500);
}

// The scroll is locked first, so the check after 360 frames shows the attack itself frees it and
// switches the camera to route mode 2.
TEST_F(StageBosses2To4Test, FourthAttack1HuntsHerInRouteModeTwo) {
    ArenaView();
    g_Camera.scrollLock = 1;
    cBossBase& b = Fighting(256, 1, 1400.0f, 1000.0f, A::ActionOf(&Boss_4thStage::Attack1));
    BulletsFired();
    const float distance = b.DistanceToPlayer();
    // The bullets counted here pile up over all 360 frames, since the last drain was at placement:
    // one ring of 27.
    Steps(360);
    EXPECT_EQ(g_Camera.scrollMode, 2);
    EXPECT_EQ(g_Camera.scrollLock, 0);
    EXPECT_LT(b.DistanceToPlayer(), distance);
    EXPECT_EQ(Placed(134).size(), 7u);
    EXPECT_EQ(Placed(134)[0].p[3], 2.0f);
    const auto ring = BulletsFired();
    ASSERT_EQ(ring.size(), 27u);
    EXPECT_EQ(ring[0].kind, 22);
    // This reaches frame 1200, where work13 shows the next phase. The drain after it isolates the
    // pair that follows 32 frames later.
    Steps(840);
    EXPECT_EQ(b.work13, 1);
    BulletsFired();
    Steps(32);
    const auto pair = BulletsFired();
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0].kind, 12);
    EXPECT_EQ(pair[0].speed, 7.0f);
    EXPECT_FLOAT_EQ(b.damageFactor, 0.65f);
}

// The ends of a fight through the stage's own frames, one class at a time, with the heroine
// shielded at the view's left, out of the bosses' lanes.
class StageBossEndsTest : public StageBosses2To4Test, public ::testing::WithParamInterface<int> {
protected:
    // The parameter 0, 1 or 2 picks the second, third or fourth boss from kClasses.
    const stClass& Class() const { return *kClasses[GetParam()]; }
    // She is shielded and parked far left, so her hits neither end nor change the fight. The entry
    // is expected to hand over to the fight on frame 260.
    cBossBase* FightFromStart(int variant) {
        ShieldHeroine();
        ParkHeroine(120.0f, 600.0f);
        cBossBase* b = PlaceBoss(Class().kind, 700.0f, 400.0f, variant);
        EXPECT_NE(b, nullptr);
        EXPECT_EQ(RunToFight(300), 260);
        return b;
    }
};

// Time-up ends each fight unpaid at its own length: the second after 93 seconds and 90
// frames of dying, the third after 107 and 180, the fourth after 133 and 180, with the field
// flagged the moment its fight ends.
TEST_P(StageBossEndsTest, TimeUpEndsTheFightUnpaid) {
    // Each time-up frame is 260 plus the class's fight length (5860 = 260 + 5600). Each finish is
    // the time-up frame plus the dying frames plus 2 (5952 = 5860 + 92).
    const int timeUps[] = {5860, 6660, 8260}, finishes[] = {5952, 6842, 8442};
    const int timeUp = timeUps[GetParam()], finish = finishes[GetParam()];
    // Only the fourth boss's time-up removes an ordinary enemy at once. For the other two it goes
    // only at the finish.
    const bool fourth = Class().kind == 256;
    const int level = g_StageStatus.level;
    cBossBase* b = FightFromStart(0);
    ASSERT_NE(b, nullptr);
    // The patterns' bullets and the objects they call in play no part in the clock: clearing
    // them now and then keeps these long fights cheap.
    for (int left = timeUp - 262; left > 0; left -= 60) {
        // FightFromStart already ran 260 frames. The chunks add timeUp - 262 more, leaving the
        // clock two frames short: for the second boss, 260 + 5598 = 5858.
        RunFrames(left < 60 ? left : 60);
        g_CharacterManager.ClearEnemyBullets();
        cBossBase::FlagAllListedObjects();
    }
    EXPECT_GT(b->scoreValue, 0);
    // This is frame timeUp - 1: the fight's last frame, with one frame left on the clock.
    RunFrames(1);
    ASSERT_EQ(b->bossState, eBossState::Fighting);
    EXPECT_EQ(b->stockTimer, 1);
    EXPECT_EQ(b->scoreValue, 0);                           // the last frame's decay takes what was left
    cEnemyObjectBase* walker = Place(42, 300.0f, 300.0f);  // an ordinary enemy on the field
    ASSERT_NE(walker, nullptr);
    const int32_t walkerSerial = walker->serial;
    const uint32_t score = TargetScore();
    const int gems = ActiveGems();
    const int effects = ActiveEffects(70);
    const int brakes = BossbrakePlays();
    // The time-up frame binds Dying. It adds one kind-70 effect and clears the enemy bullets, but
    // pays nothing, drops no gems and plays no bossbrake yet.
    RunFrames(1);
    EXPECT_EQ(b->scoreValue, 0);
    EXPECT_EQ(b->action, Class().dying);
    EXPECT_EQ(ActiveEffects(70), effects + 1);
    EXPECT_EQ(TargetScore(), score);
    EXPECT_EQ(ActiveGems(), gems);
    EXPECT_EQ(BossbrakePlays(), brakes);
    EXPECT_EQ(ActiveEnemyBullets(), 0);
    EXPECT_EQ(Alive(walkerSerial), !fourth);
    // This is the last frame of dying. The bossbrake and the defeat voice have each played once,
    // and no LifeUP (kind 430) is placed yet.
    RunFrames(finish - timeUp - 1);
    EXPECT_TRUE(b->active);
    EXPECT_TRUE(Placed(430).empty());
    EXPECT_EQ(BossbrakePlays(), brakes + 1);
    EXPECT_EQ(DefeatVoicePlays(), 1);
    // The finish places the LifeUP and raises the level, and the ordinary enemy is gone by now.
    RunFrames(1);
    EXPECT_FALSE(b->active);
    EXPECT_TRUE(b->finished);
    EXPECT_EQ(Placed(430).size(), 1u);
    EXPECT_EQ(g_StageStatus.level, level + 1);
    EXPECT_FALSE(Alive(walkerSerial));
}

// A hit on her beforehand zeroes the value that would be paid. The pay is also predicted rather
// than written out: a scratch boss holding the same value and clock runs one TickTimeBonus, which
// should match what the real boss pays on the next frame.
TEST_P(StageBossEndsTest, DefeatPaysTheValueAndDropsTheGems) {
    const stClass& c = Class();
    // Each pass places a fresh boss. ClearGems makes the gem counts this pass's own.
    for (const bool hurt : {false, true}) {
        SCOPED_TRACE(hurt ? "hurt" : "unhurt");
        cBossBase* b = FightFromStart(0);
        ASSERT_NE(b, nullptr);
        ClearGems();
        if (hurt) {
            g_Player.invincibleTimer = 0;
            g_Player.Damage(1);
            g_Player.hp = 3;
            EXPECT_EQ(b->scoreValue, 0);
        }
        // With 0.5 HP, one shot at the boss's last drawn position takes it below zero in the next
        // frame.
        b->hp = 0.5f;
        Shoot(b->prevX, b->prevY);
        RunFrames(1);
        ASSERT_LT(b->hp, 0.0f);
        cBossBase next;
        next.scoreValue = b->scoreValue;
        next.stockTimer = b->stockTimer;
        next.TickTimeBonus();
        const uint32_t before = TargetScore();
        const size_t lifeUps = Placed(430).size();
        RunFrames(1);
        EXPECT_EQ(TargetScore(), before + static_cast<uint32_t>(next.scoreValue));
        EXPECT_EQ(hurt, next.scoreValue == 0);
        EXPECT_EQ(GemsOf(0), c.gems.small);
        EXPECT_EQ(GemsOf(1), c.gems.medium);
        EXPECT_EQ(GemsOf(2), hurt ? 0 : c.gems.large);
        EXPECT_EQ(b->action, c.dying);
        RunFrames(c.dyingFrames + 1);
        EXPECT_TRUE(b->active);
        RunFrames(1);
        EXPECT_FALSE(b->active);
        EXPECT_EQ(Placed(430).size(), lifeUps + 1);
    }
}

// Variant 10 pays what is left (nothing at time-up), drops its gems (the second never its
// large one) and leaves instead of dying: no LifeUP, the level kept, the scroll free; the
// stage wakes it again (HP 1.0) and it flies off up and to the left, neither drawn nor hit.
TEST_P(StageBossEndsTest, LeavingVariantPaysAndFliesAwayUnfinished) {
    // Both passes use variant 10. Time-up pays 0; a defeat pays whatever one more TickTimeBonus
    // leaves. Either way the boss becomes FlyAway, finished and inactive on the same frame, and is
    // active again, as Defeated, one frame later.
    const stClass& c = Class();
    for (const bool timeUp : {false, true}) {
        SCOPED_TRACE(timeUp ? "time-up" : "beaten");
        const int level = g_StageStatus.level;
        const size_t lifeUps = Placed(430).size();
        cBossBase* b = FightFromStart(10);
        ASSERT_NE(b, nullptr);
        ClearGems();
        int pay = 0;
        if (timeUp) {
            // With one frame left on the clock, the next frame ends the fight by time.
            b->stockTimer = 1;
        } else {
            b->hp = 0.5f;
            Shoot(b->prevX, b->prevY);
            RunFrames(1);
            ASSERT_LT(b->hp, 0.0f);
            cBossBase next;
            next.scoreValue = b->scoreValue;
            next.stockTimer = b->stockTimer;
            next.TickTimeBonus();
            pay = next.scoreValue;
            EXPECT_GT(pay, 0);
        }
        const uint32_t before = TargetScore();
        RunFrames(1);
        EXPECT_EQ(b->action, A::ActionOf(&cBossBase::FlyAway));
        EXPECT_EQ(TargetScore(), before + static_cast<uint32_t>(pay));
        EXPECT_EQ(GemsOf(0), c.gems.small);
        EXPECT_EQ(GemsOf(1), c.gems.medium);
        // On leaving, the second boss gives no large gem, while the third and fourth give one.
        EXPECT_EQ(GemsOf(2), c.kind == 252 ? 0 : 1);
        EXPECT_TRUE(b->finished);
        EXPECT_FALSE(b->active);
        EXPECT_FALSE(b->stickHittable);
        EXPECT_EQ(g_Camera.scrollLock, 0);
        const float x = b->x, y = b->y;
        RunFrames(1);
        EXPECT_TRUE(b->active);
        EXPECT_EQ(b->bossState, eBossState::Defeated);
        EXPECT_LT(b->x, x);
        EXPECT_LT(b->y, y);
        EXPECT_EQ(BossSprites(), 0);
        const float hp = b->hp;
        // The shot is aimed at where it was last drawn. Thirty frames later its HP is unchanged.
        Shoot(b->prevX, b->prevY, 50.0f);
        RunFrames(30);
        EXPECT_EQ(b->hp, hp);
        EXPECT_EQ(Placed(430).size(), lifeUps);
        EXPECT_EQ(g_StageStatus.level, level);
    }
}

// Each instance is named after its class, as in
// EachClass/StageBossEndsTest.TimeUpEndsTheFightUnpaid/second.
INSTANTIATE_TEST_SUITE_P(EachClass, StageBossEndsTest, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(kClasses[info.param]->name);
                         });

// Only Draw is called here, with Dying bound, so no pattern runs. The HUD time is the fight length
// in whole seconds: 5600, 6400 and 8000 frames give 93, 106 and 133.
TEST_F(StageBosses2To4Test, DrawsTheirCellsAndTheHudWithEachTime) {
    ArenaView();
    HudText();
    const char16_t* const times[] = {u"93", u"106", u"133"};
    for (size_t i = 0; i < 3; ++i) {
        const stClass* c = kClasses[i];
        SCOPED_TRACE(c->name);
        cBossBase& b = Fighting(c->kind, 0, 1000.0f, 900.0f, c->dying);
        b.prevX = 1000.0f;
        b.prevY = 900.0f;
        g_DrawCommands.clear();
        b.Draw();
        const auto texts = HudText();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0], times[i]);
        EXPECT_EQ(g_DrawCommands.front().depth, 33267);  // the HUD first
        ASSERT_EQ(BossSprites(), 1);
        const DrawCommand& body = g_DrawCommands.back();
        EXPECT_EQ(body.depth, 39767);
        EXPECT_EQ(body.colour, 0xFFFFFFFFu);
        // These are each body's offset from its centre and its drawn size. Each offset is close to
        // half the size (120 of 240, 129 of 258), but the size is not always twice the offset (116
        // and 233).
        const float dx[] = {120, 116, 145}, dy[] = {120, 129, 164}, w[] = {240, 233, 291},
                    h[] = {240, 258, 329};
        // For the second boss: 1000 - 120 - 380 = 500 across and 900 - 120 - 660 = 120 down.
        EXPECT_EQ(body.destination.x, 1000.0f - dx[i] - kCamX);
        EXPECT_EQ(body.destination.y, 900.0f - dy[i] - kCamY);
        EXPECT_EQ(body.destination.w, w[i]);
        EXPECT_EQ(body.destination.h, h[i]);
        // While entering, the body is drawn without the HUD. Once Defeated, nothing of the body is
        // drawn.
        b.bossState = eBossState::Entry;
        g_DrawCommands.clear();
        b.Draw();
        EXPECT_TRUE(HudDraws().empty());
        EXPECT_EQ(BossSprites(), 1);
        b.bossState = eBossState::Defeated;
        g_DrawCommands.clear();
        b.Draw();
        EXPECT_EQ(BossSprites(), 0);
    }
}

// Draw itself advances the halo's glow and the spin, with no step involved. Thirty draws give a
// spin of 3000, or 100 per draw.
TEST_F(StageBosses2To4Test, ThirdHaloPulsesAndTheSpinStaysInOneTurn) {
    ArenaView();
    auto* b = dynamic_cast<Boss_3rdStage*>(PlaceBoss(254, 1000.0f, 900.0f, 0));
    ASSERT_NE(b, nullptr);
    // Returns the halo's alpha from the top byte of its colour, or -1 when no halo was queued.
    auto haloAlpha = [] {
        for (const DrawCommand& c : g_DrawCommands)
            if (c.group == GetImageGroup(56) && c.source.x == 1272.0f)
                return static_cast<int>(c.colour >> 24);
        return -1;
    };
    for (int i = 1; i <= 30; ++i) {
        g_DrawCommands.clear();
        b->Draw();
    }
    EXPECT_EQ(b->glowLevel, 20);
    EXPECT_EQ(haloAlpha(), 20);
    EXPECT_EQ(b->moveAngle, 3000);
    for (int i = 31; i <= 190; ++i) b->Draw();
    // After 190 draws the glow has peaked at 180, and the next draw lowers it to 179.
    EXPECT_EQ(b->glowLevel, 180);
    g_DrawCommands.clear();
    b->Draw();
    EXPECT_EQ(b->glowLevel, 179);
    EXPECT_EQ(g_DrawCommands.front().angle, g_DrawCommands.back().angle);  // halo and body turn together
    // Drawn for ever (a pause, an entry that never ends) the spin wraps instead of growing.
    b->moveAngle = 65500;
    // 65500 + 100 = 65600, which wraps by 65536 to 64.
    b->Draw();
    EXPECT_EQ(b->moveAngle, 64);
    // Adding 100 here would pass the int's range. The spin must still land within one turn.
    b->moveAngle = INT_MAX - 50;
    b->Draw();
    EXPECT_GE(b->moveAngle, 0);
    EXPECT_LE(b->moveAngle, 65535);
}

// Beyond the boss being made and the stage staying in play, only UndefinedBehaviorSanitizer
// fails this: a wild value converted out of range or an overflowing count in any step.
TEST_F(StageBosses2To4Test, WildFactoryValuesStayDefined) {
    // There are 12 runs: 3 classes times 4 variants. The run counter cycles the parameter through
    // 1e30, -1e30 and NaN, so the classes meet the values in different pairings with the variants.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float wild[] = {1e30f, -1e30f, nan};
    ShieldHeroine();
    int run = 0;
    for (const stClass* c : kClasses) {
        for (const int variant : {INT_MAX, INT_MIN, 0, 2}) {
            const float p = wild[run++ % 3];
            SCOPED_TRACE(::testing::Message() << c->name << " " << variant << " " << p);
            // The same wild value fills all fourteen factory parameters. Each boss is then run for
            // 600 frames through the stage's own steps.
            g_CharacterManager.CreateMapObject(700, 400, c->kind, variant, p, p, p, p, p, p, p, p, p, p, p, p,
                                               p, p);
            ASSERT_NE(Boss(), nullptr);
            RunFrames(600);
        }
    }
}

}  // namespace
