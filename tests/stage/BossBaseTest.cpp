// The boss base: stocks, time bonus, gem drops, the entry / attack / dying protocol, the end
// of a fight and the seams to the stage (score, waves, talk, factory).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "engine/sound/SoundHandles.h"
#include "stage/BossBase.h"
#include "stage/Camera.h"
#include "stage/ObjectMaker.h"
#include "stage/CharacterManager.h"
#include "stage/StageCallouts.h"
#include "stage/StageScene.h"
#include "stage/StageStatus.h"
#include "support/BossFixture.h"

namespace {

class BossBaseTest : public BossFixture {
protected:
    // A fighting TestBoss inside the first view, well away from the parked heroine.
    TestBoss& FightingBoss(float x = 500.0f, float y = 300.0f) {
        TestBoss& b = AddBoss<TestBoss>(x, y);
        b.Init();
        b.fparam0 = 1.0f;
        b.bossState = eBossState::Fighting;
        b.invincible = false;
        b.Bind(&TestBoss::Attack);
        return b;
    }
    int ActiveGemsOf(int variant) const {
        int n = 0;
        for (const auto& g : g_CharacterManager.gems) n += g->active && g->mode == variant ? 1 : 0;
        return n;
    }
};

TEST_F(BossBaseTest, TimeBonusFallsInSinglePrecisionToZeroAtTimeUp) {
    struct Case {
        int score, timer, frames, expected;
    };
    const Case cases[] = {
        {2000000, 3600, 1, 1999445}, {2000000, 3600, 600, 1667000}, {2000000, 3600, 1800, 1000245},
        {2000000, 1, 1, 0},          {20000000, 4, 1, 13333333},  // a double would give 13,333,334
        {2000000, 3600, 3600, 0},
    };
    for (const Case& c : cases) {
        cBossBase b;
        b.scoreValue = c.score;
        b.stockTimer = c.timer;
        for (int i = 0; i < c.frames; ++i) b.TickTimeBonus();
        EXPECT_EQ(b.scoreValue, c.expected) << c.score << " at " << c.timer << " after " << c.frames;
        EXPECT_GE(b.stockTimer, 0);
    }
    cBossBase b;
    b.damageFactor = 0.95f;
    b.AddDamageFactor(0.1f);
    EXPECT_EQ(b.damageFactor, 1.0f);
}

TEST_F(BossBaseTest, BeatenStockBurstsPaysAndDropsItsRow) {
    for (const bool noDamage : {true, false}) {
        SCOPED_TRACE(noDamage);
        for (auto& g : g_CharacterManager.gems) g->active = false;
        for (cEffectObject& e : g_CharacterManager.effectsA) e.active = false;
        TestBoss& b = FightingBoss();
        b.stockCount = 1;
        b.timer = 55;
        b.speed = 3.0f;
        b.heading = 2.0f;
        g_StageStatus.noDamage = noDamage ? 1 : 0;
        g_CharacterManager.FireEnemyBullet(300, 300, 1, 1, 0.0f, 0.0f, 0.0f, 0.0f);
        ASSERT_EQ(ActiveEnemyBullets(), 1);
        const uint32_t before = TargetScore();
        const int brakes = BossbrakePlays();
        const int popupCursor = g_StageStatus.popupCursor;
        b.scoreValue = 1234567;

        b.OnStockDefeated();

        EXPECT_EQ(ActiveEffects(70), 1);
        EXPECT_EQ(ActiveEffects(72), 13);
        EXPECT_EQ(ActiveEffects(77), 26);
        EXPECT_EQ(BossbrakePlays(), brakes + 1);
        EXPECT_EQ(ActiveEnemyBullets(), 0);
        EXPECT_EQ(TargetScore(), before + 1234567u);
        EXPECT_EQ(g_StageStatus.popupValue[popupCursor], 1234567);
        EXPECT_EQ(g_StageStatus.popupMultiplier[popupCursor], 0.0f);
        EXPECT_EQ(ActiveGemsOf(0), 10);
        EXPECT_EQ(ActiveGemsOf(1), 3);
        EXPECT_EQ(ActiveGemsOf(2), noDamage ? 1 : 0);
        EXPECT_EQ(b.stockCount, 0);
        EXPECT_EQ(b.stockIndex, 1);
        EXPECT_EQ(b.hp, 1.0f);
        EXPECT_EQ(b.timer, 0);
        EXPECT_EQ(b.speed, 0.0f);
        EXPECT_EQ(b.heading, 0.0f);
    }
    cBossBase& b = *Boss();
    b.OnStockDefeated();
    EXPECT_EQ(b.stockCount, 0);  // never below 0
}

TEST_F(BossBaseTest, TimeUpPaysNothingAndABossBeatenAsTimeRunsOutPaysZero) {
    TestBoss& b = FightingBoss();
    const uint32_t before = TargetScore();
    b.OnTimeUp();
    EXPECT_EQ(ActiveEffects(70), 1);
    EXPECT_EQ(ActiveEffects(72), 0);
    EXPECT_EQ(ActiveGems(), 0);
    EXPECT_EQ(TargetScore(), before);
    EXPECT_EQ(b.stockCount, 2);
    EXPECT_EQ(b.stockIndex, 0);
    EXPECT_EQ(b.hp, 1.0f);

    // HP is tested before the time: the stock counts as beaten, with a score value of 0.
    TestBoss& c = FightingBoss();
    c.stockCount = 1;
    c.stockTimer = 1;
    c.hp = 0.0f;
    StepBoss();
    EXPECT_EQ(c.stockTimer, 0);
    EXPECT_EQ(c.stockIndex, 1);
    EXPECT_EQ(TargetScore(), before);
    EXPECT_EQ(c.action, cBossBase::ActionOf(&TestBoss::Dying));
}

// One table over the entry protocol; each row steps a fresh boss frame by frame.
TEST_F(BossBaseTest, EntryProtocolTable) {
    struct Case {
        const char* name;
        float x, y;
        stEntryRule rule;
        bool attack;
        bool hookTrue;
        int frames;
        int expectState;
        int expectMoves;
    };
    // The first view: x from -120 to 1078 (+ extraRight), y from -220 to 940 for half height 100.
    const Case cases[] = {
        {"unseen: the counter runs, nothing moves",
         1200.0f,
         300.0f,
         {},
         true,
         false,
         100,
         eBossState::Entry,
         0},
        {"no view test: it moves anywhere",
         1200.0f,
         300.0f,
         {260, 0, false},
         true,
         false,
         100,
         eBossState::Entry,
         100},
        {"right edge, +0: 1078 is outside", 1078.0f, 300.0f, {}, true, false, 1, eBossState::Entry, 0},
        {"right edge, +0: 1077 is inside", 1077.0f, 300.0f, {}, true, false, 1, eBossState::Entry, 1},
        {"right edge, +120: 1197 is inside",
         1197.0f,
         300.0f,
         {260, 120, true},
         true,
         false,
         1,
         eBossState::Entry,
         1},
        {"the hook holds the fight off", 500.0f, 300.0f, {}, true, true, 300, eBossState::Entry, 300},
        {"seen from the start: fights at 260",
         500.0f,
         300.0f,
         {},
         true,
         false,
         260,
         eBossState::Fighting,
         260},
        {"empty attack: fights with the entry kept",
         500.0f,
         300.0f,
         {},
         false,
         false,
         260,
         eBossState::Fighting,
         260},
    };
    // StepBoss runs no stage frame, so the camera stays where the test puts it.
    g_Camera.scrollX = 0.0f;
    g_Camera.scrollY = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestBoss& b = AddBoss<TestBoss>(c.x, c.y);
        b.entryRule = c.rule;
        b.hasAttack = c.attack;
        if (c.hookTrue) b.beforeLength = [] { return true; };
        for (int i = 0; i < c.frames; ++i) StepBoss();
        EXPECT_EQ(b.bossState, c.expectState);
        EXPECT_EQ(b.moves, c.expectMoves);
        if (c.expectState == eBossState::Entry) {
            EXPECT_EQ(b.timer, c.frames);
            EXPECT_TRUE(b.invincible);  // seen or not, an entering boss takes no damage
        } else {
            EXPECT_EQ(b.timer, 0);
            EXPECT_FALSE(b.invincible);
            EXPECT_EQ(g_Camera.scrollLock, 1);
            EXPECT_EQ(b.action, c.attack ? cBossBase::ActionOf(&TestBoss::Attack)
                                         : cBossBase::ActionOf(&TestBoss::Entry));
        }
        g_Camera.scrollLock = 0;
    }

