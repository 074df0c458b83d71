// What each plant, dark and shooting kind makes: its class and the values its constructor
// and the kind table give it.
#include <gtest/gtest.h>

#include "objects/DarkEnemies.h"
#include "objects/PlantEnemies.h"
#include "objects/ShootingEnemies.h"
#include "stage/StageStatus.h"
#include "support/StageObjectFixture.h"

namespace {

using PlantShooterKindsTest = StageObjectFixture;

using kindtable::Is;

// One expected row per kind: what the kind table should make for it, its reward, its shake, the
// flag letters it should report and its starting subKind.
struct stKindCase {
    kindtable::stMade made;
    kindtable::stReward reward;
    int shakeFrames, shakeAmplitude;
    // Each case's string keeps the mask's letter order with the unset letters left out, e.g.
    // "SDTKW" drops R, B and N, so it can be compared with FlagsOf's result as a whole string.
    const char* flags;  // of "SDRTKBWN" (kindtable::FlagsOf)
    int subKind;
};

// Kinds that share a class here also share one row of values, e.g. 48, 49 and 50 are all
// NormalShotEnemy. The exception is 134 to 136, Flower_Small, whose last made value differs (2, 4,
// 5).
TEST_F(PlantShooterKindsTest, EachKindMakesItsClassWithItsValues) {
    const stKindCase cases[] = {
        {{26, Is<TurnEnemy_Jiku>, 26, 40, 40, 60, 22, 22, 8}, {4000, 5, 0, 0}, 0, 0, "DTKB", 0},
        {{27, Is<LaserShotEnemy>, 27, 20, 60, 20, 10, 10, 0}, {1000, 0, 0, 0}, 0, 0, "SDRK", 0},
        {{28, Is<LaserShotEnemy>, 27, 20, 60, 20, 10, 10, 0}, {1000, 0, 0, 0}, 0, 0, "SDRK", 0},
        {{30, Is<ShotBombEnemy>, 7, 35, 40, 30, 30, 30, 15}, {1000, 2, 2, 0}, 0, 0, "SDK", 1},
        {{48, Is<NormalShotEnemy>, 48, 35, 40, 40, 6, 6, 4}, {2000, 3, 0, 0}, 0, 0, "SDRK", 0},
        {{49, Is<NormalShotEnemy>, 48, 35, 40, 40, 6, 6, 4}, {2000, 3, 0, 0}, 0, 0, "SDRK", 0},
        {{50, Is<NormalShotEnemy>, 48, 35, 40, 40, 6, 6, 4}, {2000, 3, 0, 0}, 0, 0, "SDRK", 0},
        {{54, Is<Triangle_ShotEnemy>, 54, 25, 30, 30, 10, 10, 6}, {2000, 2, 0, 0}, 0, 0, "SDTKW", 1},
        {{55, Is<Triangle_ShotEnemy>, 54, 25, 30, 30, 10, 10, 6}, {2000, 2, 0, 0}, 0, 0, "SDTKW", 1},
        {{56, Is<Triangle_ShotEnemy>, 54, 25, 30, 30, 10, 10, 6}, {2000, 2, 0, 0}, 0, 0, "SDTKW", 1},
        {{68, Is<NormalShotEnemy_Middle>, 68, 55, 75, 75, 65, 65, 12}, {8000, 0, 3, 1}, 6, 6, "SDRK", 0},
        {{69, Is<NormalShotEnemy_Middle>, 68, 55, 75, 75, 65, 65, 12}, {8000, 0, 3, 1}, 6, 6, "SDRK", 0},
        {{70, Is<NormalShotEnemy_Middle>, 68, 55, 75, 75, 65, 65, 12}, {8000, 0, 3, 1}, 6, 6, "SDRK", 0},
        {{94, Is<Yukidaruma>, 94, 25, 25, 40, 10, 10, 0}, {3500, 3, 0, 0}, 0, 0, "SDTKW", 1},
        {{95, Is<Yukidaruma>, 94, 25, 25, 40, 10, 10, 0}, {3500, 3, 0, 0}, 0, 0, "SDTKW", 1},
        {{128, Is<Ichigo>, 128, 20, 25, 25, 25, 25, 20}, {5000, 1, 3, 1}, 0, 0, "SDRK", 1},
        {{129, Is<Ichigo>, 128, 20, 25, 25, 25, 25, 20}, {5000, 1, 3, 1}, 0, 0, "SDRK", 1},
        {{130, Is<Tane>, 130, 16, 18, 18, 2, 2, 0}, {200, 0, 0, 0}, 0, 0, "SDK", 0},
        {{131, Is<Bara>, 131, 60, 60, 60, 120, 120, 40}, {28000, 7, 4, 2}, 0, 0, "SD", 0},
        {{133, Is<Tsuta>, 131, 60, 40, 0, 99999, 99999, 0}, {8000, 7, 4, 2}, 0, 0, "B", 0},
        {{134, Is<Flower_Small>, 7, 25, 25, 25, 2, 2, 2}, {1200, 2, 0, 0}, 0, 0, "SDK", 0},
        {{135, Is<Flower_Small>, 7, 25, 25, 25, 2, 2, 4}, {1200, 2, 0, 0}, 0, 0, "SDK", 0},
        {{136, Is<Flower_Small>, 7, 25, 25, 25, 2, 2, 5}, {1200, 2, 0, 0}, 0, 0, "SDK", 0},
        {{140, Is<DarkBall>, 140, 30, 30, 30, 300, 300, 0}, {35000, 12, 8, 2}, 0, 0, "SD", 0},
        {{141, Is<DarkMist>, 140, 40, 40, 40, 5, 5, 0}, {1000, 1, 1, 2}, 0, 0, "N", 0},
    };
    // The lambda receives each case with the object made for it and checks what the made values do
    // not cover.
    ExpectKindTable(cases, 500, 400, 0, [](const stKindCase& c, const cEnemyObjectBase& o) {
        kindtable::ExpectReward(o, c.reward);
        // Only the sum is checked, so the line asserts that these four drop counts add up to zero
        // for every kind in the table.
        EXPECT_EQ(o.dropLargeGems + o.dropLifeUps + o.dropTensionUps + o.dropOneUps, 0);
        // Only the NormalShotEnemy_Middle kinds, 68 to 70, shake, with 6 frames and amplitude 6.
        // Every other row expects 0 and 0.
        EXPECT_EQ(o.shakeFrames, c.shakeFrames);
        EXPECT_EQ(o.shakeAmplitude, c.shakeAmplitude);
        EXPECT_EQ(kindtable::FlagsOf(o, "SDRTKBWN"), c.flags);
        // No kind in this table is solid, not even the ivy (133), which reports only B.
        EXPECT_FALSE(o.solid);
        EXPECT_EQ(o.subKind, c.subKind);
        // Every kind starts in state 0. Only subKind is set per kind, e.g. 1 for kinds 30, 54 to
        // 56, 94, 95, 128 and 129.
        EXPECT_EQ(o.state, 0);
        // Only the seed starts aged, so that a dropped seed acts at once.
        EXPECT_EQ(o.age, c.made.kind == 130 ? 59 : 0);
    });
}

}  // namespace
