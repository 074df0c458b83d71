// The heavy and pushing enemies through the stage's own frame: the mid-boss ball's
// programmes, its death and its scroll lock; the crusher's cycle; the icicle's trigger, fall
// and shatter; the fuzzballs' shove.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <vector>

#include "GimmickTestHelpers.h"
#include "ObjectTestBullets.h"
#include "objects/HeavyEnemies.h"
#include "objects/RocksAndTurrets.h"
#include "objects/SharedBodies.h"
#include "objects/WalkingEnemies.h"
#include "platform/StateReset.h"
#include "stage/Camera.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"

namespace {

using objecttest::ActiveBulletSet;
using objecttest::MadeAfter;
using objecttest::NewBullets;

class HeavyEnemiesTest : public objecttest::GimmickTest {
protected:
    void SetUp() override {
        GimmickTest::SetUp();
        // Where the view stays put: the tests read positions against the scroll.
        ParkHeroine(535.0f, 650.0f);
        RunFrames(40);
        g_StageStatus.spawnBudget = 100000;
    }

    // Runs n frames with her invulnerable; calls `seen` with the frame number and the bullets
    // new in it.
    void RunWatching(int n, const std::function<void(int, const std::vector<EnemyBullet*>&)>& seen) {
        for (int frame = 1; frame <= n; ++frame) {
            g_Player.invincibleTimer = 10;
            g_Player.hp = 5;
            const auto before = ActiveBulletSet();
            RunFrames(1);
            const auto fresh = NewBullets(before);
            if (!fresh.empty()) seen(frame, fresh);
        }
    }

