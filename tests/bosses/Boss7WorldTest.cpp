// The world-7 boss through the stage: its chain from the intro through stocks 0, 3 and 4 and
// the two talks to the title, what each step pays and leaves, and its drawing.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "bosses/Boss7World.h"
#include "engine/core/GameState.h"
#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/core/Title.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/sound/SoundHandles.h"
#include "platform/Log.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/StageCallouts.h"
#include "stage/StageStatus.h"
#include "support/BossFixture.h"

namespace {

// Both tests and helpers start the boss here unless they pass another point; the intro test later
// moves it back here from off view, and the glide and Battle-pinning checks measure against this
// point.
constexpr float kStartX = 1100.0f, kStartY = 380.0f;  // inside the first view, right of her

using Action = cBossBase::Action;
// Deduces the boss class from the member pointer so a test can compare a bound `action` against
// `Step(&Boss_7World::Battle)` without spelling out `cBossBase::ActionOf` each time.
template <class T>
Action Step(void (T::*step)()) {
    return cBossBase::ActionOf(step);
}

// Effects started since the last look: a record that was free, changed kind or began again.
class EffectWatch {
public:
    // Takes a first snapshot, so the first `Started()` reports only effects that began after the
    // watch was built, not ones already live.
    EffectWatch() { Look(); }
    // The records started since the last call.
    std::vector<const cEffectObject*> Started() {
        // Compares each ring slot with its snapshot and then takes a new snapshot, so two calls in
        // a row measure separate spans; calling it just before a frame discards everything begun
        // earlier.
        std::vector<const cEffectObject*> started;
        const auto& ring = g_CharacterManager.effectsA;
        // Grows the snapshot if the ring grew since the last look; a new slot compares against a
        // default `stSeen`, which is inactive, so any active record there counts as started.
        m_before.resize(ring.size());
        for (size_t i = 0; i < ring.size(); ++i) {
            const cEffectObject& e = ring[i];
            const stSeen& was = m_before[i];
            // A slot counts as started when it is active now and either was free, holds a
            // different kind, or shows a smaller frame counter than before, which means it was
            // begun again in the same slot.
            if (e.active && (!was.active || was.kind != e.kind || e.frame < was.frame)) started.push_back(&e);
        }
        Look();
        return started;
    }
    static int Count(const std::vector<const cEffectObject*>& started, int kind) {
        int n = 0;
        for (const cEffectObject* e : started) n += e->kind == kind ? 1 : 0;
        return n;
    }

private:
    struct stSeen {
        bool active = false;
        int kind = 0;
        int frame = 0;
    };
    // `assign` clears every entry before copying, so slots that are no longer active are recorded
    // as inactive.
    void Look() {
        const auto& ring = g_CharacterManager.effectsA;
        m_before.assign(ring.size(), {});
        for (size_t i = 0; i < ring.size(); ++i)
            m_before[i] = {ring[i].active != 0, ring[i].kind, ring[i].frame};
    }
    std::vector<stSeen> m_before;
};

class Boss7WorldTest : public BossFixture {
protected:
    void SetUp() override {
        BossFixture::SetUp();
        // Registers the enemy-dead sound with the fixture so `Plays(g_SeEnemydead_m)` can count
        // its plays in the Breakup bursts.
        Watch(g_SeEnemydead_m);
    }
    Boss_7World* Place7(float x = kStartX, float y = kStartY, int mode = 0) {
        // Returns null when the placed object is not a `Boss_7World`, which every caller asserts
        // against.
        return dynamic_cast<Boss_7World*>(PlaceBoss(263, x, y, mode));
    }
    // Frames while the stage is in its Talk state (at most `limit`).
    int RunTalk(int limit = 200) {
        // The limit keeps a talk that never leaves the Talk state from hanging the test; the
        // returned count is what the intro test checks, e.g. 29 for a 30-frame talk.
        int n = 0;
        while (g_StageStatus.state == StageStateNum::Talk && n < limit) {
            RunFrames(1, true);
            ++n;
        }
        return n;
    }
    // The boss with Battle bound and its count at 0 (talks end at once), her shielded.
    Boss_7World& Battling() {
        // RecordTalk(0) makes each talk end at once. The 261 frames are one Init frame, 258 glide
        // frames, the frame that binds Unlock and starts talk 10, and the frame that binds Battle.
        ShieldHeroine();
        RecordTalk(0);
        Boss_7World* b = Place7();
        EXPECT_NE(b, nullptr);
        RunFrames(261);
        EXPECT_EQ(b->action, Step(&Boss_7World::Battle));
        EXPECT_EQ(b->timer, 0);
        return *b;
    }
    // Stock 0 beaten (or timed out), Rise's 181 frames run: Endure bound.
    Boss_7World& Enduring(bool beatStockZero = true) {
        Boss_7World& b = Battling();
        // The defeat (or time-up) takes one frame and binds Rise, then Rise runs 181 frames: the
        // Rise test sees it still bound at its frame 180 and Endure one frame later.
        RunFrames(5);
        if (beatStockZero) {
            b.hp = 0.0f;
        } else {
            // With one frame left, the next frame's countdown ends the stock as a time-up rather
            // than a defeat, which the time-up test shows pays no score, gems or life-up.
            b.stockTimer = 1;
        }
        RunFrames(1 + 181);
        EXPECT_EQ(b.action, Step(&Boss_7World::Endure));
        return b;
    }
    // Stock 3 beaten: Breakup bound, its count at 0.
    Boss_7World& BreakingUp() {
        Boss_7World& b = Enduring();
        // In Endure, zero hp binds Breakup within a single frame, with its timer back at 0.
        b.hp = 0.0f;
        RunFrames(1);
        EXPECT_EQ(b.action, Step(&Boss_7World::Breakup));
        return b;
    }
    // The whole chain with talks of 20 frames, both stocks beaten at their tenth frame; with
    // `decide`, DECIDE is pressed in the tenth frame after talk 7 ends.
    void RunChainToTitle(bool decide) {
        // They are static so the captureless callout lambdas can reach them. They are reset on
        // every call because statics keep their values between tests.
        static int saves = 0, titles = 0;
        saves = titles = 0;
        ShieldHeroine();
        // Each talk lasts 20 frames here, so the loop also exercises how the boss waits out the
        // Talk state.
        RecordTalk(20);
        g_StageCallouts.writeSaveData = [] { ++saves; };
        g_StageCallouts.resetTitle = [] { ++titles; };
        g_Title.slotCursor = 0;
        g_StageSelect.world = 3;
        g_StageSelect.stage = 7;
        Boss_7World* b = Place7();
        ASSERT_NE(b, nullptr);
        int frame = 0, talkSevenEnded = -1, sparkles = 0;
        while (g_SceneId == eSceneId::Stage && frame < 2000) {
            const bool talking = g_StageStatus.state == StageStateNum::Talk;
            // Each stock is killed at the tenth frame of Battle or Endure. Stock 0 and stock 3 are
            // beaten, leaving stockCount at 2.
            if ((b->action == Step(&Boss_7World::Battle) || b->action == Step(&Boss_7World::Endure)) &&
                b->timer == 10)
                b->hp = 0.0f;
            // For example, if talk 7 ended at loop frame 500, the press happens in the iteration
            // that makes the frame count 510. That is why the exit is expected 10 frames after the
            // talk.
            const bool press = decide && talkSevenEnded > 0 && frame == talkSevenEnded + 9;
            g_InputState[0].pressed = press ? Button::DECIDE : 0;
            RunFrames(1, true);
            g_InputState[0].pressed = 0;
            ++frame;
            // Talk 7 counts as ended when a frame starts in Talk and finishes in Play with two
            // talks recorded, 10 then 7.
            if (talking && g_StageStatus.state == StageStateNum::Play && Talks().size() == 2u)
                talkSevenEnded = frame;
            // Effect kind 83 is what the sparkle test counts. It only appears at stockCount 1, so
            // this chain, which ends at 2, expects none.
            sparkles += ActiveEffects(83);
            // Between reaching ToTitle and the scene change, the boss stays unfinished and
            // Defeated, and nothing has been saved yet.
            if (g_StageStatus.state == StageStateNum::ToTitle && g_SceneId == eSceneId::Stage) {
                EXPECT_FALSE(b->finished);
                EXPECT_EQ(b->bossState, eBossState::Defeated);
                EXPECT_EQ(saves, 0);  // saved only as it leaves
            }
        }
        ASSERT_GT(talkSevenEnded, 0);
        EXPECT_EQ(g_SceneId, eSceneId::Title);
        EXPECT_EQ(frame - talkSevenEnded, decide ? 10 : 240);
        EXPECT_GE(saves, 1);
        EXPECT_EQ(titles, 1);
        EXPECT_EQ(sparkles, 0);
        EXPECT_EQ(g_SaveData.m_HighestWorld[0], 3);
        EXPECT_GT(ReadStageEntry(g_SaveData.m_StageBestScore, g_CurrentSlot, 3, 7), 0u);
    }
    // Mode 0 is counted as small and mode 1 as medium, the same columns as the stock rows; row 0,
    // for example, pays 20 and 8.
    static std::pair<int, int> ActiveGemsBySize() {
        int small = 0, medium = 0;
        for (const auto& g : g_CharacterManager.gems) {
            small += g->active && g->mode == 0 ? 1 : 0;
            medium += g->active && g->mode == 1 ? 1 : 0;
        }
        return {small, medium};
    }
    // Counts HUD draws cut from source x 266; the intro test expects four of them once the fight
    // starts.
    static int Icons(const std::vector<DrawCommand>& hud) {
        int n = 0;
        for (const DrawCommand& c : hud) n += c.source.x == 266.0f ? 1 : 0;
        return n;
    }
    static std::vector<DrawCommand> GroupDraws(int group) {
        std::vector<DrawCommand> draws;
        for (const DrawCommand& c : g_DrawCommands)
            if (c.group == GetImageGroup(group)) draws.push_back(c);
        return draws;
    }
};

TEST_F(Boss7WorldTest, BuiltWithItsPresetsAndInitFillsFiveRows) {
    // Before Init runs, the boss carries the placement presets (500 hp, radius 50); Init's own
    // values only appear on its first frame in view.
    Boss_7World* b = Place7();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->hp, 500.0f);
    EXPECT_EQ(b->maxHp, 500.0f);
    EXPECT_EQ(b->radius, 50);
    EXPECT_EQ(b->halfWidth, 50);
    EXPECT_EQ(b->halfHeight, 50);
    EXPECT_TRUE(b->stickHittable);
    EXPECT_TRUE(b->damageable);
    EXPECT_FALSE(b->solid);
    EXPECT_EQ(b->damageFactor, 1.0f);

