// The world-5 boss: its wait for the view, the inhale that pulls her and the blocks, the walls,
// streams, towers and columns of its phases, the blocks it calls in from the sides and its
// swelling, its drawing, and the ends of its fight.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "bosses/Boss5World.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/math/Random.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/BossFixture.h"

namespace {

// Default placement for Place5 and Fighting.
constexpr float kStartX = 900.0f, kStartY = 400.0f;  // inside the first view

// A block as the boss sees it: kind 424 with its hold in `state`.
class StandInBlock : public cEnemyObjectBase {
public:
    // Kind 424 makes the boss treat this object as one of its blocks. Block() sets the hold: 0 is
    // unplaced, 1 is placed and 2 is captured.
    StandInBlock() { kind = 424; }
};

class Boss5WorldTest : public BossFixture {
protected:
    // `mode` goes right after the position. `p10` is the tenth parameter after it and `p12` the
    // twelfth, and the rest are zero.
    Boss_5World* Place5(int mode, float x = kStartX, float y = kStartY, float p10 = 0.0f, float p12 = 0.0f) {
        return dynamic_cast<Boss_5World*>(PlaceBoss(259, x, y, mode, 0, 0, 0, 0, 0, 0, 0, 0, 0, p10, 0, p12));
    }
    // The boss of `mode`, brought to its fight through the stage (frame 260), her shielded.
    Boss_5World& Fighting(int mode, float p12 = 0.0f) {
        ShieldHeroine();
        Boss_5World* b = Place5(mode, kStartX, kStartY, 0.0f, p12);
        EXPECT_NE(b, nullptr);
        // Through the stage, the fight starts after 260 frames, with nothing run before.
        EXPECT_EQ(RunToFight(300), 260);
        return *b;
    }
    // The boss's own updates alone, up to its phase frame `f` (the objects it calls in stay
    // unsized and still).
    void StepTo(const Boss_5World& b, int f) {
        while (b.timer < f) StepBoss();
    }
    StandInBlock& Block(float x, float y, int hold) {
        StandInBlock& o = Add<StandInBlock>(x, y);
        o.state = hold;
        return o;
    }
    // Keeps, in queue order, only the draws of one image group.
    static std::vector<DrawCommand> DrawsOf(int group) {
        std::vector<DrawCommand> draws;
        for (const DrawCommand& c : g_DrawCommands)
            if (c.group == GetImageGroup(group)) draws.push_back(c);
        return draws;
    }
};

TEST_F(Boss5WorldTest, WaitsUnseenThenFightsAfter260Frames) {
    ShieldHeroine();
    // At x 2600 the boss is outside every view, so its intro must not start.
    Boss_5World* b = Place5(0, 2600.0f, kStartY);  // right of any view of the map
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->hp, 500.0f);
    EXPECT_EQ(b->radius, 50);
    EXPECT_EQ(b->halfWidth, 60);
    // For 20 frames out of view nothing happens: the timer stays 0, hp stays 500 and x stays put.
    RunFrames(20);
    EXPECT_EQ(b->timer, 0);
    EXPECT_EQ(b->hp, 500.0f);
    EXPECT_EQ(b->x, 2600.0f);

    // Moving it into view lets the next frame load its stocks: hp 700 and four stocks.
    b->SetPosition(kStartX, kStartY);
    RunFrames(1);
    EXPECT_EQ(b->hp, 700.0f);
    EXPECT_EQ(b->stockCount, 4);
    EXPECT_EQ(g_StageStatus.noDamage, 1);
    EXPECT_TRUE(b->invincible);
    EXPECT_LT(b->x, kStartX + 2.0f);
    // One frame plus 259 more, so 260 in all, as in Fighting.
    EXPECT_EQ(RunToFight(300), 259);
    EXPECT_EQ(b->damageFactor, 0.5f);
    EXPECT_EQ(b->stockTimer, 5400);
    EXPECT_EQ(b->scoreValue, 8000000);
    EXPECT_FALSE(b->invincible);
    // The stock gems are listed as small, middle and large, but only the small and large counts
    // are compared.
    const int gems[4][3] = {{17, 4, 0}, {20, 5, 0}, {24, 7, 0}, {28, 9, 1}};
    const int times[4] = {5400, 9600, 9600, 13000};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(b->stockTime[i], times[i]);
        EXPECT_EQ(b->stockGems[i].small, gems[i][0]);
        EXPECT_EQ(b->stockGems[i].large, gems[i][2]);
    }
}

