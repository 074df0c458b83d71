// Clouds, ice bullets and snowflakes: when thunder and ice clouds warn and fire, how the trail
// and shots wear clouds down and fade them, how a cloud breathes on screen, and when a
// snowflake chips off a splinter.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "objects/Clouds.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "support/StageObjectFixture.h"

namespace {

class CloudsTest : public StageObjectFixture {
protected:
    // The objects of a kind the factory made so far.
    static std::vector<cEnemyObjectBase*> Made(int kind) {
        std::vector<cEnemyObjectBase*> found;
        for (const auto& o : g_CharacterManager.mapObjects)
            if (o->factoryKind == kind) found.push_back(o.get());
        return found;
    }
    static const cEffectObject* LastEffect(int kind) {
        const cEffectObject* last = nullptr;
        for (const cEffectObject& e : g_CharacterManager.effectsA)
            if (e.active && e.kind == kind) last = &e;
        return last;
    }
    static const EnemyBullet* FirstBullet() {
        for (const auto& b : g_CharacterManager.enemyBullets)
            if (b->active) return b.get();
        return nullptr;
    }
    // The stick's trail out (a special attack running) with one point at (x, y).
    static void TrailAt(float x, float y) {
        for (int i = 0; i < kStickPointCount; ++i)
            g_Player.stickPointX[i] = g_Player.stickPointY[i] = -100.0f;
        g_Player.stickPointX[0] = x;
        g_Player.stickPointY[0] = y;
        g_Player.specialActive = 1;
        g_Player.specialTimer = 10000;
    }
    std::vector<DrawCommand> DrawOf(cEnemyObjectBase& o) {
        g_DrawCommands.clear();
        o.Draw();
        return g_DrawCommands;
    }
};

// Warnings 10 frames before each shot, the shot where the warning flashed; only in the play
// view; an interval that truncates to 0 counts as 120.
TEST_F(CloudsTest, ThunderCloudWarnsThenFiresWhileInView) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct stCase {
        float x, interval;
        int fireMode;
        bool fires;
    } cases[] = {{500, 120, 0, true},
                 {500, 0.5f, 0, true},
                 {500, nan, 0, true},
                 {500, 120, 1, true},
                 {1900, 120, 0, false}};
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "x " << c.x << " interval " << c.interval << " mode " << c.fireMode);
        g_CharacterManager.ClearEnemyBullets();
        ResetEffects();
        cEnemyObjectBase* cloud =
            PlaceReady(103, c.x, 400, 0, 0, 0, c.interval, 0, 0, static_cast<float>(c.fireMode));
        std::vector<int> warned, fired;
        for (int t = 1; t <= 250; ++t) {
            const int effects = ActiveEffects(9), bullets = ActiveEnemyBullets();
            cloud->timer = t;
            cloud->Update();
            if (ActiveEffects(9) > effects) warned.push_back(t);
            if (ActiveEnemyBullets() == bullets) continue;
            fired.push_back(t);
            const EnemyBullet* b = FirstBullet();
            const cEffectObject* warning = LastEffect(9);
            ASSERT_TRUE(b && warning);
            EXPECT_EQ(b->prevX, warning->x);
            EXPECT_EQ(b->prevX, cloud->prevX + cloud->fparam2);
            EXPECT_EQ(b->subKind, 34);
            EXPECT_EQ(b->speed, c.fireMode == 0 ? 7.0f : 4.0f);
            EXPECT_EQ(b->angle, c.fireMode == 0 ? 16384 : cloud->AngleToPlayer());
            g_CharacterManager.ClearEnemyBullets();
        }
        EXPECT_EQ(warned, c.fires ? std::vector<int>({110, 230}) : std::vector<int>{});
        EXPECT_EQ(fired, c.fires ? std::vector<int>({120, 240}) : std::vector<int>{});
        cloud->finished = true;
        RunFrames(1);
    }
}

