// The crystal bosses: each class's table by variant, the two entries, the attacks' patterns,
// the ends of a fight (plain, without clearing, flying away), the drawing and wild factory
// values.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "bosses/CrystalBosses.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/math/Random.h"
#include "stage/Camera.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/BossFixture.h"

namespace {

// The scroll that ArenaView sets. The draw test subtracts it from world positions: a body drawn at
// world x 1000 lands at 1000 - 71 - 380 = 549 on screen.
constexpr float kCamX = 380.0f, kCamY = 660.0f;        // the arena's first view
// The default position for Place. From x 1420 the first entry slides 2 per frame for 21 frames and
// stops at 1378.
constexpr float kStartX = 1420.0f, kStartY = 1020.0f;  // where the demo stages place them

using A = cBossBase;

// Crystal helpers on top of BossFixture: they set up the arena view, place a boss by kind and
// variant with its parameters 2 and 6, step it until the fight starts, and filter queued draws by
// image group.
class CrystalBossTest : public BossFixture {
protected:
    // The arena's first view, with her at its left.
    void ArenaView() {
        // With scrollX at 380, x 700 puts her 320 into the view.
        ParkHeroine(700.0f, 1000.0f);
        // The entry tests depend on these values, because the fight starts when the view's top
        // reaches the boss.
        g_Camera.scrollX = kCamX;
        g_Camera.scrollY = kCamY;
    }
    // Returns null when the factory builds something that is not a cCrystalBoss.
    // TablesByClassAndVariant asserts against that case.
    cCrystalBoss* Place(int kind, int variant, float x = kStartX, float y = kStartY, float p2 = 0.0f,
                        float p6 = 0.0f) {
        // Passes x and y, then the variant, then p2 and p6 in their own argument slots. Every
        // other factory parameter is zero.
        return dynamic_cast<cCrystalBoss*>(PlaceBoss(kind, x, y, variant, 0, p2, 0, 0, 0, p6));
    }
    // A crystal of the variant fighting with its stock loaded: `attack` bound, counter 0.
    cCrystalBoss& Fighting(int kind, int variant, float x, float y, cBossBase::Action attack, float p2 = 0.0f,
                           float p6 = 0.0f) {
        // Returns a reference so the attack tests can read its state, timer and position after
        // each step.
        return StartFighting(Place(kind, variant, x, y, p2, p6), attack);
    }
    // Frames until the crystal fights (its counter then), -1 when not within `limit`.
    int StepToFight(const cBossBase& b, int limit) {
        for (int i = 1; i <= limit; ++i) {
            StepBoss();
            // Stops at the first frame in Fighting, so the frames after it are left for the
            // caller.
            if (b.bossState == eBossState::Fighting) return i;
        }
        return -1;
    }
    // Compares each command's group with GetImageGroup(group) and keeps them in queue order. An
    // empty result means nothing from that group was drawn.
    static std::vector<DrawCommand> DrawsOf(int group) {
        std::vector<DrawCommand> found;
        for (const DrawCommand& c : g_DrawCommands)
            if (c.group == GetImageGroup(group)) found.push_back(c);
        return found;
    }
};

// For each kind and variant, the factory's placeholder values are checked first. Then the first
// frame must load the stock table, and the test checks the counter value at which the fight starts
// and which attack it binds.
TEST_F(CrystalBossTest, TablesByClassAndVariant) {
    ArenaView();
    using C1 = Boss_1stCrystal;
    using C3 = Boss_3rdCrystal;
    struct Case {
        int kind, variant;
        // hp is the live HP after the first frame and tableHp is stockMaxHp[0]. In the table they
        // differ only for 274 variant 1 (950 against 750).
        float hp, tableHp;
        int time, value;
        stStockGems gems;
        int fightsAt;             // the counter at which the fight starts
        cBossBase::Action first;  // null: it repeats its entry
    };
    // Variants -1, 2 and 3 of 271, and variant 3 of 273, bind no attack. Variant 4 starts at 100
    // instead of 260, and 273 variant 1 starts at 360.
    const Case cases[] = {
        {271, 0, 500, 500, 4800, 2000000, {10, 5, 1}, 260, A::ActionOf(&C1::ActionA)},
        {271, 1, 500, 500, 4800, 2000000, {10, 5, 1}, 260, A::ActionOf(&C1::ActionB)},
        {271, 4, 500, 500, 4800, 2000000, {10, 5, 1}, 100, A::ActionOf(&C1::ActionB)},
        {271, 2, 500, 500, 4800, 2000000, {10, 5, 1}, 260, nullptr},
        {271, 3, 500, 500, 4800, 2000000, {10, 5, 1}, 260, nullptr},
        {271, -1, 500, 500, 4800, 2000000, {10, 5, 1}, 260, nullptr},
        {272, 7, 800, 800, 7200, 4000000, {15, 6, 1}, 260, A::ActionOf(&Boss_2ndCrystal::ActionA)},
        {272, 1, 800, 800, 7200, 4000000, {15, 6, 1}, 260, A::ActionOf(&Boss_2ndCrystal::ActionB)},
        {273, 0, 700, 700, 9000, 6000000, {18, 7, 1}, 260, A::ActionOf(&C3::ActionA)},
        {273, 1, 700, 700, 9000, 6000000, {18, 7, 1}, 360, A::ActionOf(&C3::ActionB)},
        {273, 2, 1100, 1100, 9000, 6000000, {18, 7, 1}, 260, A::ActionOf(&C3::ActionC)},
        {273, 3, 700, 700, 9000, 6000000, {18, 7, 1}, 260, nullptr},
        {274, 0, 750, 750, 10000, 8000000, {20, 7, 1}, 260, A::ActionOf(&Boss_4thCrystal::ActionA)},
        {274, 1, 950, 750, 10000, 8000000, {20, 7, 1}, 260, A::ActionOf(&Boss_4thCrystal::ActionB)},
        {275, 0, 1000, 1000, 12000, 10000000, {25, 8, 1}, 260, A::ActionOf(&Boss_5thCrystal::ActionA)},
        {275, 2, 500, 500, 12000, 10000000, {25, 8, 1}, 260, A::ActionOf(&Boss_5thCrystal::ActionA)},
        {275, 4, 1000, 1000, 12000, 10000000, {25, 8, 1}, 100, A::ActionOf(&Boss_5thCrystal::ActionB)},
        {276, 0, 700, 700, 14000, 1000000, {28, 10, 1}, 260, A::ActionOf(&Boss_6thCrystal::ActionA)},
        {276, 2, 500, 500, 14000, 1000000, {28, 10, 1}, 260, A::ActionOf(&Boss_6thCrystal::ActionA)},
    };
    // Indexed by kind - 271, so 271 to 276 map to 0 to 5. The second stock does not follow the
    // variant: 273 variant 2 fights at 1100 while its second stock stays at 700.
    const float secondHp[] = {500, 800, 700, 750, 1100, 700};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind << " v" << c.variant);
        cCrystalBoss* b = Place(c.kind, c.variant);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->kind, c.kind);
        // Before any step the factory leaves the placeholder values (HP 100, factor 0.5, radius
        // 100, not solid). The real table arrives on the first frame.
        EXPECT_EQ(b->hp, 100.0f);
        EXPECT_EQ(b->damageFactor, 0.5f);
        EXPECT_EQ(b->radius, 100);
        EXPECT_FALSE(b->solid);
        // Cleared so the check after the step shows that the first frame sets it to 1.
        g_StageStatus.noDamage = 0;
        StepBoss();
        EXPECT_EQ(b->hp, c.hp);
        EXPECT_EQ(b->maxHp, c.hp);
        EXPECT_EQ(b->stockMaxHp[0], c.tableHp);
        EXPECT_EQ(b->stockMaxHp[1], secondHp[c.kind - 271]);
        EXPECT_EQ(b->stockTimer, c.time);
        EXPECT_EQ(b->scoreValue, c.value);
        EXPECT_EQ(b->stockGems[0].small, c.gems.small);
        EXPECT_EQ(b->stockGems[0].medium, c.gems.medium);
        EXPECT_EQ(b->stockGems[0].large, c.gems.large);
        EXPECT_EQ(g_StageStatus.noDamage, 1);
        EXPECT_TRUE(b->invincible);

        // One frame was already stepped above, so a fight at counter 260 shows up after 259 more
        // frames, and one at 100 after 99.
        EXPECT_EQ(StepToFight(*b, 400), c.fightsAt - 1);
        if (c.first) {
            EXPECT_EQ(b->action, c.first);
            continue;
        }
        // No attack: the entry stays bound and runs again, invincible, its table restored.
        EXPECT_EQ(b->action, A::ActionOf(&cCrystalBoss::Entry));
        EXPECT_FALSE(b->invincible);
        // A lowered HP that comes back on the next frame shows that the entry's first frame runs
        // again and reloads the table.
        b->hp = 5.0f;
        StepBoss();
        EXPECT_TRUE(b->invincible);
        EXPECT_EQ(b->hp, c.hp);
        // This step and the 259 after it make 260 frames. The counter is back at 0 with the entry
        // still bound, so the cycle repeats every 260 frames.
        Steps(259);
        EXPECT_EQ(b->timer, 0);
        EXPECT_EQ(b->action, A::ActionOf(&cCrystalBoss::Entry));
    }
}

