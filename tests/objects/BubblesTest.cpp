// Bubbles: one shot death splits a big or middle bubble into exactly two of the next size, the
// trail alone bursts it whole, overlapping bubbles push apart, each size bursts by itself after
// its lifetime, and the sprite swells with the breathing counter.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "objects/Bubbles.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "support/StageObjectFixture.h"

namespace {

class BubblesTest : public StageObjectFixture {
protected:
    // The stick's trail out (a special attack running) with one point at (x, y).
    static void TrailAt(float x, float y) {
        for (int i = 0; i < kStickPointCount; ++i)
            g_Player.stickPointX[i] = g_Player.stickPointY[i] = -100.0f;
        g_Player.stickPointX[0] = x;
        g_Player.stickPointY[0] = y;
        g_Player.specialActive = 1;
        g_Player.specialTimer = 10000;
    }
    static int LiveShots() {
        int n = 0;
        for (const cPlayerBullet& s : g_CharacterManager.playerShots) n += s.active ? 1 : 0;
        return n;
    }
    template <class T>
    std::vector<T*> Made() const {
        return ObjectsOf<T>();
    }
    // Frames until the object has left the list (at most `limit`).
    int FramesUntilGone(const cEnemyObjectBase* o, int limit) {
        const int32_t serial = o->serial;
        for (int n = 1; n <= limit; ++n) {
            RunFrames(1);
            if (!Alive(serial)) return n;
        }
        return -1;
    }
};

TEST_F(BubblesTest, OneShotDeathLeavesExactlyTwoChildren) {
    for (int shots : {1, 3}) {
        SCOPED_TRACE(shots);
        cEnemyObjectBase* big = PlaceReady(112, 500, 400);
        big->hp = 1.0f;
        for (int i = 0; i < shots; ++i) FireShot(500.0f + 5.0f * static_cast<float>(i), 400);
        big->Collide();
        const std::vector<Awa_middle*> children = Made<Awa_middle>();
        ASSERT_EQ(children.size(), 2u);
        EXPECT_EQ(big->state, 1);
        EXPECT_EQ(LiveShots(), 0);
        const float headings[2] = {16384.0f, -16384.0f};
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(children[i]->x, big->prevX);
            EXPECT_EQ(children[i]->y, big->prevY);
            EXPECT_EQ(children[i]->speed, 3.0f);
            EXPECT_EQ(children[i]->heading, headings[i]);
            EXPECT_EQ(children[i]->mode, 0);
            EXPECT_EQ(children[i]->age, 59);
        }
        for (auto& o : g_CharacterManager.mapObjects) o->finished = true;
        RunFrames(1);
    }
    // A middle bubble gives two small ones; a small one gives nothing.
    cEnemyObjectBase* middle = PlaceReady(113, 500, 400);
    middle->hp = 1.0f;
    FireShot(500, 400, 0, 0.0f, 8192.0f);
    middle->Collide();
    const std::vector<Awa_small*> smalls = Made<Awa_small>();
    ASSERT_EQ(smalls.size(), 2u);
    EXPECT_EQ(smalls[0]->heading, 8192.0f + 16384.0f);
    EXPECT_EQ(smalls[1]->heading, 8192.0f - 16384.0f);
    smalls[0]->hp = 1.0f;
    FireShot(smalls[0]->prevX, smalls[0]->prevY);
    smalls[0]->Collide();
    EXPECT_EQ(smalls[0]->hp, 0.0f);
    EXPECT_EQ(Made<Awa_small>().size(), 2u);
}