    // A bare boss with Init called directly shows the five stock rows, hp from row 0, a stock
    // count of 4 and the camera's scroll lock set.
    Boss_7World t;
    t.Init();
    const struct {
        float hp;
        int time, score, small, medium, large;
    } rows[5] = {{800, 6000, 10000000, 20, 8, 0},
                 {700, 9000, 11000000, 23, 10, 0},
                 {650, 9000, 13000000, 26, 12, 0},
                 {2400, 48000, 20000000, 30, 15, 1},
                 {700, 3600, 1000000, 0, 0, 0}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t.stockMaxHp[i], rows[i].hp);
        EXPECT_EQ(t.stockTime[i], rows[i].time);
        EXPECT_EQ(t.stockScore[i], rows[i].score);
        EXPECT_EQ(t.stockGems[i].small, rows[i].small);
        EXPECT_EQ(t.stockGems[i].medium, rows[i].medium);
        EXPECT_EQ(t.stockGems[i].large, rows[i].large);
    }
    EXPECT_EQ(t.hp, 800.0f);
    EXPECT_EQ(t.stockCount, 4);
    EXPECT_EQ(g_Camera.scrollLock, 1);
}

TEST_F(Boss7WorldTest, IntroWaitsForTheViewGlidesInAndStartsTalkTen) {
    RecordTalk(30);
    // Right of the window however far the camera scrolls: it ends 1198 pixels right of the
    // camera, which stops 1280 pixels short of the map's right edge.
    const float offView = static_cast<float>(kMapSize) - 50.0f;
    Boss_7World* b = Place7(offView, kStartY);
    ASSERT_NE(b, nullptr);
    RunFrames(40);
    EXPECT_EQ(b->timer, 0);
    EXPECT_EQ(b->hp, 500.0f);  // no Init off view
    EXPECT_EQ(b->x, offView);

    b->SetPosition(kStartX, kStartY);
    // The mark is set before the fight so the test can show the fight neither clears nor sets it.
    g_StageStatus.noDamage = 1;
    RunFrames(1);
    EXPECT_EQ(b->hp, 800.0f);
    EXPECT_TRUE(b->invincible);
    // Init runs only once, so a value written after it survives the 258 glide frames and is
    // replaced only when the fight starts with stock 0's 800.
    b->hp = 123.0f;  // Init runs once: nothing puts this back before the fight
    RunFrames(258);
    EXPECT_EQ(b->timer, 259);
    EXPECT_EQ(b->hp, 123.0f);
    EXPECT_EQ(b->bossState, eBossState::Entry);
    EXPECT_LT(b->x, kStartX);  // gliding toward (900, 360)
    EXPECT_LT(b->y, kStartY);
    EXPECT_TRUE(Talks().empty());

    RunFrames(1, true);
    EXPECT_EQ(Talks(), (std::vector<uint32_t>{10}));
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Talk);
    EXPECT_EQ(b->bossState, eBossState::Fighting);
    EXPECT_EQ(b->hp, 800.0f);
    EXPECT_EQ(b->stockTimer, 6000);
    EXPECT_EQ(b->damageFactor, 0.5f);
    EXPECT_FALSE(b->invincible);
    EXPECT_EQ(g_StageStatus.noDamage, 1);
    EXPECT_EQ(Icons(HudDraws()), 4);
    EXPECT_EQ(b->action, Step(&Boss_7World::Unlock));

    // 29 rather than 30, because the frame that started the talk already counted as its first.
    EXPECT_EQ(RunTalk(), 29);        // the talk's first frame was the fight's first
    EXPECT_EQ(b->stockTimer, 6000);  // the talk holds the boss's time
    RunFrames(1);
    EXPECT_EQ(b->action, Step(&Boss_7World::Battle));
    EXPECT_FALSE(b->stickHittable);

    // A plain stick on it now hurts neither of them.
    const int heroineHp = HeroineHp();
    // Once Battle is bound the boss is no longer stick-hittable, so 20 frames of a plain stick
    // leave both hp values unchanged.
    StickOn(b, eStick::Plain);
    RunFrames(20);
    StickOn(b, eStick::Off);
    EXPECT_EQ(HeroineHp(), heroineHp);
    EXPECT_EQ(b->hp, 800.0f);
}