// Covers the slide from 1420 to 1378, the hold while waiting, and the frame the fight starts,
// which locks the scroll and ends invincibility.
TEST_F(CrystalBossTest, EntrySlidesInAndWaitsForTheView) {
    ArenaView();
    cCrystalBoss* b = Place(271, 0);
    StepBoss();
    EXPECT_EQ(b->x, 1418.0f);
    Steps(19);
    EXPECT_EQ(b->x, 1380.0f);
    StepBoss();
    EXPECT_EQ(b->x, 1378.0f);
    // It holds at 1378 through frame 259. The scroll stays unlocked until the fight starts.
    Steps(238);
    EXPECT_EQ(b->x, 1378.0f);
    EXPECT_EQ(b->bossState, eBossState::Entry);
    EXPECT_EQ(g_Camera.scrollLock, 0);
    StepBoss();  // 260
    EXPECT_EQ(b->bossState, eBossState::Fighting);
    // The fight's start locks the scroll.
    EXPECT_EQ(g_Camera.scrollLock, 1);
    EXPECT_FALSE(b->invincible);

    // Variant 3 slides further in and down; it never fights.
    cCrystalBoss* deep = Place(271, 3, kStartX, kCamY + 40.0f);
    Steps(259);
    EXPECT_EQ(deep->x, 1178.0f);
    EXPECT_EQ(deep->y, kCamY + 202.0f);

    // The third crystal's variant 2 heads for the world point (850, 150) instead.
    cCrystalBoss* third = Place(273, 2);
    // One frame is enough to show both coordinates falling toward its target.
    StepBoss();
    EXPECT_LT(third->x, kStartX);
    EXPECT_LT(third->y, kStartY);

    // Above the view it waits, its counter running; the frame the view reaches it, it fights.
    g_Camera.scrollLock = 0;
    // At y 300 it sits above the view's top at 660.
    cCrystalBoss* high = Place(271, 0, kStartX, 300.0f);
    // For 399 frames its x stays at 1420: while it waits out of view it does not slide, though its
    // counter still runs.
    Steps(399);
    EXPECT_EQ(high->x, kStartX);
    EXPECT_EQ(high->timer, 399);
    EXPECT_EQ(high->bossState, eBossState::Entry);
    // Moving the view's top to 200 puts y 300 inside the view. The fight starts on that same
    // frame.
    g_Camera.scrollY = 200.0f;
    StepBoss();
    EXPECT_EQ(high->bossState, eBossState::Fighting);
    EXPECT_EQ(high->action, A::ActionOf(&Boss_1stCrystal::ActionA));
}

