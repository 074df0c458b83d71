// The spawners: their kinds, the spawn window and its clock, the warning and child timing,
// where each class puts its children, the formations, the drift of a hidden spawner and the
// defeat of a visible one.
#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

#include "GimmickTestHelpers.h"
#include "engine/math/Angle.h"
#include "engine/math/Random.h"
#include "objects/EnemySpawners.h"
#include "stage/Camera.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/StageObjectFixture.h"

namespace {

std::vector<stCreateRequest> g_Requests;
void Record(const stCreateRequest& r) {
    g_Requests.push_back(r);
}

class EnemySpawnersTest : public objecttest::GimmickTest {
protected:
    void SetUp() override {
        GimmickTest::SetUp();
        g_Requests.clear();
        SetCreateListener(&Record);
    }
    void TearDown() override {
        SetCreateListener(nullptr);
        GimmickTest::TearDown();
    }

    // One frame of a spawner by itself, as the ageing pass and the update pass run it, with the
    // effects it starts left alone in the ring.
    static void Step(cEnemyObjectBase* o) {
        for (cEffectObject& e : g_CharacterManager.effectsA) {
            e.active = 0;
            e.kind = 0;
        }
        g_Requests.clear();
        ++o->timer;
        o->Update();
    }
};

TEST_F(EnemySpawnersTest, KindsMakeTheirClassWithItsTable) {
    struct stCase {
        int kind;
        const std::type_info& type;
        int kindField, smallGems, middleGems;
        bool knocked;
    } cases[] = {
        {81, typeid(CreateEnemyZone), 81, 5, 2, false},
        {82, typeid(CreateEnemyZone_OutScreen), 82, 6, 2, false},
        {83, typeid(CreateEnemyZone_Random), 82, 6, 2, false},
        {84, typeid(CreateEnemyZone_Special), 82, 0, 0, true},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.kind);
        const int budget = g_StageStatus.spawnBudget;
        cEnemyObjectBase* o = Place(c.kind, 500, 300);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(budget - g_StageStatus.spawnBudget, 10);
        EXPECT_EQ(typeid(*o), c.type);
        EXPECT_EQ(o->kind, c.kindField);
        EXPECT_EQ(o->hp, 50.0f);
        EXPECT_EQ(o->radius, 45);
        EXPECT_EQ(o->halfWidth, 55);
        EXPECT_EQ(o->halfHeight, 55);
        EXPECT_EQ(o->dropSmallGems, c.smallGems);
        EXPECT_EQ(o->dropMiddleGems, c.middleGems);
        EXPECT_EQ(o->knockByShots, c.knocked);
        EXPECT_TRUE(o->damageable);
        EXPECT_TRUE(o->noObjectCollision);
        EXPECT_FALSE(o->stickHittable);
        EXPECT_FALSE(o->solid);
        o->finished = true;
    }
}

// Interval 120, three children, visible: the warning 30 frames before each child, also once
// more after the last (nothing follows it).
TEST_F(EnemySpawnersTest, WarnsAndMakesItsChildrenOnItsClock) {
    cEnemyObjectBase* o = Place(81, 500, 300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 42, 120, 0, 3, 1);
    ASSERT_NE(o, nullptr);
    std::vector<int> warnings, children;
    for (int frame = 1; frame <= 1000; ++frame) {
        Step(o);
        const int w = ActiveEffects(35), a = ActiveEffects(38);
        if (!g_Requests.empty()) {
            children.push_back(frame);
            EXPECT_EQ(g_Requests.size(), 1u);
            EXPECT_EQ(g_Requests[0].kind, 42);
            EXPECT_EQ(a, 1);
            EXPECT_EQ(w, 1);  // the factory's
            EXPECT_EQ(ActiveEffects(85), 1);
        } else if (w > 0) {
            warnings.push_back(frame);
            EXPECT_EQ(w, 1);
            EXPECT_EQ(a, 0);
        }
    }
    EXPECT_EQ(warnings, (std::vector<int>{90, 210, 330, 450}));
    EXPECT_EQ(children, (std::vector<int>{120, 240, 360}));
}