TEST_F(Boss5WorldTest, InhalePullsHerAndPlacedBlocksAndSwallowsOrCapturesTheNearOnes) {
    for (const int inhaleMode : {0, 1}) {
        SCOPED_TRACE(inhaleMode);
        // Placed directly as a boss, without the stage intro, so Inhale can be called by hand.
        Boss_5World& b = AddBoss<Boss_5World>(500.0f, 300.0f);
        // She stood still at her place last frame.
        g_Player.posX = g_Player.settledX = kParkX;
        g_Player.posY = g_Player.settledY = kParkY;
        g_Player.BuildStickHitPoints();
        // These are kept to show that her hit box and stick points move with her, so they need not
        // be rebuilt.
        const float hitLeft = g_Player.hitBoxLeft, stickY = g_Player.stickPointY[3];
        StandInBlock& farOff = Block(700.0f, 300.0f, 1);
        StandInBlock& closeBy = Block(555.0f, 300.0f, 1);
        StandInBlock& unplaced = Block(540.0f, 300.0f, 0);
        BulletsFired();
        const int a = b.AngleToPlayer();
        b.Inhale(inhaleMode);

        EXPECT_EQ(b.auraOn, 1);
        // She is pulled exactly one unit toward the boss along AngleToPlayer, and every point of
        // her shifts by the same cos and sin.
        EXPECT_FLOAT_EQ(g_Player.posX, kParkX - CosAngle(a));
        EXPECT_FLOAT_EQ(g_Player.posY, kParkY - SinAngle(a));
        EXPECT_FLOAT_EQ(g_Player.hitBoxLeft, hitLeft - CosAngle(a));
        EXPECT_FLOAT_EQ(g_Player.stickPointY[3], stickY - SinAngle(a));

        // The far block (200 away) moves 2 toward the boss and keeps hold 1. The unplaced block
        // (hold 0) does not move at all.
        EXPECT_FLOAT_EQ(farOff.x, 698.0f);
        EXPECT_EQ(farOff.state, 1);
        EXPECT_FALSE(farOff.finished);
        EXPECT_EQ(unplaced.x, 540.0f);
        EXPECT_EQ(unplaced.state, 0);
        // The near block, 55 away, also moves 2, to 553, and gets one effect of kind 64 at its new
        // x.
        EXPECT_FLOAT_EQ(closeBy.x, 553.0f);
        int swallowEffects = 0;
        for (const cEffectObject& e : g_CharacterManager.effectsA)
            if (e.active && e.kind == 64 && e.x == closeBy.x && e.speed == 25.0f && e.param1 == 10.0f)
                ++swallowEffects;
        EXPECT_EQ(swallowEffects, 1);
        const auto bullets = BulletsFired();
        // Mode 0 swallows the near block: it is finished and fires one kind-29 bullet at speed 1
        // within 4000 of the player angle. Mode 1 captures it instead: hold 2, not finished, no
        // bullet.
        if (inhaleMode == 0) {
            EXPECT_TRUE(closeBy.finished);
            EXPECT_EQ(closeBy.state, 1);
            ASSERT_EQ(bullets.size(), 1u);
            EXPECT_EQ(bullets[0].kind, 29);
            EXPECT_EQ(bullets[0].speed, 1.0f);
            EXPECT_LE(std::abs(bullets[0].angle - a), 4000);
        } else {
            EXPECT_FALSE(closeBy.finished);
            EXPECT_EQ(closeBy.state, 2);
            EXPECT_TRUE(bullets.empty());
        }
        // Flags every map object and runs a frame, so the next mode starts without these blocks.
        for (auto& o : g_CharacterManager.mapObjects) o->finished = true;
        RunFrames(1);
    }
}

