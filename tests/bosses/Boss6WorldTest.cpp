// The world-6 boss: its intro, the formations, balls, walls and the long timeline of its
// phases, the LifeUPs its ends leave, its drawing, and the scripted defeat it makes of her
// fall during the fight.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "bosses/Boss6World.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/math/Random.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "stage/StageCallouts.h"
#include "stage/StageStatus.h"
#include "support/BossFixture.h"

namespace {

// Default placement for Place6 and Fighting.
constexpr float kStartX = 900.0f, kStartY = 400.0f;
// Where its intro's path toward the arena's right keeps well clear of the parked heroine.
constexpr float kAsideX = 1500.0f, kAsideY = 200.0f;

// Knocks the heroine down to 0 HP in its own step, once armed.
class Striker : public cEnemyObjectBase {
public:
    // When armed it deals her whole hp as damage in its own update, then disarms so it strikes
    // only once.
    void Update() override {
        if (armed) g_Player.Damage(g_Player.hp);
        armed = false;
    }
    bool armed = false;
};

// What the talk and save callouts were asked, in order.
std::vector<std::string> g_calls;
// Holds the stage's own scenario starter so the recording lambda can forward to it. It is a global
// because the lambda must be captureless to convert to a function pointer.
void (*g_recordedStart)(uint32_t) = nullptr;

class Boss6WorldTest : public BossFixture {
protected:
    // Placed through factory kind 261, with only position and mode.
    Boss_6World* Place6(int mode, float x = kStartX, float y = kStartY) {
        return dynamic_cast<Boss_6World*>(PlaceBoss(261, x, y, mode));
    }
    // The boss of `mode` brought to its fight by its own updates alone (its intro needs no view).
    Boss_6World& Fighting(int mode) {
        Boss_6World* b = Place6(mode);
        EXPECT_NE(b, nullptr);
        // The boss's own 260 steps, without the stage, which is enough since its intro needs no
        // view.
        for (int i = 0; i < 260; ++i) StepBoss();
        EXPECT_EQ(b->bossState, eBossState::Fighting);
        return *b;
    }
    void StepTo(const Boss_6World& b, int f) {
        while (b.timer < f) StepBoss();
    }
    // Factory calls of `kind` since `from` calls of it.
    size_t Since(int kind, size_t from) const { return Placed(kind).size() - from; }
    // Talks last `frames`; the callouts log the talk manager's creation, the scenarios and saves.
    void RecordCalls(int frames) {
        // RecordTalk runs first, and the scenario starter it leaves in place is then wrapped, so
        // talks are both logged and still started.
        g_calls.clear();
        RecordTalk(frames);
        g_recordedStart = g_StageCallouts.advStartScenario;
        g_StageCallouts.advStartScenario = [](uint32_t n) {
            g_calls.push_back("talk " + std::to_string(n));
            g_recordedStart(n);
        };
        // Creation and saving are replaced outright: they are only logged and do nothing else.
        g_StageCallouts.advCreate = [] { g_calls.push_back("create"); };
        g_StageCallouts.writeSaveData = [] { g_calls.push_back("save"); };
    }
    // Keeps, in queue order, only the draws of one image group.
    static std::vector<DrawCommand> DrawsOf(int group) {
        std::vector<DrawCommand> draws;
        for (const DrawCommand& c : g_DrawCommands)
            if (c.group == GetImageGroup(group)) draws.push_back(c);
        return draws;
    }
};

TEST_F(Boss6WorldTest, IntroRunsOutOfViewAndStartsWithoutTheNoDamageMark) {
    for (const int mode : {0, 3}) {
        SCOPED_TRACE(mode);
        ShieldHeroine();
        // The mark is cleared first to show the fight does not set it, unlike the world-4 and
        // world-5 bosses.
        g_StageStatus.noDamage = 0;
        Boss_6World* b = Place6(mode, 1900.0f, 1500.0f);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->hp, 500.0f);
        RunFrames(1);
        EXPECT_EQ(b->timer, 1);
        // The first frame sets hp to 1000 and the timer to 1.
        EXPECT_EQ(b->hp, 1000.0f);
        EXPECT_TRUE(b->invincible);
        EXPECT_EQ(RunToFight(300), 259);
        EXPECT_EQ(g_StageStatus.noDamage, 0);
        EXPECT_EQ(b->stockTimer, 6000);
        EXPECT_EQ(b->scoreValue, 10000000);
        EXPECT_EQ(b->damageFactor, 0.5f);
        // Mode 3 starts its fight in state 4 and the others in state 0.
        EXPECT_EQ(b->state, mode == 3 ? 4 : 0);
        EXPECT_EQ(b->stockTime[3], 48000);
        EXPECT_EQ(b->stockGems[3].large, 1);
        ClearBossSlots();
    }
}

