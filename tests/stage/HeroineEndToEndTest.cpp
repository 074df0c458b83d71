// The heroine driven by scripted keys through the headless keyboard and UpdateInput on a
// small seeded stage: turning, landing and sliding on a floor of chips, volleys, and the
// death when the scroll leaves her behind.
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/core/SaveData.h"
#include "engine/core/GameState.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "platform/DxInput.h"
#include "platform/DxInputKeys.h"
#include "platform/headless/InputHeadless.h"
#include "stage/BehaviourFixture.h"
#include "stage/Camera.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"

namespace {
constexpr int kTurnRKey = 0x2C;
constexpr int kDownKey = 0xD0;
constexpr int kRightKey = 0xCD;

class HeroineEndToEndTest : public stagetest::StageArenaTest {
protected:
    void SetUp() override {
        StageArenaTest::SetUp();
        DxSetInputBackend(eDxInputBackend::Headless);
        InitInput();
        g_PlayerPad[0] = kNoPad;
        g_KeyboardEnabled[0] = true;
        g_KeyboardMap[0][ButtonIndex::UP] = 0xC8;
        g_KeyboardMap[0][ButtonIndex::DOWN] = kDownKey;
        g_KeyboardMap[0][ButtonIndex::LEFT] = 0xCB;
        g_KeyboardMap[0][ButtonIndex::RIGHT] = kRightKey;
        g_KeyboardMap[0][ButtonIndex::TURN_R] = kTurnRKey;
        g_SceneId = eSceneId::Stage;
        InitGenRand(2024);
        // A floor of chips: row 15 (y 600 .. 640), columns 0 .. 25.
        for (int column = 0; column < 26; ++column) {
            CreateMapHitObject(column, 15, 1);
            g_CharacterManager.tileHitObjects.back()->visible = true;
        }
        g_SaveData.m_MoveSpeed[g_CurrentSlot] = 1.0f;
        g_SaveData.m_RotationSpeed[g_CurrentSlot] = 1024;
        ResetPlayerForStage();
        g_Player.SetPosition(400, 500);  // the upright stick clears the floor
        g_StageStatus.state = StageStateNum::Play;
    }

    static void Keys(std::initializer_list<int> down) {
        for (int k : {kTurnRKey, kDownKey, kRightKey}) HeadlessInputReleaseKey(k);
        for (int k : down) HeadlessInputPressKey(k);
    }

    static void Frame() {
        UpdateInput();
        g_Player.Move();
        g_Player.Update();
        g_Player.BeginHitFrame();
        g_Player.UpdateHitsAndBounds();
        g_Player.ProcessEnemyBulletContacts();
        g_Player.PushHistory();
    }

    static int ActiveShots() {
        int n = 0;
        for (const cPlayerBullet& s : g_CharacterManager.playerShots) n += s.active ? 1 : 0;
        return n;
    }
};

TEST_F(HeroineEndToEndTest, TurnsLandsSlidesAndFires) {
    // Turn the stick level: held from the second frame, 1024 a frame for 16 frames.
    Keys({kTurnRKey});
    for (int i = 0; i < 17; ++i) Frame();
    EXPECT_EQ(g_Player.stickAngle, 0x8000);
    EXPECT_EQ(ActiveShots(), 6 * 8);  // volleys on even frames (mode 3)
    EXPECT_EQ(g_Player.posY, 500.0f);

    Keys({kDownKey});
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_EQ(g_Player.posY, 592.0f);  // on the chips' top at 600
    EXPECT_EQ(g_Player.onFloor, 1);
    EXPECT_EQ(g_Player.hp, 3);

    Keys({kRightKey});
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(g_Player.posX, 430.0f);
    EXPECT_EQ(g_Player.posY, 592.0f);
    EXPECT_EQ(g_Player.onFloor, 1);
    EXPECT_EQ(g_Player.hp, 3);
}

TEST_F(HeroineEndToEndTest, TheScrollLeavingHerBehindKillsHer) {
    Keys({});
    Frame();
    // The view jumps past her (a scroll route), with a wall pushing her.
    g_Camera.scrollX = 600.0f;
    Frame();
    EXPECT_EQ(g_Player.hp, 0);
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Result);
}
}  // namespace