// Variant 4 of the sixth crystal, reached in view by its 100th frame, skips the lock. Reached
// later, it falls back to the usual start, and 273 variant 1 waits out 360 frames.
TEST_F(CrystalBossTest, SecondEntryStartsEarlyOrAfter360Frames) {
    ArenaView();
    // Variant 4 takes its patrol as soon as it is 160 below the view's top, without the
    // fight's usual start.
    cCrystalBoss* b = Place(276, 4);
    // After 99 frames the second entry is still bound. On the 100th, y sits exactly at kCamY + 160
    // and the patrol (ActionB) takes over.
    Steps(99);
    EXPECT_EQ(b->action, A::ActionOf(&cCrystalBoss::Entry2));
    StepBoss();
    EXPECT_EQ(b->y, kCamY + 160.0f);
    EXPECT_EQ(b->action, A::ActionOf(&Boss_6thCrystal::ActionB));
    EXPECT_EQ(b->bossState, eBossState::Fighting);
    // Unlike the usual start, the scroll stays unlocked, the boss stays invincible for this one
    // frame, and the counter keeps its 100.
    EXPECT_EQ(g_Camera.scrollLock, 0);
    EXPECT_TRUE(b->invincible);
    EXPECT_EQ(b->timer, 100);
    StepBoss();
    EXPECT_FALSE(b->invincible);
    // 100 + 1 + 1148 = 1249. The next frame wraps the counter to 0 and raises the damage factor
    // from 0.5 to 0.8.
    Steps(1148);
    EXPECT_EQ(b->timer, 1249);
    EXPECT_EQ(b->damageFactor, 0.5f);
    StepBoss();
    EXPECT_FLOAT_EQ(b->damageFactor, 0.8f);
    EXPECT_EQ(b->timer, 0);

    // Seen first after 360 frames, below that line: the hold, started the usual way.
    g_Camera.scrollY = 0.0f;
    cCrystalBoss* late = Place(276, 4, kStartX, kCamY + 700.0f);
    Steps(400);
    EXPECT_EQ(late->bossState, eBossState::Entry);
    // Bringing the view back starts the hold on the next frame. That start locks the scroll and
    // resets the counter.
    g_Camera.scrollY = kCamY;
    StepBoss();
    EXPECT_EQ(late->action, A::ActionOf(&Boss_6thCrystal::ActionA));
    EXPECT_EQ(g_Camera.scrollLock, 1);
    EXPECT_EQ(late->timer, 0);

    // The third crystal's second entry (variant 1) stands still and fights by its variant.
    cCrystalBoss* third = Place(273, 1);
    // For 359 frames it stays at its starting y with the second entry bound. ActionB takes over on
    // frame 360.
    Steps(359);
    EXPECT_EQ(third->y, kStartY);
    EXPECT_EQ(third->action, A::ActionOf(&cCrystalBoss::Entry2));
    StepBoss();
    EXPECT_EQ(third->action, A::ActionOf(&Boss_3rdCrystal::ActionB));
}