// The trail alone bursts a bubble whole; a shot reaching it while it is still at 0 HP and
// unsplit (a later frame of its defeat) splits it all the same. The defeat pays in full.
TEST_F(BubblesTest, TrailKillBurstsWholeUnlessAShotFollows) {
    for (bool shotLater : {false, true}) {
        SCOPED_TRACE(shotLater);
        const uint32_t score = TargetScore();
        const int gems = ActiveGems();
        cEnemyObjectBase* big = PlaceReady(112, 500, 400);
        big->hp = 5.0f;
        TrailAt(500, 400);
        big->Collide();
        g_Player.specialActive = 0;
        EXPECT_EQ(big->hp, 0.0f);
        EXPECT_TRUE(Made<Awa_middle>().empty());
        RunFrames(2);
        if (shotLater) FireShot(big->prevX, big->prevY);
        EXPECT_GT(FramesUntilGone(big, 10), 0);
        EXPECT_EQ(Made<Awa_middle>().size(), shotLater ? 2u : 0u);
        EXPECT_EQ(TargetScore(), score + 5000u);
        EXPECT_EQ(ActiveGems(), gems + 7);
        for (auto& o : g_CharacterManager.mapObjects) o->finished = true;
        RunFrames(1);
    }
}

// A small bubble takes the trail's 5 and a shot's 1 in one step; the trail makes a middle one
// invulnerable for the rest of the step, though the shots still stop on it.
TEST_F(BubblesTest, TrailShieldsOnlyTheLargerSizes) {
    cEnemyObjectBase* small = PlaceReady(114, 500, 400);
    cEnemyObjectBase* middle = PlaceReady(113, 800, 300);
    small->hp = 10.0f;
    for (cEnemyObjectBase* o : {small, middle}) {
        TrailAt(o->prevX, o->prevY);
        FireShot(o->prevX, o->prevY);
        FireShot(o->prevX, o->prevY);
        o->Collide();
        EXPECT_EQ(LiveShots(), 0);
    }
    EXPECT_EQ(small->hp, 10.0f - 5.0f - 2.0f);
    EXPECT_EQ(small->invulnerableFrames, 0);
    EXPECT_EQ(middle->hp, 25.0f);
    EXPECT_EQ(middle->invulnerableFrames, 1);
    EXPECT_EQ(Made<Awa_small>().size(), 1u);
    // A laser segment drains one from the laser and marks the hit strong.
    g_Player.specialActive = 0;
    const int drain = g_Player.laserDrainCount;
    middle->invulnerableFrames = 0;
    g_CharacterManager.FirePlayerShot(800, 300, 1, 0.0f, 0.0f, 0.0f);
    middle->Collide();
    EXPECT_EQ(g_Player.laserDrainCount, drain + 1);
    EXPECT_TRUE(middle->strongHit);
}

TEST_F(BubblesTest, UpdateDriftsSlowsAndBreathes) {
    auto* b = dynamic_cast<cBubble*>(PlaceReady(113, 500, 400, 0, 1.0f, 0.0f, 0, 69));
    ASSERT_NE(b, nullptr);
    b->driftX = 0.5f;
    b->driftY = -0.015f;
    b->breathingUp = 1;
    b->Update();
    EXPECT_FLOAT_EQ(b->x, 501.5f);
    EXPECT_FLOAT_EQ(b->y, 400.0f - 0.015f);
    EXPECT_FLOAT_EQ(b->driftX, 0.49f);
    EXPECT_EQ(b->driftY, 0.0f);
    EXPECT_FLOAT_EQ(b->speed, 0.98f);
    EXPECT_EQ(b->param4, 70);
    EXPECT_EQ(b->breathingUp, 0);
    // Launched at 3, a child glides 150 frames and then rests.
    b->speed = 3.0f;
    for (int i = 0; i < 149; ++i) b->Update();
    EXPECT_GT(b->speed, 0.0f);
    b->Update();
    b->Update();
    EXPECT_EQ(b->speed, 0.0f);
}