TEST_F(CloudsTest, IceCloudReleasesIceWhereverItIs) {
    // Interval 1, far outside the view: a warning every frame, a bullet from timer 1 on.
    cEnemyObjectBase* cloud = PlaceReady(106, 1900, 1900, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    for (int t = 0; t <= 5; ++t) {
        const int effects = ActiveEffects(9);
        cloud->timer = t;
        cloud->Update();
        EXPECT_EQ(ActiveEffects(9), effects + 1) << t;
        EXPECT_EQ(Made(421).size(), static_cast<size_t>(t)) << t;
    }
    for (cEnemyObjectBase* ice : Made(421)) {
        EXPECT_EQ(ice->mode, 0);
        EXPECT_EQ(ice->speed, 1.0f);
        EXPECT_GE(ice->heading, 14384.0f);
        EXPECT_LE(ice->heading, 18384.0f);
    }
    // Fire mode 1 flies along the cloud's direction.
    cEnemyObjectBase* aimed = PlaceReady(107, 500, 400, 1, 0, 0, 32768, 0, 0, 1, 0, 0, 0, 0, 60);
    aimed->timer = 60;
    aimed->Update();
    const std::vector<cEnemyObjectBase*> ice = Made(421);
    ASSERT_EQ(ice.size(), 6u);
    EXPECT_EQ(ice.back()->mode, 1);
    EXPECT_EQ(ice.back()->speed, 3.0f);
    EXPECT_EQ(ice.back()->heading, 32768.0f);
}

TEST_F(CloudsTest, IceBulletFallsFasterUpToItsTopSpeed) {
    cEnemyObjectBase* ice = PlaceReady(421, 500, 200);
    float fallen = 0.0f;
    for (int update = 1; update <= 42; ++update) {
        const float y = ice->y;
        ice->Update();
        fallen += ice->y - y;
    }
    EXPECT_NEAR(ice->vy, 5.04f, 1e-4f);
    ice->Update();
    EXPECT_NEAR(ice->vy, 5.04f, 1e-4f);
    EXPECT_NEAR(fallen, 0.12f * 42 * 43 / 2, 0.01f);
    EXPECT_EQ(ice->hitTop, ice->y - 25.0f);
}

// The trail takes 5 HP and makes the cloud invulnerable for the step: the shots of that step
// do no damage but still fade it (a by the trail, b by each shot) and are stopped.
TEST_F(CloudsTest, TrailAndShotsWearCloudsDown) {
    struct stCase {
        int kind;
        float cEnemyObjectBase::*alpha;
        float expected, tint;
    } cases[] = {{100, &cEnemyObjectBase::direction, 215.0f, 0.0f},
                 {103, &cEnemyObjectBase::fparam0, 235.0f, 1.0f},
                 {106, &cEnemyObjectBase::fparam0, 230.0f, 2.0f}};
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.kind);
        ResetEffects();
        cEnemyObjectBase* cloud = PlaceReady(c.kind, 500, 400, 0, 0, 0, 255);
        cloud->Update();
        ASSERT_EQ(cloud->*c.alpha, 255.0f);
        TrailAt(500, 400);
        for (int i = 0; i < 3; ++i) FireShot(500 + 10.0f * i, 400);
        cloud->Collide();
        EXPECT_EQ(cloud->hp, cloud->maxHp - 5.0f);
        EXPECT_EQ(cloud->*c.alpha, c.expected);
        EXPECT_EQ(cloud->invulnerableFrames, 1);
        EXPECT_EQ(cloud->halfWidth, 80);
        EXPECT_EQ(cloud->halfHeight, 40);
        for (const cPlayerBullet& s : g_CharacterManager.playerShots) EXPECT_FALSE(s.active);
        int puffs = 0;
        for (const cEffectObject& e : g_CharacterManager.effectsA) {
            if (!e.active || e.kind != 95) continue;
            ++puffs;
            EXPECT_EQ(e.param2, c.tint);
        }
        EXPECT_EQ(puffs, 3);
        cloud->finished = true;
        g_Player.specialActive = 0;
        RunFrames(1);
    }
}

