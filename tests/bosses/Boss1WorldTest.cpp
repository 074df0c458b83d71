// The world-1 boss through the stage: its intro, the four phases its variant picks, its
// drawing (which moves the satellites the phases fire from) and the ends of its fight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "bosses/Boss1World.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/StageStatus.h"
#include "support/BossFixture.h"

namespace {

constexpr float kStartX = 1820.0f, kStartY = 1020.0f;  // where the arena's level 60 brings it

class Boss1WorldTest : public BossFixture {
protected:
    // Places factory kind 251 with the variant as `mode`; p12 is the twelfth float parameter,
    // which the charge test reads back through fparam2.
    Boss_1World* Place1(int mode, float x = kStartX, float y = kStartY, float p12 = 0.0f) {
        return dynamic_cast<Boss_1World*>(PlaceBoss(251, x, y, mode, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, p12));
    }
    // The boss of `mode`, brought to its fight (frame 130), with the heroine shielded.
    Boss_1World& Fighting(int mode, float p12 = 0.0f) {
        // The shield keeps the heroine from being hit while the boss runs to its fight;
        // RunToFight(200) reports the frame on which the fight began, expected to be 130.
        ShieldHeroine();
        Boss_1World* b = Place1(mode, kStartX, kStartY, p12);
        EXPECT_NE(b, nullptr);
        EXPECT_EQ(RunToFight(200), 130);
        return *b;
    }
    // Factory calls of these kinds since SetUp.
    size_t Calls(std::initializer_list<int> kinds) const {
        size_t n = 0;
        for (int kind : kinds) n += Placed(kind).size();
        return n;
    }
    // Keeps the draw commands that use image group 38, the group the boss's Draw is checked
    // through.
    static std::vector<DrawCommand> SheetDraws() {
        std::vector<DrawCommand> draws;
        for (const DrawCommand& c : g_DrawCommands)
            if (c.group == GetImageGroup(38)) draws.push_back(c);
        return draws;
    }
};

TEST_F(Boss1WorldTest, SlidesInAndStartsItsFightAfter130Frames) {
    Boss_1World* b = Place1(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->hp, 200.0f);
    EXPECT_EQ(b->radius, 100);
    EXPECT_EQ(b->halfWidth, 80);
    EXPECT_EQ(b->damageFactor, 1.0f);
    EXPECT_FALSE(b->solid);

    // The first frame raises hp from 200 to 800 with 4 stocks, locks the scroll and places two
    // draw-only clouds (kind 422) at x ±40 and 30 pixels above the start.
    RunFrames(1);
    EXPECT_EQ(b->hp, 800.0f);
    EXPECT_EQ(b->stockCount, 4);
    EXPECT_TRUE(b->invincible);
    EXPECT_EQ(g_Camera.scrollLock, 1);
    const auto clouds = Placed(422);
    ASSERT_EQ(clouds.size(), 2u);
    EXPECT_EQ(clouds[0].x, kStartX + 40.0f);
    EXPECT_EQ(clouds[1].x, kStartX - 40.0f);
    EXPECT_EQ(clouds[0].y, kStartY - 30.0f);
    EXPECT_EQ(clouds[0].p[2], 255.0f);
    EXPECT_EQ(clouds[0].p[13], 1.0f);

    // After 74 frames the boss has slid 222 pixels, from 1820 to 1598, and it stays there while
    // still in its entry.
    RunFrames(73);
    EXPECT_EQ(b->x, 1598.0f);
    RunFrames(1);
    EXPECT_EQ(b->x, 1598.0f);
    EXPECT_EQ(b->bossState, eBossState::Entry);

    HudText();
    // 1 + 73 + 1 + 55 = 130 frames: the fight starts with half damage, a 5600-frame stock timer
    // and six more intro clouds.
    RunFrames(55);
    ASSERT_EQ(b->bossState, eBossState::Fighting);  // frame 130
    EXPECT_EQ(b->damageFactor, 0.5f);
    EXPECT_EQ(g_StageStatus.noDamage, 1);
    EXPECT_FALSE(b->invincible);
    EXPECT_EQ(b->stockTimer, 5600);
    EXPECT_EQ(Placed(422).size(), 2u + 6u);  // one every 20 intro frames
    const auto texts = HudText();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2], u"93");
    int icons = 0;
    for (const DrawCommand& c : HudDraws()) icons += c.source.x == 266.0f ? 1 : 0;
    // One HUD icon at source x 266 for each of the four stocks.
    EXPECT_EQ(icons, 4);
}