TEST_F(EnemySpawnersTest, HeadStartAndAimAtHer) {
    // p2 65536 aims each child at her as it is made.
    cEnemyObjectBase* o = Place(81, 500, 300, 0, 3, 65536, 0, 0, 0, 0, 0, 0, 0, 42, 120, 100, 0, 1);
    ASSERT_NE(o, nullptr);
    g_Player.settledX = 500.0f;
    g_Player.settledY = 600.0f;
    std::vector<int> frames;
    std::vector<float> headings;
    for (int frame = 1; frame <= 140; ++frame) {
        Step(o);
        if (g_Requests.empty()) continue;
        frames.push_back(frame);
        headings.push_back(g_Requests[0].p[1]);
        EXPECT_EQ(g_Requests[0].p[0], 3.0f);
        // Straight right of it for the next child.
        g_Player.settledX = 800.0f;
        g_Player.settledY = 300.0f;
    }
    EXPECT_EQ(frames, (std::vector<int>{20, 140}));
    EXPECT_EQ(headings, (std::vector<float>{ToFloat(0x4000), 0.0f}));
}

// Children take the variant, movement and params; p5, p9-p11 and p13 are 0 and p14 1, so a
// spawner made by a spawner makes nothing.
TEST_F(EnemySpawnersTest, ChildrenTakeTheSpawnersParameters) {
    cEnemyObjectBase* o = Place(82, 500, 300, 3, 2, 1000, 7, 4, 5, 6, 11, 12, 13, 42, 1, 0, 0, 2);
    ASSERT_NE(o, nullptr);
    Step(o);
    ASSERT_EQ(g_Requests.size(), 1u);
    const stCreateRequest& r = g_Requests[0];
    EXPECT_EQ(r.kind, 42);
    EXPECT_EQ(r.mode, 3);
    const float expected[14] = {2, 1000, 7, 4, 0, 6, 11, 12, 0, 0, 0, 13, 0, 1};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(r.p[i], expected[i]) << "p" << i + 1;
    // Screen-relative: param6 and param3 from the view's corner.
    g_Camera.scrollX = 100.0f;
    g_Camera.scrollY = 50.0f;
    Step(o);
    ASSERT_EQ(g_Requests.size(), 1u);
    EXPECT_EQ(g_Requests[0].x, 106.0f);
    EXPECT_EQ(g_Requests[0].y, 63.0f);
}

TEST_F(EnemySpawnersTest, RandomSpawnerDrawsYThenXInsideItsBox) {
    cEnemyObjectBase* o = Place(83, 500, 300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 42, 1, 0, 0, 1);
    ASSERT_NE(o, nullptr);
    // Half widths 0: on the base point, still two draws a child.
    InitGenRand(5);
    Step(o);
    ASSERT_EQ(g_Requests.size(), 1u);
    EXPECT_EQ(g_Requests[0].x, 500.0f);
    EXPECT_EQ(g_Requests[0].y, 300.0f);
    const uint32_t next = GenRand();
    InitGenRand(5);
    GenRand();
    GenRand();
    EXPECT_EQ(GenRand(), next);
    // No announcement effect for this class, even when visible.
    EXPECT_EQ(ActiveEffects(38), 0);

    o->param5 = 40;  // x
    o->param2 = 10;  // y
    InitGenRand(9);
    const int dy = static_cast<int>(GenRand() >> 1) % 21 - 10;
    const int dx = static_cast<int>(GenRand() >> 1) % 81 - 40;
    InitGenRand(9);
    Step(o);
    ASSERT_EQ(g_Requests.size(), 1u);
    EXPECT_EQ(g_Requests[0].x, 500.0f + ToFloat(dx));
    EXPECT_EQ(g_Requests[0].y, 300.0f + ToFloat(dy));
}