// Covers the sweep's three phases: the fans, the fall to the bottom, and the upward shots before
// it rises to the top. The test also checks the invincibility it ends and the damage factor the
// last phase sets.
TEST_F(CrystalBossTest, FirstCrystalSweepsTheArena) {
    ArenaView();
    cCrystalBoss& b = Fighting(271, 1, 1000.0f, 700.0f, A::ActionOf(&Boss_1stCrystal::ActionB));
    // Set on purpose, to show that the sweep's phase clears it.
    b.invincible = true;
    // Drains the shots recorded before this point, so the loop counts only shots from each frame.
    BulletsFired();
    int fans = 0;
    // One fan every 22 frames: 13 × 22 = 286 fits within 299 frames. Every angle stays within 8000
    // of 16384.
    for (int f = 1; f <= 299; ++f) {
        StepBoss();
        for (const auto& shot : BulletsFired()) {
            ++fans;
            EXPECT_EQ(shot.kind, 24);
            EXPECT_EQ(shot.speed, 1.5f);
            EXPECT_GE(shot.angle, 8384);
            EXPECT_LE(shot.angle, 24384);
            EXPECT_EQ(f % 22, 0);
        }
    }
    EXPECT_FALSE(b.invincible);
    EXPECT_EQ(fans, 13);
    // Frame 300 ends the fan phase.
    StepBoss();
    EXPECT_EQ(b.state, 1);

    // Falling from y 120 it reaches the arena's bottom (anchor + 900) in 289 frames.
    b.y = 120.0f;
    b.vy = 0.0f;
    b.timer = 0;
    Steps(288);
    EXPECT_EQ(b.state, 1);
    // Compared exactly, so a change in the per-frame acceleration or its rounding shows here.
    EXPECT_EQ(b.vy, 7.0999956f);
    StepBoss();
    // On the 289th frame it reaches the bottom, stops, and moves to the upward phase.
    EXPECT_EQ(b.state, 2);
    EXPECT_EQ(b.vy, 0.0f);

    BulletsFired();
    int upward = 0;
    // Over 300 frames it fires 21 shots of kind 22, all within 9000 of -16384. Then it moves to
    // state 3 with the damage factor at 0.6.
    for (int f = 1; f <= 300; ++f) {
        StepBoss();
        for (const auto& shot : BulletsFired()) {
            ++upward;
            EXPECT_EQ(shot.kind, 22);
            EXPECT_EQ(shot.speed, 1.8f);
            EXPECT_GE(shot.angle, -25384);
            EXPECT_LE(shot.angle, -7384);
        }
    }
    EXPECT_EQ(upward, 21);
    EXPECT_EQ(b.state, 3);
    EXPECT_FLOAT_EQ(b.damageFactor, 0.6f);
    // And rises back to the arena's top (anchor - 900), to start again.
    for (int i = 0; i < 400 && b.state == 3; ++i) StepBoss();
    EXPECT_EQ(b.state, 0);
    EXPECT_LE(b.y, 120.0f);
}

TEST_F(CrystalBossTest, SecondCrystalSendsShooterPairs) {
    ArenaView();
    // Starts at kCamY + 600. After 600 frames it sits between 645 and 652 below the view's top,
    // and its counter has wrapped to 0.
    cCrystalBoss& b = Fighting(272, 1, 1000.0f, kCamY + 600.0f, A::ActionOf(&Boss_2ndCrystal::ActionB));
    Steps(600);
    // It keeps to the bottom of the view.
    EXPECT_GE(b.y, kCamY + 645.0f);
    EXPECT_LE(b.y, kCamY + 652.0f);
    EXPECT_EQ(b.timer, 0);
    EXPECT_FLOAT_EQ(b.damageFactor, 0.6f);
    // Six shooters of kind 48, in call order. The first two enter at the right edge (kCamX + 1100)
    // with p[1] at 32768, and the other four at the left (kCamX - 80) with p[1] at 0.
    const auto calls = Placed(48);
    ASSERT_EQ(calls.size(), 6u);
    const float xs[] = {kCamX + 1100, kCamX + 1100, kCamX - 80, kCamX - 80, kCamX - 80, kCamX - 80};
    const float speeds[] = {3, 3, 4, 4, 5, 5};
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].mode, 10);
        EXPECT_EQ(calls[i].x, xs[i]);
        // The members of each pair sit at y 390 and y 410 below the view's top, with p[2] of
        // +16384 and -16384 respectively. The speeds rise 3, 4, 5 pair by pair.
        EXPECT_EQ(calls[i].y, kCamY + (i % 2 == 0 ? 390.0f : 410.0f));
        EXPECT_EQ(calls[i].p[0], speeds[i]);
        EXPECT_EQ(calls[i].p[1], i < 2 ? 32768.0f : 0.0f);
        EXPECT_EQ(calls[i].p[2], i % 2 == 0 ? 16384.0f : -16384.0f);
        EXPECT_EQ(calls[i].p[3], 10.0f);
        EXPECT_EQ(calls[i].p[4], 50.0f);
        EXPECT_EQ(calls[i].p[13], 1.0f);
    }
}