TEST_F(Boss1WorldTest, StartOffsetsPutTheSatellitesOnARing) {
    Boss_1World b;
    b.Init();
    const float xs[] = {30.0f, 15.0017f, -14.9967f, -30.0f, -15.0066f, 14.9917f};
    const float ys[] = {0.0f, 25.9798f, 25.9827f, 0.0057f, -25.9769f, -25.9856f};
    for (int k = 0; k < Boss_1World::kSatellites; ++k) {
        EXPECT_NEAR(b.satelliteX[k], xs[k], 0.001) << k;
        EXPECT_NEAR(b.satelliteY[k], ys[k], 0.001) << k;
    }
    // Per-stock tables: each of the four stocks has 800 hp, lasts 5600, 5400, 5400 or 7200 frames
    // and scores 500,000 more than the one before, e.g. 3,500,000 for the fourth; the gem counts
    // are small, medium, large.
    const int gems[4][3] = {{10, 3, 0}, {14, 4, 0}, {16, 4, 0}, {24, 5, 1}};
    const int times[4] = {5600, 5400, 5400, 7200};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(b.stockMaxHp[i], 800.0f);
        EXPECT_EQ(b.stockTime[i], times[i]);
        EXPECT_EQ(b.stockScore[i], 2000000 + 500000 * i);
        EXPECT_EQ(b.stockGems[i].small, gems[i][0]);
        EXPECT_EQ(b.stockGems[i].medium, gems[i][1]);
        EXPECT_EQ(b.stockGems[i].large, gems[i][2]);
    }
}

// Modes 4 and -1 pick no phase: the stock restarts every 65 frames, seen as the timer back at 5600
// on frames 130, 195 and 260, while the action stays at Intro and no hp is lost.
TEST_F(Boss1WorldTest, VariantWithoutAPhaseRestartsItsStockEvery65Frames) {
    for (const int mode : {4, -1}) {
        SCOPED_TRACE(mode);
        ShieldHeroine();
        Boss_1World* b = Place1(mode);
        ASSERT_NE(b, nullptr);
        std::vector<int> restarts;
        for (int frame = 1; frame <= 300; ++frame) {
            RunFrames(1);
            if (b->bossState == eBossState::Fighting && b->stockTimer == 5600) restarts.push_back(frame);
        }
        EXPECT_EQ(restarts, (std::vector<int>{130, 195, 260}));
        EXPECT_EQ(b->action, cBossBase::ActionOf(&Boss_1World::Intro));
        EXPECT_EQ(b->hp, 800.0f);
    }
}