    static const cEffectObject* EffectAt(int kind, float x, float y) {
        for (const cEffectObject& e : g_CharacterManager.effectsA)
            if (e.active && e.kind == kind && e.x == x && e.y == y) return &e;
        return nullptr;
    }
    static void ClearEffects() {
        for (cEffectObject& e : g_CharacterManager.effectsA) e.active = false;
    }
};

TEST_F(HeavyEnemiesTest, BallVariantZeroFansTwiceAndReleasesABallEachCycle) {
    // In view, so it fights from its first frame; its HP is held at its programme's value.
    cEnemyObjectBase* o = PlaceReady(147, 700, 300, 0);
    ASSERT_NE(o, nullptr);
    const int firstSerial = g_CharacterManager.serialCounter;
    std::vector<int> fans;
    int budget = g_StageStatus.spawnBudget;
    for (int frame = 1; frame <= 160; ++frame) {
        g_Player.invincibleTimer = 10;
        const auto before = ActiveBulletSet();
        const int effects = ActiveEffects(38);
        RunFrames(1);
        if (frame == 1) {
            EXPECT_EQ(o->hp, 500.0f);
        }
        const auto fresh = NewBullets(before);
        if (!fresh.empty()) {
            fans.push_back(frame);
            ASSERT_EQ(fresh.size(), 7u);
            const int a = Atan2AngleF(g_Player.settledX - o->prevX, g_Player.settledY - o->prevY);
            EXPECT_NEAR(fresh[0]->angle, a, 300);
            for (size_t k = 0; k < fresh.size(); ++k) {
                EXPECT_EQ(fresh[k]->subKind, 1);
                EXPECT_EQ(fresh[k]->speed, 4.0f);
                EXPECT_EQ(fresh[k]->angle, fresh[0]->angle + 9362 * static_cast<int>(k));
            }
            EXPECT_EQ(g_StageStatus.spawnBudget, budget - 2);
        } else if (frame < 160) {
            EXPECT_EQ(g_StageStatus.spawnBudget, budget) << frame;
        }
        if (frame == 160) {
            EXPECT_EQ(ActiveEffects(38), effects + 1);
            EXPECT_EQ(o->timer, 0);
        }
        budget = g_StageStatus.spawnBudget;
    }
    EXPECT_EQ(fans, (std::vector<int>{70, 140}));
    const auto balls = MadeAfter<BigBall>(firstSerial - 1);
    ASSERT_EQ(balls.size(), 1u);
    EXPECT_EQ(balls[0]->mode, 0);
    EXPECT_EQ(balls[0]->speed, 2.0f);
    EXPECT_NEAR(balls[0]->heading, Atan2AngleF(g_Player.settledX - o->prevX, g_Player.settledY - o->prevY),
                300);
}

// Its death ends every ball of kind 85 on the map, placed ones too, and the scroll lock.
TEST_F(HeavyEnemiesTest, KillingTheBallEndsEveryBallAndTheLock) {
    cEnemyObjectBase* o = PlaceReady(147, 700, 300, 0);
    RunWatching(160, [](int, const std::vector<EnemyBullet*>&) {});
    ASSERT_EQ(ObjectsOf<BigBall>().size(), 1u);
    cEnemyObjectBase* placed = Place(86, 300, 200, 1);
    const int32_t placedSerial = placed->serial;
    cEnemyObjectBase* other = Place(109, 300, 500);
    const int32_t otherSerial = other->serial;
    g_Camera.scrollLock = 1;
    o->hp = 0.0f;
    RunFrames(1);
    EXPECT_TRUE(ObjectsOf<BigBall>().empty());
    EXPECT_FALSE(Alive(placedSerial));
    EXPECT_TRUE(Alive(otherSerial));
    EXPECT_EQ(g_Camera.scrollLock, 0);
}

// The escort's bullet kind runs 6, 7, 8, 5 across every ball and is put back by the reset.
TEST_F(HeavyEnemiesTest, EscortBulletKindCyclesAcrossBallsAndResets) {
    ASSERT_EQ(BigBallEscortBulletKind(), kBigBallEscortFirstBulletKind);
    cEnemyObjectBase* a = PlaceReady(147, 300, 200, 3);
    cEnemyObjectBase* b = PlaceReady(147, 300, 450, 3);
    RunFrames(1);
    EXPECT_EQ(g_Camera.scrollLock, 1);
    EXPECT_EQ(a->state, 1);
    std::vector<int> kinds;
    RunWatching(29, [&](int, const std::vector<EnemyBullet*>& fresh) {
        for (EnemyBullet* bullet : fresh)
            if (bullet->speed == 3.0f) kinds.push_back(bullet->subKind);
    });
    EXPECT_EQ(kinds, (std::vector<int>{6, 7, 8, 5}));
    EXPECT_EQ(b->state, 1);
    ResetAllState();
    EXPECT_EQ(BigBallEscortBulletKind(), kBigBallEscortFirstBulletKind);
}

// Finished by anything but its defeat (here a bomb's blast), the escort still gives the lock
// back: scroll followers would otherwise stand for the rest of the stage.
TEST_F(HeavyEnemiesTest, EscortFinishedByABombReleasesTheLock) {
    cEnemyObjectBase* o = PlaceReady(147, 300, 300, 3);
    const int32_t oSerial = o->serial;
    PlaceReady(166, 350, 300);
    RunWatching(1, [](int, const std::vector<EnemyBullet*>&) {});
    ASSERT_EQ(g_Camera.scrollLock, 1);
    for (int frame = 0; frame < 200 && Alive(oSerial); ++frame)
        RunWatching(1, [](int, const std::vector<EnemyBullet*>&) {});
    EXPECT_FALSE(Alive(oSerial));
    EXPECT_EQ(g_Camera.scrollLock, 0);
}

TEST_F(HeavyEnemiesTest, HunterSpraysAroundHerThenHuntsAgain) {
    cEnemyObjectBase* o = PlaceReady(147, 500, 300, 4);
    RunWatching(120, [](int, const std::vector<EnemyBullet*>&) {});
    ASSERT_EQ(o->state, 2);
    const int budget = g_StageStatus.spawnBudget;
    int shots = 0;
    std::set<int> speeds;
    RunWatching(200, [&](int frame, const std::vector<EnemyBullet*>& fresh) {
        if (frame == 200) return;
        EXPECT_EQ(frame % 6, 0);
        ASSERT_EQ(fresh.size(), 1u);
        EXPECT_EQ(fresh[0]->subKind, 13);
        speeds.insert(static_cast<int>(fresh[0]->speed));
        const int a = Atan2AngleF(g_Player.settledX - o->prevX, g_Player.settledY - o->prevY);
        EXPECT_LE(std::abs(fresh[0]->angle - a), 2000);
        ++shots;
    });
    EXPECT_EQ(shots, 33);
    EXPECT_EQ(speeds, (std::set<int>{3, 4, 5}));
    EXPECT_EQ(g_StageStatus.spawnBudget, budget - 20);
    EXPECT_EQ(o->state, 1);
}

TEST_F(HeavyEnemiesTest, GreatBallRainsFromTheRightAndFromAbove) {
    // Placed past its entry lines, so it fights from its first frame.
    cEnemyObjectBase* o = PlaceReady(147, g_Camera.scrollX + 800.0f, g_Camera.scrollY + 400.0f, 5);
    std::vector<int> fromRight, fromAbove;
    RunWatching(140, [&](int frame, const std::vector<EnemyBullet*>& fresh) {
        for (EnemyBullet* b : fresh) {
            EXPECT_EQ(b->subKind, 30);
            EXPECT_EQ(b->speed, 2.0f);
            if (b->angle == 32768) {
                fromRight.push_back(frame);
                // One step of 2 pixels along since fired.
                EXPECT_EQ(b->prevX, g_Camera.scrollX + 1100.0f - 2.0f);
            } else {
                EXPECT_EQ(b->angle, 16384);
                fromAbove.push_back(frame);
                EXPECT_EQ(b->prevY, g_Camera.scrollY - 50.0f + 2.0f);
            }
        }
    });
    EXPECT_EQ(fromRight, (std::vector<int>{35, 70, 105, 140}));
    EXPECT_EQ(fromAbove, (std::vector<int>{27, 54, 81, 108, 135}));
    EXPECT_EQ(o->dropSmallGems, 25);
    EXPECT_EQ(o->dropOneUps, 1);
}

// A crusher under a platform (its start place) over a floor: it falls when she comes within
// 60 pixels across, lands with a shake, rests, rises back to a head bump and waits again.
TEST_F(HeavyEnemiesTest, CrusherFallsLandsRisesAndWaits) {
    for (int c = 10; c <= 16; ++c) {
        AddChip(c, 5, 1);
        AddChip(c, 15, 1);
    }
    // Corner (480, 240): centre (540, 300), just under the platform.
    cEnemyObjectBase* o = PlaceReady(155, 480, 240, 0, 0, 0, 0, 60, 0, 0, 900);
    ASSERT_NE(o, nullptr);
    ParkHeroine(601, 560);
    RunWatching(5, [](int, const std::vector<EnemyBullet*>&) {});
    EXPECT_EQ(o->mode, 0);
    ParkHeroine(600, 560);
    ClearEffects();
    RunWatching(1, [](int, const std::vector<EnemyBullet*>&) {});
    ASSERT_EQ(o->mode, 1);
    EXPECT_NE(EffectAt(35, o->prevX - 60.0f, o->prevY), nullptr);
    ParkHeroine(900, 560);
    int frames = 0;
    while (o->mode == 1 && frames++ < 100) {
        EXPECT_LE(o->vy, 12.6f);
        RunWatching(1, [](int, const std::vector<EnemyBullet*>&) {});
    }
    ASSERT_EQ(o->mode, 2);
    EXPECT_EQ(g_Camera.shakeFrames, 10);
    EXPECT_EQ(g_Camera.shakeAmplitude, 3.0f);
    EXPECT_EQ(o->hitBottom, 600.0f);
    RunWatching(80, [](int, const std::vector<EnemyBullet*>&) {});
    EXPECT_EQ(o->mode, 2);
    RunWatching(1, [](int, const std::vector<EnemyBullet*>&) {});
    EXPECT_EQ(o->mode, 3);
    EXPECT_EQ(o->vy, -2.0f);
    frames = 0;
    while (o->mode == 3 && frames++ < 200) RunWatching(1, [](int, const std::vector<EnemyBullet*>&) {});
    ASSERT_EQ(o->mode, 4);
    // Put back under the platform as the default ceiling step places things.
    EXPECT_EQ(o->hitTop, 245.0f);
    RunWatching(59, [](int, const std::vector<EnemyBullet*>&) {});
    EXPECT_EQ(o->mode, 4);
    RunWatching(1, [](int, const std::vector<EnemyBullet*>&) {});
    EXPECT_EQ(o->mode, 0);
}

TEST_F(HeavyEnemiesTest, IcicleTremblesFallsAndShattersWhereItLands) {
    for (int c = 10; c <= 16; ++c) AddChip(c, 15, 1);
    cEnemyObjectBase* o = PlaceReady(125, 540, g_Camera.scrollY + 40.0f, 0, 0, 0, 0, 60, 0, 0, 600);
    ParkHeroine(560, 560);
    RunWatching(1, [](int, const std::vector<EnemyBullet*>&) {});
    ASSERT_EQ(o->mode, 1);
    const int32_t oSerial = o->serial;
    const float x0 = o->x;
    RunWatching(1, [](int, const std::vector<EnemyBullet*>&) {});
    EXPECT_EQ(o->x, x0 - 3.0f);
    RunWatching(1, [](int, const std::vector<EnemyBullet*>&) {});
    EXPECT_EQ(o->x, x0);
    RunWatching(48, [](int, const std::vector<EnemyBullet*>&) {});
    EXPECT_EQ(o->mode, 1);
    RunWatching(1, [](int, const std::vector<EnemyBullet*>&) {});
    EXPECT_EQ(o->mode, 2);
    const uint32_t score = TargetScore();
    g_Camera.shakeFrames = 0;
    float lastBottom = 0.0f;
    for (int frame = 0; frame < 100 && Alive(oSerial); ++frame) {
        lastBottom = o->hitBottom + o->vy;
        RunWatching(1, [](int, const std::vector<EnemyBullet*>&) {});
    }
    EXPECT_FALSE(Alive(oSerial));
    EXPECT_GE(lastBottom, 600.0f - 10.4f);
    EXPECT_EQ(g_Camera.shakeFrames, 2);
    EXPECT_EQ(g_Camera.shakeAmplitude, 3.0f);
    EXPECT_EQ(TargetScore(), score);
    EXPECT_EQ(ActiveGems(), 0);
}

// She must stand below it and within its box, and it must hang at least 20 pixels into the
// view. Each row: her place from the icicle, its vertical reach.
TEST_F(HeavyEnemiesTest, IcicleStaysWhenSheIsAboveOrOutOfReach) {
    const struct {
        float dx, dy, reach, fromViewTop;
        int mode;
        const char* why;
    } cases[] = {
        {20, 100, 600, 100, 1, "below, in reach"}, {20, -50, 600, 100, 0, "her above"},
        {61, 100, 600, 100, 0, "61 across"},       {20, 101, 100, 100, 0, "101 below a reach of 100"},
        {20, 100, 600, 19, 0, "19 into the view"}, {20, 100, 600, 20, 1, "20 into the view"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const float y = g_Camera.scrollY + c.fromViewTop;
        cEnemyObjectBase* o = PlaceReady(125, 540, y, 0, 0, 0, 0, 60, 0, 0, c.reach);
        ParkHeroine(540 + c.dx, y + c.dy);
        RunWatching(1, [](int, const std::vector<EnemyBullet*>&) {});
        EXPECT_EQ(o->mode, c.mode);
        o->finished = true;
        ParkHeroine(535.0f, 650.0f);
        RunFrames(1);
    }
}

// Each row: which fuzzball, its centre from her, its speed, how far she is shoved. The
// fuzzballs are younger than 120 frames, so her own push-out from solid objects leaves them.
TEST_F(HeavyEnemiesTest, FuzzballsShoveHerTheWayTheyMove) {
    struct stCase {
        int kind;
        float dx, speed, shift;
    } cases[] = {
        {148, -40, 2, 2}, {148, -40, -2, 0}, {148, 40, -2, -2}, {148, 40, 2, 0}, {148, -40, 0, 0},
        {149, -50, 2, 4}, {149, -50, -2, 0}, {149, 50, -2, -4}, {149, 50, 2, 0}, {149, 50, 0, 0},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " dx " << c.dx << " speed " << c.speed);
        const float px = 535.0f, py = 650.0f;
        ParkHeroine(px, py);
        // Her own step in a frame, without a fuzzball.
        RunFrames(1);
        const float ownStep = g_Player.posX - px, ownVel = g_Player.velX;
        // 149 is placed by its corner.
        const float corner = c.kind == 149 ? 39.0f : 0.0f;
        cEnemyObjectBase* o = PlaceReady(c.kind, px + c.dx - c.speed - corner, py - corner, 0, c.speed, 0);
        ASSERT_NE(o, nullptr);
        RunFrames(1);
        EXPECT_LT(o->age, 120);
        EXPECT_FLOAT_EQ(g_Player.posX - px - ownStep, c.shift);
        EXPECT_FLOAT_EQ(g_Player.velX - ownVel, c.shift);
        o->finished = true;
        RunFrames(1);
    }
}

}  // namespace