// Many weak hits drive the alpha field far below 0; what is drawn stays at 0. A laser
// drains the gauge by one per cloud hit.
TEST_F(CloudsTest, FadedCloudDrawsClampedAlpha) {
    cEnemyObjectBase* cloud = PlaceReady(100, 500, 400, 0, 0, 0, 255);
    cloud->Update();
    TrailAt(500, 400);
    for (int i = 0; i < 30; ++i) FireShot(500, 400);
    cloud->Collide();
    EXPECT_EQ(cloud->direction, -55.0f);
    // Drawn at alpha 0, which the queue leaves out.
    EXPECT_TRUE(DrawOf(*cloud).empty());
    cloud->direction = 1.0f;
    ASSERT_EQ(DrawOf(*cloud).size(), 1u);

    cEnemyObjectBase* drained = PlaceReady(100, 800, 300, 1);
    drained->Update();
    g_Player.specialActive = 0;
    const int drain = g_Player.laserDrainCount;
    g_CharacterManager.FirePlayerShot(800, 300, 1, 0.0f, 0.0f, 0.0f);
    drained->Collide();
    EXPECT_EQ(g_Player.laserDrainCount, drain + 1);
    EXPECT_TRUE(drained->strongHit);
    EXPECT_LT(drained->hp, drained->maxHp);
}

TEST_F(CloudsTest, DrawOnlyCloudFadesOutAfterItsWait) {
    cEnemyObjectBase* cloud = PlaceReady(422, 500, 400, 0, 0, 0, 255);
    int finishedAt = 0;
    for (int t = 1; t <= 300 && !finishedAt; ++t) {
        cloud->timer = t;
        cloud->Collide();
        if (t == 119) {
            EXPECT_EQ(cloud->direction, 255.0f);
        }
        if (t == 120) {
            EXPECT_EQ(cloud->direction, 252.0f);
        }
        if (cloud->finished) finishedAt = t;
    }
    EXPECT_EQ(finishedAt, 204);
    EXPECT_EQ(cloud->direction, 0.0f);
}

// The sprite swells with the breathing counter c: wide clouds by 2c x c, round ones by c.
TEST_F(CloudsTest, CloudSpriteBreathes) {
    g_Camera.scrollX = 100.0f;
    g_Camera.scrollY = 50.0f;
    struct stCase {
        int kind, mode, c;
        float sourceX, sourceY, w, h, offsetX, offsetY;
    } cases[] = {{100, 0, -1, 0, 0, 238, 121, 120, 61},
                 {100, 0, 70, 0, 0, 380, 192, 155, 96},
                 {103, 1, 70, 241, 122, 192, 192, 96, 96},
                 {106, 2, 3, 363, 244, 125, 125, 62, 62},
                 {422, 0, 0, 0, 0, 240, 122, 120, 61}};
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " mode " << c.mode << " c " << c.c);
        cEnemyObjectBase* cloud = Place(c.kind, 700, 500, c.mode, 0, 0, 255);
        cloud->Update();  // opaque while unhurt
        cloud->param4 = c.c;
        const std::vector<DrawCommand> q = DrawOf(*cloud);
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].group, GetImageGroup(34));
        EXPECT_EQ(q[0].source.x, c.sourceX);
        EXPECT_EQ(q[0].source.y, c.sourceY);
        EXPECT_EQ(q[0].destination.w, c.w);
        EXPECT_EQ(q[0].destination.h, c.h);
        EXPECT_EQ(q[0].destination.x, 700 - c.offsetX - 100);
        EXPECT_EQ(q[0].destination.y, 500 - c.offsetY - 50);
        EXPECT_EQ(q[0].depth, 39757);
    }
    // Alpha from data beyond 0..255 or NaN is clamped, never wrapped.
    cEnemyObjectBase* cloud = Place(100, 700, 500, 0, 0, 0, 300);
    EXPECT_EQ(DrawOf(*cloud)[0].colour, 0xFFFFFFFFu);
    cloud->direction = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(DrawOf(*cloud).empty());
    cloud->mode = 3;
    EXPECT_TRUE(DrawOf(*cloud).empty());
}