// 750 frames of phase 0 from the fight's start, checked through kind-34 shots, effects at the
// boss's previous position, and placement counts taken against those at fight start.
TEST_F(Boss1WorldTest, SwayPhaseRunsItsCycleOfVolleysWalkersAndClouds) {
    Boss_1World& b = Fighting(0);
    BulletsFired();
    const size_t walkers = Placed(42).size(), small = Placed(420).size(), drawOnly = Placed(422).size();
    std::vector<BossFixture::stFired> volley;
    std::vector<int> volleyFrames;
    bool firstEffect = false, laterEffect = false;
    for (int f = 1; f <= 750; ++f) {
        RunFrames(1);
        for (const auto& shot : BulletsFired()) {
            if (shot.kind != 34) continue;
            volley.push_back(shot);
            volleyFrames.push_back(f);
        }
        // Frame 190 looks for an effect of kind 5 and frame 350 for one of kind 9, each within 3
        // pixels of prevX/prevY.
        if (f == 190 || f == 350) {
            for (const cEffectObject& e : g_CharacterManager.effectsA) {
                if (!e.active || std::fabs(e.x - b.prevX) > 3.0f || std::fabs(e.y - b.prevY) > 3.0f) continue;
                firstEffect = firstEffect || (f == 190 && e.kind == 5);
                laterEffect = laterEffect || (f == 350 && e.kind == 9);
            }
        }
        if (f == 749) {
            EXPECT_EQ(b.damageFactor, 0.5f);
        }
    }
    // The cycle ends on frame 750: damageFactor rises from 0.5 to 0.6, and timer and subKind start
    // over.
    EXPECT_EQ(b.damageFactor, 0.6f);
    EXPECT_EQ(b.timer, 1);
    EXPECT_EQ(b.subKind, 0);
    EXPECT_TRUE(firstEffect);
    EXPECT_TRUE(laterEffect);

    // 39 lightning shots at speed 9: the 12 in the first 300 frames share one aim, shots 12 to 29
    // a second, and those from frame 650 a third.
    ASSERT_EQ(volley.size(), 39u);
    int first = 0;
    for (int f : volleyFrames) first += f <= 300 ? 1 : 0;
    EXPECT_EQ(first, 12);
    // f 300 ends the first window on the aim of f 100; the re-aim serves the next window.
    EXPECT_EQ(volleyFrames[11], 300);
    EXPECT_EQ(volley[11].angle, volley[0].angle);
    EXPECT_NE(volley[12].angle, volley[0].angle);
    EXPECT_EQ(volley[29].angle, volley[12].angle);
    EXPECT_EQ(volleyFrames[30], 650);  // the re-aims of f 600 and 680 serve the last window
    EXPECT_NE(volley[30].angle, volley[12].angle);
    EXPECT_EQ(volley[0].speed, 9.0f);

    // Thirty kind-420 objects in mode 1, with p[1] held between 42162 and 51162.
    const auto smallOnes = Placed(420);
    ASSERT_EQ(smallOnes.size() - small, 30u);
    for (size_t i = small; i < smallOnes.size(); ++i) {
        EXPECT_GE(smallOnes[i].p[1], 42162.0f);
        EXPECT_LE(smallOnes[i].p[1], 51162.0f);
        EXPECT_EQ(smallOnes[i].mode, 1);
    }
    EXPECT_EQ(Placed(42).size() - walkers, 12u);
    EXPECT_EQ(Placed(422).size() - drawOnly, 25u);
    // These counts are taken since SetUp, not since the fight; the first kind-106 object stands at
    // x 1900 with p[2] -16384.
    EXPECT_EQ(Placed(100).size(), 24u);
    EXPECT_EQ(Placed(103).size(), 6u);
    EXPECT_EQ(Placed(106).size(), 2u);
    EXPECT_EQ(Placed(106)[0].x, 1900.0f);
    EXPECT_EQ(Placed(106)[0].p[2], -16384.0f);
}

// Two runs, with p12 at 0 and 7: from 0 the satellites fire kinds 17, 18 and 19 in turn, 11 shots
// in 700 frames; from 7 no shot fires, yet fparam2 still counts the 11 turns, up to 18.
TEST_F(Boss1WorldTest, ChargePhaseWaitsForHerAndItsSatellitesFireInTurn) {
    for (const float index : {0.0f, 7.0f}) {
        SCOPED_TRACE(index);
        Boss_1World& b = Fighting(1, index);
        BulletsFired();
        std::vector<int> kinds;
        for (int f = 1; f <= 700; ++f) {
            RunFrames(1);
            // The thunder clouds it leaves fire lightning (kind 34) of their own.
            for (const auto& shot : BulletsFired())
                if (shot.kind != 34) kinds.push_back(shot.kind);
        }
        if (index == 0.0f) {
            EXPECT_EQ(kinds, (std::vector<int>{17, 18, 19, 17, 18, 19, 17, 18, 19, 17, 18}));
        } else {
            EXPECT_TRUE(kinds.empty());
            EXPECT_EQ(b.fparam2, 7.0f + 11.0f);  // counted on, never fired
        }
        EXPECT_GT(Placed(100).size(), 0u);
    }

    // She waits high in the view: the boss swings up from below and charges in the first
    // frame after its wind-up that finds her within 50 pixels of its height.
    Boss_1World& b = Fighting(1);
    ParkHeroine(300.0f, 100.0f);
    int firstLevel = -1, charge = -1;
    // firstLevel is the first frame from 180 on with a vertical gap of at most 50; the charge
    // (state 1) must start on that same frame, at damageFactor 0.6.
    for (int f = 1; f <= 1500 && charge < 0; ++f) {
        const bool level = b.DyToPlayer() <= 50.0f;
        if (f >= 180 && level && firstLevel < 0) firstLevel = f;
        RunFrames(1);
        if (b.state == 1) charge = f;
    }
    ASSERT_GT(firstLevel, 181);  // frames past the wind-up went by off level
    EXPECT_EQ(charge, firstLevel);
    EXPECT_NEAR(b.damageFactor, 0.6f, 1e-6);
    // Level with her again, it charges left to the view's edge and comes back.
    bool back = false;
    // The heroine is kept at the boss's height, clamped to y 40..680, until the boss reaches state
    // 3; it must come back left of x 290 (50 + 4·60) with damageFactor 0.7.
    for (int f = 1; f <= 1500 && !back; ++f) {
        ParkHeroine(300.0f, std::min(std::max(b.prevY, 40.0f), 680.0f));
        RunFrames(1);
        back = b.state == 3;
    }
    EXPECT_TRUE(back);
    EXPECT_LT(b.x, 50.0f + 4.0f * 60.0f);
    EXPECT_NEAR(b.damageFactor, 0.7f, 1e-6);
}