TEST_F(CrystalBossTest, ThirdCrystalPatterns) {
    ArenaView();
    {
        SCOPED_TRACE("ActionA: a five-way fan every 600 frames");
        cCrystalBoss& b = Fighting(273, 0, 1000.0f, 900.0f, A::ActionOf(&Boss_3rdCrystal::ActionA));
        BulletsFired();
        // 599 silent frames, then the 600th fires the fan.
        Steps(599);
        EXPECT_TRUE(BulletsFired().empty());
        // Read before the step, because the fan aims at her position as of that frame.
        const int a = b.AngleToPlayer();
        StepBoss();
        const auto fired = BulletsFired();
        ASSERT_EQ(fired.size(), 5u);
        // The centre shot first, then the pairs at ±3000 and ±8000.
        const int offsets[] = {0, 3000, -3000, 8000, -8000};
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(fired[i].kind, 24);
            EXPECT_EQ(fired[i].angle, a + offsets[i]);
        }
    }
    {
        SCOPED_TRACE("ActionB: over her it drops ice; parameter 6 keeps only the sparks");
        // With the camera at x 0 her screen x is her world x: it rises straight above her.
        g_Camera.scrollX = 0.0f;
        // The same boss set up twice, with parameter 6 off and then on. The sparks come in both
        // passes, and the ice only in the first.
        for (const float p6 : {0.0f, 1.0f}) {
            // Placements pile up across passes, so each pass counts from what was there before.
            const size_t before = Placed(421).size();
            cCrystalBoss& b = Fighting(273, 1, 700.0f, 900.0f, A::ActionOf(&Boss_3rdCrystal::ActionB), 0, p6);
            BulletsFired();
            Steps(139);
            EXPECT_EQ(b.state, 0);
            EXPECT_EQ(BulletsFired().size(), 1u);  // kind 23 at 120
            // Frame 140 moves it to state 1.
            StepBoss();
            EXPECT_EQ(b.state, 1);
            // Ten frames later (frame 150) one effect of kind 9 appears. The drop's offset stays
            // within ±80 of its x.
            Steps(9);
            const int effects = ActiveEffects(9);
            StepBoss();
            EXPECT_EQ(ActiveEffects(9), effects + 1);
            EXPECT_GE(b.fparam2, -80.0f);
            EXPECT_LE(b.fparam2, 80.0f);
            const auto ice = Placed(421);
            if (p6 != 0.0f) {
                EXPECT_EQ(ice.size(), before);
                continue;
            }
            ASSERT_EQ(ice.size(), before + 1);
            // The ice falls at the boss's drawn x plus the same offset, with p[1] within 2000 of
            // 16384.
            EXPECT_EQ(ice.back().x, b.prevX + b.fparam2);
            EXPECT_GE(ice.back().p[1], 14384.0f);
            EXPECT_LE(ice.back().p[1], 18384.0f);
            // At frame 260 it returns to state 0 with the damage factor at 0.55.
            Steps(110);
            EXPECT_EQ(b.state, 0);
            EXPECT_FLOAT_EQ(b.damageFactor, 0.55f);
        }
        g_Camera.scrollX = kCamX;
    }
    {
        // 1200 frames in all, with the first 600 firing kind 5 and the rest kind 6. Frame 50 is
        // checked on its own against a seeded draw.
        SCOPED_TRACE("ActionC: a rain that changes with the fight's length");
        cCrystalBoss& b = Fighting(273, 2, 850.0f, 150.0f, A::ActionOf(&Boss_3rdCrystal::ActionC));
        BulletsFired();
        int five = 0, six = 0;
        for (int f = 1; f <= 1200; ++f) {
            if (f == 50) {
                // The y offset is drawn first.
                InitGenRand(77);
                const int dy = RandRange(-130, 50);
                const int dx = RandRange(-230, 290);
                InitGenRand(77);
                StepBoss();
                const auto fired = BulletsFired();
                ASSERT_EQ(fired.size(), 1u);
                EXPECT_EQ(fired[0].x, 850.0f + static_cast<float>(dx));
                EXPECT_EQ(fired[0].y, 150.0f + static_cast<float>(dy));
                EXPECT_EQ(fired[0].angle, 24576);
                ++five;
                // Skips the loop's own step so frame 50 is not stepped twice.
                continue;
            }
            StepBoss();
            for (const auto& shot : BulletsFired()) {
                if (f <= 600) {
                    EXPECT_EQ(shot.kind, 5);
                    ++five;
                } else {
                    EXPECT_EQ(shot.kind, 6);
                    ++six;
                }
            }
        }
        // The 12 shots of kind 5 include the one from frame 50. The counter does not wrap by frame
        // 1200.
        EXPECT_EQ(five, 12);
        EXPECT_EQ(six, 13);
        EXPECT_EQ(b.timer, 1200);
        EXPECT_EQ(b.direction, 45.0f);
        EXPECT_FLOAT_EQ(b.damageFactor, 0.7f);
    }
}