TEST_F(Boss6WorldTest, FormationPhaseCastsFourFormations) {
    Boss_6World& b = Fighting(0);
    std::vector<size_t> sizes;
    // Counts the kind-48 shooters added up to each frame: none by 10, then 15, 15, 10 and 7.
    // subKind is 1 only at frame 10.
    for (const int f : {10, 50, 180, 380, 500}) {
        const size_t before = Placed(48).size();
        StepTo(b, f);
        sizes.push_back(Since(48, before));
        EXPECT_EQ(b.subKind, f == 10 ? 1 : 0) << f;
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{0, 15, 15, 10, 7}));
    const auto shooters = Placed(48);
    EXPECT_EQ(shooters[0].p[1], 49152.0f);
    EXPECT_EQ(shooters[0].p[2], 24576.0f);
    EXPECT_EQ(shooters[0].p[3], 20.0f);
    EXPECT_EQ(shooters[0].p[4], 3.0f);
    EXPECT_EQ(shooters[14].x, g_Camera.scrollX + 1100.0f);
    // Index 29 is the last of the second batch of 15 (indices 15 to 29). Index 30 opens the batch
    // of 10.
    EXPECT_EQ(shooters[29].x, g_Camera.scrollX);  // f 180's side column on the left
    EXPECT_EQ(shooters[30].p[1], 0.0f);
    EXPECT_EQ(shooters[30].p[2], 16384.0f);
    // The cycle is 690 frames: the step after 689 restarts the timer and eases damage to 0.7.
    StepTo(b, 689);
    StepBoss();
    EXPECT_NEAR(b.damageFactor, 0.7f, 1e-6);
    EXPECT_EQ(b.timer, 0);
}

TEST_F(Boss6WorldTest, BallPhaseSends23BallsAroundItsRing) {
    Boss_6World& b = Fighting(1);
    // By frame 2299 there is one kind-504 object and 23 kind-505 balls, and subKind is 2.
    StepTo(b, 2299);
    EXPECT_EQ(Placed(504).size(), 1u);
    const auto balls = Placed(505);
    ASSERT_EQ(balls.size(), 23u);
    EXPECT_EQ(balls[0].x, g_Camera.scrollX + 1100.0f);
    EXPECT_EQ(balls[0].p[0], 2.0f);
    EXPECT_EQ(balls[0].p[1], 32768.0f);
    EXPECT_EQ(balls[22].y, g_Camera.scrollY + 700.0f);
    EXPECT_EQ(b.subKind, 2);
    StepBoss();
    EXPECT_NEAR(b.damageFactor, 0.6f, 1e-6);
}

TEST_F(Boss6WorldTest, WallPhaseLeavesATwoBlockGapAndNeverEases) {
    Boss_6World& b = Fighting(2);
    const float camX = g_Camera.scrollX, camY = g_Camera.scrollY;
    StepTo(b, 60);
    // By frame 60 one column of eight kind-424 blocks stands at scrollX + 1100, carrying mode 999.
    auto column = Placed(424);
    ASSERT_EQ(column.size(), 8u);
    EXPECT_EQ(column[0].mode, 999);
    EXPECT_EQ(column[0].p[0], 3.0f);
    EXPECT_EQ(column[0].p[1], 32768.0f);
    EXPECT_EQ(column[0].p[3], 40.0f);
    EXPECT_EQ(column[0].p[4], 40.0f);
    EXPECT_EQ(column[0].p[9], 10.0f);
    int gaps = 0;
    for (size_t i = 1; i < column.size(); ++i) {
        EXPECT_EQ(column[i].x, camX + 1100.0f);
        // Exactly one step between neighbours is 240, which is the two-block gap. The first block
        // at the view's top means the gap never starts at index 0.
        gaps += column[i].y - column[i - 1].y == 240.0f ? 1 : 0;
    }
    EXPECT_EQ(gaps, 1);
    EXPECT_EQ(column[0].y, camY);  // the gap starts at k 1 or later
    StepTo(b, 250);
    EXPECT_EQ(Placed(424).size(), 20u);
    // By frame 250 a second batch brings the count to 20, the last at 50 above the view.
    EXPECT_EQ(Placed(424)[19].y, camY - 50.0f);
    StepTo(b, 1999);
    // By frame 1999: seven columns of 8 and four of 12 make 104 blocks, and walkers number 3 × 19
    // + 2 × 27 = 111.
    EXPECT_EQ(Placed(424).size(), 7u * 8u + 4u * 12u);
    EXPECT_EQ(Placed(42).size(), 3u * 19u + 2u * 27u);
    EXPECT_EQ(b.subKind, 0);
    // The phase restarts at 2000 with damage still 0.5, since it never eases.
    StepBoss();
    EXPECT_EQ(b.timer, 0);
    EXPECT_EQ(b.damageFactor, 0.5f);
}

