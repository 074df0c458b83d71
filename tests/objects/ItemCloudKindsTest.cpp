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

using kindtable::IsExactly;

struct stKindCase {
    kindtable::stMade made;
    kindtable::stReward reward;
    bool stickHittable, damageable;
    int age;
};

TEST_F(ItemCloudKindsTest, KindsMakeTheirClasses) {
    const stKindCase rows[] = {
        {{14, IsExactly<TensionUP>, 14, 30, 30, 30, 1, 1, 0}, {1000, 0, 0, 0}, false, false, 0},
        {{431, IsExactly<TensionUP>, 14, 30, 30, 30, 1, 1, 0}, {1000, 0, 0, 0}, false, false, 59},
        {{15, IsExactly<OneUP>, 15, 30, 30, 30, 1, 1, 0}, {1000, 0, 0, 0}, false, false, 0},
        {{16, IsExactly<LifeUP>, 17, 30, 30, 30, 1, 1, 0}, {1000, 0, 0, 0}, false, false, 0},
        {{430, IsExactly<LifeUP>, 17, 30, 30, 30, 1, 1, 0}, {1000, 0, 0, 0}, false, false, 59},
        {{17, IsExactly<Jem>, 17, 17, 30, 30, 1, 1, 0}, {1000, 0, 0, 0}, false, false, 0},
        {{100, IsExactly<NormalCloud>, 100, 60, 40, 40, 15, 15, 0}, {500, 0, 0, 0}, false, false, 0},
        {{102, IsExactly<NormalCloud>, 100, 60, 40, 40, 15, 15, 0}, {500, 0, 0, 0}, false, false, 0},
        {{422, IsExactly<NormalCloud_DrawOnly>, 422, 60, 40, 40, 15, 15, 0}, {0, 0, 0, 0}, false, false, 0},
        {{103, IsExactly<ThunderCloud>, 103, 60, 60, 60, 17, 17, 0}, {2500, 3, 0, 0}, false, false, 0},
        {{105, IsExactly<ThunderCloud>, 103, 60, 60, 60, 17, 17, 0}, {2500, 3, 0, 0}, false, false, 0},
        {{106, IsExactly<IceCloud>, 106, 60, 40, 40, 17, 17, 16}, {3500, 0, 1, 0}, false, false, 0},
        {{108, IsExactly<IceCloud>, 106, 60, 40, 40, 17, 17, 16}, {3500, 0, 1, 0}, false, false, 0},
        {{421, IsExactly<IceBullet>, 421, 25, 25, 25, 20, 20, 0}, {3000, 0, 0, 0}, true, true, 59},
        {{115, IsExactly<SnowFrake>, 115, 35, 50, 50, 100, 100, 15}, {7500, 2, 3, 0}, true, true, 0},
        {{116, IsExactly<SnowFrake>, 115, 35, 50, 50, 100, 100, 7}, {7500, 2, 3, 0}, true, true, 59},
    };
    ExpectKindTable(rows, 500, 400, 0, [](const stKindCase& r, const cEnemyObjectBase& o) {
        kindtable::ExpectReward(o, r.reward);
        EXPECT_EQ(o.stickHittable, r.stickHittable);
        EXPECT_EQ(o.damageable, r.damageable);
        EXPECT_FALSE(o.solid);
        EXPECT_EQ(o.age, r.age);
    });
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
