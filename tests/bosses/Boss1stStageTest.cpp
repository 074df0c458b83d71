// The first stage boss: its stock, entries, the six attacks' patterns, the end of a fight by
// time or by defeat, its drawing, and wild factory values.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "bosses/Boss1stStage.h"
#include "engine/draw/ImageGroup.h"
#include "stage/Camera.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/BossFixture.h"

namespace {

// The entry waits until the boss's previous x is below 380 + 1198 = 1578, so an arena-slot boss at
// 1540 starts its fight on time from this view.
constexpr float kCamX = 380.0f, kCamY = 660.0f;  // the arena's first view

class Boss1stStageTest : public BossFixture {
protected:
    // The boss arena's first view, with her at its left, away from the boss's lane.
    void ArenaView() {
        // She stands at 700, 1000, well left of x 1418 where the boss halts after its entry, so
        // she stays out of its lane.
        ParkHeroine(700.0f, 1000.0f);
        g_Camera.scrollX = kCamX;
        g_Camera.scrollY = kCamY;
    }
    Boss_1stStage* Place(int variant, float x = 1540.0f, float y = 1020.0f, float p3 = 0.0f) {
        // 250 is the boss's map object type; any other class casts to null, which the callers
        // assert against.
        return dynamic_cast<Boss_1stStage*>(PlaceBoss(250, x, y, variant, 0, 0, p3));
    }
    // A boss of the variant fighting with its stock loaded: `attack` bound, F 0.
    Boss_1stStage& Fighting(int variant, float x, float y, cBossBase::Action attack) {
        // The fight starts directly in `attack` at F 0, skipping the 260-frame entry.
        return StartFighting(Place(variant, x, y), attack);
    }
    // The boss's own sprites in the draw queue.
    static int BossSprites() {
        // Only the ball is counted, picked out by image group 33 and its source corner, so HUD and
        // effect draws are left out.
        int n = 0;
        for (const DrawCommand& c : g_DrawCommands)
            n += c.group == GetImageGroup(33) && c.source.x == 0.0f && c.source.y == 554.0f ? 1 : 0;
        return n;
    }
    static int Wrap(int a) { return a & 0xFFFF; }
};

using A = cBossBase;

TEST_F(Boss1stStageTest, InitLoadsTheStockForEveryVariant) {
    ArenaView();
    struct Case {
        int variant;
        float hp;
        bool fights;
    };
    // hp is the value after the entry: variant 3 loads 800 on its first frame, variant 2 drops to
    // 300 once it fights, and variants 6 and -1 have no attack bound.
    const Case cases[] = {{0, 600, true}, {1, 600, true}, {2, 300, true},  {3, 800, true},
                          {4, 600, true}, {5, 600, true}, {6, 600, false}, {-1, 600, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        // Variant 2 drops in from above, so it is placed 100 pixels above the view's top.
        Boss_1stStage* b = Place(c.variant, 1540.0f, c.variant == 2 ? kCamY - 100.0f : 1020.0f);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->hp, 100.0f);
        EXPECT_EQ(b->maxHp, 100.0f);
        // noDamage is cleared here so that the check below can show the boss's first frame sets it
        // again.
        g_StageStatus.noDamage = 0;
        StepBoss();
        // Before its first frame the boss holds 100 HP, and the first frame loads the stock.
        EXPECT_EQ(b->hp, c.variant == 3 ? 800.0f : 600.0f);
        EXPECT_EQ(b->maxHp, b->hp);
        EXPECT_EQ(b->stockMaxHp[1], 600.0f);
        EXPECT_EQ(b->scoreValue, 2000000);
        EXPECT_EQ(b->stockScore[0], 2000000);
        EXPECT_EQ(b->stockGems[0].small, 10);
        EXPECT_EQ(b->stockGems[0].medium, 3);
        EXPECT_EQ(b->stockGems[0].large, 1);
        EXPECT_EQ(b->stockTimer, 3600);
        EXPECT_EQ(b->stockCount, 1);
        EXPECT_EQ(g_StageStatus.noDamage, 1);
        EXPECT_EQ(b->damageFactor, 0.6f);
        // 1 + 259 = 260 frames ends the entry.
        Steps(259);
        EXPECT_EQ(b->bossState, eBossState::Fighting);
        EXPECT_EQ(b->hp, c.hp);
        EXPECT_EQ(b->maxHp, c.hp);
        EXPECT_EQ(b->invincible, false);
        if (c.fights) continue;
        // No attack: the entry runs its cycle again, invincible, HP and value restored.
        b->hp = 5.0f;
        StepBoss();
        EXPECT_TRUE(b->invincible);
        EXPECT_EQ(b->hp, 600.0f);
        b->hp = 5.0f;
        b->scoreValue = 7;
        // During the next 258 frames the HP stays at 5, so only the restart of the cycle reloads
        // HP and value.
        Steps(258);
        EXPECT_EQ(b->hp, 5.0f);
        StepBoss();  // the cycle's end starts a "fight" again, with nothing bound
        StepBoss();
        EXPECT_EQ(b->hp, 600.0f);
        EXPECT_EQ(b->scoreValue, 2000000);
        EXPECT_EQ(b->action, A::ActionOf(&Boss_1stStage::Approach));
        EXPECT_EQ(b->bossState, eBossState::Fighting);
    }
}

TEST_F(Boss1stStageTest, EntersFromTheRightAndFightsAfter260Frames) {
    ArenaView();
    Boss_1stStage* b = Place(0);
    // The entry moves 2 pixels a frame for 61 frames: 1540 becomes 1538 after one step and 1418
    // after 61, then it holds there.
    StepBoss();
    EXPECT_EQ(b->x, 1538.0f);
    EXPECT_TRUE(b->invincible);
    Steps(60);
    EXPECT_EQ(b->x, 1418.0f);
    Steps(100);
    EXPECT_EQ(b->x, 1418.0f);
    g_DrawCommands.clear();
    // During the entry the HUD is not drawn.
    b->Draw();
    EXPECT_TRUE(HudDraws().empty());
    Steps(98);
    // 1 + 60 + 100 + 98 = 259 frames.
    EXPECT_EQ(b->timer, 259);
    EXPECT_EQ(b->bossState, eBossState::Entry);
    EXPECT_EQ(g_Camera.scrollLock, 0);
    // The 260th frame starts the fight: it locks the scroll, resets the timer and binds Attack0.
    StepBoss();
    EXPECT_EQ(b->bossState, eBossState::Fighting);
    EXPECT_EQ(g_Camera.scrollLock, 1);
    EXPECT_EQ(b->timer, 0);
    EXPECT_EQ(b->action, A::ActionOf(&Boss_1stStage::Attack0));
    g_DrawCommands.clear();
    b->Draw();
    EXPECT_FALSE(HudDraws().empty());

    // Outside the widened window (x < camera x + 1198) it waits; seen late, it fights at once.
    g_Camera.scrollLock = 0;
    // 1700 is past 380 + 1198 = 1578, so the boss keeps waiting; moving the view to 600 raises the
    // edge to 1798, and the next frame fights.
    Boss_1stStage* late = Place(0, 1700.0f);
    Steps(299);
    EXPECT_EQ(late->x, 1700.0f);
    EXPECT_EQ(late->bossState, eBossState::Entry);
    g_Camera.scrollX = 600.0f;
    StepBoss();
    EXPECT_EQ(late->bossState, eBossState::Fighting);

    // Variant 2 drops in from above and settles 102 pixels below the view's top.
    Boss_1stStage* drop = Place(2, 1000.0f, kCamY - 100.0f);
    // After 259 frames it has settled at kCamY + 102 in Approach2, and the following frame binds
    // Attack2.
    Steps(259);
    EXPECT_EQ(drop->y, kCamY + 102.0f);
    EXPECT_EQ(drop->action, A::ActionOf(&Boss_1stStage::Approach2));
    StepBoss();
    EXPECT_EQ(drop->action, A::ActionOf(&Boss_1stStage::Attack2));
}

TEST_F(Boss1stStageTest, Attack0CycleVolleysWalkersAndRotatingVolleys) {
    ArenaView();
    Boss_1stStage* b = Place(0);
    Steps(260);
    ASSERT_EQ(b->bossState, eBossState::Fighting);
    // This drains the bullets fired during the entry, so the loop counts only shots from the
    // fight.
    BulletsFired();
    std::map<int, int> bulletsAt, walkersAt;
    int rotating = 0, rotated = 0;
    for (int f = 1; f <= 1000; ++f) {
        const int toHer = b->AngleToPlayer();
        const float gunX = b->x, gunY = b->y - 2.0f;  // the previous position of the coming frame
        const size_t walkers = Placed(42).size();
        StepBoss();
        if (f == 1) {
            // On the fight's first frame the stock's medium gems rise from 3 to 5.
            EXPECT_EQ(b->stockGems[0].medium, 5);
        }
        const auto fired = BulletsFired();
        if (!fired.empty()) bulletsAt[f] = static_cast<int>(fired.size());
        const size_t made = Placed(42).size() - walkers;
        if (made > 0) walkersAt[f] = static_cast<int>(made);
        if (f == 60 || f == 120 || f == 180) {
            ASSERT_EQ(fired.size(), 3u);
            const int kinds[] = {18, 17, 17}, offsets[] = {0, -9000, 9000};
            for (size_t i = 0; i < 3; ++i) {
                EXPECT_EQ(fired[i].kind, kinds[i]);
                EXPECT_EQ(fired[i].pattern, 1);
                EXPECT_EQ(fired[i].speed, 2.0f);
                // Each volley is kind 18 aimed straight at her, with two kind 17 shots at 9000 on
                // either side.
                EXPECT_EQ(fired[i].angle, toHer + offsets[i]);
                EXPECT_EQ(fired[i].x, gunX);
                EXPECT_EQ(fired[i].y, gunY);
            }
        }
        if (f == 220) {
            const auto calls = Placed(42);
            ASSERT_EQ(made, 3u);
            const int offsets[] = {0, -10000, 10000};
            for (size_t i = 0; i < 3; ++i) {
                const auto& w = calls[calls.size() - 3 + i];
                EXPECT_EQ(w.mode, 0);
                EXPECT_EQ(w.x, gunX);
                // Walkers start at the boss's position before the step, which is 2 below where the
                // bullets leave from.
                EXPECT_EQ(w.y, gunY + 2.0f);
                EXPECT_EQ(w.p[0], 3.0f);
                EXPECT_EQ(w.p[1], static_cast<float>(toHer + offsets[i]));
                EXPECT_EQ(w.p[13], 1.0f);
            }
        }
        // The aim is taken at F 500, and each rotating volley adds 9000: F 540 uses it unchanged,
        // F 570 adds 9000, and so on up to F 780.
        if (f == 500) rotating = toHer;
        if (f >= 540 && f <= 780 && f % 30 == 0) {
            ASSERT_EQ(fired.size(), 3u);
            EXPECT_EQ(fired[0].kind, 7);
            EXPECT_EQ(fired[0].speed, 4.0f);
            EXPECT_EQ(fired[0].angle, rotating + 9000 * rotated);
            EXPECT_EQ(fired[1].angle, rotating + 9000 * rotated - 8000);
            EXPECT_EQ(fired[2].angle, rotating + 9000 * rotated + 8000);
            ++rotated;
        }
        // Between the volleys and the walkers' start nothing is fired.
        if (f == 200) {
            EXPECT_TRUE(fired.empty());
        }
    }
    int bullets = 0, walkers = 0;
    for (const auto& [f, n] : bulletsAt) bullets += n;
    for (const auto& [f, n] : walkersAt) walkers += n;
    // Three aimed volleys of 3 and nine rotating volleys of 3 give 36 bullets; six batches of 3
    // walkers, every 20 frames from F 220 to 320, give 18.
    EXPECT_EQ(bullets, 9 + 27);
    EXPECT_EQ(rotated, 9);
    EXPECT_EQ(walkers, 18);
    EXPECT_EQ(walkersAt.begin()->first, 220);
    EXPECT_EQ(walkersAt.rbegin()->first, 320);
    // The factor starts at 0.6 when the fight begins, and one cycle raises it to 0.7.
    EXPECT_FLOAT_EQ(b->damageFactor, 0.7f);
    // At F 1000 the timer is back at 0, so the cycle lasts 1000 frames.
    EXPECT_EQ(b->timer, 0);
    // It bounces within the view and keeps left of x camera + 980.
    EXPECT_GE(b->y, kCamY + 40.0f - 1.0f);
    EXPECT_LE(b->y, kCamY + 680.0f + 1.0f);

    // The pattern stops once the stock is beaten (the scroll stays held).
    b->stockIndex = 1;
    b->stockGems[0] = {};
    g_Camera.scrollLock = 0;
    const float y = b->y;
    Steps(200);
    EXPECT_TRUE(BulletsFired().empty());
    EXPECT_EQ(b->y, y);
    EXPECT_EQ(b->stockGems[0].small, 0);
    EXPECT_EQ(g_Camera.scrollLock, 1);
}

TEST_F(Boss1stStageTest, Attacks1To4Patterns) {
    ArenaView();
    {
        SCOPED_TRACE("Attack1: a slow shot to the left every 40 frames");
        Boss_1stStage& b = Fighting(1, 1000, 1000, A::ActionOf(&Boss_1stStage::Attack1));
        // The boss is made invincible first, to show that the attack clears this within 39 frames.
        b.invincible = true;
        BulletsFired();
        Steps(39);
        EXPECT_FALSE(b.invincible);
        EXPECT_TRUE(BulletsFired().empty());
        StepBoss();
        const auto fired = BulletsFired();
        ASSERT_EQ(fired.size(), 1u);
        EXPECT_EQ(fired[0].kind, 10);
        // 32768 is the leftward angle, as the trace says.
        EXPECT_EQ(fired[0].angle, 32768);
        EXPECT_EQ(fired[0].speed, 4.0f);
        EXPECT_FLOAT_EQ(b.damageFactor, 0.65f);
    }
    {
        SCOPED_TRACE("Attack2: still crossfire five times, then moving crossfire eight times");
        Boss_1stStage& b = Fighting(2, 1000, 1000, A::ActionOf(&Boss_1stStage::Attack2));
        // The factor is zeroed so the final 0.35 counts only what this attack added.
        b.damageFactor = 0.0f;
        BulletsFired();
        std::vector<int> still, moving;
        for (int f = 1; f <= 919; ++f) {
            const float px = b.x, py = b.y;
            StepBoss();
            const auto fired = BulletsFired();
            if (fired.empty()) continue;
            ASSERT_EQ(fired.size(), 4u) << f;
            (fired[0].speed == 0.0f ? still : moving).push_back(f);
            // The four shots leave from 60 pixels either side of the previous position and 80
            // above and below it; the two on the left head at 32768 and the two on the right at 0.
            const float xs[] = {px - 60, px - 60, px + 60, px + 60},
                        ys[] = {py + 80, py - 80, py + 80, py - 80};
            for (size_t i = 0; i < 4; ++i) {
                EXPECT_EQ(fired[i].pattern, 7);
                EXPECT_EQ(fired[i].kind, 7);
                EXPECT_EQ(fired[i].angle, i < 2 ? 32768 : 0);
                EXPECT_EQ(fired[i].x, xs[i]);
                EXPECT_EQ(fired[i].y, ys[i]);
            }
        }
        EXPECT_EQ(still, (std::vector<int>{80, 160, 240, 320, 400}));
        EXPECT_EQ(moving, (std::vector<int>{630, 660, 690, 720, 750, 780, 810, 840}));
        EXPECT_FLOAT_EQ(b.damageFactor, 0.35f);
        // The 920th frame wraps the timer to 0.
        StepBoss();
        EXPECT_EQ(b.timer, 0);
    }
    {
        SCOPED_TRACE("Attack3: a turning pair every 60 frames");
        Boss_1stStage& b = Fighting(3, 1000, 1000, A::ActionOf(&Boss_1stStage::Attack3));
        EXPECT_EQ(b.hp, 800.0f);
        BulletsFired();
        // Two pairs come in 120 frames; the second pair heads at 7200 and its opposite, 240 pixels
        // apart vertically, and the boss itself stays at x 1000.
        Steps(120);
        const auto fired = BulletsFired();
        ASSERT_EQ(fired.size(), 4u);
        EXPECT_EQ(fired[2].angle, 7200);
        EXPECT_EQ(fired[3].angle, 7200 + 32768);
        EXPECT_EQ(fired[2].speed, 6.0f);
        EXPECT_EQ(fired[2].y - fired[3].y, 240.0f);
        EXPECT_EQ(b.x, 1000.0f);
    }
    {
        SCOPED_TRACE("Attack4: patrols below the view; its vertical way goes on to the next boss");
        // s_patrolUp is static and shared by every Boss_1stStage, so this block needs it at 0 on
        // entry and leaves it at 1 for later bosses.
        ASSERT_EQ(Boss_1stStage::s_patrolUp, 0);
        Boss_1stStage& b = Fighting(4, 1000, kCamY + 500, A::ActionOf(&Boss_1stStage::Attack4));
        BulletsFired();
        int shots = 0;
        float lowest = 0.0f;
        for (int f = 1; f <= 486; ++f) {
            StepBoss();
            shots += static_cast<int>(BulletsFired().size());
            lowest = b.y;
        }
        // 486 frames going down from kCamY + 500 end 1458 pixels lower, which is 3 pixels a frame.
        EXPECT_EQ(lowest, kCamY + 1958.0f);  // far below the view's bottom, still going down
        EXPECT_EQ(Boss_1stStage::s_patrolUp, 0);
        EXPECT_EQ(shots, 15);  // F 120 … 400 every 20; F 420 starts the cycle again
        // The 487th frame turns the shared direction to upward.
        StepBoss();
        EXPECT_EQ(Boss_1stStage::s_patrolUp, 1);
        // Left to camera x + 80, then right to x 1840.
        EXPECT_EQ(b.work13, 1);

        Boss_1stStage& next = Fighting(4, 1000, kCamY + 500, A::ActionOf(&Boss_1stStage::Attack4));
        StepBoss();
        // The new boss inherits the upward direction, so its first step takes it 3 up.
        EXPECT_EQ(next.y, kCamY + 497.0f);
    }
}

TEST_F(Boss1stStageTest, Attack5RingsWithGapsAtTheArenasTopAndBottom) {
    ArenaView();
    Boss_1stStage& b = Fighting(5, 1000, 1935, A::ActionOf(&Boss_1stStage::Attack5));
    BulletsFired();
    const int toHer = b.AngleToPlayer();
    // One frame moves it 5 down and 5 left; reaching 1940 sets direction 1 and fires a ring.
    StepBoss();
    EXPECT_EQ(b.y, 1940.0f);
    EXPECT_EQ(b.x, 995.0f);
    EXPECT_EQ(b.direction, 1.0f);
    auto fired = BulletsFired();
    ASSERT_EQ(fired.size(), 70u);
    // Angles run from toHer + 655 × 4 to toHer + 655 × 100; of those 97 steps, the 27 whose last
    // digit is 1 to 3 are gaps, which leaves 70.
    EXPECT_EQ(fired.front().angle, toHer + 2620);
    EXPECT_EQ(fired.back().angle, toHer + 65500);
    std::vector<int> steps;
    for (const auto& f : fired) {
        EXPECT_EQ(f.kind, 14);
        EXPECT_EQ(f.speed, 4.0f);
        EXPECT_EQ(f.y, 1933.0f);  // from the previous position, 2 above
        steps.push_back((f.angle - toHer) / 655);
    }
    for (int i : steps) EXPECT_FALSE(i % 10 >= 1 && i % 10 <= 3) << i;
    // Each ring adds 0.03 to the starting 0.6.
    EXPECT_FLOAT_EQ(b.damageFactor, 0.63f);

    // At the top the boss stops at y 100, sets direction 0 and fires a ring of kind 15.
    b.y = 105.0f;
    StepBoss();
    EXPECT_EQ(b.y, 100.0f);
    EXPECT_EQ(b.direction, 0.0f);
    fired = BulletsFired();
    ASSERT_EQ(fired.size(), 70u);
    EXPECT_EQ(fired[0].kind, 15);

    // Aimed accelerating shots from F 120 to 400 that change no factor (the rings at the
    // turns do); F 0 again at 520.
    b.y = 1000.0f;
    const float factor = b.damageFactor;
    int aimed = 0, rings = 0;
    // The loop starts at F 3 because two frames have already run; the last frame, F 520, is left
    // for the timer check.
    for (int f = 3; f <= 519; ++f) {
        StepBoss();
        for (const auto& shot : BulletsFired()) {
            if (shot.kind == 17) {
                ++aimed;
                EXPECT_EQ(shot.pattern, 7);
                EXPECT_EQ(shot.speed, 0.0f);
            } else {
                ++rings;
            }
        }
    }
    EXPECT_EQ(aimed, 15);
    EXPECT_EQ(rings % 70, 0);
    // The factor rose only by the rings fired at the turns, 0.03 each.
    EXPECT_FLOAT_EQ(b.damageFactor, factor + 0.03f * static_cast<float>(rings / 70));
    StepBoss();
    EXPECT_EQ(b.timer, 0);
}

TEST_F(Boss1stStageTest, TimeUpEndsTheFightUnpaid) {
    ShieldHeroine();
    Boss_1stStage* b = Place(0, 700.0f, 400.0f);
    RunFrames(259);
    EXPECT_EQ(b->bossState, eBossState::Entry);
    RunFrames(1);
    EXPECT_EQ(b->bossState, eBossState::Fighting);
    // This drains the HUD text, so the next call sees a single frame's.
    HudText();
    RunFrames(1);
    const auto texts = HudText();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], u"59");
    // 260 + 3600 = 3860, the frame on which the stock timer runs out.
    RunFrames(3598);  // frame 3859
    const uint32_t score = TargetScore();
    const int gems = ActiveGems();
    RunFrames(1);  // 3860
    // On time-up the value is zeroed and one type-70 effect appears, but no score or gems are
    // paid; the bossbrake sound plays a frame later.
    EXPECT_EQ(b->scoreValue, 0);
    EXPECT_EQ(ActiveEffects(70), 1);
    EXPECT_EQ(TargetScore(), score);
    EXPECT_EQ(ActiveGems(), gems);
    EXPECT_EQ(BossbrakePlays(), 0);
    RunFrames(1);  // 3861
    EXPECT_EQ(BossSprites(), 0);
    EXPECT_EQ(b->bossState, eBossState::Defeated);
    EXPECT_EQ(BossbrakePlays(), 1);
    EXPECT_EQ(DefeatVoicePlays(), 1);
    // 181 frames after the defeat the boss goes inactive, places one type-430 object and moves the
    // stage to level 2.
    RunFrames(180);  // 4041
    EXPECT_TRUE(b->active);
    EXPECT_TRUE(Placed(430).empty());
    RunFrames(1);  // 4042
    EXPECT_FALSE(b->active);
    EXPECT_TRUE(b->finished);
    EXPECT_EQ(Placed(430).size(), 1u);
    EXPECT_EQ(g_StageStatus.level, 2);
    EXPECT_EQ(BossbrakePlays(), 1);
    EXPECT_EQ(ActiveEnemyBullets(), 0);
}