TEST_F(Boss6WorldTest, LongPhaseRunsItsTimelineIntoTheEndlessStream) {
    Boss_6World& b = Fighting(3);
    // Steps to just before frame 1290, so that frame's two balls can be told apart.
    StepTo(b, 1289);
    const size_t before1290 = Placed(85).size();
    StepBoss();
    const auto at1290 = Placed(85);
    ASSERT_EQ(at1290.size() - before1290, 2u);
    const float camX = g_Camera.scrollX, camY = g_Camera.scrollY;
    EXPECT_EQ(at1290[before1290].x, camX + 2200.0f);     // the top sweep's eleventh ball
    EXPECT_EQ(at1290[before1290 + 1].y, camY + 820.0f);  // then the right sweep's first
    StepTo(b, 2309);
    const auto balls = Placed(85);
    // By frame 2309 there are 6 × 5 + 11 + 10 + 11 = 62 balls.
    ASSERT_EQ(balls.size(), 6u * 5u + 11u + 10u + 11u);
    EXPECT_EQ(balls[0].p[0], 4.0f);
    EXPECT_EQ(balls[5].y, camY + 1100.0f);

    const auto walkers = Placed(42);
    ASSERT_EQ(walkers.size(), 20u);
    EXPECT_EQ(walkers[0].mode, 3);
    EXPECT_EQ(walkers[0].x, camX + 535.0f);
    EXPECT_EQ(walkers[0].y, camY + 360.0f - 800.0f);
    // -16384 + 35768 = 19384.
    EXPECT_EQ(walkers[0].p[1], static_cast<float>(-16384 + 35768));
    EXPECT_EQ(Placed(134).size(), 96u);
    EXPECT_EQ(Placed(23).size(), 4u);
    EXPECT_EQ(Placed(113).size(), 5u);
    EXPECT_EQ(Placed(109).size(), 5u);
    // By this frame the damage has eased to 0.8.
    EXPECT_NEAR(b.damageFactor, 0.8f, 1e-6);

    // f 2310: a walker, then a slime, each with its own draw of the height.
    const stMtState saved = g_MtState;
    // Saves the generator state, lets the boss step, then restores the state and draws twice in
    // the same order. That yields the heights the boss drew for the walker and then the slime.
    StepBoss();
    g_MtState = saved;
    const int walkerY = RandRange(0, 720);
    const int slimeY = RandRange(0, 720);
    ASSERT_EQ(Placed(42).size(), 21u);
    ASSERT_EQ(Placed(31).size(), 1u);
    EXPECT_EQ(Placed(42).back().y, camY + static_cast<float>(walkerY));
    EXPECT_EQ(Placed(31).back().y, camY + static_cast<float>(slimeY));
    EXPECT_EQ(Placed(42).back().x, camX + 1200.0f);
    // The timer reaches 2310 and does not wrap, so the stream goes on.
    EXPECT_EQ(b.timer, 2310);
}

