// Drawing of the heroine's shots, their shared trail and their sparks.
#include <gtest/gtest.h>

#include <vector>

#include "engine/math/Random.h"
#include "stage/BehaviourFixture.h"
#include "stage/PlayerShotTrail.h"

namespace {
using stagetest::StageArenaTest;

class PlayerShotDrawTest : public StageArenaTest {
protected:
    void SetUp() override {
        StageArenaTest::SetUp();
        // A fixed seed makes every GenRand draw in these tests repeat from run to run.
        InitGenRand(4321);
    }

    // The alpha is the top byte of the packed colour.
    static int Alpha(const DrawCommand& d) { return static_cast<int>(d.colour >> 24); }

    // Collects the active effects of one kind in list order, so back() is the last one spawned.
    std::vector<const cEffectObject*> Effects(int kind) const {
        std::vector<const cEffectObject*> out;
        for (const cEffectObject& e : g_CharacterManager.effectsA)
            if (e.active && e.kind == kind) out.push_back(&e);
        return out;
    }
};

TEST_F(PlayerShotDrawTest, LaserAlphaComesFromPower) {
    struct stCase {
        int level;
        float power;
        int alpha;
        float sourceY, height, lift;
    };
    // Levels 1–3 and 13–15 are lasers whose source row steps 32 px with the level inside each
    // group. Alpha follows power: 0.8 gives 50, 1.0 and 1.4 give 130, 1.5 gives 170, and 2.0 and
    // above give 220.
    const stCase cases[] = {
        {1, 0.8f, 50, 0.0f, 31.0f, 15.0f},    {2, 1.0f, 130, 32.0f, 31.0f, 15.0f},
        {2, 1.5f, 170, 32.0f, 31.0f, 15.0f},  {3, 2.0f, 220, 64.0f, 33.0f, 16.0f},
        {13, 1.4f, 130, 0.0f, 45.0f, 15.0f},  {14, 2.6f, 220, 32.0f, 45.0f, 15.0f},
        {15, 3.0f, 220, 64.0f, 48.0f, 16.0f},
    };
    g_Camera.scrollX = 10.0f;
    g_Camera.scrollY = 20.0f;
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.level);
        g_DrawCommands.clear();
        cPlayerBullet shot;
        shot.level = c.level;
        shot.power = c.power;
        shot.x = 300.0f;
        shot.y = 200.0f;
        shot.angle = 0x2000;
        shot.Draw();
        ASSERT_EQ(g_DrawCommands.size(), 1u);
        const DrawCommand& d = g_DrawCommands[0];
        EXPECT_EQ(Alpha(d), c.alpha);
        EXPECT_EQ(shot.alpha, c.alpha);
        EXPECT_FLOAT_EQ(d.source.x, 1483.0f);
        EXPECT_FLOAT_EQ(d.source.y, c.sourceY);
        EXPECT_FLOAT_EQ(d.destination.w, 78.0f);
        EXPECT_FLOAT_EQ(d.destination.h, c.height);
        // The drawn x is the world x minus the scroll minus half the 78 px width: 300 - 10 - 39 =
        // 251.
        EXPECT_FLOAT_EQ(d.destination.x, 300.0f - 10.0f - 39.0f);
        EXPECT_FLOAT_EQ(d.destination.y, 200.0f - 20.0f - c.lift);
        EXPECT_EQ(d.angle, 0x2000u);
        EXPECT_EQ(d.depth, 39766);
    }
}

// The default shot is level 0. It draws the ball at a fixed 230 and a streak whose alpha climbs by
// 10 from 100 to 190, then starts again at 100 on the eleventh draw.
TEST_F(PlayerShotDrawTest, BallStreakAlphaCyclesFromAFreshRecord) {
    cPlayerBullet shot;
    shot.x = 300.0f;
    shot.y = 200.0f;
    std::vector<int> alphas;
    for (int i = 0; i < 11; ++i) {
        g_DrawCommands.clear();
        shot.Draw();
        ASSERT_EQ(g_DrawCommands.size(), 2u);
        EXPECT_EQ(Alpha(g_DrawCommands[0]), 230);  // the ball
        alphas.push_back(Alpha(g_DrawCommands[1]));
    }
    EXPECT_EQ(alphas, (std::vector<int>{100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 100}));
    // The streak trails 15 px behind the heading (angle 0: to the left).
    EXPECT_FLOAT_EQ(g_DrawCommands[1].destination.x, 300.0f - 18.0f - 15.0f);
    // The destination x is 300 - 18 - 15: 18 px to the sprite's left edge plus the 15 px trail
    // behind a heading of 0.
    EXPECT_FLOAT_EQ(g_DrawCommands[1].source.x, 78.0f);
}

TEST_F(PlayerShotDrawTest, BallLooksAnimateAndSpin) {
    struct stCase {
        int level;
        int spinStep;
        int wrapAfter;
        float frame3X, sourceY;
    };
    const stCase cases[] = {{0, 800, 18, 78.0f + 90.0f, 445.0f},
                            {4, 4500, 14, 90.0f, 345.0f},
                            {8, 600, 14, 1255.0f + 90.0f, 431.0f}};
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.level);
        cPlayerBullet shot;
        shot.level = c.level;
        // Starting one count short of the wrap makes the first draw reach wrapAfter and the second
        // reset the count to 0. Spin starts at zero, so after one draw it equals the look's step.
        shot.animCount = c.wrapAfter - 1;
        g_DrawCommands.clear();
        shot.Draw();
        EXPECT_EQ(shot.spin, c.spinStep);
        EXPECT_EQ(shot.animCount, c.wrapAfter);
        EXPECT_FLOAT_EQ(g_DrawCommands[0].source.x, c.frame3X);
        EXPECT_FLOAT_EQ(g_DrawCommands[0].source.y, c.sourceY);
        shot.Draw();
        EXPECT_EQ(shot.animCount, 0);
    }
    cPlayerBullet other;
    other.level = 5;
    g_DrawCommands.clear();
    other.Draw();
    EXPECT_TRUE(g_DrawCommands.empty());
    // The three looks drew twice each, and the sum of 6 shows the level-5 shot, which draws
    // nothing, also advances no trail.
    EXPECT_EQ(g_ShotTrails[0].counter + g_ShotTrails[1].counter + g_ShotTrails[2].counter, 6);
}

