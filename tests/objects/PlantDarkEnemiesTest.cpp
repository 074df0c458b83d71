// The plant and dark enemies through the stage's own frame: seed drops, the rose's opening
// and fans, the flower's burst, the ivy's growth, the dark ball's pull and the mist.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GimmickTestHelpers.h"
#include "ObjectTestBullets.h"
#include "engine/math/Angle.h"
#include "engine/sound/SoundHandles.h"
#include "objects/DarkEnemies.h"
#include "objects/PlantEnemies.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"

namespace {

using objecttest::ActiveBulletSet;
using objecttest::MadeAfter;
using objecttest::NewBullets;

class PlantDarkEnemiesTest : public objecttest::GimmickTest {
protected:
    // She waits below the places the tests use; the view settles on her first.
    void SetUp() override {
        GimmickTest::SetUp();
        ParkHeroine(535.0f, 650.0f);
        RunFrames(40);
    }

    // The frames (1-based) in which new objects of class T appeared, over n frames.
    template <class T>
    std::vector<int> FramesMaking(int n) {
        std::vector<int> frames;
        for (int frame = 1; frame <= n; ++frame) {
            const int serial = g_CharacterManager.serialCounter;
            g_Player.invincibleTimer = 10;
            RunFrames(1);
            if (!MadeAfter<T>(serial - 1).empty() && g_CharacterManager.serialCounter > serial)
                frames.push_back(frame);
        }
        return frames;
    }
    // The bullets fired in each frame over n frames, by frame.
    std::vector<std::pair<int, std::vector<EnemyBullet*>>> BulletsByFrame(int n) {
        std::vector<std::pair<int, std::vector<EnemyBullet*>>> out;
        for (int frame = 1; frame <= n; ++frame) {
            g_Player.invincibleTimer = 10;
            const auto before = ActiveBulletSet();
            RunFrames(1);
            auto fresh = NewBullets(before);
            if (!fresh.empty()) out.push_back({frame, fresh});
        }
        return out;
    }
};

// Faster strawberries drop seeds more often, at least 10 frames apart.
TEST_F(PlantDarkEnemiesTest, StrawberrySeedPeriodFollowsItsSpeed) {
    for (const auto& [speed, period] : {std::pair{0.0f, 25}, std::pair{4.0f, 13}, std::pair{6.0f, 10}}) {
        SCOPED_TRACE(speed);
        cEnemyObjectBase* o = PlaceReady(128, 300, 300, 0, speed, 16384.0f);
        const std::vector<int> frames = FramesMaking<Tane>(2 * period);
        EXPECT_EQ(frames, (std::vector<int>{period, 2 * period}));
        for (Tane* seed : ObjectsOf<Tane>()) {
            EXPECT_EQ(seed->speed, 0.0f);
            EXPECT_EQ(seed->heading, 16384.0f);
            seed->finished = true;
        }
        o->finished = true;
        RunFrames(1);
    }
}

TEST_F(PlantDarkEnemiesTest, StrawberryDropsSeedsOnlyWithinEightyPixelsOfTheView) {
    const float left = g_Camera.scrollX - 80.0f;
    cEnemyObjectBase* edge = PlaceReady(128, left, 300, 0);
    edge->alwaysActive = true;
    cEnemyObjectBase* beyond = PlaceReady(128, left - 1.0f, 500, 0);
    beyond->alwaysActive = true;
    RunFrames(25);
    ASSERT_EQ(g_Camera.scrollX - 80.0f, left);
    const auto seeds = ObjectsOf<Tane>();
    ASSERT_EQ(seeds.size(), 1u);
    EXPECT_EQ(seeds[0]->y, 300.0f);
}

TEST_F(PlantDarkEnemiesTest, RoseFiresOnlyOnceOpened) {
    // Variant 0: fans of 8 at `timer` 60 and 600 after opening, none while closed.
    cEnemyObjectBase* rose = PlaceReady(131, 400, 300, 0);
    EXPECT_TRUE(BulletsByFrame(100).empty());
    rose->hp = 119.0f;  // first damage: it opens in its next collision step
    RunFrames(1);
    EXPECT_EQ(rose->state, 1);
    EXPECT_EQ(rose->subKind, 1);
    EXPECT_EQ(rose->timer, 0);
    std::vector<int> frames;
    for (int frame = 1; frame <= 700; ++frame) {
        g_Player.invincibleTimer = 10;
        const auto before = ActiveBulletSet();
        RunFrames(1);
        const auto fresh = NewBullets(before);
        if (fresh.empty()) continue;
        frames.push_back(frame);
        EXPECT_EQ(fresh.size(), 8u);
        for (EnemyBullet* b : fresh) EXPECT_EQ(b->subKind, 15);
    }
    EXPECT_EQ(frames, (std::vector<int>{60, 600}));
    rose->finished = true;
    g_CharacterManager.ClearEnemyBullets();
    RunFrames(1);

    // Variant 1: one aimed bullet every 5 frames from 60 to 140: 17.
    cEnemyObjectBase* second = PlaceReady(131, 400, 300, 1);
    second->hp = 100.0f;
    RunFrames(1);
    int total = 0;
    for (const auto& [frame, bullets] : BulletsByFrame(200)) total += static_cast<int>(bullets.size());
    EXPECT_EQ(total, 17);
}

TEST_F(PlantDarkEnemiesTest, GiantRoseGrowsOnOpeningAndSendsStrawberries) {
    cEnemyObjectBase* rose = PlaceReady(131, 400, 300, 10);
    rose->alwaysActive = true;
    rose->hp = 119.0f;
    RunFrames(1);
    EXPECT_EQ(rose->hp, 2500.0f);
    EXPECT_EQ(rose->maxHp, 2500.0f);
    EXPECT_EQ(rose->radius, 150);
    EXPECT_EQ(rose->score, 200000);
    const std::vector<int> frames = FramesMaking<Ichigo>(800);
    EXPECT_EQ(frames, (std::vector<int>{100, 800}));
    const auto berries = ObjectsOf<Ichigo>();
    ASSERT_FALSE(berries.empty());
    EXPECT_EQ(berries[0]->mode, 2);
    EXPECT_EQ(berries[0]->speed, 4.0f);
    EXPECT_EQ(rose->dropSmallGems, 30);
    EXPECT_EQ(rose->dropOneUps, 1);
    // It keeps to its band near the top of the view.
    EXPECT_GE(rose->y, g_Camera.scrollY + 199.0f);
    EXPECT_LE(rose->y, g_Camera.scrollY + 251.0f);
}

// Two flowers burst in one frame: seven sparkles each, one sound; the seed flower sends nine
// seeds at 7281 k (none at 0); both are then defeated by the default steps.
TEST_F(PlantDarkEnemiesTest, FlowersBurstOnceWithOneSoundAndTheirLastAttack) {
    const int serial = g_CharacterManager.serialCounter;
    cEnemyObjectBase* seeder = PlaceReady(136, 300, 300, 0, 0.0f, 0.0f, 0.0f, 3.0f);
    const int32_t seederSerial = seeder->serial;
    cEnemyObjectBase* plain = PlaceReady(134, 500, 300, 0);
    const int32_t plainSerial = plain->serial;
    RunFrames(1);
    for (cEnemyObjectBase* f : {seeder, plain}) {
        FireShot(f->x, f->y);
        g_CharacterManager.playerShots.back().power = 2.0f;
    }
    for (auto& s : g_CharacterManager.playerShots)
        if (s.active) s.power = 2.0f;
    RunFrames(1);
    EXPECT_EQ(seeder->state, 1);
    EXPECT_EQ(plain->state, 1);
    EXPECT_EQ(Plays(g_SeEnemydead_s), 1);
    EXPECT_EQ(ActiveEffects(33), 14);
    std::vector<float> headings;
    for (Tane* seed : MadeAfter<Tane>(serial)) {
        headings.push_back(seed->heading);
        EXPECT_EQ(seed->speed, 4.0f);
    }
    std::vector<float> expected;
    for (int k = 1; k <= 9; ++k) expected.push_back(ToFloat(7281 * k));
    EXPECT_EQ(headings, expected);
    EXPECT_EQ(seeder->defeatFrames, 1);
    RunFrames(6);
    EXPECT_FALSE(Alive(seederSerial));
    EXPECT_FALSE(Alive(plainSerial));
    EXPECT_EQ(ActiveEffects(33) >= 14, true);
}

// The ivy grows 1 a frame in half height; shot every frame it shrinks to 9 and no lower, and
// grows again once 4 frames passed without a hit.
TEST_F(PlantDarkEnemiesTest, IvyShrinksWhileShotAndGrowsAgain) {
    cEnemyObjectBase* ivy = PlaceReady(133, 500, 500, 0, 0.0f, 0.0f, 0.0f, 60.0f);
    RunFrames(1);
    // Moved 20 down once (its base), then grew 1 up.
    EXPECT_FLOAT_EQ(ivy->y, 500.0f + 20.0f - 1.0f);
    EXPECT_EQ(ivy->halfHeight, 1);
    RunFrames(79);
    EXPECT_EQ(ivy->halfHeight, 60);
    EXPECT_FLOAT_EQ(ivy->y, 520.0f - 60.0f);
    for (int i = 0; i < 60; ++i) {
        FireShot(ivy->x, ivy->y);
        RunFrames(1);
    }
    EXPECT_EQ(ivy->halfHeight, 9);
    EXPECT_EQ(ivy->hp, 99999.0f - 60.0f);
    std::vector<int> heights;
    for (int i = 0; i < 6; ++i) {
        RunFrames(1);
        heights.push_back(ivy->halfHeight);
    }
    EXPECT_EQ(heights, (std::vector<int>{9, 9, 9, 9, 10, 11}));
}

TEST_F(PlantDarkEnemiesTest, DarkBallPullsFromTwoHundredAndKeepsItsRadiusRange) {
    // Where she stands after a frame without pull, then after one with it.
    ParkHeroine(800, 400);
    float standing = 0.0f;
    for (const auto& [radius, pulled] : {std::pair{199, 0.0f}, std::pair{200, 2.0f}}) {
        cEnemyObjectBase* ball = PlaceReady(140, 500, 400);
        ball->radius = radius;
        g_Player.invincibleTimer = 100;
        RunFrames(1);  // `timer` 1: no shrinking in this frame
        EXPECT_EQ(ball->radius, radius);
        if (radius == 199) standing = g_Player.posX;
        EXPECT_NEAR(g_Player.posX, standing - pulled, 0.001f) << radius;
        ball->finished = true;
        RunFrames(1);
    }
    ParkHeroine(535.0f, 650.0f);
    cEnemyObjectBase* swelling = PlaceReady(140, 300, 300);
    swelling->radius = 248;
    swelling->state = 1;
    RunFrames(5);
    EXPECT_EQ(swelling->radius, 250);
    swelling->finished = true;
    cEnemyObjectBase* calm = PlaceReady(140, 300, 300);
    calm->radius = 32;
    RunFrames(30);
    EXPECT_EQ(calm->radius, 30);
}

// Her push-out from walls runs after the pull: a wall between them holds her.
TEST_F(PlantDarkEnemiesTest, AWallBetweenHerAndTheDarkBallHoldsHer) {
    for (int column = 5; column <= 20; ++column) AddChip(column, 12, 1);  // floor at y 480
    for (int row = 8; row <= 11; ++row) AddChip(12, row, 1);              // wall x 480..520
    ParkHeroine(620, 440, false);
    RunFrames(30);
    const float startX = g_Player.posX;
    cEnemyObjectBase* ball = PlaceReady(140, 300, g_Player.posY);
    for (int i = 0; i < 120; ++i) {
        ball->radius = 250;
        ball->state = 1;
        ball->timer = 0;
        g_Player.invincibleTimer = 100;
        RunFrames(1);
    }
    EXPECT_LT(g_Player.posX, startX - 20.0f);
    EXPECT_GE(g_Player.hitBoxLeft, 520.0f - 0.5f);
}

TEST_F(PlantDarkEnemiesTest, MistSwallowsShotsAndOnlyTheStickEndsIt) {
    cEnemyObjectBase* mist = PlaceReady(141, 400, 300);
    const int32_t mistSerial = mist->serial;
    RunFrames(1);
    const uint32_t score = TargetScore();
    for (int i = 0; i < 10; ++i) FireShot(400.0f + ToFloat(i), 300.0f);
    RunFrames(1);
    EXPECT_EQ(ActiveEffects(24), 10);
    EXPECT_EQ(mist->hp, 5.0f);
    EXPECT_TRUE(mist->shotHitThisFrame);
    for (auto& s : g_CharacterManager.playerShots) EXPECT_FALSE(s.active);

    // Stick points: 7 in reach does nothing, 0 ends it (even with a shot in the same step).
    for (int i = 0; i < 10; ++i) g_Player.stickPointX[i] = g_Player.stickPointY[i] = -100.0f;
    g_Player.stickPointX[7] = 400.0f;
    g_Player.stickPointY[7] = 300.0f;
    mist->Collide();
    EXPECT_EQ(mist->state, 0);
    g_Player.stickPointX[0] = 400.0f + 60.0f;
    g_Player.stickPointY[0] = 300.0f;
    FireShot(400.0f, 300.0f);
    const int sounds = Plays(g_SeEnemydead_s);
    mist->Collide();
    EXPECT_EQ(mist->state, 1);
    EXPECT_EQ(mist->timer, 0);
    EXPECT_EQ(ActiveEffects(28), 1);
    EXPECT_EQ(Plays(g_SeEnemydead_s), sounds + 1);
    const int gems = ActiveGems();
    RunFrames(19);
    EXPECT_TRUE(Alive(mistSerial));
    RunFrames(1);
    EXPECT_FALSE(Alive(mistSerial));
    EXPECT_EQ(TargetScore(), score);
    EXPECT_EQ(ActiveGems(), gems);
}

}  // namespace