TEST_F(CrystalBossTest, FourthCrystalRosesAndFlowerWalls) {
    ArenaView();
    {
        cCrystalBoss& b = Fighting(274, 0, 1000.0f, 900.0f, A::ActionOf(&Boss_4thCrystal::ActionA));
        // 750 frames bring three roses of kind 131 (the first mode 0, the third mode 1). The
        // counter wraps to 0 and the damage factor becomes 0.6.
        Steps(750);
        const auto roses = Placed(131);
        ASSERT_EQ(roses.size(), 3u);
        EXPECT_EQ(roses[0].mode, 0);
        EXPECT_EQ(roses[2].mode, 1);
        EXPECT_EQ(b.timer, 0);
        EXPECT_FLOAT_EQ(b.damageFactor, 0.6f);
    }
    // The wall's offset at waves 1, 14, 15, 27, 28, 35 and 36: down by 30, up by 30, down by
    // 50, up by 50, stepping back within the wave at each turn. A mode no test names (a raw
    // stage value) leaves it still.
    for (const float mode : {0.0f, 7.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(mode);
        const size_t before = Placed(134).size();
        cCrystalBoss& b = Fighting(274, 1, 1000.0f, 900.0f, A::ActionOf(&Boss_4thCrystal::ActionB), mode);
        // The walls start after 120 frames, in state 1.
        Steps(120);
        EXPECT_EQ(b.state, 1);
        // 36 waves, one every 18 frames (648 frames), each placing a top and a low flower: 72
        // placements.
        Steps(18 * 36);
        const auto flowers = Placed(134);
        ASSERT_EQ(flowers.size(), before + 72);
        const int waves[] = {1, 14, 15, 27, 28, 35, 36};
        // Waves 1 to 14 move down 13 × 30 = 390, wave 15 holds at 390, and waves 15 to 27 rise 12
        // × 30 to 30. From 50 at wave 28, seven steps of 50 reach 400 at wave 35, and wave 36
        // holds there.
        const float offsets[] = {0, 390, 390, 30, 50, 400, 400};
        for (size_t i = 0; i < 7; ++i) {
            // The top flower of wave w is placement 2 × (w - 1) after `before`, and its low
            // partner comes next.
            const auto& top = flowers[before + 2 * static_cast<size_t>(waves[i] - 1)];
            const auto& low = flowers[before + 2 * static_cast<size_t>(waves[i] - 1) + 1];
            EXPECT_EQ(top.y - kCamY, mode == 0.0f ? offsets[i] : 0.0f) << waves[i];
            // Each pair has a 300 gap, enters at the right edge, and has p[1] at 32768 and p[6] at
            // 32768.
            EXPECT_EQ(low.y - top.y, 300.0f);
            EXPECT_EQ(top.x, kCamX + 1100.0f);
            EXPECT_EQ(top.p[0], 3.0f);
            EXPECT_EQ(top.p[1], 32768.0f);
            EXPECT_EQ(top.p[3], 1.0f);
            EXPECT_EQ(top.p[6], 32768.0f);
        }
    }
}

TEST_F(CrystalBossTest, FifthCrystalMirroredWavesAndPatrol) {
    ArenaView();
    cCrystalBoss& b = Fighting(275, 0, 1000.0f, 900.0f, A::ActionOf(&Boss_5thCrystal::ActionA));
    BulletsFired();
    // 1200 frames fire 40 shots of kind 19 and move it to state 1.
    Steps(1200);
    auto fired = BulletsFired();
    EXPECT_EQ(fired.size(), 40u);
    EXPECT_EQ(fired[0].kind, 19);
    EXPECT_EQ(b.state, 1);
    // 28 frames later come two shots of kind 33 at angle 32768, mirrored by the same offset above
    // and below y 900.
    Steps(28);
    fired = BulletsFired();
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].kind, 33);
    EXPECT_EQ(fired[0].angle, 32768);
    EXPECT_NEAR(fired[0].y, 900.0f + 65.2156f, 1e-3f);
    EXPECT_NEAR(fired[1].y, 900.0f - 65.2156f, 1e-3f);

    // The patrol turns at the view's corners: left, up, right, down.
    cCrystalBoss& p =
        Fighting(275, 4, kCamX + 500.0f, kCamY + 500.0f, A::ActionOf(&Boss_5thCrystal::ActionB));
    // Records each new state. Within 2000 frames it goes through one full lap and half of the
    // next.
    std::vector<int> turns;
    for (int i = 0; i < 2000; ++i) {
        const int step = p.state;
        StepBoss();
        if (p.state != step) turns.push_back(p.state);
    }
    EXPECT_EQ(turns, (std::vector<int>{1, 2, 3, 0, 1, 2}));
    EXPECT_FLOAT_EQ(p.damageFactor, 0.8f);
}

TEST_F(CrystalBossTest, TimeUpPaysNothingAndFinishes) {
    ShieldHeroine();
    cCrystalBoss* b = Place(271, 0, 700.0f, 400.0f);
    // A plain object of kind 42, placed to show that the time-up clears the field.
    cEnemyObjectBase* walker = StageObjectFixture::Place(42, 300.0f, 300.0f);
    const int32_t walkerSerial = walker->serial;
    ASSERT_EQ(RunToFight(300), 260);
    RunFrames(1);
    // The value falls 416 per frame: 2000000 - 416 = 1999584, and after 600 frames 2000000 -
    // 249600 = 1750400, with the timer at 4800 - 600 = 4200.
    EXPECT_EQ(b->scoreValue, 1999584);
    RunFrames(599);
    EXPECT_EQ(b->scoreValue, 1750400);
    EXPECT_EQ(b->stockTimer, 4200);
    // The rest of the minutes pass at once.
    b->stockTimer = 2;
    const uint32_t score = TargetScore();
    RunFrames(1);
    EXPECT_EQ(b->action, A::ActionOf(&Boss_1stCrystal::ActionA));
    ASSERT_TRUE(Alive(walkerSerial));
    // Gems are cleared so the time-up's drop count starts from zero.
    ClearGems();
    RunFrames(1);  // time up
    // The time-up pays nothing, drops no gems, adds one effect of kind 70 and removes the walker.
    // The burst sound waits until the next frame.
    EXPECT_EQ(b->scoreValue, 0);
    EXPECT_EQ(ActiveEffects(70), 1);
    EXPECT_EQ(TargetScore(), score);
    EXPECT_EQ(ActiveGems(), 0);
    EXPECT_EQ(BossbrakePlays(), 0);
    EXPECT_FALSE(Alive(walkerSerial));
    RunFrames(1);
    EXPECT_EQ(b->bossState, eBossState::Defeated);
    EXPECT_EQ(BossbrakePlays(), 1);
    EXPECT_EQ(DefeatVoicePlays(), 1);
    // For 180 frames after that nothing of kind 430 is placed. The next frame deactivates and
    // finishes the boss, places one, and raises the level.
    RunFrames(180);
    EXPECT_TRUE(Placed(430).empty());
    const int level = g_StageStatus.level;
    RunFrames(1);
    EXPECT_FALSE(b->active);
    EXPECT_TRUE(b->finished);
    EXPECT_EQ(Placed(430).size(), 1u);
    EXPECT_EQ(g_StageStatus.level, level + 1);
    EXPECT_EQ(BossbrakePlays(), 1);
}