// Pairs placed on one row at `gap`: each frame's separation growth, after frame `from`.
TEST_F(BubblesTest, OverlappingBubblesPushApart) {
    struct stCase {
        int kind;
        float gap;
        double growth, growthStep;  // px a frame, and its change per frame
    } cases[] = {{113, 40, 0.04, 0.0}, {112, 100, 0.06, 0.04}};
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.kind);
        auto* a = dynamic_cast<cBubble*>(PlaceReady(c.kind, 500, 400));
        auto* b = dynamic_cast<cBubble*>(PlaceReady(c.kind, 500 + c.gap, 400));
        RunFrames(1);
        EXPECT_NEAR(a->driftX, c.kind == 112 ? -0.03f : -0.02f, 1e-7);
        EXPECT_NEAR(b->driftX, c.kind == 112 ? 0.03f : 0.02f, 1e-7);
        EXPECT_NEAR(a->driftY, 0.0f, 1e-8);
        double last = b->prevX - a->prevX;
        for (int frame = 2; frame <= 12; ++frame) {
            RunFrames(1);
            const double gap = b->prevX - a->prevX;
            EXPECT_NEAR(gap - last, c.growth + c.growthStep * (frame - 2), 1e-4) << frame;
            last = gap;
        }
        EXPECT_EQ(a->prevY, 400.0f);
        a->finished = b->finished = true;
        RunFrames(1);
    }
    // 120 px apart: in the first step the left one still sees the other's constructor radius
    // (50 + 65 < 120), the right one the left's new 65 (65 + 65 >= 120).
    auto* left = dynamic_cast<cBubble*>(PlaceReady(113, 500, 400));
    auto* right = dynamic_cast<cBubble*>(PlaceReady(113, 620, 400));
    RunFrames(1);
    EXPECT_EQ(left->driftX, 0.0f);
    EXPECT_NEAR(right->driftX, 0.02f, 1e-7);
    RunFrames(1);
    EXPECT_NEAR(left->driftX, -0.02f, 1e-7);
    EXPECT_NEAR(right->driftX, 0.02f, 1e-7);
}

// Inside the collision pass a bubble looks only at the bubbles and shots near it; what it gains
// is the same as from the walks over the whole list and ring in their order (each one's first
// step still seeing the others' radii as they were left).
TEST_F(BubblesTest, PushInThePassMatchesTheWalkOverTheList) {
    const int kinds[3] = {112, 113, 114};
    auto place = [&] {
        std::vector<cBubble*> placed;
        uint32_t seed = 7;
        for (int i = 0; i < 40; ++i) {
            seed = seed * 1103515245u + 12345u;
            const float x = 150.0f + static_cast<float>((seed >> 8) % 700);
            const float y = 120.0f + static_cast<float>((seed >> 20) % 450);
            placed.push_back(dynamic_cast<cBubble*>(PlaceReady(kinds[i % 3], x, y)));
            placed.back()->hp = 2.0f;
            // Shots left of x 300 would leave the window around the camera, which is on her.
            if (i % 4 == 0 && x > 300.0f) FireShot(x + 20.0f, y - 15.0f);
        }
        return placed;
    };
    const size_t start = g_CharacterManager.mapObjects.size();
    std::vector<cBubble*> inPass = place();
    RunFrames(1);
    std::vector<std::pair<float, float>> passDrift;
    std::vector<std::pair<float, int>> passHits;
    int pushed = 0, hit = 0;
    for (cBubble* b : inPass) {
        passDrift.push_back({b->driftX, b->driftY});
        passHits.push_back({b->hp, b->state});
        pushed += b->driftX != 0.0f || b->driftY != 0.0f ? 1 : 0;
        hit += b->hp < 2.0f ? 1 : 0;
    }
    EXPECT_GT(pushed, 20);
    EXPECT_GE(hit, 6);
    const size_t passObjects = g_CharacterManager.mapObjects.size() - start;
    for (auto& o : g_CharacterManager.mapObjects) o->finished = true;
    RunFrames(1);
    const size_t before = g_CharacterManager.mapObjects.size();
    std::vector<cBubble*> walked = place();
    for (cBubble* b : walked) {
        b->age = 60;
        b->Update();
    }
    for (cBubble* b : walked) b->Collide();
    for (size_t i = 0; i < walked.size(); ++i) {
        EXPECT_EQ(walked[i]->driftX, passDrift[i].first) << i;
        EXPECT_EQ(walked[i]->driftY, passDrift[i].second) << i;
        EXPECT_EQ(walked[i]->hp, passHits[i].first) << i;
        EXPECT_EQ(walked[i]->state, passHits[i].second) << i;
    }
    EXPECT_EQ(g_CharacterManager.mapObjects.size() - before, passObjects);
}