TEST_F(Boss7WorldTest, FightLeavesTheNoDamageMarkAsItWas) {
    RecordTalk(0);
    ShieldHeroine();
    // Each pass places a fresh boss, which is why talk 10 is recorded twice.
    for (const uint8_t mark : {0, 1}) {
        SCOPED_TRACE(mark);
        ASSERT_NE(Place7(), nullptr);
        g_StageStatus.noDamage = mark;
        RunFrames(260);
        EXPECT_EQ(Boss()->bossState, eBossState::Fighting);
        EXPECT_EQ(g_StageStatus.noDamage, mark);
    }
    EXPECT_EQ(Talks(), (std::vector<uint32_t>{10, 10}));
}

TEST_F(Boss7WorldTest, BattleIsPinnedAndSetsEightSpeedFieldsEvery2000Frames) {
    Boss_7World& b = Battling();
    const float cams[][2] = {{0.0f, 0.0f}, {140.0f, 60.0f}, {300.0f, 20.0f}, {0.0f, 0.0f}};
    for (const auto& cam : cams) {
        g_Camera.scrollX = cam[0];
        g_Camera.scrollY = cam[1];
        RunFrames(1);
        // In Battle the boss is pinned to the camera at (+535, +360), so every scroll change moves
        // it in the same frame.
        EXPECT_EQ(b.x, g_Camera.scrollX + 535.0f);
        EXPECT_EQ(b.y, g_Camera.scrollY + 360.0f);
        EXPECT_EQ(b.prevX, b.x);
    }
    const float camX = g_Camera.scrollX, camY = g_Camera.scrollY;
    // The four camera frames leave the timer at 4, so this runs to timer 799; the next frame,
    // timer 800, places the first eight fields.
    RunFrames(799 - b.timer);
    EXPECT_TRUE(Placed(428).empty());
    RunFrames(1);
    const auto fields = Placed(428);
    ASSERT_EQ(fields.size(), 8u);
    const struct {
        int variant;
        float x, y;
    } expected[8] = {{0, camX + 970, camY + 360}, {0, camX + 820, camY + 360}, {0, camX + 100, camY + 360},
                     {0, camX + 250, camY + 360}, {1, camX + 535, camY + 100}, {1, camX + 535, camY + 250},
                     {1, camX + 535, camY - 100}, {1, camX + 535, camY - 250}};
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fields[i].mode, expected[i].variant);
        EXPECT_EQ(fields[i].x, expected[i].x);
        EXPECT_EQ(fields[i].y, expected[i].y);
        EXPECT_EQ(fields[i].p[0], 0.0f);
        EXPECT_EQ(fields[i].p[1], 202.0f);
        EXPECT_EQ(fields[i].p[13], 1.0f);
    }
    RunFrames(1999);  // fight frame 2799
    EXPECT_EQ(Placed(428).size(), 8u);
    RunFrames(1);
    EXPECT_EQ(Placed(428).size(), 16u);
    // The timer reads 800 again at fight frame 2800, so the field wave repeats every 2000 frames.
    EXPECT_EQ(b.timer, 800);
}