// Phase 2 over 600 frames: 16 clouds of kind 106 whose modes repeat 0, 1, 1, 0 and whose p[0] lies
// between 2 and 5; the fourth cloud sits 202 left of view x 1340, shifted by the scroll.
TEST_F(Boss1WorldTest, IceWavePhaseSendsFourCloudsAWave) {
    Boss_1World& b = Fighting(2);
    RunFrames(600);
    const auto clouds = Placed(106);
    ASSERT_EQ(clouds.size(), 16u);
    const int variants[4] = {0, 1, 1, 0};
    for (size_t i = 0; i < clouds.size(); ++i) {
        EXPECT_EQ(clouds[i].mode, variants[i % 4]) << i;
        EXPECT_GE(clouds[i].p[0], 2.0f);
        EXPECT_LE(clouds[i].p[0], 5.0f);
    }
    EXPECT_EQ(clouds[3].x, 1340.0f - 202.0f + g_Camera.scrollX);
    EXPECT_NEAR(b.damageFactor, 0.7f, 1e-6);
    EXPECT_EQ(b.subKind, 1);
}

// Phase 3 eases damageFactor to 0.9 after 459 frames, to 0.95 one frame later and to 1.0 by frame
// 480, with 75 placements of kinds 100, 103 and 106 together.
TEST_F(Boss1WorldTest, CloudColumnPhaseClimbsAndEasesTheBoss) {
    Boss_1World& b = Fighting(3);
    RunFrames(459);
    EXPECT_NEAR(b.damageFactor, 0.9f, 1e-6);
    RunFrames(1);
    EXPECT_NEAR(b.damageFactor, 0.95f, 1e-6);
    RunFrames(20);
    EXPECT_EQ(b.damageFactor, 1.0f);
    EXPECT_EQ(Calls({100, 103, 106}), 75u);
    const auto ice = Placed(106);
    EXPECT_EQ(ice[0].p[10], 350.0f);
    EXPECT_EQ(b.fparam1, 700.0f - 750.0f);  // never reset
}