    // Seen for the first time after 300 frames unseen: the fight starts on that frame.
    TestBoss& late = AddBoss<TestBoss>(1300.0f, 300.0f);
    for (int i = 0; i < 299; ++i) StepBoss();
    late.x = late.prevX = 600.0f;
    StepBoss();
    EXPECT_EQ(late.bossState, eBossState::Fighting);
    EXPECT_EQ(late.moves, 1);
}

// A step may rebind from inside itself; the bound step runs from the next frame.
class RebindingBoss : public TestBoss {
public:
    RebindingBoss() { Bind(&RebindingBoss::First); }
    void First() {
        ++firsts;
        Bind(&RebindingBoss::Second);
    }
    void Second() { ++seconds; }
    int firsts = 0, seconds = 0;
};

TEST_F(BossBaseTest, AStepRebindsItself) {
    RebindingBoss& b = AddBoss<RebindingBoss>(500.0f, 300.0f);
    StepBoss();
    StepBoss();
    StepBoss();
    EXPECT_EQ(b.firsts, 1);
    EXPECT_EQ(b.seconds, 2);
    b.Bind(cBossBase::Action{});
    StepBoss();
    EXPECT_EQ(b.seconds, 3);  // an empty step binds nothing
}

// From the last stock's end to the finish: dying frames, then the shared finish once.
TEST_F(BossBaseTest, DyingThenFinishSharedEndsTheFightOnce) {
    cEnemyObjectBase* walker = Place(42, 200.0f, 200.0f);
    cEnemyObjectBase* point = Place(225, 100.0f, 900.0f);
    ASSERT_NE(walker, nullptr);
    const int32_t walkerSerial = walker->serial;
    ASSERT_NE(point, nullptr);
    const int32_t pointSerial = point->serial;
    g_CharacterManager.FireEnemyBullet(300, 300, 1, 1, 0.0f, 0.0f, 0.0f, 0.0f);
    TestBoss& b = FightingBoss();
    b.stockCount = 1;
    b.hp = -5.0f;
    const int level = g_StageStatus.level;
    const int brakes = BossbrakePlays();
    RunFrames(1);  // beaten: the dying step is bound
    ASSERT_EQ(b.action, cBossBase::ActionOf(&TestBoss::Dying));
    EXPECT_EQ(BossbrakePlays(), brakes + 1);
    RunFrames(1);  // the dying's first frame
    EXPECT_EQ(BossbrakePlays(), brakes + 2);
    EXPECT_EQ(DefeatVoicePlays(), 1);
    EXPECT_EQ(b.bossState, eBossState::Defeated);
    EXPECT_TRUE(b.invincible);
    RunFrames(180);
    EXPECT_EQ(g_StageStatus.level, level);
    EXPECT_TRUE(Placed(430).empty());
    g_CharacterManager.FireEnemyBullet(300, 300, 1, 1, 0.0f, 0.0f, 0.0f, 0.0f);
    const int draws = b.draws;
    RunFrames(1);  // frame counter 181: FinishShared bound; it runs in the next frame
    RunFrames(1);
    EXPECT_FALSE(Alive(walkerSerial));
    EXPECT_FALSE(Alive(pointSerial));  // scroll points go with the field
    EXPECT_EQ(ActiveEnemyBullets(), 0);
    const auto lifeUps = Placed(430);
    ASSERT_EQ(lifeUps.size(), 1u);
    EXPECT_EQ(lifeUps[0].mode, 0);
    EXPECT_EQ(lifeUps[0].p[0], 3.0f);
    EXPECT_NEAR(lifeUps[0].p[1], static_cast<float>(b.AngleToPlayer()), 256.0f);  // toward her
    EXPECT_EQ(lifeUps[0].p[13], 1.0f);
    EXPECT_EQ(lifeUps[0].x, b.prevX);
    EXPECT_EQ(g_StageStatus.level, level + 1);
    EXPECT_TRUE(b.finished);
    EXPECT_FALSE(b.active);

    const int inits = b.inits;
    RunFrames(30);
    EXPECT_EQ(Boss(), &b);  // it keeps its slot
    EXPECT_EQ(Placed(430).size(), 1u);
    EXPECT_EQ(g_StageStatus.level, level + 1);
    EXPECT_EQ(b.inits, inits);
    EXPECT_EQ(b.draws, draws);
}