TEST_F(Boss7WorldTest, BattleDefeatPaysRowZeroAndLeavesALifeUp) {
    Boss_7World& b = Battling();
    RunFrames(800);  // the speed fields are out
    int fields = 0;
    for (const auto& o : g_CharacterManager.mapObjects)
        fields += o->factoryKind == 428 && !o->finished ? 1 : 0;
    ASSERT_EQ(fields, 8);
    ClearGems();
    const uint32_t score = TargetScore();
    const int popups = g_StageStatus.popupCursor;
    b.hp = 0.0f;
    RunFrames(1);
    // Stock 0's row pays 10,000,000, scaled by the time left; after about 800 of 6000 frames it
    // keeps over 8,000,000.
    EXPECT_GT(b.scoreValue, 8000000);  // what the time left keeps of 10,000,000
    EXPECT_EQ(TargetScore(), score + static_cast<uint32_t>(b.scoreValue));
    EXPECT_NE(g_StageStatus.popupCursor, popups);
    EXPECT_EQ(ActiveGemsBySize(), std::make_pair(20, 8));
    // A single object of kind 430 is placed at the boss's last x; the Endure test shows only stock
    // 0's defeat places one.
    ASSERT_EQ(Placed(430).size(), 1u);
    EXPECT_EQ(Placed(430)[0].x, b.prevX);
    // The defeat removes every speed field still on the map.
    for (const auto& o : g_CharacterManager.mapObjects) EXPECT_NE(o->factoryKind, 428);
    EXPECT_EQ(b.stockCount, 3);
    EXPECT_EQ(b.stockIndex, 1);
    EXPECT_EQ(b.action, Step(&Boss_7World::Rise));
}