// Mode 1, one frame: moveAngle is 230 and satellite 0 has moved from (30, 0) to about (29.956,
// 2.000); after 284 more frames it is near (29.999, 0.122).
TEST_F(Boss1WorldTest, DrawMovesTheSatellitesAndPicksThePartColumns) {
    Boss_1World* b = Place1(1);
    ASSERT_NE(b, nullptr);
    RunFrames(1);
    EXPECT_EQ(b->moveAngle, 230);
    EXPECT_NEAR(b->satelliteX[0], 29.9559, 0.001);
    EXPECT_NEAR(b->satelliteY[0], 1.9995, 0.001);
    RunFrames(284);
    EXPECT_NEAR(b->satelliteX[0], 29.9986, 0.001);
    EXPECT_NEAR(b->satelliteY[0], 0.1218, 0.001);

    // The first part's column by the count before the draw.
    const struct {
        int pose, before;
        float column;
    } cases[] = {{0, 10, 0},  {0, 11, 100}, {0, 16, 100}, {0, 17, 0},   {0, 23, 0},  {1, 4, 400},
                 {1, 5, 500}, {1, 10, 500}, {1, 11, 400}, {1, 17, 400}, {1, 20, 400}};
    // Each case draws a fresh Boss_1World with no stage: 11 commands from group 38, of which
    // draws[1] is the first part. Pose 0 uses column 100 for partFrame 11..16 and 0 otherwise;
    // pose 1 uses 500 for 5..10 and 400 otherwise, on row y 104.
    for (const auto& c : cases) {
        Boss_1World d;
        d.subKind = c.pose;
        d.partFrame = c.before;
        g_DrawCommands.clear();
        d.Draw();
        const auto draws = SheetDraws();
        ASSERT_EQ(draws.size(), 1u + 4u + 6u);
        EXPECT_EQ(draws[1].source.x, c.column) << c.pose << " " << c.before;
        EXPECT_EQ(draws[1].source.y, 104.0f);
        EXPECT_EQ(draws[0].source.h, 104.0f);
    }
}

TEST_F(Boss1WorldTest, TimeUpLeavesAndFinishesOnItsOwn) {
    // The fight starts at frame 130; 1 + 5598 more frames bring it to 5729, still in phase 0.
    // Frame 5730 = 130 + 5600 ends the stock's time: the score drops to 0 and the action turns to
    // Leave, the next frame brings Finish, and the one after marks the boss finished, raises the
    // level and leaves one kind-430 object.
    Boss_1World& b = Fighting(0);
    RunFrames(1);
    EXPECT_EQ(b.scoreValue, 1999643);
    RunFrames(5598);  // frame 5729
    EXPECT_EQ(b.action, cBossBase::ActionOf(&Boss_1World::Phase0));
    RunFrames(1);
    EXPECT_EQ(b.scoreValue, 0);
    EXPECT_EQ(b.action, cBossBase::ActionOf(&cWorldBoss::Leave));
    const int level = g_StageStatus.level;
    RunFrames(1);
    EXPECT_EQ(b.action, cBossBase::ActionOf(&cBossBase::Finish));
    RunFrames(1);
    EXPECT_TRUE(b.finished);
    EXPECT_EQ(g_StageStatus.level, level + 1);
    EXPECT_EQ(Placed(430).size(), 1u);
}

// In the arena the finished boss keeps its slot until the next boss wave. A treasure chest
// nobody opens must not hold the levels after it past their frame limit.
TEST_F(Boss1WorldTest, ItsFinishLeavesTheNextLevelsTheirFrameLimit) {
    // stockTimer 1 ends the fight on the next frame. A kind-72 chest is then placed with no waves
    // held and no spawn budget; the level must still end after 3600 frames, not at 3599, with the
    // chest alive and active.
    Boss_1World& b = Fighting(0);
    b.stockTimer = 1;
    RunFrames(3);  // the end test, the leaving step, the finish
    ASSERT_TRUE(b.finished);
    ASSERT_TRUE(g_CurrentBoss && g_CurrentBoss->finished);
    const int level = g_StageStatus.level;
    g_StageStatus.wavesHeld = 0;
    g_StageStatus.spawnBudget = 0;  // the level's wave is spent: only the end test runs
    g_CharacterManager.CreateMapObject(400, 300, 72, 0, stCreateParams{});
    RunFrames(3599);
    EXPECT_EQ(g_StageStatus.level, level);
    RunFrames(1);
    EXPECT_EQ(g_StageStatus.level, level + 1);
    const auto chests =
        std::count_if(g_CharacterManager.mapObjects.begin(), g_CharacterManager.mapObjects.end(),
                      [](const auto& o) { return o->factoryKind == 72 && !o->finished && o->active; });
    EXPECT_EQ(chests, 1) << "the chest lived on and the level still ended";
}

