// The world-boss frame on a boss of the test's own: the update, the intro's view window, the
// hand-over to the fight, the end test's rules, the leaving step and the finish after it.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "bosses/WorldBoss.h"
#include "engine/draw/DrawQueue.h"
#include "engine/math/Convert.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/ObjectMath.h"
#include "stage/StageStatus.h"
#include "support/BossFixture.h"

namespace {

// One stock of 500 HP paying 1,000,000 in 600 frames with gems {4, 2, 0}; an intro that only
// waits, a phase that counts its frames and ends by `rule`; the HUD while fighting.
class TestWorldBoss : public cWorldBoss {
public:
    // The constructor binds Intro, so until StartWorldFight rebinds the action, each Update only
    // counts intro frames.
    TestWorldBoss() {
        radius = 60;
        halfWidth = 60;
        halfHeight = 60;
        Bind(&TestWorldBoss::Intro);
    }
    // Counts its calls so tests can tell that Update never runs Init. Only stock 0 is filled, and
    // stockCount is 1.
    void Init() override {
        ++inits;
        stockMaxHp[0] = 500.0f;
        stockTime[0] = 600;
        stockScore[0] = 1000000;
        stockGems[0] = {4, 2, 0};
        stockCount = 1;
    }
    // The HUD is drawn only while Fighting, so HudDraws shows whether the boss was still fighting
    // when its frame was drawn.
    void Draw() override {
        if (bossState == eBossState::Fighting) DrawHud();
    }
    // Records bossState before the base handling runs, which shows whether the state had already
    // changed when the stock settled.
    void OnStockDefeated() override {
        stateWhenSettled = bossState;
        cWorldBoss::OnStockDefeated();
    }
    // Same as for a defeat: the state is captured before the base time-up handling.
    void OnTimeUp() override {
        stateWhenSettled = bossState;
        cWorldBoss::OnTimeUp();
    }
    void Intro() { ++introFrames; }
    // Runs EndTest with the current rule every phase frame. Setting hp or stockTimer therefore
    // settles on the next frame.
    void Phase() {
        ++phaseFrames;
        EndTest(rule);
    }
    void Pose() { ++firstSteps; }

    using cWorldBoss::ClearField;
    using cWorldBoss::eClear;
    using cWorldBoss::eLifeUp;
    using cWorldBoss::EndTest;
    using cWorldBoss::InIntroView;
    using cWorldBoss::PhaseOfVariant;
    using cWorldBoss::StartWorldFight;
    using cWorldBoss::stEndRule;
    using cWorldBoss::Sway;