TEST_F(BossBaseTest, FlyingAwayBossIsReactivatedButNeverHitOrDrawn) {
    TestBoss& b = FightingBoss(600.0f, 400.0f);
    b.Bind(&cBossBase::FlyAway);
    b.finished = true;
    b.active = false;
    b.hp = 1.0f;
    const int draws = b.draws;
    RunFrames(1);  // the stage re-activates it at the end of its object update
    EXPECT_TRUE(b.active);
    EXPECT_EQ(b.bossState, eBossState::Defeated);
    EXPECT_FLOAT_EQ(b.speed, 0.03f);
    EXPECT_FLOAT_EQ(b.x, 600.0f - 0.03f);
    EXPECT_FLOAT_EQ(b.y, 400.0f - 0.03f);
    Shoot(b.prevX, b.prevY, 1.0f);
    RunFrames(300);
    EXPECT_EQ(b.speed, 6.0f);
    EXPECT_LT(b.x, 0.0f);
    EXPECT_EQ(b.hp, 1.0f);
    EXPECT_EQ(ShotHitPlays(), 0);
    EXPECT_EQ(b.draws, draws);
}

// The level end counts a living boss once per listed object: with only the boss left the
// wave advances under it; a listed scroll point keeps the level open.
TEST_F(BossBaseTest, LevelEndAdvancesUnderAFightingBossUnlessAnObjectIsListed) {
    TestBoss& b = FightingBoss();
    b.stockTimer = 100000;
    g_StageStatus.wavesHeld = 0;
    g_StageStatus.spawnBudget = 0;
    g_StageStatus.level = 7;  // a level whose director spawns nothing once its budget is spent
    cEnemyObjectBase* walker = Place(42, 200.0f, 200.0f);
    cEnemyObjectBase* point = Place(225, 100.0f, 900.0f);
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(point, nullptr);
    g_StageStatus.spawnBudget = 0;
    RunFrames(2);
    EXPECT_EQ(g_StageStatus.level, 7);
    walker->finished = true;
    RunFrames(3);
    EXPECT_EQ(g_StageStatus.level, 7);  // the scroll point is listed: the boss counts once for it
    point->finished = true;
    RunFrames(2);  // removed at the end of the first frame; the second frame's test sees the boss alone
    EXPECT_EQ(g_StageStatus.level, 8);
    EXPECT_EQ(b.bossState, eBossState::Fighting);
}

