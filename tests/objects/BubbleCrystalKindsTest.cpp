// What the factory makes of the bubble and crystal kinds: class, size, toughness, reward, defeat
// sound, flags, the cost paid from the level's budget and the split bubbles that act at once.
#include <gtest/gtest.h>

#include "objects/Bubbles.h"
#include "objects/Crystals.h"
#include "objects/SharedBodies.h"
#include "stage/StageStatus.h"
#include "support/StageObjectFixture.h"

namespace {

using BubbleCrystalKindsTest = StageObjectFixture;

using kindtable::IsExactly;

// One row of the kind table: what the factory should make, the reward it pays, whether the object
// takes damage or is shielded, and the age it starts with.
struct stKindCase {
    kindtable::stMade made;
    kindtable::stReward reward;
    bool damageable, shielded;
    // Only the middle and small bubbles start at age 59; every other row starts at 0.
    int age;
};

TEST_F(BubbleCrystalKindsTest, KindsMakeTheirClasses) {
    // Kinds 150 to 152 all make a CrystalStar and give 150 in the third field, as 171 and 172 give
    // 170; only 427 is undamageable and shielded.
    const stKindCase rows[] = {
        {{112, IsExactly<Awa_big>, 112, 120, 180, 180, 50, 50, 20}, {5000, 5, 2, 0}, true, false, 0},
        {{113, IsExactly<Awa_middle>, 113, 50, 50, 50, 30, 30, 0}, {1200, 2, 0, 0}, true, false, 59},
        {{114, IsExactly<Awa_small>, 114, 50, 50, 50, 6, 6, 0}, {500, 1, 0, 0}, true, false, 59},
        {{150, IsExactly<CrystalStar>, 150, 35, 35, 35, 32, 32, 0}, {2600, 4, 1, 3}, true, false, 0},
        {{151, IsExactly<CrystalStar>, 150, 35, 35, 35, 32, 32, 0}, {2600, 4, 1, 3}, true, false, 0},
        {{152, IsExactly<CrystalStar>, 150, 35, 35, 35, 32, 32, 0}, {2600, 4, 1, 3}, true, false, 0},
        {{170, IsExactly<CrystalDia>, 170, 35, 35, 35, 32, 32, 0}, {2600, 4, 1, 3}, true, false, 0},
        {{171, IsExactly<CrystalDia>, 170, 35, 35, 35, 32, 32, 0}, {2600, 4, 1, 3}, true, false, 0},
        {{172, IsExactly<CrystalDia>, 170, 35, 35, 35, 32, 32, 0}, {2600, 4, 1, 3}, true, false, 0},
        {{425, IsExactly<CrystalStar_mini>, 425, 16, 16, 16, 2, 2, 0}, {500, 2, 0, 3}, true, false, 0},
        {{426, IsExactly<CrystalDia_mini>, 426, 16, 16, 16, 2, 2, 0}, {500, 2, 0, 3}, true, false, 0},
        {{427, IsExactly<CrystalStar_Muteki>, 427, 35, 35, 35, 32, 32, 0}, {2600, 4, 1, 3}, false, true, 0},
    };
    // ExpectKindTable makes each row's kind and hands the object to the lambda for the checks that
    // stMade does not cover.
    ExpectKindTable(rows, 500, 400, 0, [](const stKindCase& r, const cEnemyObjectBase& o) {
        kindtable::ExpectReward(o, r.reward);
        EXPECT_TRUE(o.stickHittable);
        EXPECT_EQ(o.damageable, r.damageable);
        EXPECT_EQ(o.shielded, r.shielded);
        // All these kinds can be hit by the stick, are never solid and keep object collision on.
        EXPECT_FALSE(o.solid);
        EXPECT_FALSE(o.noObjectCollision);
        EXPECT_EQ(o.subKind, 0);
        EXPECT_EQ(o.angle, 0);
        EXPECT_EQ(o.age, r.age);
    });
    // The sizes stay apart for code that asks which bubble it holds.
    Awa_middle middle;
    // Awa_middle must not derive from Awa_big, so a cast through the base class yields null.
    EXPECT_EQ(dynamic_cast<Awa_big*>(static_cast<cEnemyObjectBase*>(&middle)), nullptr);
    // A freshly made middle bubble has no drift and breathingUp cleared.
    EXPECT_EQ(middle.driftX, 0.0f);
    EXPECT_EQ(middle.breathingUp, 0);
}

}  // namespace