TEST_F(Boss6WorldTest, EndsLeaveTheirLifeUps) {
    const struct {
        int mode;
        bool beaten;
        size_t lifeUps;
    } cases[] = {{0, true, 2}, {0, false, 2}, {1, true, 2}, {1, false, 1},
                 {2, true, 2}, {2, false, 1}, {3, true, 1}, {3, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.beaten);
        const size_t before = Placed(430).size();
        Boss_6World& b = Fighting(c.mode);
        StepTo(b, 20);
        // subKind is set to 2 so that the end frame can be seen resetting it to 0.
        b.subKind = 2;
        if (c.beaten) {
            b.hp = 0.0f;
        } else {
            b.stockTimer = 1;
        }
        StepBoss();
        EXPECT_EQ(b.subKind, 0);
        EXPECT_EQ(b.action, cBossBase::ActionOf(&cWorldBoss::Leave));
        StepBoss();
        StepBoss();
        EXPECT_TRUE(b.finished);
        EXPECT_EQ(Placed(430).size() - before, c.lifeUps);
        ClearBossSlots();
    }
}

TEST_F(Boss6WorldTest, HerFallInHerOwnStepBecomesTalk8AndTheForcedGameOver) {
    // Talks last 20 frames, and the create, talk and save callouts are logged from here on.
    RecordCalls(20);
    // Placed aside so that the boss's intro path stays clear of her.
    Boss_6World* b = Place6(0, kAsideX, kAsideY);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(RunToFight(300), 260);
    RunFrames(10);
    Striker& striker = Add<Striker>(200.0f, 200.0f);
    // The striker is added and run one frame unarmed, then armed, so it strikes on the following
    // frame.
    RunFrames(1);  // it acts from its next frame
    striker.armed = true;
    RunFrames(1, true);
    // Her fall during the fight turns the stage into talk 8, and the boss switches to GameOver.
    EXPECT_EQ(g_Player.hp, 0);
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Talk);
    // The stage's talk state asks for the manager again each frame; the boss asks first.
    ASSERT_GE(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0], "create");
    EXPECT_EQ(g_calls[1], "talk 8");
    EXPECT_EQ(b->action, cBossBase::ActionOf(&Boss_6World::GameOver));

    int frames = 0;
    // The 100-frame limit only guards the loop. The talk is expected to end and return the stage
    // to Play.
    while (g_StageStatus.state == StageStateNum::Talk && frames < 100) {
        RunFrames(1, true);
        ++frames;
    }
    ASSERT_EQ(g_StageStatus.state, StageStateNum::Play);
    RunFrames(1, true);
    // After the talk the boss counts as defeated but stays invincible and unfinished. It still
    // draws its body and no HUD, and the forced game over is set.
    EXPECT_EQ(b->bossState, eBossState::Defeated);
    EXPECT_TRUE(b->invincible);
    EXPECT_EQ(g_StageStatus.forcedGameOver, 1);
    EXPECT_EQ(g_Player.hurt, 0);
    EXPECT_FALSE(b->finished);
    g_DrawCommands.clear();
    b->Draw();
    EXPECT_EQ(DrawsOf(38).size(), 1u);  // still standing there
    EXPECT_TRUE(HudDraws().empty());

    // Starts at 1 to count the frame already run after Play resumed, so 120 means 119 more loops.
    frames = 1;
    while (g_StageStatus.state == StageStateNum::Play && frames < 200) {
        RunFrames(1, true);
        ++frames;
    }
    EXPECT_EQ(frames, 120);
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Result);
    // The whole sequence starts talk 8 once and saves once, and the save is the last call.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "talk 8"), 1);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "save"), 1);
    EXPECT_EQ(g_calls.back(), "save");
}

TEST_F(Boss6WorldTest, FallsToABulletOrBeforeTheFightKeepTheResult) {
    for (const bool duringFight : {true, false}) {
        SCOPED_TRACE(duringFight);
        // Resets her hp, hurt flag and stage state so that each case begins in play.
        g_StageStatus.state = StageStateNum::Play;
        g_Player.hp = 3;
        g_Player.hurt = 0;
        RecordCalls(20);
        Boss_6World* b = Place6(0, kAsideX, kAsideY);
        ASSERT_NE(b, nullptr);
        if (duringFight) {
            ASSERT_EQ(RunToFight(300), 260);
            // With 1 hp and no invincibility left, one bullet fired at her parked spot is enough
            // to bring her down.
            g_Player.hp = 1;
            g_Player.invincibleTimer = 0;
            g_CharacterManager.FireEnemyBullet(kParkX, kParkY, 1, 5, 0.0f, 0.0f, 0.0f, 0.0f);
        } else {
            RunFrames(10);
            // Ten frames in, the fight has not begun when the armed striker brings her down.
            Add<Striker>(200.0f, 200.0f).armed = true;
        }
        RunFrames(1, true);
        ASSERT_EQ(g_Player.hp, 0);
        RunFrames(3, true);
        // Either way the stage reaches Result within three frames, with no talk, no save and no
        // forced game over.
        EXPECT_EQ(g_StageStatus.state, StageStateNum::Result);
        EXPECT_TRUE(g_calls.empty());
        EXPECT_EQ(g_StageStatus.forcedGameOver, 0);
        ClearBossSlots();
    }
}