// The value paid is the one after that frame's fall. The hold clears the field at once, and every
// case clears it by the end.
TEST_F(CrystalBossTest, DefeatPaysTheFramesValueAndGems) {
    // The first crystal's hold clears the field at once; its sweep leaves the field to the
    // finish; the sixth crystal pays fewer gems for its hold than for its patrol.
    struct Case {
        int kind, variant;
        cBossBase::Action attack;
        bool clears;
        stStockGems gems;
    };
    const Case cases[] = {
        {271, 0, A::ActionOf(&Boss_1stCrystal::ActionA), true, {10, 5, 1}},
        {271, 1, A::ActionOf(&Boss_1stCrystal::ActionB), false, {10, 5, 1}},
        {276, 0, A::ActionOf(&Boss_6thCrystal::ActionA), false, {12, 2, 1}},
        {276, 4, A::ActionOf(&Boss_6thCrystal::ActionB), false, {28, 10, 1}},
    };
    // Shielded once, for all four cases.
    ShieldHeroine();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind << " v" << c.variant);
        cCrystalBoss* b = Place(c.kind, c.variant, 700.0f, 400.0f);
        cEnemyObjectBase* walker = StageObjectFixture::Place(42, 200.0f, 200.0f);
        const int32_t walkerSerial = walker->serial;
        ASSERT_GT(RunToFight(300), 0);
        EXPECT_EQ(b->action, c.attack);
        // Two frames into the fight, and gems are cleared so the drop counts below start at zero.
        RunFrames(2);
        ClearGems();
        // HP 0.2, so one shot at its drawn position brings it to 0 or below.
        b->hp = 0.2f;
        Shoot(b->prevX, b->prevY);
        RunFrames(1);
        ASSERT_LE(b->hp, 0.0f);
        // A spare boss carrying the live value and timer, ticked once, gives the value after the
        // coming frame's fall. That value is what the defeat pays.
        cBossBase next;
        next.scoreValue = b->scoreValue;
        next.stockTimer = b->stockTimer;
        next.TickTimeBonus();
        const uint32_t before = TargetScore();
        const int brakes = BossbrakePlays();
        RunFrames(1);
        EXPECT_EQ(TargetScore(), before + static_cast<uint32_t>(next.scoreValue));
        // 276 variant 0 pays 12, 2 and 1 gems, fewer than its table's 28, 10 and 1.
        EXPECT_EQ(GemsOf(0), c.gems.small);
        EXPECT_EQ(GemsOf(1), c.gems.medium);
        EXPECT_EQ(GemsOf(2), c.gems.large);
        EXPECT_EQ(b->action, A::ActionOf(&cCrystalBoss::Dying));
        EXPECT_EQ(Alive(walkerSerial), !c.clears);
        RunFrames(1);
        EXPECT_EQ(BossbrakePlays(), brakes + 2);  // the stock's burst, then the dying's first frame
        // 181 frames later the boss is inactive and the walker is gone in every case.
        RunFrames(181);
        EXPECT_FALSE(b->active);
        EXPECT_FALSE(Alive(walkerSerial));
    }
}

TEST_F(CrystalBossTest, VariantTenFliesAwayWithoutEndingTheWave) {
    ShieldHeroine();
    // Variant 10 ends like a time-up but flies away. The level stays the same and nothing of kind
    // 430 is placed.
    cCrystalBoss* b = Place(272, 10, 700.0f, 400.0f);
    StageObjectFixture::Place(42, 200.0f, 200.0f);
    ASSERT_EQ(RunToFight(300), 260);
    EXPECT_EQ(b->action, A::ActionOf(&Boss_2ndCrystal::ActionA));
    ClearGems();
    // One frame left on the timer, so the next frame is the time-up.
    b->stockTimer = 1;
    const uint32_t score = TargetScore();
    const int level = g_StageStatus.level;
    RunFrames(1);  // time up: paid anyway, its value already 0
    EXPECT_EQ(TargetScore(), score);
    // 15 + 6 + 1 = 22, the second crystal's table gems.
    EXPECT_EQ(GemsOf(0) + GemsOf(1) + GemsOf(2), 22);
    EXPECT_EQ(BossbrakePlays(), 1);
    // The scroll is unlocked again and FlyAway is bound, with stick hits off.
    EXPECT_EQ(g_Camera.scrollLock, 0);
    EXPECT_EQ(b->action, A::ActionOf(&cBossBase::FlyAway));
    EXPECT_FALSE(b->stickHittable);
    // The stage wakes it again (HP 1), so it leaves up and to the left, unseen and unhit.
    const float x = b->x;
    // Still active and defeated 30 frames later, and moved left.
    RunFrames(30);
    EXPECT_TRUE(b->active);
    EXPECT_EQ(b->bossState, eBossState::Defeated);
    EXPECT_LT(b->x, x);
    g_DrawCommands.clear();
    b->Draw();
    EXPECT_TRUE(g_DrawCommands.empty());
    // A shot at its drawn position leaves HP unchanged, and the burst sound still plays only once.
    const float hp = b->hp;
    Shoot(b->prevX, b->prevY);
    RunFrames(1);
    EXPECT_EQ(b->hp, hp);
    EXPECT_TRUE(Placed(430).empty());
    EXPECT_EQ(g_StageStatus.level, level);
    EXPECT_EQ(BossbrakePlays(), 1);
}

