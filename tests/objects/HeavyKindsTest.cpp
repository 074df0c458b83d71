// What each heavy, pushing, rock, ball, crate and turret kind makes: its class, the values its
// constructor and the kind table give it, and where the corner-placed kinds stand.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "objects/HeavyEnemies.h"
#include "objects/RocksAndTurrets.h"
#include "objects/SharedBodies.h"
#include "stage/StageStatus.h"
#include "support/StageObjectFixture.h"

namespace {

using HeavyKindsTest = StageObjectFixture;

template <class T>
bool Is(cEnemyObjectBase* o) {
    return dynamic_cast<T*>(o) != nullptr;
}

// Flags: S stickHittable, D damageable, R reverseAtWalls, T turnAtWalls, K knockByShots,
// B rotatedHitBox, N noObjectCollision, L solid, H shielded, F hitBoxFixed.
std::string FlagsOf(const cEnemyObjectBase& o) {
    std::string f;
    if (o.stickHittable) f += 'S';
    if (o.damageable) f += 'D';
    if (o.reverseAtWalls) f += 'R';
    if (o.turnAtWalls) f += 'T';
    if (o.knockByShots) f += 'K';
    if (o.rotatedHitBox) f += 'B';
    if (o.noObjectCollision) f += 'N';
    if (o.solid) f += 'L';
    if (o.shielded) f += 'H';
    if (o.hitBoxFixed) f += 'F';
    return f;
}

struct stKindCase {
    int kind;
    std::function<bool(cEnemyObjectBase*)> isClass;
    const char* className;
    int kindField, radius, halfWidth, halfHeight;
    float hp, maxHp;
    int smallGems, middleGems, lifeUps, score, soundGroup;
    const char* flags;
    int cost;
};

TEST_F(HeavyKindsTest, EachKindMakesItsClassWithItsValues) {
    const stKindCase cases[] = {
        {147, Is<BigEnemy_Ball>, "BigEnemy_Ball", 147, 100, 100, 100, 300, 300, 15, 3, 1, 15000, 2, "SD", 0},
        {155, Is<DossunKedama>, "DossunKedama", 148, 50, 60, 60, 100, 100, 0, 0, 0, 1000, 0, "SK", 0},
        {125, Is<Tsurara>, "Tsurara", 125, 24, 22, 43, 40, 40, 4, 0, 0, 4000, 0, "SDF", 0},
        {126, Is<Tsurara>, "Tsurara", 125, 24, 22, 43, 40, 40, 4, 0, 0, 4000, 0, "SDF", 0},
        // The fuzzballs' maxHp stays 1 under their 3 HP.
        {148, Is<PushKedama>, "PushKedama", 148, 20, 27, 19, 3, 1, 0, 0, 0, 1000, 0, "TKL", 0},
        {149, Is<PushKedama_Big>, "PushKedama_Big", 149, 40, 39, 39, 3, 1, 0, 0, 0, 1000, 0, "TKL", 0},
        {109, Is<Rock_big>, "Rock_big", 109, 50, 50, 50, 80, 80, 4, 1, 0, 12000, 2, "SDRKN", 12},
        {110, Is<Rock_normal>, "Rock_normal", 110, 35, 35, 35, 30, 30, 3, 0, 0, 4000, 1, "SDRK", 3},
        {111, Is<Rock_block>, "Rock_block", 111, 60, 98, 60, 9999, 9999, 0, 0, 0, 1000, 0, "STKNLF", 0},
        {85, Is<BigBall>, "BigBall", 85, 70, 60, 60, 99999, 99999, 0, 0, 0, 1000, 2, "SNH", 50},
        {86, Is<BigBall>, "BigBall", 85, 70, 60, 60, 99999, 99999, 0, 0, 0, 1000, 2, "SNH", 50},
        {87, Is<BigBall>, "BigBall", 85, 70, 60, 60, 99999, 99999, 0, 0, 0, 1000, 2, "SNH", 50},
        {120, Is<AngleBlock>, "AngleBlock", 120, 26, 20, 20, 3, 3, 0, 0, 0, 1000, 0, "KB", 0},
        {91, Is<ShotPushBox>, "ShotPushBox", 91, 114, 114, 114, 99999, 99999, 0, 0, 0, 1000, 0, "SBL", 0},
        {93, Is<ShotPushBox>, "ShotPushBox", 91, 114, 114, 114, 99999, 99999, 0, 0, 0, 1000, 0, "SBL", 0},
        {160, Is<LaserHoudai>, "LaserHoudai", 102, 20, 30, 30, 3, 3, 0, 0, 0, 1000, 0, "KLF", 0},
        {163, Is<LaserHoudai>, "LaserHoudai", 102, 20, 30, 30, 3, 3, 0, 0, 0, 1000, 0, "KLF", 0},
        {180, Is<ShotHoudai>, "ShotHoudai", 180, 20, 30, 30, 3, 3, 0, 0, 0, 1000, 0, "KHF", 0},
        {183, Is<ShotHoudai>, "ShotHoudai", 180, 20, 30, 30, 3, 3, 0, 0, 0, 1000, 0, "KHF", 0},
        {10, Is<PositionChangeSwitch>, "PositionChangeSwitch", 10, 20, 30, 30, 1, 1, 0, 0, 0, 1000, 0, "K",
         0},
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
        EXPECT_EQ(o->maxHp, c.maxHp);
        EXPECT_EQ(o->dropSmallGems, c.smallGems);
        EXPECT_EQ(o->dropMiddleGems, c.middleGems);
        EXPECT_EQ(o->dropLifeUps, c.lifeUps);
        EXPECT_EQ(o->score, c.score);
        EXPECT_EQ(o->defeatSoundGroup, c.soundGroup);
        EXPECT_EQ(FlagsOf(*o), c.flags);
        o->finished = true;
    }
    // The crusher's own flags: springs do not bounce it.
    auto* crusher = Place(155, 500, 400);
    EXPECT_TRUE(crusher->spareFlag0);
    EXPECT_FALSE(crusher->flagJ);
    auto* ball = Place(147, 500, 400);
    EXPECT_EQ(ball->subKind, 1);
    EXPECT_EQ(ball->defeatEffectStyle, 1);
    EXPECT_EQ(ball->shakeFrames, 8);
    EXPECT_EQ(ball->shakeAmplitude, 10);
    auto* laser = dynamic_cast<LaserHoudai*>(Place(160, 500, 400));
    EXPECT_EQ(laser->beamLength, 100);
    EXPECT_EQ(laser->beamState, 0);
}

// Kinds 149 and 155 are placed by their top-left corner on the chip: the factory moves them
// by their half sizes; the others stand centred where placed.
TEST_F(HeavyKindsTest, CornerPlacedKindsAreCentredByTheirHalfSizes) {
    const struct {
        int kind;
        float x, y;
    } cases[] = {{149, 539, 439}, {155, 560, 460}, {148, 500, 400}, {147, 500, 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        cEnemyObjectBase* o = Place(c.kind, 500, 400);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->x, c.x);
        EXPECT_EQ(o->y, c.y);
    }
}

}  // namespace