TEST_F(Boss6WorldTest, DrawPicksThePoseRowAndTurnsBothHalos) {
    const struct {
        int pose, lastPose, before;
        float column, row;
        int poseAfter;
    } cases[] = {
        {0, 0, 47, 0, 525, 0},   {0, 0, 15, 200, 525, 0}, {2, 2, 40, 500, 725, 2},
        {3, 3, 8, 100, 825, 3},  {2, 0, 30, 0, 725, 2},   {1, 1, 20, 200, 625, 1},
        {1, 1, 46, 300, 625, 1}, {1, 1, 58, 300, 625, 1}, {1, 1, 59, 300, 625, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pose << " " << c.before);
        Boss_6World b;
        b.SetPosition(400.0f, 300.0f);
        b.subKind = c.pose;
        b.lastPose = c.lastPose;
        b.drawFrames = c.before;
        g_DrawCommands.clear();
        b.Draw();
        const auto body = DrawsOf(38);
        ASSERT_EQ(body.size(), 1u);
        EXPECT_EQ(body[0].source.x, c.column);
        EXPECT_EQ(body[0].source.y, c.row);
        // The body's left edge is 50 left of x.
        EXPECT_EQ(body[0].destination.x, 350.0f - g_Camera.scrollX);
        EXPECT_EQ(b.subKind, c.poseAfter);
    }

    Boss_6World b;
    b.SetPosition(400.0f, 300.0f);
    // Both spins start near the limits of int, so the draw must wrap them without overflowing.
    b.haloSpinA = INT_MAX - 20;
    b.haloSpinB = INT_MIN + 20;
    g_DrawCommands.clear();
    b.Draw();
    const auto halos = DrawsOf(56);
    ASSERT_EQ(halos.size(), 2u);
    EXPECT_EQ(halos[0].source.w, 216.0f);
    // Each halo is 216 wide and is drawn 108 left of x, half its width. The first is at alpha 200
    // and depth 38767, and the second at alpha 150 and 169 above y.
    EXPECT_EQ(halos[0].destination.x, 400.0f - 108.0f - g_Camera.scrollX);
    EXPECT_EQ(halos[0].depth, 38767);
    EXPECT_EQ(halos[0].colour >> 24, 200u);
    EXPECT_EQ(halos[1].destination.y, 300.0f - 169.0f - g_Camera.scrollY);
    EXPECT_EQ(halos[1].colour >> 24, 150u);
    // Wrapped into a turn rather than overflowing.
    EXPECT_GE(b.haloSpinA, 0);
    EXPECT_LT(b.haloSpinA, 65536);
    EXPECT_GE(b.haloSpinB, 0);
    EXPECT_EQ(static_cast<int>(halos[1].angle), b.haloSpinB);
}

TEST_F(Boss6WorldTest, WildVariantsAndParametersRunCleanly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Extreme and ordinary modes with extreme parameters must still reach the fight within 600
    // frames.
    for (const int mode : {2147483647, -2147483647, 3}) {
        for (const float p : {1e30f, -1e30f, nan}) {
            SCOPED_TRACE(testing::Message() << mode << " " << p);
            ShieldHeroine();
            ASSERT_NE(PlaceBoss(261, kStartX, kStartY, mode, p, p, p, p, p, p, p, p, p, p, p, p, p, p),
                      nullptr);
            RunFrames(600);
            EXPECT_EQ(Boss()->bossState, eBossState::Fighting);
            ClearBossSlots();
        }
    }
}

}  // namespace