TEST_F(Boss1stStageTest, DefeatPaysTheFramesValueAndDropsItsGems) {
    for (const bool hurt : {false, true}) {
        SCOPED_TRACE(hurt ? "she was hurt" : "unhurt");
        ShieldHeroine();
        Boss_1stStage* b = Place(0, 700.0f, 400.0f);
        ASSERT_EQ(RunToFight(300), 260);
        // Existing gems are cleared so that GemsOf counts only the defeat's drops.
        for (auto& g : g_CharacterManager.gems) g->active = false;
        if (hurt) {
            g_Player.invincibleTimer = 0;
            // Being hurt zeroes the boss's value and noDamage at once.
            g_Player.Damage(1);
            g_Player.hp = 3;
            EXPECT_EQ(b->scoreValue, 0);
            EXPECT_EQ(g_StageStatus.noDamage, 0);
        }
        b->hp = 0.5f;
        Shoot(b->prevX, b->prevY);
        RunFrames(1);
        EXPECT_LT(b->hp, 0.0f);
        // A base boss with the same value and timer predicts the pay after one more time-bonus
        // tick, so the check follows the base class's rule.
        cBossBase next;
        next.scoreValue = b->scoreValue;
        next.stockTimer = b->stockTimer;
        next.TickTimeBonus();
        const uint32_t before = TargetScore();
        const int cursor = g_StageStatus.popupCursor;
        const int brakes = BossbrakePlays();
        RunFrames(1);
        EXPECT_EQ(TargetScore(), before + static_cast<uint32_t>(next.scoreValue));
        EXPECT_EQ(g_StageStatus.popupValue[cursor], next.scoreValue);
        // 10 small and 5 medium gems drop, while the large gem drops only if she was unhurt.
        EXPECT_EQ(GemsOf(0), 10);
        EXPECT_EQ(GemsOf(1), 5);
        EXPECT_EQ(GemsOf(2), hurt ? 0 : 1);
        EXPECT_EQ(b->action, A::ActionOf(&Boss_1stStage::Dying));
        RunFrames(1);
        EXPECT_EQ(b->bossState, eBossState::Defeated);
        EXPECT_EQ(BossbrakePlays(), brakes + 2);
        RunFrames(181);
        EXPECT_FALSE(b->active);
        EXPECT_EQ(Placed(430).size(), hurt ? 2u : 1u);
    }
}