TEST_F(Boss7WorldTest, BattleTimeUpPaysNothingAndTheChainGoesOn) {
    Boss_7World& b = Battling();
    RunFrames(10);
    ClearGems();
    const uint32_t score = TargetScore();
    // Time-up still moves to Rise, but stockCount and stockIndex stay at 4 and 0, so the Endure
    // defeat that follows pays row 0.
    b.stockTimer = 1;
    RunFrames(1);
    EXPECT_EQ(TargetScore(), score);
    EXPECT_TRUE(Placed(430).empty());
    EXPECT_EQ(ActiveGemsBySize(), std::make_pair(0, 0));
    EXPECT_EQ(b.stockCount, 4);
    EXPECT_EQ(b.stockIndex, 0);
    EXPECT_EQ(b.action, Step(&Boss_7World::Rise));
}

TEST_F(Boss7WorldTest, RiseStartsStockThreeInvincibleThenEnduresAtFactorPointFour) {
    Boss_7World& b = Battling();
    RunFrames(5);
    b.hp = 0.0f;
    RunFrames(1);
    const float pinnedY = b.y;
    RunFrames(1);  // Rise's first frame
    // The pinned y differs from 360, so ending at y 360 by Rise frame 180 shows that Rise moves to
    // a world point rather than staying pinned.
    EXPECT_NE(pinnedY, 360.0f);
    EXPECT_EQ(b.hp, 2400.0f);
    EXPECT_EQ(b.maxHp, 2400.0f);
    EXPECT_EQ(b.stockTimer, 48000);
    EXPECT_EQ(b.scoreValue, 20000000);
    EXPECT_TRUE(b.invincible);
    const int sparks = ShieldHitPlays();
    RunFrames(100);
    // A 50-point shot during Rise only plays the shield-hit sound; the 2400 hp is untouched.
    Shoot(b.prevX, b.prevY, 50.0f);
    RunFrames(1);
    EXPECT_EQ(ShieldHitPlays(), sparks + 1);
    EXPECT_EQ(b.hp, 2400.0f);
    RunFrames(78);  // Rise frame 180
    EXPECT_TRUE(b.invincible);
    EXPECT_EQ(b.action, Step(&Boss_7World::Rise));
    EXPECT_NEAR(b.x, 1000.0f, 2.0f);  // a world point
    EXPECT_NEAR(b.y, 360.0f, 2.0f);
    RunFrames(1);
    EXPECT_EQ(b.action, Step(&Boss_7World::Endure));
    EXPECT_EQ(b.damageFactor, 0.4f);
    EXPECT_FALSE(b.invincible);
    EXPECT_EQ(b.timer, 0);

    // Endure hurts at 0.4 and otherwise only waits.
    const float x = b.x, y = b.y;
    Shoot(b.prevX, b.prevY, 10.0f);
    RunFrames(1);
    // A 10-point shot at a factor of 0.4 costs 4 hp: 2400 becomes 2396.
    EXPECT_EQ(b.hp, 2400.0f - 4.0f);
    RunFrames(30);
    EXPECT_EQ(b.x, x);
    EXPECT_EQ(b.y, y);
}