std::vector<stBossStockEnd> g_stockEnds;

// Every way a stock ends is reported once, through the stage's frames: a defeat with what it
// paid and the next stock's row, a time-up, the leaving variant's flight either way, a stock
// left running when the boss leaves the fight or is replaced in its slot.
TEST_F(BossBaseTest, EveryStockEndIsReportedOnceWithHowItEnded) {
    g_stockEnds.clear();
    g_StageCallouts.bossStockEnded = [](const stBossStockEnd& end) { g_stockEnds.push_back(end); };
    struct Case {
        const char* name;
        int variant;
        bool secondSlot;
        std::function<void(TestBoss&)> end;  // what ends the fight, after a beaten first stock
        eBossStockEnd how;
        int paid;  // of the second stock
    };
    const Case cases[] = {
        {"beaten", 0, false, [](TestBoss& b) { b.hp = -1.0f; }, eBossStockEnd::Defeated, 1000000},
        {"time up", 0, true, [](TestBoss& b) { b.stockTimer = 1; }, eBossStockEnd::TimeUp, 0},
        {"leaving variant beaten", 10, false, [](TestBoss& b) { b.hp = 0.0f; }, eBossStockEnd::FlewAway,
         1000000},
        {"leaving variant out of time", 10, false, [](TestBoss& b) { b.stockTimer = 1; },
         eBossStockEnd::FlewAway, 0},
        {"scripted end", 0, false, [](TestBoss& b) { b.bossState = eBossState::Defeated; },
         eBossStockEnd::Finished, 0},
        {"replaced", 0, true, [this](TestBoss&) { AddBoss<TestBoss>(900.0f, 300.0f, 0, true); },
         eBossStockEnd::Finished, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_stockEnds.clear();
        TestBoss& b = AddBoss<TestBoss>(500.0f, 300.0f, c.variant, c.secondSlot);
        b.hasAttack = true;
        b.entryRule.length = 5;
        RunFrames(10);
        ASSERT_EQ(b.bossState, eBossState::Fighting);
        EXPECT_TRUE(g_stockEnds.empty());
        const int kind = b.factoryKind;
        // A long stock keeps the values whole through the frame's time bonus.
        b.stockTimer = 100000000;
        b.scoreValue = 1234567;
        b.hp = 0.0f;
        RunFrames(1);
        ASSERT_EQ(g_stockEnds.size(), 1u);
        b.stockTimer = 100000000;
        b.scoreValue = 1000000;
        c.end(b);
        RunFrames(300);
        ASSERT_EQ(g_stockEnds.size(), 2u);
        const stBossStockEnd& first = g_stockEnds[0];
        EXPECT_EQ(first.how, c.variant == 10 ? eBossStockEnd::FlewAway : eBossStockEnd::Defeated);
        EXPECT_EQ(first.paid, 1234567);
        EXPECT_EQ(first.stock, 0);
        EXPECT_EQ(first.row, 0);
        const stBossStockEnd& second = g_stockEnds[1];
        EXPECT_EQ(second.how, c.how);
        EXPECT_EQ(second.paid, c.paid);
        EXPECT_EQ(second.stock, 1);
        EXPECT_EQ(second.row, 1);
        EXPECT_EQ(second.kind, kind);
        EXPECT_EQ(second.variant, c.variant);
        for (const stBossStockEnd& e : g_stockEnds) EXPECT_EQ(e.slot, c.secondSlot ? 1 : 0);
        ClearBossSlots();
    }

    // An entering boss has no stock to end: replacing it reports nothing.
    g_stockEnds.clear();
    AddBoss<TestBoss>(5000.0f, 300.0f);
    RunFrames(3);
    AddBoss<TestBoss>(500.0f, 300.0f);
    RunFrames(1);
    EXPECT_TRUE(g_stockEnds.empty());
}

TEST_F(BossBaseTest, StartTalkHandsTheScenarioToTheTalkAndComesBack) {
    RecordTalk(3);
    cBossBase::StartTalk(2);
    ASSERT_EQ(Talks().size(), 1u);
    EXPECT_EQ(Talks()[0], 2u);
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Talk);
    EXPECT_EQ(g_StageStatus.stateFrames, 0);
    RunFrames(2, true);
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Talk);
    RunFrames(1, true);
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Play);

    // Without a talk manager the talk ends in the frame it started.
    g_StageCallouts = DefaultStageCallouts();
    cBossBase::StartTalk(2);
    RunFrames(1, true);
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Play);
}