TEST_F(PlayerShotDrawTest, TwoShotsOfALookShareTheTrailCounter) {
    cPlayerBullet a, b;
    a.Draw();
    // The threshold falls between 6 and 22, the range of 6 + r % 17.
    const int threshold = g_ShotTrails[0].threshold;
    EXPECT_GE(threshold, 6);
    EXPECT_LE(threshold, 22);
    EXPECT_EQ(g_ShotTrails[0].counter, 1);
    a.Draw();
    b.Draw();
    // Both default shots advance trail 0 and leave trail 1 untouched, so the counter is shared by
    // look rather than by shot.
    EXPECT_EQ(g_ShotTrails[0].counter, 3);
    EXPECT_EQ(g_ShotTrails[1].counter, 0);

    // Reaching the threshold drops one sparkle near the shot and draws a new threshold.
    a.x = 500.0f;
    a.y = 400.0f;
    while (g_ShotTrails[0].counter != threshold - 1) b.Draw();
    const stMtState before = g_MtState;
    a.Draw();
    EXPECT_EQ(g_ShotTrails[0].counter, 0);
    const std::vector<const cEffectObject*> sparkles = Effects(86);
    ASSERT_FALSE(sparkles.empty());
    const cEffectObject& s = *sparkles.back();
    // Rewinding the generator replays the three draws in order: the new threshold, then dy, then
    // dx, each offset in -10 to 10.
    g_MtState = before;
    const int next = 6 + static_cast<int>(GenRand() >> 1) % 17;
    const int dy = static_cast<int>(GenRand() >> 1) % 21 - 10;
    const int dx = static_cast<int>(GenRand() >> 1) % 21 - 10;
    EXPECT_EQ(g_ShotTrails[0].threshold, next);
    EXPECT_FLOAT_EQ(s.x, 500.0f + dx);
    EXPECT_FLOAT_EQ(s.y, 400.0f + dy);
}

TEST_F(PlayerShotDrawTest, WallSparksBelowTheCentreThenRetire) {
    cPlayerBullet& shot = g_CharacterManager.playerShots[0];
    shot.active = 1;
    shot.type = 9;
    shot.turn = 40;
    shot.level = 3;
    shot.moveCount = 5;
    shot.x = 300.0f;
    shot.y = 200.0f;
    shot.angle = 10000;
    const stMtState before = g_MtState;
    // HitWall clears the shot's active, type, turn, level and move count. It spawns two kind-21
    // sparks 2 px below the centre at speed 12 within 4000 of the heading, plus one kind-63 flash.
    shot.HitWall();
    EXPECT_EQ(shot.active, 0);
    EXPECT_EQ(shot.type, 0);
    EXPECT_EQ(shot.turn, 0);
    EXPECT_EQ(shot.level, 0);
    EXPECT_EQ(shot.moveCount, 0);
    const std::vector<const cEffectObject*> sparks = Effects(21);
    ASSERT_EQ(sparks.size(), 2u);
    for (const cEffectObject* e : sparks) {
        EXPECT_FLOAT_EQ(e->x, 300.0f);
        EXPECT_FLOAT_EQ(e->y, 202.0f);
        EXPECT_FLOAT_EQ(e->speed, 12.0f);
        EXPECT_GE(e->angle, 10000.0f - 4000.0f);
        EXPECT_LE(e->angle, 10000.0f + 4000.0f);
    }
    const std::vector<const cEffectObject*> flash = Effects(63);
    ASSERT_EQ(flash.size(), 1u);
    g_MtState = before;
    // Two draws are skipped before the flash's y and then x offsets, each 0 to 30, measured from
    // 15 px up and left of the centre.
    GenRand();
    GenRand();
    const int dy = static_cast<int>(GenRand() >> 1) % 31;  // the first draw goes to y
    const int dx = static_cast<int>(GenRand() >> 1) % 31;
    EXPECT_FLOAT_EQ(flash[0]->x, 300.0f - 15.0f + dx);
    EXPECT_FLOAT_EQ(flash[0]->y, 200.0f - 15.0f + dy);
}

TEST_F(PlayerShotDrawTest, DeflectSparksFromTheLowerRightCornerThrownBack) {
    cPlayerBullet& shot = g_CharacterManager.playerShots[0];
    shot.active = 1;
    shot.radius = 10;
    shot.x = 300.0f;
    shot.y = 200.0f;
    shot.angle = 1000;
    // Five kind-21 sparks start at the lower-right corner, centre plus radius with 2 px more in y:
    // 310 by 212. Their angles fall within 8000 either side of the heading plus 32768, half of the
    // 65536 range that angles take.
    shot.SpawnDeflectSparks();
    EXPECT_EQ(shot.active, 1);  // the caller retires it
    const std::vector<const cEffectObject*> sparks = Effects(21);
    ASSERT_EQ(sparks.size(), 5u);
    for (const cEffectObject* e : sparks) {
        EXPECT_FLOAT_EQ(e->x, 310.0f);
        EXPECT_FLOAT_EQ(e->y, 212.0f);
        EXPECT_GE(e->angle, 1000.0f + 24768.0f);
        EXPECT_LE(e->angle, 1000.0f + 40768.0f);
    }
}
}  // namespace