// Ten frames into phase 1, hp is set to 0: the next frame adds scoreValue to the target score,
// shows a popup and drops 10 small and 3 medium gems, the first stock's counts from the table, and
// places one kind-430 object.
TEST_F(Boss1WorldTest, BeatenFightPaysAndLeavesItsLifeUps) {
    Boss_1World& b = Fighting(1);
    RunFrames(10);
    const uint32_t score = TargetScore();
    const int popups = g_StageStatus.popupCursor;
    b.hp = 0.0f;
    RunFrames(1);
    // What is left after the frame's time bonus is paid.
    EXPECT_GT(b.scoreValue, 1990000);
    EXPECT_EQ(TargetScore(), score + static_cast<uint32_t>(b.scoreValue));
    EXPECT_NE(g_StageStatus.popupCursor, popups);
    int small = 0, medium = 0;
    for (const auto& g : g_CharacterManager.gems) {
        small += g->active && g->mode == 0 ? 1 : 0;
        medium += g->active && g->mode == 1 ? 1 : 0;
    }
    EXPECT_EQ(small, 10);
    EXPECT_EQ(medium, 3);
    EXPECT_EQ(Placed(430).size(), 1u);
    RunFrames(1);  // leaving, the HUD down to three icons
    int icons = 0;
    for (const DrawCommand& c : HudDraws()) icons += c.source.x == 266.0f ? 1 : 0;
    EXPECT_EQ(icons, 3);
    // Objects made after this point carry a serial of at least this value: the new kind-430 object
    // must be unfinished and the earlier one finished.
    const int serial = g_CharacterManager.serialCounter;
    RunFrames(1);  // the finish flags the first LifeUP and leaves its own
    EXPECT_EQ(Placed(430).size(), 2u);
    for (const auto& o : g_CharacterManager.mapObjects)
        if (o->factoryKind == 430) {
            EXPECT_EQ(o->serial >= serial, !o->finished);
        }
}

// A defeat during phase 3 takes effect in the same frame: subKind 2, no sheet or HUD draws and no
// kind-430 object yet.
TEST_F(Boss1WorldTest, ColumnPhaseVanishesInTheFrameItsFightEnds) {
    Boss_1World& b = Fighting(3);
    RunFrames(5);
    ASSERT_FALSE(SheetDraws().empty());
    b.hp = 0.0f;
    RunFrames(1);
    EXPECT_EQ(b.bossState, eBossState::Defeated);
    EXPECT_EQ(b.subKind, 2);
    EXPECT_TRUE(SheetDraws().empty());
    EXPECT_TRUE(HudDraws().empty());
    EXPECT_EQ(Placed(430).size(), 0u);
}

// Extreme variants with NaN or ±1e30 parameters must still reach the fight within 600 frames;
// modes 1 and 3 are then run with 1e30 to go through their phases.
TEST_F(Boss1WorldTest, WildVariantsAndParametersRunCleanly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const int mode : {2147483647, -2147483647}) {
        for (const float p : {1e30f, -1e30f, nan}) {
            SCOPED_TRACE(testing::Message() << mode << " " << p);
            ShieldHeroine();
            ASSERT_NE(PlaceBoss(251, kStartX, kStartY, mode, p, p, p, p, p, p, p, p, p, p, p, p, p, p),
                      nullptr);
            RunFrames(600);
            EXPECT_EQ(Boss()->bossState, eBossState::Fighting);
        }
    }
    for (const int mode : {1, 3}) {
        ShieldHeroine();
        const float p = 1e30f;
        ASSERT_NE(PlaceBoss(251, kStartX, kStartY, mode, p, p, p, p, p, p, p, p, p, p, p, p, p, p), nullptr);
        RunFrames(600);
    }
    // A spin near the int limit wraps instead of overflowing.
    Boss_1World* b = dynamic_cast<Boss_1World*>(Boss());
    ASSERT_NE(b, nullptr);
    // Draw must bring a moveAngle near the int limit back into 0..65535.
    b->moveAngle = 2147483647 - 100;
    b->subKind = 0;
    b->Draw();
    EXPECT_GE(b->moveAngle, 0);
    EXPECT_LT(b->moveAngle, 65536);
}

}  // namespace
