/*
 * Tests of the per-frame map object pass. UpdateMapObjects decides from the camera which objects
 * are active and counts their frames off screen. The manager then runs AI, collision and stepping,
 * and compaction removes finished objects. Around that pass the tests check the activation window,
 * retirement after 300 frames, the start delay at age 60, order kept across removal, and objects
 * created mid-pass. They also check always-active objects, the view tests for effects, bullets,
 * shots, gems and chips, bosses being switched on, and chip compaction.
 */
#include <gtest/gtest.h>

#include <vector>

#include "stage/Camera.h"
#include "stage/StageFixture.h"
#include "stage/StageStatus.h"

namespace {

class UpdateMapObjectsTest : public StageTest {
protected:
    // Counts on the counting doubles are reset so every test starts from zero, and kind 42 is made
    // by the counting maker.
    void SetUp() override {
        StageTest::SetUp();
        CountingObject::ResetCounts();
        RegisterObjectKind(42, &MakeCountingObject);
    }
    // An object already aged past the start delay, at a previous position.
    static CountingObject* Aged(float x, float y) {
        // Age 100 lies past the start delay, and active starts false so the next pass alone
        // decides it.
        auto* o = static_cast<CountingObject*>(Place(x, y, 42));
        o->age = 100;
        o->active = false;
        return o;
    }
    // One stage frame of the object passes.
    static void Frame() {
        // The order matters: activation comes first, so the AI, collision and step passes see this
        // frame's active flags, and compaction runs last so finished objects go in the same frame.
        UpdateMapObjects();
        g_CharacterManager.UpdateMapObjectsAI();
        g_CharacterManager.CollideMapObjects();
        g_CharacterManager.StepMapObjects();
        CompactMapObjects();
    }
};

TEST_F(UpdateMapObjectsTest, TheActivationWindowHasInclusiveLowAndExclusiveHighEdges) {
    g_Camera.scrollX = 1000.0f;
    g_Camera.scrollY = 500.0f;
    // Half sizes 30, HUD 202: x from 850 (inclusive) to 2168 (exclusive), y from 350 to 1370.
    struct Case {
        float x, y;
        bool active;
    };
    const Case cases[] = {
        {850.0f, 600.0f, true},   {849.9f, 600.0f, false},   {2167.9f, 600.0f, true},
        {2168.0f, 600.0f, false}, {1000.0f, 350.0f, true},   {1000.0f, 349.9f, false},
        {1000.0f, 1369.9f, true}, {1000.0f, 1370.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        DeleteMapObjects();
        CountingObject* o = Aged(c.x, c.y);
        UpdateMapObjects();
        EXPECT_EQ(o->active, c.active);
        // After the pass, the timer reads 1 only for objects the window switched on.
        EXPECT_EQ(o->timer, c.active ? 1 : 0);
    }
}

// With the scroll at 1200, x 2300 lies beyond the outer box. The object never updates but counts
// 299 frames off screen, and the 300th frame removes and deletes it.
TEST_F(UpdateMapObjectsTest, AnObjectBeyondTheOuterBoxNeverActsAndRetiresAfter300Frames) {
    g_Camera.scrollX = 1200.0f;
    CountingObject* o = Aged(2300.0f, 500.0f);
    const int serial = o->serial;
    for (int f = 0; f < 299; ++f) Frame();
    ASSERT_NE(g_CharacterManager.FindMapObjectBySerial(serial), nullptr);
    EXPECT_EQ(o->updates, 0);
    EXPECT_EQ(o->offScreenFrames, 299);
    EXPECT_FALSE(o->active);
    Frame();
    EXPECT_EQ(g_CharacterManager.FindMapObjectBySerial(serial), nullptr);
    EXPECT_EQ(CountingObject::s_deleted, 1);
}

// At scroll 1000, x 1900 lies in the margin: the object acts each frame while still counting
// frames off screen. Moving prevX to 1800 for one frame clears the count of the second object.
// Worked: 150 frames, a reset to 0 at frame 151, then 149 more frames leave it at 149 while the
// first object reaches 300 and is removed.
TEST_F(UpdateMapObjectsTest, AnObjectInTheMarginActsAndRetiresUnlessItComesBack) {
    g_Camera.scrollX = 1000.0f;
    CountingObject* stays = Aged(1900.0f, 500.0f);
    CountingObject* returns = Aged(1900.0f, 600.0f);
    const int32_t returnsSerial = returns->serial;
    for (int f = 0; f < 150; ++f) Frame();
    returns->prevX = 1800.0f;
    Frame();
    EXPECT_EQ(returns->offScreenFrames, 0);
    returns->prevX = 1900.0f;
    for (int f = 0; f < 148; ++f) Frame();
    EXPECT_EQ(stays->updates, 299);
    EXPECT_EQ(stays->offScreenFrames, 299);
    Frame();
    ASSERT_EQ(g_CharacterManager.mapObjects.size(), 1u);
    ASSERT_EQ(g_CharacterManager.mapObjects[0]->serial, returnsSerial);
    EXPECT_EQ(returns->offScreenFrames, 149);
}

// Kind 113 acts on its first frame. The freshly placed kind 42 ages one per frame and first
// updates and is knocked back on the frame its age reaches 60.
TEST_F(UpdateMapObjectsTest, ObjectsActFromAge60) {
    CountingObject* young = static_cast<CountingObject*>(Place(300, 300, 42));
    RegisterObjectKind(113, &MakeCountingObject);
    CountingObject* ready = static_cast<CountingObject*>(Place(300, 300, 113));
    Frame();
    EXPECT_EQ(ready->updates, 1);
    EXPECT_EQ(ready->collides, 1);
    EXPECT_EQ(young->updates, 0);
    for (int f = 0; f < 58; ++f) Frame();
    EXPECT_EQ(young->updates, 0);
    Frame();
    EXPECT_EQ(young->age, 60);
    EXPECT_EQ(young->updates, 1);
    EXPECT_EQ(young->knockBacks, 1);
}

// Serials follow placement order from 0. The objects with odd serials finish in their update and
// are gone after the same frame, leaving serials 0, 2 and 4 in their old order.
TEST_F(UpdateMapObjectsTest, FinishedObjectsGoInTheSameFrameAndTheRestKeepTheirOrder) {
    std::vector<CountingObject*> objects;
    for (int i = 0; i < 6; ++i) objects.push_back(Aged(300.0f + i, 300.0f));
    CountingObject::s_onUpdate = [](CountingObject& o) { o.finished = o.serial % 2 == 1; };
    Frame();
    ASSERT_EQ(g_CharacterManager.mapObjects.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g_CharacterManager.mapObjects[i]->serial, 2 * i);
    EXPECT_EQ(CountingObject::s_deleted, 3);
}

TEST_F(UpdateMapObjectsTest, AnObjectCreatedDuringAPassIsVisitedByIt) {
    // Only the object with serial 0 spawns children, and only the AI pass is run, so all 51
    // objects must have updated exactly once.
    Aged(300.0f, 300.0f)->active = true;
    CountingObject::s_onUpdate = [](CountingObject& o) {
        if (o.serial != 0) return;
        // A spawner makes a child; the grown list is walked on, so the child runs too.
        for (int i = 0; i < 50; ++i) {
            auto* child = static_cast<CountingObject*>(Place(300, 300, 42));
            child->age = 60;
            child->active = true;
        }
    };
    g_CharacterManager.UpdateMapObjectsAI();
    ASSERT_EQ(g_CharacterManager.mapObjects.size(), 51u);
    for (auto& o : g_CharacterManager.mapObjects) EXPECT_EQ(static_cast<CountingObject&>(*o).updates, 1);
}

// Far from the camera, an always-active object is switched on without counting frames off screen.
// Once it is damageable with hp 0, the pass leaves it inactive.
TEST_F(UpdateMapObjectsTest, AlwaysActiveObjectsIgnoreTheCameraUntilDefeated) {
    CountingObject* o = Aged(-5000.0f, -5000.0f);
    o->alwaysActive = true;
    UpdateMapObjects();
    EXPECT_TRUE(o->active);
    EXPECT_EQ(o->offScreenFrames, 0);
    o->active = false;
    o->damageable = true;
    o->hp = 0.0f;
    UpdateMapObjects();
    EXPECT_FALSE(o->active);
}

// Effect records are checked by index in effectsA: the off-screen record of kind 85 stays, while
// the unprotected off-screen one is switched off and its kind cleared to 0.
TEST_F(UpdateMapObjectsTest, TheEffectViewTestKeepsProtectedEffectsAndWakesFreeRecordsInView) {
    CharacterManager& m = g_CharacterManager;
    m.CreateEffect(5000, 0, 85, 0, 0, 0, 0, 0);  // protected, off screen
    m.CreateEffect(5000, 0, 4, 0, 0, 0, 0, 0);   // unprotected, off screen
    m.CreateEffect(100, 100, 4, 0, 0, 0, 0, 0);  // in view
    UpdateMapObjects();
    EXPECT_EQ(m.effectsA[0].active, 1);
    EXPECT_EQ(m.effectsA[0].kind, 85);
    EXPECT_EQ(m.effectsA[1].active, 0);
    EXPECT_EQ(m.effectsA[1].kind, 0);
    EXPECT_EQ(m.effectsA[2].active, 1);
    EXPECT_EQ(m.effectsA[2].kind, 4);
    // A free record at the origin lies in view, so it is switched on as kind 0.
    EXPECT_EQ(m.effectsA[3].active, 1);
    EXPECT_EQ(m.effectsA[3].kind, 0);
}

// Each pair of records sits on either side of a view edge; the retired record is switched off and
// has its subKind, turn or mode reset to 0.
TEST_F(UpdateMapObjectsTest, RingRecordsLeavingTheViewAreRetired) {
    CharacterManager& m = g_CharacterManager;
    m.FireEnemyBullet(-599, 0, 1, 40, 0, 0, 0, 0);
    m.FireEnemyBullet(-600, 0, 1, 40, 0, 0, 0, 0);
    m.FireEnemyBullet(1670, 1320, 1, 40, 0, 0, 0, 0);
    m.FirePlayerShot(1250, 900, 9, 0, 0, 3);
    m.FirePlayerShot(1251, 0, 9, 0, 0, 3);
    m.DropJem(1978, 1000, 1, 0, 0);
    m.DropJem(1979, 0, 1, 0, 0);
    UpdateMapObjects();
    EXPECT_TRUE(m.enemyBullets[0]->active);
    EXPECT_FALSE(m.enemyBullets[1]->active);
    EXPECT_EQ(m.enemyBullets[1]->subKind, 0);
    EXPECT_TRUE(m.enemyBullets[2]->active);
    EXPECT_TRUE(m.playerShots[0].active);
    EXPECT_FALSE(m.playerShots[1].active);
    EXPECT_EQ(m.playerShots[1].turn, 0);
    EXPECT_TRUE(m.gems[0]->active);
    EXPECT_FALSE(m.gems[1]->active);
    EXPECT_EQ(m.gems[1]->mode, 0);
}

// The chip index c maps to x = 40c + 20, so chips 5, 6, 39 and 40 sit at 220, 260, 1580 and 1620
// against the window from 260 to below 1618.
TEST_F(UpdateMapObjectsTest, ChipsAreVisibleNearTheView) {
    g_Camera.scrollX = 400.0f;
    CreateMapHitObject(6, 0, 1);   // x 260: the low edge (400 - 120 - 20)
    CreateMapHitObject(5, 0, 1);   // x 220: out
    CreateMapHitObject(39, 0, 1);  // x 1580: below 400 + 1400 - 202 + 20 = 1618
    CreateMapHitObject(40, 0, 1);  // x 1620: out
    UpdateMapObjects();
    auto& chips = g_CharacterManager.tileHitObjects;
    EXPECT_TRUE(chips[0]->visible);
    EXPECT_FALSE(chips[1]->visible);
    EXPECT_TRUE(chips[2]->visible);
    EXPECT_FALSE(chips[3]->visible);
}

// Kinds 250 and 253 fill g_CurrentBoss and g_SecondBoss; the living boss is switched on, while the
// one with hp 0 stays off.
TEST_F(UpdateMapObjectsTest, LivingBossesAreSwitchedOn) {
    RegisterObjectKind(250, &MakeCountingBoss);
    RegisterObjectKind(253, &MakeCountingBoss);
    Place(0, 0, 250)->active = false;
    cEnemyObjectBase* second = Place(0, 0, 253);
    second->active = false;
    second->hp = 0.0f;
    UpdateMapObjects();
    EXPECT_TRUE(g_CurrentBoss->active);
    EXPECT_FALSE(g_SecondBoss->active);
}

// Chips 0 to 3 lie at x 20, 60, 100 and 140. Once the broken chip at index 1 is removed, the chip
// at x 100 moves into index 1.
TEST_F(UpdateMapObjectsTest, BrokenChipsAreCompactedAway) {
    for (int c = 0; c < 4; ++c) CreateMapHitObject(c, 0, 1);
    g_CharacterManager.tileHitObjects[1]->broken = true;
    CompactMapObjects();
    ASSERT_EQ(g_CharacterManager.tileHitObjects.size(), 3u);
    EXPECT_EQ(g_CharacterManager.tileHitObjects[1]->x, 100.0f);
}

}  // namespace
