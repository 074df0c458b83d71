// The broad phase of the object passes: the box grid's candidates against a walk over every
// box, and whole passes through the index against the plain walks, with objects that change
// flags, appear and move in the middle of a pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "engine/math/Random.h"
#include "stage/BehaviourFixture.h"
#include "stage/BoxGrid.h"
#include "stage/CharacterManager.h"

namespace {
using stagetest::StageArenaTest;

bool Touches(const stGridBox& b, double l, double t, double r, double d) {
    if (!std::isfinite(b.left) || !std::isfinite(b.right) || !std::isfinite(b.top) ||
        !std::isfinite(b.bottom))
        return true;
    const double bl = std::min(b.left, b.right), br = std::max(b.left, b.right);
    const double bt = std::min(b.top, b.bottom), bd = std::max(b.top, b.bottom);
    return bl <= std::max(l, r) && br >= std::min(l, r) && bt <= std::max(t, d) && bd >= std::min(t, d);
}

TEST(BoxGridTest, EveryQueryFindsWhatAWalkOverAllBoxesFinds) {
    std::mt19937 rng(5);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // Edges on the cell borders (multiples of 128 from the first box's corner at 0), half a
    // pixel off them, or anywhere; sizes from a point to several cells.
    auto coordinate = [&]() -> float {
        switch (pick(3)) {
            case 0:
                return static_cast<float>(pick(20) * 128);
            case 1:
                return static_cast<float>(pick(20) * 128) + (pick(2) ? 0.5f : -0.5f);
            default:
                return static_cast<float>(pick(2560 * 4)) / 4.0f;
        }
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Ids one apart, and ids spread too far for the grid's bitmap merge.
    for (const uint32_t stride : {1u, 20011u}) {
        SCOPED_TRACE(stride);
        std::vector<stGridBox> boxes{{0.0f, 0.0f, 10.0f, 10.0f, 0}};
        for (uint32_t i = 1; i < 400; ++i) {
            const float x = coordinate(), y = coordinate();
            const float w = static_cast<float>(pick(3) == 0 ? pick(500) : pick(128));
            const float h = static_cast<float>(pick(3) == 0 ? pick(500) : pick(128));
            stGridBox b{x, y, x + w, y + h, i * stride};
            if (i % 37 == 0) std::swap(b.left, b.right);  // inverted
            if (i % 97 == 0) b.top = nan;
            if (i % 101 == 0) b.right = inf;
            boxes.push_back(b);
        }
        cBoxGrid grid;
        ASSERT_TRUE(grid.Build(boxes, 128.0));

        for (int q = 0; q < 3000; ++q) {
            double l = coordinate(), t = coordinate();
            double r = l + pick(400), d = t + pick(400);
            if (q % 11 == 0) std::swap(l, r);
            if (q % 13 == 0) l = -inf;
            const std::vector<uint32_t> near = grid.Near(l, t, r, d);
            ASSERT_TRUE(std::is_sorted(near.begin(), near.end()));
            ASSERT_EQ(std::adjacent_find(near.begin(), near.end()), near.end());
            std::vector<uint32_t> walked, found;
            for (const stGridBox& b : boxes)
                if (Touches(b, l, t, r, d)) walked.push_back(b.id);
            for (uint32_t id : near)
                if (Touches(boxes[id / stride], l, t, r, d)) found.push_back(id);
            ASSERT_EQ(found, walked) << "query " << q << ": " << l << ", " << t << ", " << r << ", " << d;
        }
        EXPECT_TRUE(grid.Near(nan, 0, 10, 10).empty());
    }
    cBoxGrid grid;
    // Spread past what the grid keeps: nothing built, the caller walks its list.
    EXPECT_FALSE(grid.Build({{0, 0, 1, 1, 0}, {1e12f, 1e12f, 1e12f, 1e12f, 1}}, 128.0));
}

// A stage object with the base class's collision and shot tests that may, from its own
// Collide, flip another object's flags, add a solid object to the list or jump far away.
class Probe : public cEnemyObjectBase {
public:
    int flipSolid = -1, flipPlatform = -1;
    bool spawns = false;
    float jumpTo = 0.0f;
    void Collide() override {
        auto& objects = g_CharacterManager.mapObjects;
        if (jumpTo != 0.0f) {
            x = jumpTo;
            UpdateHitBox();
        }
        if (flipSolid >= 0)
            objects[static_cast<size_t>(flipSolid)]->solid = !objects[static_cast<size_t>(flipSolid)]->solid;
        if (flipPlatform >= 0)
            objects[static_cast<size_t>(flipPlatform)]->platform =
                !objects[static_cast<size_t>(flipPlatform)]->platform;
        if (spawns) {
            auto made = std::make_unique<Probe>();
            made->solid = true;
            made->active = true;
            made->age = 60;
            made->halfWidth = made->halfHeight = 40;
            made->serial = g_CharacterManager.serialCounter++;
            made->SetPosition(x + 30.0f, y);
            spawns = false;
            objects.push_back(std::move(made));
        }
        cEnemyObjectBase::Collide();
    }
};

class ObjectPassIndexTest : public StageArenaTest {
protected:
    // The same crowded scene for a seed: overlapping solid and platform objects of every size
    // (some larger than a grid cell, some with edges on cell borders), moving every way, with
    // the three shot tests, and live shots among them.
    void BuildScene(uint32_t seed) {
        auto& m = g_CharacterManager;
        m.mapObjects.clear();
        m.serialCounter = 0;
        CreatePlayerBulletRing();
        CreateJemRing();
        CreateEffectRings();
        InitGenRand(seed);
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        for (int i = 0; i < 320; ++i) {
            auto o = std::make_unique<Probe>();
            o->serial = m.serialCounter++;
            o->active = true;
            o->age = 60;
            o->damageable = pick(2) == 0;
            o->hp = 3.0f;
            o->halfWidth = pick(4) == 0 ? 70 + pick(120) : 8 + pick(50);
            o->halfHeight = pick(4) == 0 ? 70 + pick(120) : 8 + pick(50);
            o->radius = 8 + pick(60);
            const float x = pick(3) == 0 ? static_cast<float>(pick(12) * 128 + o->halfWidth)
                                         : static_cast<float>(pick(1500));
            const float y = pick(3) == 0 ? static_cast<float>(pick(9) * 128 + o->halfHeight)
                                         : static_cast<float>(pick(1100));
            o->SetPosition(x, y);
            o->prevX = x + static_cast<float>(pick(41) - 20);
            o->prevY = y + static_cast<float>(pick(41) - 20);
            o->vy = static_cast<float>(pick(11) - 5);
            o->speed = static_cast<float>(pick(7) - 3);
            o->solid = pick(4) == 0;
            o->platform = pick(6) == 0;
            o->turnAtWalls = pick(5) == 0;
            o->reverseAtWalls = pick(7) == 0;
            o->hitBoxFixed = pick(4) == 0;
            o->rotatedHitBox = pick(6) == 0;
            o->angle = pick(65536);
            o->noObjectCollision = pick(10) == 0;
            if (i % 23 == 5) o->flipSolid = pick(320);
            if (i % 29 == 7) o->flipPlatform = pick(320);
            o->spawns = i % 61 == 11;
            // Beyond the area the lists were built over, either way; and boxes that are not finite.
            if (i % 31 == 3) o->jumpTo = pick(2) == 0 ? -3000.0f - static_cast<float>(pick(500)) : 9000.0f;
            if (i % 43 == 9) o->SetPosition(std::numeric_limits<float>::quiet_NaN(), y);
            if (i % 47 == 13) o->SetPosition(x, std::numeric_limits<float>::infinity());
            // Boxes a few frames stale, as an object's own Update leaves them.
            o->x += static_cast<float>(pick(9) - 4);
            m.mapObjects.push_back(std::move(o));
        }
        for (int i = 0; i < 200; ++i) {
            cPlayerBullet& s = m.playerShots[static_cast<size_t>(i)];
            s.active = pick(5) != 0;
            s.radius = 5 + pick(25);
            s.power = 1.0f;
            s.x = static_cast<float>(pick(1600));
            s.y = static_cast<float>(pick(1200));
            s.angle = pick(65536);
        }
        for (int i = 0; i < 60; ++i) {
            cEnemyObjectBase& g = *m.gems[static_cast<size_t>(i)];
            g.active = true;
            g.age = 60;
            g.SetPosition(static_cast<float>(pick(1600)), static_cast<float>(pick(1200)));
            g.vy = static_cast<float>(pick(9));
        }
    }

    // Everything the passes may change, bit for bit.
    static std::vector<uint32_t> Snapshot() {
        std::vector<uint32_t> out;
        auto add = [&](float f) {
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            out.push_back(bits);
        };
        auto object = [&](const cEnemyObjectBase& o) {
            for (float f : {o.x, o.y, o.hitLeft, o.hitTop, o.hitRight, o.hitBottom, o.hp, o.knockX, o.knockY,
                            o.speed, o.heading, o.lastShotX, o.lastShotY})
                add(f);
            out.insert(out.end(), {static_cast<uint32_t>(o.angle), static_cast<uint32_t>(o.hitAngle), o.solid,
                                   o.platform, o.flagI, o.standing, o.headBump, o.touching, o.pushedLeft,
                                   o.pushedRight, o.shotHitThisFrame, o.strongHit});
        };
        const auto& m = g_CharacterManager;
        out.push_back(static_cast<uint32_t>(m.mapObjects.size()));
        for (const auto& o : m.mapObjects) object(*o);
        for (const auto& g : m.gems) object(*g);
        for (const cPlayerBullet& s : m.playerShots) out.push_back(s.active);
        out.push_back(static_cast<uint32_t>(g_MtState.index));
        out.push_back(static_cast<uint32_t>(m.ringA.cursor));
        return out;
    }
};

TEST_F(ObjectPassIndexTest, PassesThroughTheIndexEndAsThePlainWalksDo) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        auto& m = g_CharacterManager;
        // The plain walks: no pass open, every object and gem walks every list.
        BuildScene(seed);
        const uint32_t flagChanges = g_ObjectFlagChanges;
        for (size_t i = 0; i < m.mapObjects.size(); ++i) {
            cEnemyObjectBase& o = *m.mapObjects[i];
            if (o.active && o.age >= kObjectActAge) o.Collide();
        }
        for (const auto& g : m.gems)
            if (g->active) g->Collide();
        const std::vector<uint32_t> plain = Snapshot();
        EXPECT_GT(g_ObjectFlagChanges, flagChanges);

        BuildScene(seed);
        m.CollideMapObjects();
        m.CollideJems();
        const std::vector<uint32_t> indexed = Snapshot();
        ASSERT_EQ(indexed.size(), plain.size());
        const auto differ = std::mismatch(indexed.begin(), indexed.end(), plain.begin());
        EXPECT_TRUE(differ.first == indexed.end())
            << "first difference at value " << (differ.first - indexed.begin());

        // The scene is one where things happen: contacts, landings and hits.
        int touching = 0, standing = 0, hit = 0;
        for (const auto& o : m.mapObjects) {
            touching += o->touching;
            standing += o->standing;
            hit += o->shotHitThisFrame;
        }
        EXPECT_GT(touching, 20);
        EXPECT_GT(standing, 3);
        EXPECT_GT(hit, 10);
    }
}

}  // namespace