TEST_F(Boss5WorldTest, WallPhaseBuildsOnceAndClosesItsStreams) {
    Boss_5World& b = Fighting(0);
    EXPECT_EQ(Placed(423).size(), 0u);
    // By frame 919 the five kind-423 walls exist and state is 1. rowOffset 244 plus lowerEdge 476
    // is 720, and columnOffset 666 plus risingEdge 334 is 1000.
    StepTo(b, 919);
    const auto walls = Placed(423);
    ASSERT_EQ(walls.size(), 5u);
    EXPECT_EQ(walls[0].mode, 600);
    EXPECT_EQ(walls[0].p[1], 50.0f);
    EXPECT_EQ(walls[0].p[2], 200.0f);
    EXPECT_EQ(b.state, 1);
    EXPECT_EQ(b.rowOffset, 244);
    EXPECT_EQ(b.lowerEdge, 476);
    EXPECT_EQ(b.columnOffset, 666);
    EXPECT_EQ(b.risingEdge, 334);
    const auto walkers = Placed(42);
    ASSERT_EQ(walkers.size(), 51u);
    // The 51st walker starts 30 below the bottom of the view at 720.
    EXPECT_EQ(walkers[50].y, g_Camera.scrollY + 750.0f);
    EXPECT_EQ(walkers[0].p[0], 9.0f);
    // The phase cycle is 920 frames: one more step puts the timer at 0.
    StepBoss();
    EXPECT_EQ(b.timer, 0);
    StepTo(b, 200);
    // The walls are built only on the first round: there are still five by frame 200 of the
    // second.
    EXPECT_EQ(Placed(423).size(), 5u);  // not again on the next round
}

TEST_F(Boss5WorldTest, TowerPhaseRaisesItsWallsThenSixtyBlocksARound) {
    Boss_5World& b = Fighting(1);
    while (b.state == 0 && b.timer < 100) StepBoss();
    EXPECT_EQ(Placed(423).size(), 7u);
    EXPECT_EQ(b.timer, 0);
    EXPECT_TRUE(Placed(424).empty());  // the frame of the walls places nothing else
    StepTo(b, 40);
    const auto first = Placed(424);
    ASSERT_EQ(first.size(), 2u);
    // The first two blocks by frame 40 carry modes 120 and 150.
    EXPECT_EQ(first[0].mode, 120);
    EXPECT_EQ(first[1].mode, 150);
    EXPECT_EQ(first[0].p[1], 50.0f);
    EXPECT_EQ(first[0].p[4], 50.0f);
    // A full round places 60 blocks at half damage. The next step eases damage to 0.7 and restarts
    // the timer.
    StepTo(b, 2449);
    EXPECT_EQ(Placed(424).size(), 60u);
    EXPECT_EQ(b.damageFactor, 0.5f);
    StepBoss();
    EXPECT_NEAR(b.damageFactor, 0.7f, 1e-6);
    EXPECT_EQ(b.timer, 0);
    // By frame 400 of the second round 18 more blocks have come (78), while the walls stay at 7.
    StepTo(b, 400);
    EXPECT_EQ(Placed(424).size(), 78u);
    EXPECT_EQ(Placed(423).size(), 7u);
}

TEST_F(Boss5WorldTest, ColumnPhaseSendsItsColumnsFromTheLeft) {
    Boss_5World& b = Fighting(2);
    // By frame 1299 the phase has placed ten batches: five kind-141 and six kind-42 per batch,
    // plus one kind-62 each.
    StepTo(b, 1299);
    EXPECT_EQ(Placed(141).size(), 10u * 5u);
    EXPECT_EQ(Placed(42).size(), 10u * 6u);
    EXPECT_EQ(Placed(62).size(), 10u);
    EXPECT_EQ(Placed(48).size(), 13u);
    EXPECT_EQ(Placed(20).size(), 7u);
    // A column that starts 30 below the top reaches 30 below the view's bottom at 720.
    EXPECT_EQ(Placed(42)[19].y,
              g_Camera.scrollY + 30.0f + 720.0f);  // the column from 30 reaches below the view
    EXPECT_EQ(Placed(20)[6].y, g_Camera.scrollY + 720.0f);
    EXPECT_EQ(Placed(42)[0].p[0], 7.0f);
    // The cycle wraps at frame 1300, and unlike the tower phase its damage stays at 0.5.
    StepBoss();
    EXPECT_EQ(b.timer, 0);
    EXPECT_EQ(b.damageFactor, 0.5f);
}