// At the end of its lifetime a bubble's defeat starts in the next frame and pays in full seven
// frames on; it leaves no children.
TEST_F(BubblesTest, LifetimeEndsInAWholeBurst) {
    struct stCase {
        int kind, lifetime;
        uint32_t score;
        int gems;
    } cases[] = {{112, 7200, 5000, 7}, {113, 3600, 1200, 2}, {114, 3600, 500, 1}};
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.kind);
        const uint32_t score = TargetScore();
        const int gems = ActiveGems();
        const size_t objects = g_CharacterManager.mapObjects.size();
        cEnemyObjectBase* early = PlaceReady(c.kind, 500, 400);
        cEnemyObjectBase* due = PlaceReady(c.kind, 900, 300);
        early->timer = c.lifetime - 2;
        due->timer = c.lifetime - 1;
        RunFrames(1);
        EXPECT_GT(early->hp, 0.0f);
        EXPECT_EQ(due->hp, 0.0f);
        EXPECT_EQ(due->defeatFrames, 1);
        early->finished = true;
        EXPECT_EQ(FramesUntilGone(due, 10), 6);
        EXPECT_EQ(TargetScore(), score + c.score);
        EXPECT_EQ(ActiveGems(), gems + c.gems);
        EXPECT_EQ(g_CharacterManager.mapObjects.size(), objects);
    }
}

// The one picture scaled to the size plus the breathing counter c, offset by half of each; the
// big bubble's HP gauge first. Sizes are 64-bit sums, so a counter at the int limits draws.
TEST_F(BubblesTest, SpriteSwellsWithTheBreathingCounter) {
    g_Camera.scrollX = 100.0f;
    g_Camera.scrollY = 50.0f;
    struct stCase {
        int kind, c;
        double size, offset;
    } cases[] = {{112, 70, 352, 176},
                 {112, -2, 280, 140},
                 {113, 0, 141, 70},
                 {113, 7, 148, 73},
                 {114, -1, 69, 35},
                 {114, INT_MAX, 70.0 + INT_MAX, 35.0 + INT_MAX / 2},
                 {112, INT_MIN, 282.0 + INT_MIN, 141.0 + INT_MIN / 2}};
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " c " << c.c);
        cEnemyObjectBase* b = Place(c.kind, 700, 500);
        b->param4 = c.c;
        g_DrawCommands.clear();
        b->Draw();
        const bool big = c.kind == 112;
        ASSERT_EQ(g_DrawCommands.size(), (big ? 1u : 0u) + (c.size > 0 ? 1u : 0u));
        if (c.size <= 0) continue;
        if (big) {
            EXPECT_EQ(g_DrawCommands[0].group, GetImageGroup(28));
        }
        const DrawCommand& q = g_DrawCommands.back();
        EXPECT_EQ(q.group, GetImageGroup(33));
        EXPECT_EQ(q.source.x, 742.0f);
        EXPECT_EQ(q.source.y, 158.0f);
        EXPECT_EQ(q.source.w, 282.0f);
        EXPECT_EQ(q.source.h, 282.0f);
        EXPECT_EQ(q.destination.w, static_cast<float>(c.size));
        EXPECT_EQ(q.destination.h, static_cast<float>(c.size));
        EXPECT_EQ(q.destination.x, 700.0f - static_cast<float>(c.offset) - 100.0f);
        EXPECT_EQ(q.destination.y, 500.0f - static_cast<float>(c.offset) - 50.0f);
        EXPECT_EQ(q.depth, 39757);
        EXPECT_EQ(q.angle, 0u);
    }
}

}  // namespace