// Rows outside the tables, no step bound, a gauge with no max HP: nothing undefined happens
// (the sanitizers watch), and the boss goes on.
TEST_F(BossBaseTest, BadRowsMissingStepAndOddHpAreHarmless) {
    cBossBase& plain = AddBoss<cBossBase>(500.0f, 300.0f);
    plain.stockIndex = 10;
    plain.StartStock(10);
    plain.StartStock(-1);
    plain.SpawnBurst(-1);
    plain.SpawnBurst(10);
    plain.OnStockDefeated();
    EXPECT_EQ(plain.stockIndex, 11);
    EXPECT_EQ(ActiveGems(), 0);
    for (int i = 0; i < 3; ++i) StepBoss();
    EXPECT_EQ(plain.timer, 3);
    plain.bossState = eBossState::Fighting;
    plain.maxHp = 0.0f;
    plain.hp = 5.0f;
    plain.DrawHud();
    plain.maxHp = 600.0f;
    plain.hp = -240.0f;
    plain.DrawHud();
    RunFrames(2);
}

TEST_F(BossBaseTest, FactoryGivesBossesTheirKindAndTellsTheListenerOfEveryCall) {
    for (int kind = 271; kind <= 276; ++kind) {
        RegisterObjectKind(kind, &MakeBoss<TestBoss>);
        cBossBase* b = PlaceBoss(kind, 500.0f, 300.0f, kind - 270, 2.0f);
        ASSERT_NE(b, nullptr) << kind;
        EXPECT_EQ(b->factoryKind, kind);
        EXPECT_EQ(b->mode, kind - 270);
        EXPECT_EQ(b->speed, 2.0f);
    }
    PlaceBoss(260, 100.0f, 100.0f, 3);  // no such boss kind: still told
    const auto calls = Placed(260);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].mode, 3);
    EXPECT_EQ(calls[0].p[13], 1.0f);
}

}  // namespace
