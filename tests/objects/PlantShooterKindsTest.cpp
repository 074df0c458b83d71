// What each plant, dark and shooting kind makes: its class and the values its constructor
// and the kind table give it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "objects/DarkEnemies.h"
#include "objects/PlantEnemies.h"
#include "objects/ShootingEnemies.h"
#include "stage/StageStatus.h"
#include "support/StageObjectFixture.h"

namespace {

using PlantShooterKindsTest = StageObjectFixture;

template <class T>
bool Is(cEnemyObjectBase* o) {
    return dynamic_cast<T*>(o) != nullptr;
}

// Flags: S stickHittable, D damageable, R reverseAtWalls, T turnAtWalls, K knockByShots,
// B rotatedHitBox, W sideStop, N noObjectCollision.
struct stKindCase {
    int kind;
    std::function<bool(cEnemyObjectBase*)> isClass;
    const char* className;
    int kindField, radius, halfWidth, halfHeight;
    float hp;
    int smallGems, middleGems, score, shakeFrames, shakeAmplitude, soundGroup;
    const char* flags;
    int subKind, cost;
};

std::string FlagsOf(const cEnemyObjectBase& o) {
    std::string f;
    if (o.stickHittable) f += 'S';
    if (o.damageable) f += 'D';
    if (o.reverseAtWalls) f += 'R';
    if (o.turnAtWalls) f += 'T';
    if (o.knockByShots) f += 'K';
    if (o.rotatedHitBox) f += 'B';
    if (o.sideStop) f += 'W';
    if (o.noObjectCollision) f += 'N';
    return f;
}

TEST_F(PlantShooterKindsTest, EachKindMakesItsClassWithItsValues) {
    const stKindCase cases[] = {
        {26, Is<TurnEnemy_Jiku>, "TurnEnemy_Jiku", 26, 40, 40, 60, 22, 5, 0, 4000, 0, 0, 0, "DTKB", 0, 8},
        {27, Is<LaserShotEnemy>, "LaserShotEnemy", 27, 20, 60, 20, 10, 0, 0, 1000, 0, 0, 0, "SDRK", 0, 0},
        {28, Is<LaserShotEnemy>, "LaserShotEnemy", 27, 20, 60, 20, 10, 0, 0, 1000, 0, 0, 0, "SDRK", 0, 0},
        {30, Is<ShotBombEnemy>, "ShotBombEnemy", 7, 35, 40, 30, 30, 2, 2, 1000, 0, 0, 0, "SDK", 1, 15},
        {48, Is<NormalShotEnemy>, "NormalShotEnemy", 48, 35, 40, 40, 6, 3, 0, 2000, 0, 0, 0, "SDRK", 0, 4},
        {49, Is<NormalShotEnemy>, "NormalShotEnemy", 48, 35, 40, 40, 6, 3, 0, 2000, 0, 0, 0, "SDRK", 0, 4},
        {50, Is<NormalShotEnemy>, "NormalShotEnemy", 48, 35, 40, 40, 6, 3, 0, 2000, 0, 0, 0, "SDRK", 0, 4},
        {54, Is<Triangle_ShotEnemy>, "Triangle_ShotEnemy", 54, 25, 30, 30, 10, 2, 0, 2000, 0, 0, 0, "SDTKW",
         1, 6},
        {55, Is<Triangle_ShotEnemy>, "Triangle_ShotEnemy", 54, 25, 30, 30, 10, 2, 0, 2000, 0, 0, 0, "SDTKW",
         1, 6},
        {56, Is<Triangle_ShotEnemy>, "Triangle_ShotEnemy", 54, 25, 30, 30, 10, 2, 0, 2000, 0, 0, 0, "SDTKW",
         1, 6},
        {68, Is<NormalShotEnemy_Middle>, "NormalShotEnemy_Middle", 68, 55, 75, 75, 65, 0, 3, 8000, 6, 6, 1,
         "SDRK", 0, 12},
        {69, Is<NormalShotEnemy_Middle>, "NormalShotEnemy_Middle", 68, 55, 75, 75, 65, 0, 3, 8000, 6, 6, 1,
         "SDRK", 0, 12},
        {70, Is<NormalShotEnemy_Middle>, "NormalShotEnemy_Middle", 68, 55, 75, 75, 65, 0, 3, 8000, 6, 6, 1,
         "SDRK", 0, 12},
        {94, Is<Yukidaruma>, "Yukidaruma", 94, 25, 25, 40, 10, 3, 0, 3500, 0, 0, 0, "SDTKW", 1, 0},
        {95, Is<Yukidaruma>, "Yukidaruma", 94, 25, 25, 40, 10, 3, 0, 3500, 0, 0, 0, "SDTKW", 1, 0},
        {128, Is<Ichigo>, "Ichigo", 128, 20, 25, 25, 25, 1, 3, 5000, 0, 0, 1, "SDRK", 1, 20},
        {129, Is<Ichigo>, "Ichigo", 128, 20, 25, 25, 25, 1, 3, 5000, 0, 0, 1, "SDRK", 1, 20},
        {130, Is<Tane>, "Tane", 130, 16, 18, 18, 2, 0, 0, 200, 0, 0, 0, "SDK", 0, 0},
        {131, Is<Bara>, "Bara", 131, 60, 60, 60, 120, 7, 4, 28000, 0, 0, 2, "SD", 0, 40},
        {133, Is<Tsuta>, "Tsuta", 131, 60, 40, 0, 99999, 7, 4, 8000, 0, 0, 2, "B", 0, 0},
        {134, Is<Flower_Small>, "Flower_Small", 7, 25, 25, 25, 2, 2, 0, 1200, 0, 0, 0, "SDK", 0, 2},
        {135, Is<Flower_Small>, "Flower_Small", 7, 25, 25, 25, 2, 2, 0, 1200, 0, 0, 0, "SDK", 0, 4},
        {136, Is<Flower_Small>, "Flower_Small", 7, 25, 25, 25, 2, 2, 0, 1200, 0, 0, 0, "SDK", 0, 5},
        {140, Is<DarkBall>, "DarkBall", 140, 30, 30, 30, 300, 12, 8, 35000, 0, 0, 2, "SD", 0, 0},
        {141, Is<DarkMist>, "DarkMist", 140, 40, 40, 40, 5, 1, 1, 1000, 0, 0, 2, "N", 0, 0},
    };
    for (const stKindCase& c : cases) {
        SCOPED_TRACE(std::string(c.className) + " kind " + std::to_string(c.kind));
        g_StageStatus.spawnBudget = 100;
        cEnemyObjectBase* o = Place(c.kind, 500, 400);
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(c.isClass(o));
        EXPECT_EQ(g_StageStatus.spawnBudget, 100 - c.cost);
        EXPECT_EQ(o->kind, c.kindField);
        EXPECT_EQ(o->radius, c.radius);
        EXPECT_EQ(o->halfWidth, c.halfWidth);
        EXPECT_EQ(o->halfHeight, c.halfHeight);
        EXPECT_EQ(o->hp, c.hp);
        EXPECT_EQ(o->maxHp, c.hp);
        EXPECT_EQ(o->dropSmallGems, c.smallGems);
        EXPECT_EQ(o->dropMiddleGems, c.middleGems);
        EXPECT_EQ(o->dropLargeGems + o->dropLifeUps + o->dropTensionUps + o->dropOneUps, 0);
        EXPECT_EQ(o->score, c.score);
        EXPECT_EQ(o->shakeFrames, c.shakeFrames);
        EXPECT_EQ(o->shakeAmplitude, c.shakeAmplitude);
        EXPECT_EQ(o->defeatSoundGroup, c.soundGroup);
        EXPECT_EQ(FlagsOf(*o), c.flags);
        EXPECT_FALSE(o->solid);
        EXPECT_EQ(o->subKind, c.subKind);
        EXPECT_EQ(o->state, 0);
        // Only the seed starts aged, so that a dropped seed acts at once.
        EXPECT_EQ(o->age, c.kind == 130 ? 59 : 0);
    }
}

}  // namespace