TEST_F(Boss7WorldTest, EndureDefeatPaysTheRowItsDefeatsCount) {
    const struct {
        bool beatStockZero;
        std::pair<int, int> gems;
        int stockCount;
    } cases[] = {{true, {23, 10}, 2}, {false, {20, 8}, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.beatStockZero);
        const size_t lifeUps = Placed(430).size();
        Boss_7World& b = Enduring(c.beatStockZero);
        EXPECT_EQ(b.stockCount, c.stockCount + 1);
        ClearGems();
        const uint32_t score = TargetScore();
        b.hp = 0.0f;
        RunFrames(1);
        EXPECT_EQ(ActiveGemsBySize(), c.gems);
        EXPECT_EQ(TargetScore(), score + static_cast<uint32_t>(b.scoreValue));
        EXPECT_EQ(b.stockCount, c.stockCount);
        EXPECT_EQ(b.action, Step(&Boss_7World::Breakup));
        EXPECT_EQ(Placed(430).size() - lifeUps,
                  c.beatStockZero ? 1u : 0u);  // only stock 0's defeat leaves one
    }
}

TEST_F(Boss7WorldTest, BreakupExplodesTwiceThenBigAndStartsTalkSeven) {
    Boss_7World& b = BreakingUp();
    EffectWatch effects;
    const int brakes = BossbrakePlays();
    RunFrames(1);
    // Breakup's first frame loads row 4: 700 hp, 3600 frames and 1,000,000 points.
    EXPECT_EQ(b.hp, 700.0f);
    EXPECT_EQ(b.stockTimer, 3600);
    EXPECT_EQ(b.scoreValue, 1000000);
    EXPECT_EQ(b.bossState, eBossState::Fighting);
    HudText();
    RunFrames(1);
    EXPECT_EQ(b.stockTimer, 3599);
    const auto hud = HudDraws();
    int gauge = 0, panel = 0;
    for (const DrawCommand& c : hud) {
        gauge += c.source.x == 721.0f || c.source.x == 922.0f ? 1 : 0;
        panel += c.source.x == 267.0f ? 1 : 0;
    }
    EXPECT_EQ(gauge, 0);  // invincible: no gauge
    EXPECT_EQ(panel, 1);
    EXPECT_EQ(HudText().size(), 2u);
    effects.Started();

    const struct {
        int frame;
        int rings, flashes, sparks, streaks, deadSounds, brakeSounds;
    } bursts[] = {{30, 1, 1, 13, 26, 1, 0}, {60, 1, 1, 13, 26, 2, 0}, {110, 1, 1, 19, 36, 2, 1}};
    for (const auto& burst : bursts) {
        SCOPED_TRACE(burst.frame);
        // The run stops one frame short and calls `Started()` to clear the watch, so the next
        // frame's starts belong to that burst alone.
        RunFrames(burst.frame - 1 - b.timer);
        effects.Started();
        RunFrames(1);
        const auto kinds = effects.Started();
        EXPECT_EQ(EffectWatch::Count(kinds, 85), burst.rings);
        EXPECT_EQ(EffectWatch::Count(kinds, 70), burst.flashes);
        EXPECT_EQ(EffectWatch::Count(kinds, 72), burst.sparks);
        EXPECT_EQ(EffectWatch::Count(kinds, 77), burst.streaks);
        EXPECT_EQ(Plays(g_SeEnemydead_m), burst.deadSounds);
        EXPECT_EQ(BossbrakePlays(), brakes + burst.brakeSounds);
    }
    // Breakup holds until timer 300; the next frame starts talk 7 and binds Settle, and the boss
    // is still not finished.
    RunFrames(300 - b.timer);
    EXPECT_EQ(b.timer, 300);
    EXPECT_EQ(Talks(), (std::vector<uint32_t>{10}));
    RunFrames(1, true);
    EXPECT_EQ(Talks(), (std::vector<uint32_t>{10, 7}));
    EXPECT_EQ(b.action, Step(&Boss_7World::Settle));
    EXPECT_FALSE(b.finished);
}