// A placed flake chips off a splinter where a shot hit it, once 30 counts have passed since
// its last reset; the splinter locks it until a hit 100 counts on releases it.
TEST_F(CloudsTest, ShotSnowflakeChipsOffSplinters) {
    cEnemyObjectBase* flake = PlaceReady(115, 500, 400);
    auto shootAt = [&](int timer) {
        flake->timer = timer;
        FireShot(520, 400, 0, 0.0f, 1000.0f);
        flake->Collide();
    };
    shootAt(29);
    EXPECT_TRUE(Made(116).empty());
    shootAt(30);
    ASSERT_EQ(Made(116).size(), 1u);
    const cEnemyObjectBase* splinter = Made(116)[0];
    EXPECT_EQ(splinter->x, 520.0f);
    EXPECT_EQ(splinter->y, 400.0f);
    EXPECT_EQ(splinter->mode, 1);
    EXPECT_EQ(splinter->heading, 1000.0f + 32768.0f);
    EXPECT_EQ(flake->state, 1);
    EXPECT_EQ(flake->timer, 0);
    shootAt(60);
    EXPECT_EQ(Made(116).size(), 1u);
    shootAt(100);
    EXPECT_EQ(Made(116).size(), 1u);
    EXPECT_EQ(flake->state, 0);
    EXPECT_EQ(flake->timer, 0);
    shootAt(30);
    EXPECT_EQ(Made(116).size(), 2u);
    EXPECT_EQ(flake->hp, 100.0f - 5.0f);
    EXPECT_EQ(ActiveEffects(42), 5);

    // Never from the trail, nor from splinters or a boss's flakes.
    flake->state = 0;
    flake->timer = 50;
    TrailAt(500, 400);
    flake->Collide();
    EXPECT_EQ(flake->hp, 100.0f - 9.0f);
    g_Player.specialActive = 0;
    for (int mode : {1, 10}) {
        cEnemyObjectBase* other = PlaceReady(115, 800, 300, mode);
        other->timer = 50;
        FireShot(800, 300);
        other->Collide();
        EXPECT_LT(other->hp, 100.0f);
    }
    EXPECT_EQ(Made(116).size(), 2u);
}

// A splinter holds at alpha 200 for 200 counts and fades by 6; a boss's flake holds 40 and
// fades by 15.
TEST_F(CloudsTest, SplintersAndBossFlakesFadeAway) {
    for (const auto& [kind, mode, holdUntil, endAt] :
         {std::tuple{116, 1, 199, 231}, std::tuple{115, 10, 39, 52}}) {
        SCOPED_TRACE(mode);
        cEnemyObjectBase* flake = PlaceReady(kind, 500, 400, mode);
        int finishedAt = 0;
        for (int t = 1; t <= 400 && !finishedAt; ++t) {
            flake->timer = t;
            flake->Update();
            if (t == holdUntil) {
                EXPECT_EQ(flake->direction, 200.0f);
            }
            if (flake->finished) finishedAt = t;
        }
        EXPECT_EQ(finishedAt, endAt);
    }
    cEnemyObjectBase* placed = PlaceReady(115, 500, 400);
    placed->Update();
    EXPECT_EQ(placed->direction, 255.0f);
    const std::vector<DrawCommand> q = DrawOf(*placed);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].group, GetImageGroup(33));
    EXPECT_EQ(q[0].source.x, 790.0f);
    EXPECT_EQ(q[0].angle, 100u);
}

}  // namespace