TEST_F(Boss5WorldTest, SideSpawnsTakeTurnsAndDrawTwiceEachEvenOffTheFour) {
    uint32_t after[2] = {};
    // The run with -1e9 as p12 places no side blocks. It still has to leave the random generator
    // where the normal run leaves it.
    const float starts[2] = {0.0f, -1e9f};
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Boss_5World& b = Fighting(3, starts[run]);
        const size_t earlier = Placed(424).size();
        // Seeding just before stepping makes the generator state after frame 1800 comparable
        // between the two runs.
        InitGenRand(7);
        StepTo(b, 1800);
        after[run] = GenRand();
        const auto all = Placed(424);
        // Only the blocks placed in this run are checked, since Placed counts across both runs.
        const std::vector<PlacedCall> blocks(all.begin() + static_cast<long>(earlier), all.end());
        if (run == 1) {
            EXPECT_TRUE(blocks.empty());
            continue;
        }
        ASSERT_EQ(blocks.size(), 38u);
        const float camX = g_Camera.scrollX, camY = g_Camera.scrollY;
        for (size_t i = 0; i < blocks.size(); ++i) {
            // The sides go in turn starting from side 1. Side 0 is 150 above the view, side 1 is
            // 1240 right of its left edge, side 2 is 850 below its top and side 3 is 50 left of
            // it.
            const int side = static_cast<int>((i + 1) % 4);
            const float fixed[4] = {blocks[i].y - camY + 150.0f, blocks[i].x - camX - 1240.0f,
                                    blocks[i].y - camY - 850.0f, blocks[i].x - camX + 50.0f};
            EXPECT_EQ(fixed[side], 0.0f) << i;
            EXPECT_EQ(blocks[i].mode, 45);
        }
        // 38 turns from 0 leave the side counter at 38 mod 4 = 2.
        EXPECT_EQ(b.fparam2, 2.0f);  // 38 turns from 0
        // Clears the boss so the second run starts with its own.
        ClearBossSlots();
    }
    // The same generator state shows that each turn draws its random numbers even when no block is
    // placed.
    EXPECT_EQ(after[0], after[1]);
}

TEST_F(Boss5WorldTest, HitsSwellItAndItShrinksBack) {
    Boss_5World& b = Fighting(3);
    std::vector<int> radii;
    // One hit frame swells the radius from 50 to 51.
    b.shotHitThisFrame = true;
    StepBoss();
    b.shotHitThisFrame = false;
    radii.push_back(b.radius);
    for (int u = 2; u <= 34; ++u) {
        StepBoss();
        radii.push_back(b.radius);
    }
    // The radius grows one per frame to 61 at the tenth update, holds for one, then shrinks one
    // per frame back to 50 by the 32nd.
    EXPECT_EQ(radii[0], 51);
    EXPECT_EQ(radii[10], 61);
    EXPECT_EQ(radii[11], 61);
    EXPECT_EQ(radii[12], 60);
    EXPECT_EQ(radii[31], 51);
    EXPECT_EQ(radii[32], 50);
    EXPECT_EQ(radii[33], 50);

    // Constant hits stop the growth at 250, and state moves to 1.
    for (int u = 0; u < 260; ++u) {
        b.shotHitThisFrame = true;
        StepBoss();
    }
    EXPECT_EQ(b.radius, 250);
    EXPECT_EQ(b.state, 1);
}

TEST_F(Boss5WorldTest, CapturedBlocksRideAlongWithTheBoss) {
    Boss_5World& b = Fighting(3);
    StepTo(b, 300);
    // A block with hold 2, placed 40 right of the boss's previous position.
    StandInBlock& held = Block(b.prevX + 40.0f, b.prevY, 2);
    const float x0 = held.x, y0 = held.y;
    const float bx = b.x, by = b.y;
    StepBoss();
    // In one step the captured block moves by exactly the boss's own movement.
    EXPECT_FLOAT_EQ(held.x - x0, b.x - bx);
    EXPECT_FLOAT_EQ(held.y - y0, b.y - by);
}