TEST_F(Boss7WorldTest, ClosingRaisesTheRecordsOnceAndLeavesForTheTitle) {
    std::vector<std::string> logged;
    const LogSink previous = SetLogSink([&](eLogLevel, const std::string& line) { logged.push_back(line); });
    const struct {
        int cursor;
        int highestBefore;
        uint32_t storedBest;
        int highestAfter;  // in slot 1
        uint32_t bestAfter;
        int countAfter;
    } cases[] = {
        {1, 2, 100, 3, 12345678, 8}, {1, 5, 100, 5, 12345678, 8},  {1, 2, 20000000, 3, 20000000, 7},
        {3, 2, 100, 2, 12345678, 8}, {-1, 2, 100, 2, 12345678, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cursor << " " << c.highestBefore << " " << c.storedBest);
        Boss_7World& b = AddBoss<Boss_7World>(500.0f, 300.0f);
        b.bossState = eBossState::Fighting;
        g_CurrentSlot = 1;
        g_Title.slotCursor = c.cursor;
        g_StageSelect.world = 3;
        g_StageSelect.stage = 7;
        // Every slot gets the same highest world, so the checks can show that only slot 1 moves.
        for (int& w : g_SaveData.m_HighestWorld) w = c.highestBefore;
        WriteStageEntry(g_SaveData.m_StageBestScore, 1, 3, 7, c.storedBest);
        WriteStageEntry(g_SaveData.m_StageRecordCount, 1, 3, 7, 7);
        g_Score.target = 12345678;
        g_StageStatus.state = StageStateNum::Play;
        const int level = g_StageStatus.level;
        // Closing is called three times, yet the count goes from 7 to only 8, showing the records
        // are raised on the first call alone.
        for (int i = 0; i < 3; ++i) b.Closing();
        EXPECT_EQ(b.bossState, eBossState::Defeated);
        EXPECT_EQ(g_StageStatus.state, StageStateNum::ToTitle);
        EXPECT_EQ(g_SaveData.m_HighestWorld[1], c.highestAfter);
        EXPECT_EQ(g_SaveData.m_HighestWorld[0], c.highestBefore);
        EXPECT_EQ(g_SaveData.m_HighestWorld[2], c.highestBefore);
        EXPECT_EQ(ReadStageEntry(g_SaveData.m_StageBestScore, 1, 3, 7), c.bestAfter);
        EXPECT_EQ(ReadStageEntry(g_SaveData.m_StageRecordCount, 1, 3, 7), c.countAfter);
        EXPECT_FALSE(b.finished);
        EXPECT_EQ(g_StageStatus.level, level);
    }
    SetLogSink(previous);
    int cursorLines = 0;
    for (const std::string& line : logged)
        cursorLines += line.find("slot cursor") != std::string::npos ? 1 : 0;
    // Across all five cases, exactly one logged line mentions the slot cursor.
    EXPECT_EQ(cursorLines, 1);
}

TEST_F(Boss7WorldTest, WholeChainSavesAndReachesTheTitle240FramesAfterTalkSeven) {
    RunChainToTitle(false);
}

TEST_F(Boss7WorldTest, DecideAfterTalkSevenLeavesAtOnce) {
    RunChainToTitle(true);
}