TEST_F(Boss1stStageTest, DrawsItsBallAndTheHudWhileFighting) {
    ArenaView();
    Boss_1stStage* b = Place(0);
    // The ball is drawn at the previous position, not at x and y.
    b->prevX = 1000.0f;
    b->prevY = 900.0f;
    for (const int state : {eBossState::Entry, eBossState::Fighting, eBossState::Defeated}) {
        SCOPED_TRACE(state);
        b->bossState = state;
        g_DrawCommands.clear();
        b->Draw();
        if (state == eBossState::Defeated) {
            EXPECT_TRUE(g_DrawCommands.empty());
            continue;
        }
        ASSERT_EQ(BossSprites(), 1);
        const DrawCommand& sprite = g_DrawCommands.back();
        EXPECT_EQ(sprite.source.w, 154.0f);
        // The 240-wide ball is centred on the previous position: it starts 120 pixels left of and
        // above it, minus the camera.
        EXPECT_EQ(sprite.destination.x, 1000.0f - 120.0f - kCamX);
        EXPECT_EQ(sprite.destination.y, 900.0f - 120.0f - kCamY);
        EXPECT_EQ(sprite.destination.w, 240.0f);
        EXPECT_EQ(sprite.depth, 39767);
        EXPECT_EQ(sprite.colour, 0xFFFFFFFFu);
        // The HUD is drawn only while fighting, and it is queued before the ball.
        EXPECT_EQ(HudDraws().empty(), state != eBossState::Fighting);
        if (state == eBossState::Fighting) {
            EXPECT_EQ(g_DrawCommands.front().depth, 33267);  // the HUD first
        }
    }
}

TEST_F(Boss1stStageTest, WildFactoryValuesStayDefined) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ShieldHeroine();
    for (const int variant : {INT_MAX, INT_MIN, 0, 2, 4, 5}) {
        for (const float p : {1e30f, -1e30f, nan}) {
            SCOPED_TRACE(::testing::Message() << variant << " " << p);
            g_CharacterManager.CreateMapObject(700, 400, 250, variant, p, p, p, p, p, p, p, p, p, p, p, p, p,
                                               p);
            ASSERT_NE(Boss(), nullptr);
            RunFrames(600);
            if (variant == INT_MAX || variant == INT_MIN) {
                // Extreme variants need only end up in the invincible entry cycle or at timer 0;
                // the other variants need only run 600 frames without failing.
                EXPECT_TRUE(Boss()->invincible || Boss()->timer == 0);
            }
        }
    }
}

}  // namespace
