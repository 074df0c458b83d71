// A small arena run through the stage frame's object passes: an object falls onto chips,
// takes the heroine's shots, is knocked back and defeated, scores and drops its gems.
#include <gtest/gtest.h>

#include "engine/math/Random.h"
#include "stage/BehaviourFixture.h"
#include "stage/StageStatus.h"

namespace {
using stagetest::StageArenaTest;

// Falls under gravity with friction: the default movement a walker uses.
class FallingDouble : public cEnemyObjectBase {
public:
    void Update() override { FrictionAndGravity(); }
};

cEnemyObjectBase* MakeFallingDouble() {
    auto* o = new FallingDouble();
    o->damageable = true;
    o->hp = 3.0f;
    o->maxHp = 3.0f;
    o->dropSmallGems = 2;
    return o;
}

cEnemyObjectBase* MakeShieldedDouble() {
    auto* o = new FallingDouble();
    o->shielded = true;
    o->hp = 3.0f;
    return o;
}

class ArenaEndToEndTest : public StageArenaTest {
protected:
    void SetUp() override {
        StageArenaTest::SetUp();
        InitGenRand(31);
        // A floor of chips along row 15 (y 600..640), columns 2..20.
        for (int column = 2; column <= 20; ++column) CreateMapHitObject(column, 15, 1);
    }

    // The object steps of one play frame, in the stage frame's order.
    void Frame() {
        UpdateMapObjects();
        g_CharacterManager.UpdateMapObjectsAI();
        g_CharacterManager.MovePlayerBullets();
        g_CharacterManager.CollideMapObjects();
        g_CharacterManager.UpdatePlayerBullets();
        g_CharacterManager.StepMapObjects();
        CompactMapObjects();
    }

    bool Alive(int serial) const { return g_CharacterManager.FindMapObjectBySerial(serial) != nullptr; }
};

TEST_F(ArenaEndToEndTest, ADamageableObjectLandsIsShotKnockedBackAndDefeated) {
    RegisterObjectKind(42, &MakeFallingDouble);
    cEnemyObjectBase* made = g_CharacterManager.CreateMapObject(400.0f, 300.0f, 42, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                0, 0, 0, 0, 0, 1.0f);
    ASSERT_NE(made, nullptr);
    const int serial = made->serial;
    for (int frame = 0; frame < 150; ++frame) Frame();
    cEnemyObjectBase* o = g_CharacterManager.FindMapObjectBySerial(serial);
    ASSERT_NE(o, nullptr);
    EXPECT_FLOAT_EQ(o->y, 600.0f - 30.0f);  // resting on the chips' top
    EXPECT_FLOAT_EQ(o->vy, 0.0f);
    EXPECT_TRUE(o->standing);

    // Shots from the left, one a frame, until the object's HP runs out.
    int shots = 0;
    while (o->hp > 0.0f && shots < 10) {
        g_CharacterManager.FirePlayerShot(o->x - 20.0f, o->y, 0, 0.0f, 0.0f, 0.0f);
        ++shots;
        Frame();
    }
    EXPECT_EQ(shots, 3);
    EXPECT_LE(o->hp, 0.0f);
    EXPECT_GT(o->x, 400.0f);        // pushed to the right by the hits
    EXPECT_EQ(o->defeatFrames, 1);  // the step pass ran the first defeat call in the same frame

    int frames = 1;
    while (Alive(serial) && frames < 20) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 7);  // gone in the frame of the seventh call
    EXPECT_EQ(g_Score.target, 1000u);
    EXPECT_EQ(g_StageStatus.popupValue[0], 1000);
    EXPECT_FLOAT_EQ(g_StageStatus.popupMultiplier[0], 0.0f);
    int gems = 0;
    for (const auto& gem : g_CharacterManager.gems) gems += gem->active ? 1 : 0;
    EXPECT_EQ(gems, 2);
}

TEST_F(ArenaEndToEndTest, AShieldedObjectEatsShotsWithoutLosingHp) {
    RegisterObjectKind(42, &MakeShieldedDouble);
    cEnemyObjectBase* made = g_CharacterManager.CreateMapObject(400.0f, 500.0f, 42, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                0, 0, 0, 0, 0, 1.0f);
    ASSERT_NE(made, nullptr);
    for (int frame = 0; frame < 80; ++frame) Frame();
    for (int i = 0; i < 5; ++i) {
        g_CharacterManager.FirePlayerShot(made->x - 20.0f, made->y, 0, 0.0f, 0.0f, 0.0f);
        Frame();
        int live = 0;
        for (const cPlayerBullet& s : g_CharacterManager.playerShots) live += s.active ? 1 : 0;
        EXPECT_EQ(live, 0);
    }
    EXPECT_FLOAT_EQ(made->hp, 3.0f);
    EXPECT_EQ(made->defeatFrames, 0);
    EXPECT_EQ(g_Score.target, 0u);
}
}  // namespace