TEST_F(Boss7WorldTest, DrawAnimatesRow525AndTurnsTheHalos) {
    Boss_7World d;
    d.SetPosition(600.0f, 400.0f);
    std::vector<float> cells;
    for (int k = 1; k <= 96; ++k) {
        g_DrawCommands.clear();
        d.Draw();
        const auto body = GroupDraws(38);
        const auto halos = GroupDraws(56);
        ASSERT_EQ(body.size(), 1u);
        ASSERT_EQ(halos.size(), 2u);
        cells.push_back(body[0].source.x);
        EXPECT_EQ(body[0].source.y, 525.0f);
        EXPECT_EQ(body[0].depth, 39767);
        EXPECT_EQ(body[0].destination.x, 600.0f - 50.0f - g_Camera.scrollX);
        // Each Draw turns halo A by +50 and halo B by -70; the angles are compared in their low 16
        // bits.
        EXPECT_EQ(d.haloSpinA, 50 * k);
        EXPECT_EQ(d.haloSpinB, -70 * k);
        EXPECT_EQ(halos[0].source.x, 727.0f);
        EXPECT_EQ(halos[0].angle & 0xFFFFu, static_cast<uint32_t>(50 * k) & 0xFFFFu);
        EXPECT_EQ(halos[0].colour, 0xC8FFFFFFu);
        EXPECT_EQ(halos[0].destination.x, 600.0f - 108.0f - g_Camera.scrollX);
        EXPECT_EQ(halos[1].source.w, 338.0f);
        EXPECT_EQ(halos[1].angle & 0xFFFFu, static_cast<uint32_t>(-70 * k) & 0xFFFFu);
        EXPECT_EQ(halos[1].colour, 0x96FFFFFFu);
        EXPECT_EQ(halos[1].depth, 38767);
    }
    // Six body cells of 8 draws each, in a 48-draw cycle: draw 8 uses x 100, draw 47 uses 500, and
    // draw 48 returns to 0.
    for (int k = 1; k <= 96; ++k) EXPECT_EQ(cells[k - 1], 100.0f * static_cast<float>((k % 48) / 8)) << k;

    // Spins near the int limits wrap instead of overflowing.
    d.haloSpinA = INT_MAX - 10;
    d.haloSpinB = INT_MIN + 10;
    d.Draw();
    EXPECT_GE(d.haloSpinA, 0);
    EXPECT_LT(d.haloSpinA, 65536);
    EXPECT_GE(d.haloSpinB, 0);
    EXPECT_LT(d.haloSpinB, 65536);
}

TEST_F(Boss7WorldTest, SparkleNeedsAThirdBeatenStockAndDrawsItsAngleFirst) {
    for (const int stocks : {2, 1}) {
        SCOPED_TRACE(stocks);
        Boss_7World d;
        d.stockCount = stocks;
        EffectWatch effects;
        std::vector<int> sparkleDraws;
        for (int k = 1; k <= 60; ++k) {
            // The state is saved, two values are drawn as the sparkle would draw them (angle, then
            // speed), and the state is restored so Draw consumes the same two. The sparkle's
            // values match only if it draws them first.
            const stMtState before = g_MtState;
            const int a = RandRange(0, 65536);
            const int s = RandRange(1, 3);
            g_MtState = before;
            d.Draw();
            for (const cEffectObject* e : effects.Started()) {
                if (e->kind != 83) continue;
                sparkleDraws.push_back(k);
                EXPECT_EQ(e->angle, static_cast<float>(a));
                EXPECT_EQ(e->speed, static_cast<float>(s));
            }
        }
        if (stocks == 1) {
            // With stockCount 2 no sparkle is ever started; with 1 they start at exactly these
            // draws.
            EXPECT_EQ(sparkleDraws, (std::vector<int>{10, 20, 30, 40, 48, 58}));
        } else {
            EXPECT_TRUE(sparkleDraws.empty());
        }
    }
}

TEST_F(Boss7WorldTest, WildVariantsAndParametersRunCleanly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    RecordTalk(0);
    ShieldHeroine();
    // Extreme modes paired with huge or NaN parameters must still leave the boss in Battle after
    // 600 frames, well past the 261 frames the chain needs to get there.
    for (const int mode : {INT_MAX, -INT_MAX}) {
        for (const float p : {1e30f, -1e30f, nan}) {
            SCOPED_TRACE(testing::Message() << mode << " " << p);
            ASSERT_NE(PlaceBoss(263, kStartX, kStartY, mode, p, p, p, p, p, p, p, p, p, p, p, p, p, p),
                      nullptr);
            RunFrames(600, true);
            EXPECT_EQ(Boss()->action, Step(&Boss_7World::Battle));
        }
    }
}

}  // namespace