    // Left default; tests set its clear, LifeUP, first-step and state-order members.
    stEndRule rule;
    int inits = 0;
    int introFrames = 0;
    int phaseFrames = 0;
    int firstSteps = 0;
    // -1 means no stock has settled yet.
    int stateWhenSettled = -1;
};

using eClear = TestWorldBoss::eClear;
using eLifeUp = TestWorldBoss::eLifeUp;

class WorldBossTest : public BossFixture {
protected:
    // A boss in the first slot, fighting its phase, away from the parked heroine.
    TestWorldBoss& Fighting(float x = 500.0f, float y = 300.0f) {
        // Init must come before StartWorldFight, which reads stock 0's HP, time and score.
        TestWorldBoss& b = AddBoss<TestWorldBoss>(x, y);
        b.Init();
        b.StartWorldFight(cBossBase::ActionOf(&TestWorldBoss::Phase));
        return b;
    }
    static cBossBase::Action Leave() { return cBossBase::ActionOf(&cWorldBoss::Leave); }
    // Kind 430 objects (LifeUPs) are left out, so the count covers only the placed enemies that a
    // clear flags.
    int FinishedListed() const {
        int n = 0;
        for (const auto& o : g_CharacterManager.mapObjects) n += o->finished && o->factoryKind != 430 ? 1 : 0;
        return n;
    }
    // LifeUPs made from `serial` on that are already flagged.
    int FlaggedLifeUpsSince(int serial) const {
        // Counts only LifeUPs with serials from `serial` on, so older ones do not affect the
        // result.
        int n = 0;
        for (const auto& o : g_CharacterManager.mapObjects)
            n += o->finished && o->factoryKind == 430 && o->serial >= serial ? 1 : 0;
        return n;
    }
};

TEST_F(WorldBossTest, UpdateCountsOnlyWhileFightingAndLeavesInitAndTheBoxAlone) {
    TestWorldBoss& b = AddBoss<TestWorldBoss>(500.0f, 300.0f);
    // Moves the boss without rebuilding its box. The hitLeft checks then show that Update does not
    // rebuild it either.
    b.x = 520.0f;  // moved since its box was built
    const float left = b.hitLeft;
    // Still in the intro: the timer stays 0 and Init has not run.
    b.Update();
    EXPECT_EQ(b.timer, 0);
    EXPECT_EQ(b.introFrames, 1);
    EXPECT_EQ(b.inits, 0);
    EXPECT_EQ(b.hitLeft, left);

    b.Init();
    b.StartWorldFight(cBossBase::ActionOf(&TestWorldBoss::Phase));
    const int timeLeft = b.stockTimer;
    // Fighting now: one Update raises timer by one and lowers stockTimer by one.
    b.Update();
    EXPECT_EQ(b.timer, 1);
    EXPECT_EQ(b.stockTimer, timeLeft - 1);
    EXPECT_EQ(b.phaseFrames, 1);
    EXPECT_EQ(b.inits, 1);
    EXPECT_EQ(b.hitLeft, left);
}

TEST_F(WorldBossTest, IntroViewIsTheScreenWidenedByItsMargins) {
    // Each case pair holds one point just inside an edge and one just past it. For example, 180 is
    // in and 179.9 is out.
    g_Camera.scrollX = 300.0f;
    g_Camera.scrollY = 200.0f;
    // Half height 60: y from 200 - 180 to below 200 + 900; x from 180 to below 300 + 1198.
    const struct {
        float x, y;
        bool in;
    } cases[] = {
        {180.0f, 500.0f, true}, {179.9f, 500.0f, false}, {1497.9f, 500.0f, true}, {1498.0f, 500.0f, false},
        {800.0f, 20.0f, true},  {800.0f, 19.9f, false},  {800.0f, 1099.9f, true}, {800.0f, 1100.0f, false},
    };
    for (const auto& c : cases) {
        // A fresh boss per case, so no position leaks from the previous case.
        TestWorldBoss b;
        b.halfHeight = 60;
        b.SetPosition(c.x, c.y);
        EXPECT_EQ(b.InIntroView(), c.in) << c.x << ", " << c.y;
    }
}

TEST_F(WorldBossTest, FightStartsStockZeroWithItsTalkAndPhase) {
    RecordTalk(0);
    const cBossBase::Action phase = cBossBase::ActionOf(&TestWorldBoss::Phase);
    const cBossBase::Action intro = cBossBase::ActionOf(&TestWorldBoss::Intro);
    const struct {
        int mode, talk;
        bool noDamage;
    } cases[] = {{0, -1, true}, {2, 2, true}, {3, -1, false}, {4, 10, true}, {-1, -1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Stage, camera and boss fields are dirtied beforehand (timer 40, stock 3, invincible), so
        // the checks show StartWorldFight resetting each one.
        g_StageStatus.state = StageStateNum::Play;
        g_StageStatus.stateFrames = 9;
        g_StageStatus.noDamage = 0;
        g_Camera.scrollLock = 0;
        TestWorldBoss& b = AddBoss<TestWorldBoss>(500.0f, 300.0f, c.mode);
        b.Init();
        b.timer = 40;
        b.stockIndex = 3;
        b.invincible = true;
        const size_t talks = Talks().size();
        // The same phase is passed for all four variants, so only an out-of-range variant can
        // leave a different action bound.
        b.StartWorldFight(b.PhaseOfVariant(phase, phase, phase, phase), c.talk, c.noDamage);

        EXPECT_EQ(b.damageFactor, 0.5f);
        EXPECT_EQ(g_Camera.scrollLock, 1);
        EXPECT_EQ(g_StageStatus.noDamage, c.noDamage ? 1 : 0);
        EXPECT_EQ(b.bossState, eBossState::Fighting);
        EXPECT_EQ(b.timer, 0);
        EXPECT_EQ(b.stockIndex, 0);
        EXPECT_EQ(b.hp, 500.0f);
        EXPECT_EQ(b.stockTimer, 600);
        EXPECT_EQ(b.scoreValue, 1000000);
        EXPECT_FALSE(b.invincible);
        // Variants outside 0..3 have no phase: the intro stays bound.
        EXPECT_EQ(b.action, c.mode >= 0 && c.mode <= 3 ? phase : intro);
        // A talk of 0 or more is recorded and switches the stage to Talk with stateFrames 0. A
        // talk of -1 leaves Play and the talk list unchanged.
        if (c.talk >= 0) {
            ASSERT_EQ(Talks().size(), talks + 1);
            EXPECT_EQ(Talks().back(), static_cast<uint32_t>(c.talk));
            EXPECT_EQ(g_StageStatus.state, StageStateNum::Talk);
            EXPECT_EQ(g_StageStatus.stateFrames, 0);
        } else {
            EXPECT_EQ(Talks().size(), talks);
            EXPECT_EQ(g_StageStatus.state, StageStateNum::Play);
        }
    }
}

TEST_F(WorldBossTest, EndTestClearsDropsAndSettlesAsItsRuleSays) {
    // 3 clear rules × 3 LifeUP rules × defeat or time-up gives 18 cases, each on a fresh boss.
    for (const eClear clear : {eClear::Always, eClear::OnDefeat, eClear::Never}) {
        for (const eLifeUp lifeUp : {eLifeUp::None, eLifeUp::OnDefeat, eLifeUp::Always}) {
            for (const bool defeat : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << "clear " << static_cast<int>(clear) << " lifeUp " << static_cast<int>(lifeUp)
                             << (defeat ? " defeat" : " time-up"));
                // Clears bullets, flags every object and runs a frame, so the counts below see
                // only this case's objects.
                g_CharacterManager.ClearEnemyBullets();
                for (auto& o : g_CharacterManager.mapObjects) o->finished = true;
                RunFrames(1);
                TestWorldBoss& b = Fighting();
                b.rule = {clear, lifeUp};
                // Two kind-42 objects: a clear must flag both.
                Place(42, 200.0f, 200.0f);
                Place(42, 250.0f, 200.0f);
                // One bullet, which either kind of settling must remove.
                g_CharacterManager.FireEnemyBullet(300, 300, 1, 1, 0.0f, 0.0f, 0.0f, 0.0f);
                const size_t lifeUps = Placed(430).size();
                const int serial = g_CharacterManager.serialCounter;
                const uint32_t score = TargetScore();
                // A distinctive value, so the score check can tell that exactly this amount was
                // paid.
                b.scoreValue = 777777;

                // With full HP and time left, EndTest returns false and keeps Phase bound.
                EXPECT_FALSE(b.EndTest(b.rule));  // neither beaten nor out of time
                EXPECT_EQ(b.action, cBossBase::ActionOf(&TestWorldBoss::Phase));
                if (defeat) {
                    b.hp = 0.0f;
                } else {
                    b.stockTimer = 0;
                }
                ASSERT_TRUE(b.EndTest(b.rule));

                // For example, OnDefeat with a time-up neither clears nor drops.
                const bool cleared = clear == eClear::Always || (clear == eClear::OnDefeat && defeat);
                const bool dropped = lifeUp == eLifeUp::Always || (lifeUp == eLifeUp::OnDefeat && defeat);
                EXPECT_EQ(Placed(430).size(), lifeUps + (dropped ? 1 : 0));
                EXPECT_EQ(FlaggedLifeUpsSince(serial), 0);  // dropped after the field was flagged
                EXPECT_EQ(FinishedListed(), cleared ? 2 : 0);
                // Either settling clears the bullets itself.
                EXPECT_EQ(ActiveEnemyBullets(), 0);
                // Only a defeat pays the stock's value. A time-up pays nothing.
                EXPECT_EQ(TargetScore(), score + (defeat ? 777777u : 0u));
                // A defeat moves to the next stock. A time-up keeps stock 0.
                EXPECT_EQ(b.stockIndex, defeat ? 1 : 0);
                // Both endings leave hp at 1 and bind Leave, while the state stays Fighting.
                EXPECT_EQ(b.hp, 1.0f);
                EXPECT_EQ(b.action, Leave());
                EXPECT_EQ(b.bossState, eBossState::Fighting);
            }
        }
    }
}

TEST_F(WorldBossTest, EndTestRunsItsFirstStepAndCanLeaveTheFightBeforeSettling) {
    for (const bool fourFirst : {false, true}) {
        SCOPED_TRACE(fourFirst);
        TestWorldBoss& b = Fighting();
        b.rule.stateFourFirst = fourFirst;
        b.rule.first = cBossBase::ActionOf(&TestWorldBoss::Pose);
        // A frame with HP intact runs no first step and draws the HUD.
        RunFrames(1);
        EXPECT_EQ(b.firstSteps, 0);
        ASSERT_FALSE(HudDraws().empty());

        // Negative HP counts as beaten. The next frame runs the first step once and settles.
        b.hp = -3.0f;
        RunFrames(1);
        EXPECT_EQ(b.firstSteps, 1);
        EXPECT_EQ(b.stateWhenSettled, fourFirst ? eBossState::Defeated : eBossState::Fighting);
        // Defeated before the frame is drawn: no HUD in the frame the fight ends.
        EXPECT_EQ(HudDraws().empty(), fourFirst);
    }
}

TEST_F(WorldBossTest, LeavingStepEasesTowardItsRestAndFinishEndsTheWave) {
    g_Camera.scrollX = 100.0f;
    g_Camera.scrollY = 50.0f;
    const struct {
        float from, to;
    } ys[] = {{450.0f, 448.0f}, {350.0f, 352.0f}, {408.0f, 408.0f}, {410.0f, 408.0f}, {407.0f, 409.0f}};
    const struct {
        float from, to;
    } xs[] = {{1100.0f, 1098.0f}, {900.0f, 902.0f}, {998.0f, 998.0f}, {1000.0f, 998.0f}, {996.0f, 998.0f}};
    for (int i = 0; i < 5; ++i) {
        TestWorldBoss b;
        b.x = xs[i].from;
        b.y = ys[i].from;
        // Set to 0.9 to check that Leave puts it back to 0.5.
        b.damageFactor = 0.9f;
        b.Leave();
        EXPECT_EQ(b.y, ys[i].to) << ys[i].from;
        EXPECT_EQ(b.x, xs[i].to) << xs[i].from;
        EXPECT_EQ(b.damageFactor, 0.5f);
        EXPECT_EQ(b.action, cBossBase::ActionOf(&cBossBase::Finish));
    }

    g_Camera.scrollX = 0.0f;
    g_Camera.scrollY = 0.0f;
    TestWorldBoss& b = Fighting();
    Place(42, 200.0f, 200.0f);
    // With 1 frame left, the next frame's countdown reaches 0 and settles as a time-up.
    b.stockTimer = 1;
    const int level = g_StageStatus.level;
    RunFrames(1);  // time up: the end test binds the leaving step
    EXPECT_EQ(b.action, Leave());
    // No LifeUP yet after the time-up. One appears only at the finish.
    EXPECT_EQ(Placed(430).size(), 0u);
    RunFrames(1);  // the leaving step
    EXPECT_EQ(b.action, cBossBase::ActionOf(&cBossBase::Finish));
    EXPECT_TRUE(b.active);
    EXPECT_EQ(g_StageStatus.level, level);
    RunFrames(1);  // the finish
    // The finish advances the survival level by one and ends the boss: finished, inactive,
    // Defeated, hp 0.
    EXPECT_EQ(g_StageStatus.level, level + 1);
    EXPECT_TRUE(b.finished);
    EXPECT_FALSE(b.active);
    EXPECT_EQ(b.bossState, eBossState::Defeated);
    EXPECT_EQ(b.hp, 0.0f);
    EXPECT_EQ(Placed(430).size(), 1u);
}

TEST_F(WorldBossTest, GrowingAnglesWrapIntoOneTurnInsteadOfOverflowing) {
    // Adding 230 to INT32_MAX - 100 would overflow int. The result must equal the wrapped 64-bit
    // sum, within [0, 65536).
    const int near = INT32_MAX - 100;
    const int wrapped = AddToAngle(near, 230);
    EXPECT_EQ(wrapped, WrapAngle(int64_t{near} + 230));
    EXPECT_GE(wrapped, 0);
    EXPECT_LT(wrapped, 65536);
    EXPECT_EQ(wrapped & 0xFFFF, static_cast<int>((int64_t{near} + 230) & 0xFFFF));
    // Small sums pass through unchanged: 1000 + 230 = 1230.
    EXPECT_EQ(AddToAngle(1000, 230), 1230);
    // Going below INT32_MIN must keep the same low 16 bits as the 64-bit difference.
    EXPECT_EQ(AddToAngle(INT32_MIN + 10, -20) & 0xFFFF, static_cast<int>((int64_t{INT32_MIN} - 10) & 0xFFFF));

    // The sway's angle goes the same way.
    TestWorldBoss b;
    // Sway adds 200: INT32_MAX - 50 + 200 = INT32_MAX + 150, wrapped into one turn.
    b.angle = INT32_MAX - 50;
    b.y = 300.0f;
    b.Sway();
    EXPECT_EQ(b.angle, WrapAngle(int64_t{INT32_MAX} + 150));
}

}  // namespace