TEST_F(Boss5WorldTest, DrawSizesTheBodyByTheRadiusAndTurnsTheAura) {
    Boss_5World b;
    b.SetPosition(400.0f, 300.0f);
    // Radius 80 sets the body's width to 160 and its left edge to 400 - 80. The aura is 80 wide
    // from 400 - 40.
    b.radius = 80;
    b.drawFrames = 23;
    b.auraOn = 1;
    b.auraAlpha = 195;
    b.angle = INT_MAX - 30;
    g_DrawCommands.clear();
    b.Draw();
    const auto body = DrawsOf(38);
    ASSERT_EQ(body.size(), 1u);
    // At drawFrames 23 the body is cut 300 further right than at drawFrames 31.
    EXPECT_EQ(body[0].source.x, 598.0f + 300.0f);
    EXPECT_EQ(body[0].source.y, 586.0f);
    EXPECT_EQ(body[0].destination.x, 320.0f - g_Camera.scrollX);
    EXPECT_EQ(body[0].destination.w, 160.0f);
    const auto aura = DrawsOf(34);
    ASSERT_EQ(aura.size(), 1u);
    EXPECT_EQ(aura[0].destination.x, 360.0f - g_Camera.scrollX);
    EXPECT_EQ(aura[0].destination.w, 80.0f);
    // With the aura on, alpha 195 is drawn at 200. Turning the aura off leaves auraAlpha at 180
    // after the next draw.
    EXPECT_EQ(aura[0].colour >> 24, 200u);
    // Starting 30 below INT_MAX, the angle must wrap into one turn of 65536 rather than overflow.
    // The aura is drawn at that wrapped angle.
    EXPECT_GE(b.angle, 0);  // wrapped, not overflowed
    EXPECT_LT(b.angle, 65536);
    EXPECT_EQ(static_cast<int>(aura[0].angle), b.angle);

    b.auraOn = 0;
    b.drawFrames = 31;
    g_DrawCommands.clear();
    b.Draw();
    EXPECT_EQ(DrawsOf(38)[0].source.x, 598.0f);
    EXPECT_EQ(b.auraAlpha, 180);
}

TEST_F(Boss5WorldTest, EndsLeaveALifeUpOnlyWhenTheTowersOrColumnsFall) {
    const struct {
        int mode;
        bool beaten;
        size_t lifeUps;
    } cases[] = {{0, true, 1}, {1, true, 2}, {2, true, 2}, {3, true, 1}, {1, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.beaten);
        const size_t before = Placed(430).size();
        Boss_5World& b = Fighting(c.mode);
        // After 70 frames the wall phase has five standing walls and the tower phase seven. The
        // others have none.
        RunFrames(70);
        int standing = 0;
        for (const auto& o : g_CharacterManager.mapObjects)
            standing += o->factoryKind == 423 && !o->finished ? 1 : 0;
        EXPECT_EQ(standing, c.mode == 0 ? 5 : c.mode == 1 ? 7 : 0);
        if (c.beaten) {
            b.hp = 0.0f;
        } else {
            b.stockTimer = 1;
        }
        RunFrames(1);
        EXPECT_EQ(b.action, cBossBase::ActionOf(&cWorldBoss::Leave));
        // On the Leave frame all but the last LifeUp are placed and every wall has already left
        // the map list. The last LifeUp comes by the finish, two frames later.
        EXPECT_EQ(Placed(430).size() - before, c.lifeUps - 1);
        for (const auto& o : g_CharacterManager.mapObjects)
            EXPECT_NE(o->factoryKind, 423);  // flagged and removed with the end
        RunFrames(2);
        EXPECT_TRUE(b.finished);
        EXPECT_EQ(Placed(430).size() - before, c.lifeUps);
        ClearBossSlots();
    }
}

TEST_F(Boss5WorldTest, WildVariantsAndParametersRunCleanly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Extreme and ordinary modes with extreme parameters must still reach the fight within 600
    // frames.
    for (const int mode : {2147483647, -2147483647, 3}) {
        for (const float p : {1e30f, -1e30f, nan}) {
            SCOPED_TRACE(testing::Message() << mode << " " << p);
            ShieldHeroine();
            ASSERT_NE(PlaceBoss(259, kStartX, kStartY, mode, p, p, p, p, p, p, p, p, p, p, p, p, p, p),
                      nullptr);
            RunFrames(600);
            EXPECT_EQ(Boss()->bossState, eBossState::Fighting);
            ClearBossSlots();
        }
    }
}

}  // namespace