TEST_F(EnemySpawnersTest, SpecialFormationsPlaceTheirChildren) {
    g_Camera.scrollX = 40.0f;
    g_Camera.scrollY = 20.0f;
    // Formation 0: round a circle of 800 about the view's middle, from straight above.
    cEnemyObjectBase* circle = Place(84, 500, 300, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 42, 1, 0, 0, 2);
    ASSERT_NE(circle, nullptr);
    Step(circle);
    ASSERT_EQ(g_Requests.size(), 1u);
    EXPECT_EQ(g_Requests[0].x, 40.0f + 580.0f);
    EXPECT_EQ(g_Requests[0].y, 20.0f - 440.0f);
    EXPECT_EQ(g_Requests[0].p[1], 18384.0f);
    Step(circle);
    ASSERT_EQ(g_Requests.size(), 1u);
    EXPECT_EQ(g_Requests[0].p[1], 20384.0f);
    EXPECT_FLOAT_EQ(g_Requests[0].x, 40.0f + 580.0f + 800.0f * CosAngle(-0x4000 + 2000));
    circle->finished = true;

    // Formation 8: eleven on a ring just right of the view, each along its tangent, each
    // always active.
    cEnemyObjectBase* ring = Place(84, 500, 300, 0, 2, 0, 0, 0, 0, 8, 0, 0, 0, 42, 1, 0, 0, 2);
    ASSERT_NE(ring, nullptr);
    Step(ring);
    ASSERT_EQ(g_Requests.size(), 11u);
    for (int k = 0; k < 11; ++k) {
        SCOPED_TRACE(k);
        const int i = 6553 * k;
        EXPECT_FLOAT_EQ(g_Requests[k].x, 40.0f + 1280.0f + 150.0f * CosAngle(i));
        EXPECT_FLOAT_EQ(g_Requests[k].y, 300.0f + 150.0f * SinAngle(i));
        EXPECT_EQ(g_Requests[k].p[1], ToFloat(i + 0x4000));
        EXPECT_EQ(g_Requests[k].p[12], 1.0f);
        EXPECT_EQ(g_Requests[k].p[5], 8.0f);
    }
    int alwaysActive = 0;
    for (auto& m : g_CharacterManager.mapObjects)
        if (m->factoryKind == 42 && m->alwaysActive) ++alwaysActive;
    EXPECT_EQ(alwaysActive, 11);
    ring->finished = true;

    // Formation 1: at the anchor (set on its first frame in the window), stepping right.
    cEnemyObjectBase* row = Place(84, 500, 300, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 42, 1, 0, 0, 2);
    ASSERT_NE(row, nullptr);
    Step(row);
    Step(row);
    ASSERT_EQ(g_Requests.size(), 1u);
    EXPECT_EQ(g_Requests[0].x, 560.0f);
    EXPECT_EQ(g_Requests[0].y, 300.0f);
}

// The window is the view widened by 230 (the HUD off its right): scroll x 500 counts from 270.
TEST_F(EnemySpawnersTest, ClockRunsOnlyInsideTheSpawnWindow) {
    g_Camera.scrollX = 500.0f;
    g_Camera.scrollY = 0.0f;
    for (float x : {270.0f, 269.0f}) {
        SCOPED_TRACE(x);
        cEnemyObjectBase* o = Place(81, x, 300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 42, 100, 0, 0, 1);
        ASSERT_NE(o, nullptr);
        for (int k = 0; k < 5; ++k) Step(o);
        EXPECT_EQ(o->timer, x == 270.0f ? 5 : 0);
        o->finished = true;
    }
}

// A hidden spawner that follows the scroll moves one route step a frame: the ageing pass and
// its own frame do not both move it.
TEST_F(EnemySpawnersTest, HiddenScrollFollowerDriftsOnceAFrame) {
    ParkHeroine(500.0f, 400.0f);
    RunFrames(2);
    cEnemyObjectBase* o = PlaceReady(81, 600, 300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1000, 1, 0, 0);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->followsScroll);
    RunFrames(1);
    g_ScrollRoute.angle = 0;
    g_ScrollRoute.speed = 0.5f;
    g_Camera.scrollLock = 0;
    const float x = o->x;
    RunFrames(1);
    EXPECT_FLOAT_EQ(o->x - x, 0.5f);
    EXPECT_FALSE(o->damageable);
}

TEST_F(EnemySpawnersTest, VisibleSpawnerShotDownScoresAndDropsGems) {
    ParkHeroine(500.0f, 600.0f);
    RunFrames(2);
    cEnemyObjectBase* o = PlaceReady(81, 500, 300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10000, 0, 0, 1);
    ASSERT_NE(o, nullptr);
    const int32_t oSerial = o->serial;
    const uint32_t score = TargetScore();
    RunFrames(1);
    o->hp = 1.0f;
    FireShot(500.0f, 300.0f);
    for (auto& shot : g_CharacterManager.playerShots)
        if (shot.active) shot.power = 2.0f;
    for (int frame = 0; frame < 120 && Alive(oSerial); ++frame) RunFrames(1);
    EXPECT_FALSE(Alive(oSerial));
    EXPECT_GT(TargetScore(), score);
    EXPECT_EQ(ActiveGems(), 7);
}

}  // namespace
