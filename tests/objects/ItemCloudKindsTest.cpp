// What the factory makes of the item, cloud and snowflake kinds: class, size, toughness,
// reward, flags, the cost paid from the level's budget and the drops that act at once; and
// the gem ring's records, which are gems whichever was set up first.
#include <gtest/gtest.h>

#include <typeindex>
#include <typeinfo>

#include "objects/Clouds.h"
#include "objects/Items.h"
#include "stage/CharacterManager.h"
#include "stage/StageStatus.h"
#include "support/StageObjectFixture.h"

namespace {

using ItemCloudKindsTest = StageObjectFixture;

TEST_F(ItemCloudKindsTest, KindsMakeTheirClasses) {
    struct stRow {
        int kind;
        std::type_index type;
        int kindField, radius, halfWidth, halfHeight;
        float hp;
        int score, smallGems, middleGems;
        bool stickHittable, damageable;
        int cost, age;
    };
    const stRow rows[] = {
        {14, typeid(TensionUP), 14, 30, 30, 30, 1, 1000, 0, 0, false, false, 0, 0},
        {431, typeid(TensionUP), 14, 30, 30, 30, 1, 1000, 0, 0, false, false, 0, 59},
        {15, typeid(OneUP), 15, 30, 30, 30, 1, 1000, 0, 0, false, false, 0, 0},
        {16, typeid(LifeUP), 17, 30, 30, 30, 1, 1000, 0, 0, false, false, 0, 0},
        {430, typeid(LifeUP), 17, 30, 30, 30, 1, 1000, 0, 0, false, false, 0, 59},
        {17, typeid(Jem), 17, 17, 30, 30, 1, 1000, 0, 0, false, false, 0, 0},
        {100, typeid(NormalCloud), 100, 60, 40, 40, 15, 500, 0, 0, false, false, 0, 0},
        {102, typeid(NormalCloud), 100, 60, 40, 40, 15, 500, 0, 0, false, false, 0, 0},
        {422, typeid(NormalCloud_DrawOnly), 422, 60, 40, 40, 15, 0, 0, 0, false, false, 0, 0},
        {103, typeid(ThunderCloud), 103, 60, 60, 60, 17, 2500, 3, 0, false, false, 0, 0},
        {105, typeid(ThunderCloud), 103, 60, 60, 60, 17, 2500, 3, 0, false, false, 0, 0},
        {106, typeid(IceCloud), 106, 60, 40, 40, 17, 3500, 0, 1, false, false, 16, 0},
        {108, typeid(IceCloud), 106, 60, 40, 40, 17, 3500, 0, 1, false, false, 16, 0},
        {421, typeid(IceBullet), 421, 25, 25, 25, 20, 3000, 0, 0, true, true, 0, 59},
        {115, typeid(SnowFrake), 115, 35, 50, 50, 100, 7500, 2, 3, true, true, 15, 0},
        {116, typeid(SnowFrake), 115, 35, 50, 50, 100, 7500, 2, 3, true, true, 7, 59},
    };
    for (const stRow& r : rows) {
        SCOPED_TRACE(r.kind);
        g_StageStatus.spawnBudget = 100;
        cEnemyObjectBase* o = Place(r.kind, 500, 400);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(std::type_index(typeid(*o)), r.type);
        EXPECT_EQ(o->kind, r.kindField);
        EXPECT_EQ(o->radius, r.radius);
        EXPECT_EQ(o->halfWidth, r.halfWidth);
        EXPECT_EQ(o->halfHeight, r.halfHeight);
        EXPECT_EQ(o->hp, r.hp);
        EXPECT_EQ(o->maxHp, r.hp);
        EXPECT_EQ(o->score, r.score);
        EXPECT_EQ(o->dropSmallGems, r.smallGems);
        EXPECT_EQ(o->dropMiddleGems, r.middleGems);
        EXPECT_EQ(o->stickHittable, r.stickHittable);
        EXPECT_EQ(o->damageable, r.damageable);
        EXPECT_FALSE(o->solid);
        EXPECT_EQ(g_StageStatus.spawnBudget, 100 - r.cost);
        EXPECT_EQ(o->age, r.age);
    }
    // The clouds' alpha (the plain cloud's `direction`) starts opaque; a placement overwrites it.
    NormalCloud cloud;
    EXPECT_EQ(cloud.direction, 255.0f);
    EXPECT_FALSE(cloud.turnAtWalls);
    SnowFrake flake;
    EXPECT_FALSE(flake.noObjectCollision);
}

TEST_F(ItemCloudKindsTest, GemRingHoldsGemsWhicheverCameFirst) {
    // The fixture builds the rings before it registers the classes, which rebuilds the gem ring;
    // a ring built afterwards is made of gems as well.
    ASSERT_EQ(g_CharacterManager.gems.size(), static_cast<size_t>(kJemRingSize));
    for (const auto& g : g_CharacterManager.gems)
        ASSERT_EQ(std::type_index(typeid(*g)), std::type_index(typeid(Jem)));
    CreateJemRing();
    EXPECT_EQ(std::type_index(typeid(*g_CharacterManager.gems.back())), std::type_index(typeid(Jem)));
    EXPECT_EQ(g_CharacterManager.gems.back()->radius, 17);
}

}  // namespace
