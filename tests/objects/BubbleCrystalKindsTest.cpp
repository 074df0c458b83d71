// What the factory makes of the bubble and crystal kinds: class, size, toughness, reward, defeat
// sound, flags, the cost paid from the level's budget and the split bubbles that act at once.
#include <gtest/gtest.h>

#include <typeindex>
#include <typeinfo>

#include "objects/Bubbles.h"
#include "objects/Crystals.h"
#include "objects/SharedBodies.h"
#include "stage/StageStatus.h"
#include "support/StageObjectFixture.h"

namespace {

using BubbleCrystalKindsTest = StageObjectFixture;

TEST_F(BubbleCrystalKindsTest, KindsMakeTheirClasses) {
    struct stRow {
        int kind;
        std::type_index type;
        int kindField, radius, half;
        float hp;
        int score, smallGems, middleGems, soundGroup;
        bool damageable, shielded;
        int cost, age;
    };
    const stRow rows[] = {
        {112, typeid(Awa_big), 112, 120, 180, 50, 5000, 5, 2, 0, true, false, 20, 0},
        {113, typeid(Awa_middle), 113, 50, 50, 30, 1200, 2, 0, 0, true, false, 0, 59},
        {114, typeid(Awa_small), 114, 50, 50, 6, 500, 1, 0, 0, true, false, 0, 59},
        {150, typeid(CrystalStar), 150, 35, 35, 32, 2600, 4, 1, 3, true, false, 0, 0},
        {151, typeid(CrystalStar), 150, 35, 35, 32, 2600, 4, 1, 3, true, false, 0, 0},
        {152, typeid(CrystalStar), 150, 35, 35, 32, 2600, 4, 1, 3, true, false, 0, 0},
        {170, typeid(CrystalDia), 170, 35, 35, 32, 2600, 4, 1, 3, true, false, 0, 0},
        {171, typeid(CrystalDia), 170, 35, 35, 32, 2600, 4, 1, 3, true, false, 0, 0},
        {172, typeid(CrystalDia), 170, 35, 35, 32, 2600, 4, 1, 3, true, false, 0, 0},
        {425, typeid(CrystalStar_mini), 425, 16, 16, 2, 500, 2, 0, 3, true, false, 0, 0},
        {426, typeid(CrystalDia_mini), 426, 16, 16, 2, 500, 2, 0, 3, true, false, 0, 0},
        {427, typeid(CrystalStar_Muteki), 427, 35, 35, 32, 2600, 4, 1, 3, false, true, 0, 0},
    };
    for (const stRow& r : rows) {
        SCOPED_TRACE(r.kind);
        g_StageStatus.spawnBudget = 100;
        cEnemyObjectBase* o = Place(r.kind, 500, 400);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(std::type_index(typeid(*o)), r.type);
        EXPECT_EQ(o->kind, r.kindField);
        EXPECT_EQ(o->radius, r.radius);
        EXPECT_EQ(o->halfWidth, r.half);
        EXPECT_EQ(o->halfHeight, r.half);
        EXPECT_EQ(o->hp, r.hp);
        EXPECT_EQ(o->maxHp, r.hp);
        EXPECT_EQ(o->score, r.score);
        EXPECT_EQ(o->dropSmallGems, r.smallGems);
        EXPECT_EQ(o->dropMiddleGems, r.middleGems);
        EXPECT_EQ(o->defeatSoundGroup, r.soundGroup);
        EXPECT_TRUE(o->stickHittable);
        EXPECT_EQ(o->damageable, r.damageable);
        EXPECT_EQ(o->shielded, r.shielded);
        EXPECT_FALSE(o->solid);
        EXPECT_FALSE(o->noObjectCollision);
        EXPECT_EQ(o->subKind, 0);
        EXPECT_EQ(o->angle, 0);
        EXPECT_EQ(g_StageStatus.spawnBudget, 100 - r.cost);
        EXPECT_EQ(o->age, r.age);
    }
    // The sizes stay apart for code that asks which bubble it holds.
    Awa_middle middle;
    EXPECT_EQ(dynamic_cast<Awa_big*>(static_cast<cEnemyObjectBase*>(&middle)), nullptr);
    EXPECT_EQ(middle.driftX, 0.0f);
    EXPECT_EQ(middle.breathingUp, 0);
}

}  // namespace