TEST_F(CrystalBossTest, DrawsBodyAndPulsingGlow) {
    ArenaView();
    // Covers the six kinds. Body and glow come from image groups 33 and 56.
    for (int kind = 271; kind <= 276; ++kind) {
        SCOPED_TRACE(kind);
        cCrystalBoss* b = Place(kind, 0);
        // The drawn position that Draw uses.
        b->prevX = 1000.0f;
        b->prevY = 900.0f;
        std::vector<int> alphas;
        // Drawn 190 times without stepping: the glow's alpha changes on each Draw call alone.
        for (int i = 1; i <= 190; ++i) {
            g_DrawCommands.clear();
            b->Draw();
            const auto body = DrawsOf(33);
            const auto glow = DrawsOf(56);
            ASSERT_EQ(body.size(), 1u);
            ASSERT_EQ(glow.size(), 1u);
            if (i == 1) {
                const int n = kind - 270;
                // The kinds sit side by side in 142-wide cells: 273 has n = 3 and starts at x
                // 1309.
                EXPECT_EQ(body[0].source.x, 1025.0f + 142.0f * static_cast<float>(n - 1));
                EXPECT_EQ(body[0].source.y, 260.0f);
                EXPECT_EQ(body[0].source.w, 142.0f);
                EXPECT_EQ(body[0].source.h, 266.0f);
                // The body is centred by half its size (71, 133) and the glow by (144, 193), minus
                // the camera.
                EXPECT_EQ(body[0].destination.x, 1000.0f - 71.0f - kCamX);
                EXPECT_EQ(body[0].destination.y, 900.0f - 133.0f - kCamY);
                EXPECT_EQ(body[0].depth, 40277);
                EXPECT_EQ(glow[0].source.x, 1562.0f);
                EXPECT_EQ(glow[0].source.w, 289.0f);
                EXPECT_EQ(glow[0].source.h, 386.0f);
                EXPECT_EQ(glow[0].destination.x, 1000.0f - 144.0f - kCamX);
                EXPECT_EQ(glow[0].destination.y, 900.0f - 193.0f - kCamY);
                EXPECT_EQ(glow[0].depth, 39767);
            }
            // Alpha is the top byte of the colour, and the low 24 bits stay white.
            alphas.push_back(static_cast<int>(glow[0].colour >> 24));
            EXPECT_EQ(glow[0].colour & 0xFFFFFFu, 0xFFFFFFu);
        }
        // Index i holds draw i + 1. The 271 glow starts at 49, falls to 10 by draw 40, rises to
        // 150 by draw 180, and falls again. The other kinds reach 20 at draw 30 and 180 at draw
        // 190.
        if (kind == 271) {
            EXPECT_EQ(alphas[0], 49);
            EXPECT_EQ(alphas[39], 10);
            EXPECT_EQ(alphas[40], 11);
            EXPECT_EQ(alphas[179], 150);
            EXPECT_EQ(alphas[180], 149);
        } else {
            EXPECT_EQ(alphas[29], 20);
            EXPECT_EQ(alphas[30], 21);
            EXPECT_EQ(alphas[189], 180);
        }
    }
    cCrystalBoss* b = Place(271, 0);
    // While fighting, the HUD is queued first at depth 33267. Once defeated, Draw queues nothing.
    b->bossState = eBossState::Fighting;
    g_DrawCommands.clear();
    b->Draw();
    ASSERT_FALSE(HudDraws().empty());
    EXPECT_EQ(g_DrawCommands.front().depth, 33267);  // the HUD first
    b->bossState = eBossState::Defeated;
    g_DrawCommands.clear();
    b->Draw();
    EXPECT_TRUE(g_DrawCommands.empty());
}

TEST_F(CrystalBossTest, WildFactoryValuesStayDefined) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The values are given in turn over the 18 runs (run % 3), paired with extreme variants and
    // 10. Every factory parameter gets the same value.
    const float values[] = {1e30f, -1e30f, nan};
    ShieldHeroine();
    int run = 0;
    for (int kind = 271; kind <= 276; ++kind) {
        for (const int variant : {INT_MAX, INT_MIN, 10}) {
            const float p = values[run++ % 3];
            SCOPED_TRACE(::testing::Message() << kind << " v" << variant << " " << p);
            // Built through the character manager directly, with all fourteen parameters set to
            // the wild value.
            g_CharacterManager.CreateMapObject(700, 400, kind, variant, p, p, p, p, p, p, p, p, p, p, p, p, p,
                                               p);
            ASSERT_NE(Boss(), nullptr);
            RunFrames(600);
            // Only the boss's x is checked: after 600 frames it must still be a finite number.
            EXPECT_TRUE(std::isfinite(Boss()->x));
        }
    }
}

}  // namespace
