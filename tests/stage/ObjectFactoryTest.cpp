/*
 * Drives the map object factory. RegisterObjectKind binds a kind to a maker function. Place or
 * CreateMapObject then looks the kind up in the kind table, takes its cost from spawnBudget and
 * calls the maker. After that it writes the truncated, saturated position and parameters, the
 * start age, a serial and the active flag. Ordinary objects go to mapObjects, while boss kinds go
 * to the first or second boss slot, paying no cost and taking no serial. SetUp clears the counting
 * classes' tallies so each test reads only its own.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "stage/EventVoices.h"
#include "stage/ObjectKinds.h"
#include "stage/StageFixture.h"
#include "stage/StageStatus.h"

namespace {

class ObjectFactoryTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        CountingObject::ResetCounts();
        CountingBoss::s_deleted = 0;
    }
    // The kinds of the active ring-A records, in ring order.
    static std::vector<int> EffectKinds() {
        std::vector<int> kinds;
        for (const auto& e : g_CharacterManager.effectsA)
            if (e.active) kinds.push_back(e.kind);
        return kinds;
    }
};

TEST_F(ObjectFactoryTest, KindsWithoutAClassMakeNothingButStillShowTheAppearEffects) {
    struct Case {
        int kind;
        std::vector<int> effects;
    };
    const Case cases[] = {{0, {85, 35}}, {600, {85, 35}}, {-3, {85, 35}}, {225, {}}};
    // Kinds 0, 600 and -3 make nothing but still queue effects 85 then 35, while listed kind 225
    // without a class queues none; CreateEffectRings is called each pass so only this case's
    // effects are counted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CreateEffectRings();
        EXPECT_EQ(Place(100, 100, c.kind), nullptr);
        EXPECT_EQ(EffectKinds(), c.effects);
        EXPECT_TRUE(g_CharacterManager.mapObjects.empty());
    }
    const auto& appear = g_CharacterManager.effectsA[0];
    CreateEffectRings();
    Place(10, 20, 0);
    // The first ring-A record takes the place position with speed 40, param1 4 and param2 60.
    EXPECT_EQ(appear.speed, 40.0f);
    EXPECT_EQ(appear.param1, 4.0f);
    EXPECT_EQ(appear.param2, 60.0f);
    EXPECT_EQ(appear.x, 10.0f);
    EXPECT_EQ(appear.y, 20.0f);
}

TEST_F(ObjectFactoryTest, TheTableListsExactlyTheKindsWithAClass) {
    // The kinds that name no class.
    const std::vector<std::pair<int, int>> unlisted = {
        {0, 0},     {11, 13},   {18, 18},   {39, 41},   {45, 47},   {57, 58},   {60, 60},
        {71, 71},   {75, 75},   {80, 80},   {89, 89},   {96, 96},   {99, 99},   {119, 119},
        {124, 124}, {127, 127}, {132, 132}, {137, 137}, {139, 139}, {144, 144}, {146, 146},
        {153, 154}, {157, 159}, {165, 165}, {167, 169}, {173, 179}, {184, 205}, {207, 208},
        {211, 224}, {227, 249}, {260, 260}, {264, 270}, {277, 419}, {429, 429}, {432, 499}};
    // Every kind below kMapObjectKindNum is listed unless it falls in one of these ranges; 508,
    // past the table, and -1 are not listed either.
    std::set<int> none;
    for (auto [a, b] : unlisted)
        for (int k = a; k <= b; ++k) none.insert(k);
    for (int k = 0; k < kMapObjectKindNum; ++k) EXPECT_EQ(ObjectKindInfo(k).listed, none.count(k) == 0) << k;
    EXPECT_FALSE(ObjectKindInfo(508).listed);
    EXPECT_FALSE(ObjectKindInfo(-1).listed);
}

TEST_F(ObjectFactoryTest, CostsAndStartAgesComeFromTheTable) {
    struct Case {
        int kind, cost, age;
    };
    const Case cases[] = {{48, 4, 0},   {49, 4, 0},   {50, 4, 0},   {23, 62, 0},  {85, 50, 0},  {116, 7, 59},
                          {113, 0, 59}, {130, 0, 59}, {421, 0, 59}, {430, 0, 59}, {431, 0, 59}, {134, 2, 0},
                          {135, 4, 0},  {136, 5, 0},  {131, 40, 0}, {42, 1, 0},   {44, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each kind is registered with a counting maker and placed with budget 100, so the budget
        // left shows its cost: 48, 49 and 50 cost 4, 23 costs 62 and 85 costs 50. Kinds 116, 113,
        // 130, 421, 430 and 431 start at age 59, the rest at 0.
        ASSERT_TRUE(RegisterObjectKind(c.kind, &MakeCountingObject));
        g_StageStatus.spawnBudget = 100;
        cEnemyObjectBase* o = Place(0, 0, c.kind);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(g_StageStatus.spawnBudget, 100 - c.cost);
        EXPECT_EQ(o->age, c.age);
        EXPECT_TRUE(o->active);
    }
}

cEnemyObjectBase* MakeShotEnemy() {
    // The maker itself writes kind 48, and the factory keeps it for every kind this maker serves.
    auto* o = new CountingObject();
    o->kind = 48;
    return o;
}

TEST_F(ObjectFactoryTest, KindsSharingAClassMakeTheSameObject) {
    for (int k : {48, 49, 50}) RegisterObjectKind(k, &MakeShotEnemy);
    g_StageStatus.spawnBudget = 12;
    // Three placements at cost 4 use up the whole budget of 12.
    for (int k : {48, 49, 50}) EXPECT_EQ(Place(0, 0, k)->kind, 48);
    EXPECT_EQ(g_StageStatus.spawnBudget, 0);
}

TEST_F(ObjectFactoryTest, AListedKindWithoutAClassPaysItsCostAndMakesNothing) {
    g_StageStatus.spawnBudget = 10;
    // Listed kind 20 costs 7 but has no maker: the budget drops from 10 to 3, the appear effects
    // still show, and no serial is used.
    EXPECT_EQ(Place(5, 5, 20), nullptr);
    EXPECT_EQ(g_StageStatus.spawnBudget, 3);
    EXPECT_EQ(EffectKinds(), (std::vector<int>{85, 35}));
    EXPECT_EQ(g_CharacterManager.serialCounter, 0);
}

cEnemyObjectBase* MakeBigKedama() {
    auto* o = new CountingObject();
    // A 40 × 25 half size, for the kinds whose place point is shifted by it.
    o->halfWidth = 40;
    o->halfHeight = 25;
    return o;
}

TEST_F(ObjectFactoryTest, PositionsAreTruncatedAndShiftedByKind) {
    RegisterObjectKind(42, &MakeCountingObject);
    RegisterObjectKind(210, &MakeCountingObject);
    RegisterObjectKind(149, &MakeBigKedama);
    RegisterObjectKind(155, &MakeBigKedama);
    struct Case {
        int kind;
        float x, y, wantX, wantY;
    };
    const Case cases[] = {
        {42, 100.7f, 20.2f, 100, 20},  {42, -3.9f, -0.5f, -3, 0},    {210, 100.7f, 20.2f, 100, 50},
        {149, 100.7f, 20.2f, 140, 45}, {155, 60.0f, 60.0f, 100, 85},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Coordinates are cut toward zero, so 100.7 gives 100, -3.9 gives -3 and -0.5 gives 0.
        // Kind 210 adds 30 to y (20 to 50). Kinds 149 and 155 add the half sizes, so (100, 20)
        // becomes (140, 45) and (60, 60) becomes (100, 85). prevX and spawnY get the same values.
        cEnemyObjectBase* o = Place(c.x, c.y, c.kind);
        EXPECT_EQ(o->x, c.wantX);
        EXPECT_EQ(o->y, c.wantY);
        EXPECT_EQ(o->prevX, c.wantX);
        EXPECT_EQ(o->spawnY, c.wantY);
    }
}

TEST_F(ObjectFactoryTest, ParametersLandInTheirFields) {
    RegisterObjectKind(42, &MakeCountingObject);
    // After position, kind, mode, speed, heading and direction, the values are cut toward zero.
    // 4.9, -5.9 and 6.1 give param4 to param6 as 4, -5 and 6, and 7.7 fills both param1 and param0
    // with 7. 8.2 and 9.9 give param2 and param3. 10.5, 11.5, 1.9, 0.9 and 14.2 give fparam0 to
    // fparam4 as 10, 11, 1, 0 and 14, and the 1.9 and 0.9 also set followsScroll and alwaysActive.
    cEnemyObjectBase* o = g_CharacterManager.CreateMapObject(
        0, 0, 42, 7, 1.5f, 2.5f, 6.0f, 4.9f, -5.9f, 6.1f, 7.7f, 8.2f, 9.9f, 10.5f, 11.5f, 1.9f, 0.9f, 14.2f);
    EXPECT_EQ(o->mode, 7);
    EXPECT_EQ(o->speed, 1.5f);
    EXPECT_EQ(o->heading, 2.5f);
    EXPECT_EQ(o->direction, 6.0f);
    EXPECT_EQ(o->param4, 4);
    EXPECT_EQ(o->param5, -5);
    EXPECT_EQ(o->param6, 6);
    EXPECT_EQ(o->param1, 7);
    EXPECT_EQ(o->param0, 7);
    EXPECT_EQ(o->param2, 8);
    EXPECT_EQ(o->param3, 9);
    EXPECT_EQ(o->fparam0, 10.0f);
    EXPECT_EQ(o->fparam1, 11.0f);
    EXPECT_EQ(o->fparam2, 1.0f);
    EXPECT_EQ(o->fparam3, 0.0f);
    EXPECT_EQ(o->fparam4, 14.0f);
    EXPECT_TRUE(o->followsScroll);  // p12 1.9 -> 1
    EXPECT_FALSE(o->alwaysActive);  // p13 0.9 -> 0
}

TEST_F(ObjectFactoryTest, NonFiniteAndHugeValuesSaturate) {
    RegisterObjectKind(42, &MakeCountingObject);
    RegisterObjectKind(149, &MakeBigKedama);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Non-finite and out-of-range inputs saturate: NaN gives 0, 1e30 and 3e9 give INT_MAX, and
    // -1e30 gives INT_MIN. So x is 0, y is INT_MAX, and the 1e30 in the alwaysActive place turns
    // that flag on.
    cEnemyObjectBase* o = g_CharacterManager.CreateMapObject(nan, 1e30f, 42, 0, 0, 0, 0, nan, 1e30f, -1e30f,
                                                             nan, 3e9f, 0, 1e30f, 0, 0, 1e30f, nan);
    EXPECT_EQ(o->x, 0.0f);
    EXPECT_EQ(o->y, static_cast<float>(INT_MAX));
    EXPECT_EQ(o->param4, 0);
    EXPECT_EQ(o->param5, INT_MAX);
    EXPECT_EQ(o->param6, INT_MIN);
    EXPECT_EQ(o->param1, 0);
    EXPECT_EQ(o->param2, INT_MAX);
    EXPECT_EQ(o->fparam0, static_cast<float>(INT_MAX));
    EXPECT_TRUE(o->alwaysActive);
    EXPECT_EQ(o->fparam4, 0.0f);
    // The half-size shift cannot overflow a saturated coordinate.
    cEnemyObjectBase* big = Place(3e9f, -3e9f, 149);
    // 3e9 saturates to INT_MAX before the +40 half width is added in wider arithmetic, and -3e9
    // saturates to INT_MIN before +25.
    EXPECT_EQ(big->x, static_cast<float>(int64_t{INT_MAX} + 40));
    EXPECT_EQ(big->y, static_cast<float>(int64_t{INT_MIN} + 25));
}

TEST_F(ObjectFactoryTest, SerialsCountObjectsInCreationOrder) {
    RegisterObjectKind(42, &MakeCountingObject);
    // Serials start from serialCounter, 5 then 6, and a serial no object holds finds nothing;
    // mapObjects keeps creation order.
    g_CharacterManager.serialCounter = 5;
    cEnemyObjectBase* a = Place(0, 0, 42);
    cEnemyObjectBase* b = Place(0, 0, 42);
    EXPECT_EQ(a->serial, 5);
    EXPECT_EQ(b->serial, 6);
    EXPECT_EQ(g_CharacterManager.FindMapObjectBySerial(6), b);
    EXPECT_EQ(g_CharacterManager.FindMapObjectBySerial(7), nullptr);
    ASSERT_EQ(g_CharacterManager.mapObjects.size(), 2u);
    EXPECT_EQ(g_CharacterManager.mapObjects[0].get(), a);
}

TEST_F(ObjectFactoryTest, TheExtraLifeIsAPlainObjectTheFactoryFinishes) {
    RegisterObjectKind(15, &MakeCountingObject);
    // The extra life comes out with the default radius 30, neither solid nor stick-hittable.
    cEnemyObjectBase* o = Place(0, 0, 15);
    EXPECT_EQ(o->kind, 15);
    EXPECT_EQ(o->radius, 30);
    EXPECT_FALSE(o->solid);
    EXPECT_FALSE(o->stickHittable);
}

TEST_F(ObjectFactoryTest, BossesGoToTheirSlots) {
    for (int k : {250, 251, 253}) ASSERT_TRUE(RegisterObjectKind(k, &MakeCountingBoss));
    g_StageStatus.spawnBudget = 10;
    // Boss kinds 250 and 251 go to the first slot and 253 to the second. The first boss gets its
    // truncated position, mode and param1, but not param0 or the 1.0 alwaysActive and
    // followsScroll inputs. It takes no budget, no serial and no place in mapObjects.
    cEnemyObjectBase* first = g_CharacterManager.CreateMapObject(100.9f, 200.2f, 250, 5, 2.0f, 0, 0, 0, 0, 0,
                                                                 7.0f, 0, 0, 0, 0, 1.0f, 1.0f, 0);
    ASSERT_EQ(first, g_CurrentBoss.get());
    EXPECT_EQ(first->x, 100.0f);
    EXPECT_EQ(first->prevY, 200.0f);
    EXPECT_EQ(first->mode, 5);
    EXPECT_EQ(first->param1, 7);
    EXPECT_EQ(first->param0, 0);  // bosses keep their own
    EXPECT_FALSE(first->alwaysActive);
    EXPECT_FALSE(first->followsScroll);
    EXPECT_TRUE(first->active);
    EXPECT_TRUE(g_CharacterManager.mapObjects.empty());
    EXPECT_EQ(g_CharacterManager.serialCounter, 0);
    EXPECT_EQ(g_StageStatus.spawnBudget, 10);

    cEnemyObjectBase* second = Place(0, 0, 253);
    EXPECT_EQ(g_SecondBoss.get(), second);
    EXPECT_EQ(g_CurrentBoss.get(), first);

    // A new first-slot boss replaces the running one, which lives until the frame ends.
    cEnemyObjectBase* replacement = Place(0, 0, 251);
    EXPECT_EQ(g_CurrentBoss.get(), replacement);
    EXPECT_EQ(CountingBoss::s_deleted, 0);
    // The replaced boss is deleted by CompactMapObjects and the other two by ClearBossSlots, which
    // empties the slots.
    CompactMapObjects();
    EXPECT_EQ(CountingBoss::s_deleted, 1);
    ClearBossSlots();
    EXPECT_EQ(CountingBoss::s_deleted, 3);
    EXPECT_EQ(g_CurrentBoss, nullptr);
}

TEST_F(ObjectFactoryTest, RegistrationRejectsTheWrongFamily) {
    // Refused: an object maker for boss kind 250, a boss maker for object kind 42, unlisted kind
    // 11, and kind 900 past the table.
    EXPECT_FALSE(RegisterObjectKind(250, &MakeCountingObject));
    EXPECT_FALSE(RegisterObjectKind(42, &MakeCountingBoss));
    EXPECT_FALSE(RegisterObjectKind(11, &MakeCountingObject));
    EXPECT_FALSE(RegisterObjectKind(900, &MakeCountingObject));
    // A boss kind without a class leaves the running boss alone.
    ASSERT_TRUE(RegisterObjectKind(252, &MakeCountingBoss));
    cEnemyObjectBase* boss = Place(0, 0, 252);
    // Boss kind 254 has no maker, so it gives null and the boss placed from 252 stays in the slot.
    EXPECT_EQ(Place(0, 0, 254), nullptr);
    EXPECT_EQ(g_CurrentBoss.get(), boss);
}

// A kind keeps the class it was first given: a second registration (two libraries claiming
// one kind) is refused and logged, for objects and bosses alike, and so is a missing class.
TEST_F(ObjectFactoryTest, ASecondRegistrationOfAKindIsRefused) {
    std::vector<std::string> errors;
    // Errors are captured through the log sink, which is reset to nullptr before the checks so
    // later tests log normally.
    SetLogSink([&](eLogLevel level, const std::string& line) {
        if (level == eLogLevel::Error) errors.push_back(line);
    });
    ASSERT_TRUE(RegisterObjectKind(42, &MakeCountingObject));
    EXPECT_FALSE(RegisterObjectKind(42, &MakeBigKedama));
    EXPECT_FALSE(RegisterObjectKind(42, &MakeCountingObject));
    ASSERT_TRUE(RegisterObjectKind(250, &MakeCountingBoss));
    EXPECT_FALSE(RegisterObjectKind(250, &MakeCountingBoss));
    EXPECT_FALSE(RegisterObjectKind(43, static_cast<ObjectMaker>(nullptr)));
    SetLogSink(nullptr);
    // Three duplicate registrations and the null maker give four errors, and the duplicates name
    // the existing class; only the first registrations, 42 and 250, remain.
    ASSERT_EQ(errors.size(), 4u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NE(errors[i].find("already has a class"), std::string::npos) << errors[i];
    EXPECT_EQ(RegisteredObjectKinds(), (std::vector<int>{42, 250}));

    g_StageStatus.spawnBudget = 10;
    // Kind 42 still builds from its first maker, and the refused 43 makes nothing.
    cEnemyObjectBase* o = Place(0, 0, 42);
    ASSERT_NE(o, nullptr);
    EXPECT_NE(dynamic_cast<CountingObject*>(o), nullptr);
    EXPECT_EQ(Place(0, 0, 43), nullptr);
}

TEST_F(ObjectFactoryTest, InformationObjectsLoadEachEventVoiceOnce) {
    RegisterObjectKind(19, &MakeCountingObject);
    // Kind 19 with mode 2 loads event voices G to P and leaves A empty; a second placement keeps
    // the same handles, so each voice loads once.
    Place(0, 0, 19, 2);
    SoundPlayer::ISoundPlayer* const loaded[] = {g_EventVoiceG, g_EventVoiceH, g_EventVoiceI, g_EventVoiceJ,
                                                 g_EventVoiceK, g_EventVoiceL, g_EventVoiceM, g_EventVoiceN,
                                                 g_EventVoiceO, g_EventVoiceP};
    for (auto* h : loaded) EXPECT_NE(h, nullptr);
    EXPECT_EQ(g_EventVoiceA, nullptr);
    Place(0, 0, 19, 2);
    SoundPlayer::ISoundPlayer* const again[] = {g_EventVoiceG, g_EventVoiceH, g_EventVoiceI, g_EventVoiceJ,
                                                g_EventVoiceK, g_EventVoiceL, g_EventVoiceM, g_EventVoiceN,
                                                g_EventVoiceO, g_EventVoiceP};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(again[i], loaded[i]) << i;
    // Modes past the table load nothing.
    Place(0, 0, 19, 8);
    EXPECT_EQ(g_EventVoiceA, nullptr);
    // ForgetEventVoices clears the loaded handles.
    ForgetEventVoices();
    EXPECT_EQ(g_EventVoiceG, nullptr);
}

}  // namespace
