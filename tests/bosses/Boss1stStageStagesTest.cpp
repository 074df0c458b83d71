// The first stage boss in the generated data: the boss arena 1-2 reached through the game's own
// stage start, and the survival arena's level-80 spawn (the arena's replay is in
// StageBossArenasTest.cpp).
#include <gtest/gtest.h>

#include <string>

#include "bosses/Boss1stStage.h"
#include "bosses/RegisterBosses.h"
#include "engine/core/GameState.h"
#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/files/OpenFile.h"
#include "engine/input/Input.h"
#include "menus/StageSelectScene.h"
#include "menus/TitleScene.h"
#include "objects/RegisterStageObjects.h"
#include "platform/DxCore.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "shell/GameMain.h"
#include "shell/StageCalloutsInstall.h"
#include "stage/BossBase.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/HeadlessTest.h"
#include "support/Replay.h"
#include "support/ShowcaseStage.h"

namespace {

using Boss1stStageStagesTest = HeadlessTest;

const Boss_1stStage* FirstBoss() {
    return dynamic_cast<const Boss_1stStage*>(g_CurrentBoss.get());
}

// The stage scene as the main loop runs it, with one frame's presses.
void Pass(ButtonMask pressed = 0) {
    g_InputState[0].pressed = pressed;
    DispatchScene(g_SceneId);
    g_InputState[0].pressed = 0;
}

// The hub is driven through the real title, save slot and stage-select scenes, so every registry
// and ring below has to exist before the title's first pass.
TEST_F(Boss1stStageStagesTest, TheStagesOwnStartSlotsTheArenasBoss) {
    // A 64 by 36 screen with rasterizing off keeps the headless run cheap, and asynchronous
    // loading is switched off.
    DxSetScreenMode(64, 36, 32, 60);
    ASSERT_EQ(DxInitLibrary(), 0);
    DxHeadlessSetRasterize(false);
    DxSetAsyncLoading(0);
    ASSERT_EQ(DxSetCurrentDir(DxPathFromUtf8(GAME_BINARY_DIR).c_str()), 0);
    SetMountSlot(15, u"data", u"data.bin");
    MountFileSystem();
    ASSERT_TRUE(RegisterStageObjects());
    ASSERT_TRUE(RegisterBosses());
    InstallStageCallouts();
    CreateEffectRings();
    CreateEnemyBulletRing();
    CreatePlayerBulletRing();
    CreateJemRing();

    g_SceneId = eSceneId::Title;
    Pass();
    g_CurrentSlot = 0;
    StartGame();
    ASSERT_EQ(g_SceneId, eSceneId::StageSelect);
    // Ten passes bound the wait for the hub's images, so a load that never ends fails the next
    // steps instead of hanging the test.
    for (int i = 0; i < 10 && !g_StageSelect.imagesLoaded; ++i) Pass();
    // She stands on the hub's stage panel; DECIDE starts the arena.
    g_Player.SetPosition(550, 300);
    // Two empty passes let the hub take in her new position before the DECIDE press reaches it.
    Pass();
    Pass();
    Pass(Button::DECIDE);
    for (int i = 0; i < 60 && g_SceneId == eSceneId::StageSelect; ++i) Pass();
    ASSERT_EQ(g_SceneId, eSceneId::Stage);
    for (int i = 0; i < 30; ++i) Pass();
    // Thirty frames into the hub's first stage there is still no boss, so the one checked below
    // can only come from the restart.
    EXPECT_EQ(FirstBoss(), nullptr);

    // A test-only step: the hub would choose the stage; the pause menu's retry starts it.
    g_StageSelect.stage = 2;
    g_SaveData.m_Lives[0] = 3;
    // The exact press order walks the pause menu, and the three empty passes let it settle between
    // the two DECIDEs; a change to the menu's layout changes which entry is chosen.
    Pass(Button::MENU);
    ASSERT_EQ(g_StageStatus.state, StageStateNum::Pause);
    Pass(Button::DOWN);
    Pass(Button::DECIDE);
    for (int i = 0; i < 3; ++i) Pass();
    Pass(Button::UP);
    Pass(Button::DECIDE);
    // Stage 2 started this way slots the boss in mode 0 at 1540, 1020 on a 2040-wide map, the same
    // spot the unit tests use for their arena.
    const Boss_1stStage* boss = FirstBoss();
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->mode, 0);
    EXPECT_EQ(boss->x, 1540.0f);
    EXPECT_EQ(boss->y, 1020.0f);
    EXPECT_EQ(g_Camera.mapWidth, 2040);
}

TEST_F(Boss1stStageStagesTest, Level80OfTheArenaBringsItWhenTheViewReachesIt) {
    replay::ReplayRun run;
    ASSERT_TRUE(showcase::StartStage(run, 1, 1, 80));
    showcase::StandAtArenaCentre();
    int slottedAt = 0;
    // Her HP is reset every frame so the boss's bullets never end the run before the checks.
    for (int frame = 1; frame <= 299; ++frame) {
        g_Player.hp = 1000;
        run.Step(0);
        if (!slottedAt && FirstBoss()) {
            slottedAt = frame;
            EXPECT_EQ(FirstBoss()->mode, 5);
            EXPECT_EQ(FirstBoss()->x, 1820.0f);
            EXPECT_EQ(FirstBoss()->y, 1020.0f);
            EXPECT_EQ(FirstBoss()->speed, 2.0f);
        }
    }
    // With the view at the arena's centre, level 80 slots the boss on frame 30 in mode 5, to the
    // right at x 1820.
    EXPECT_EQ(slottedAt, 30);
    ASSERT_NE(FirstBoss(), nullptr);
    EXPECT_EQ(FirstBoss()->bossState, eBossState::Entry);
    // Its timer is past 260 but it is still entering, because the boss has not yet come into the
    // view's window.
    EXPECT_GT(FirstBoss()->timer, 260);
    bool seen = false;
    for (int frame = 300; frame <= 600 && !seen; ++frame) {
        g_Player.hp = 1000;
        run.Step(Button::RIGHT);
        const Boss_1stStage* boss = FirstBoss();
        // The window is the view's x plus 1280 - 202 + 120 = 1198, measured against the boss's
        // previous x, and the view must also have scrolled below y 133.
        seen = boss->prevX < g_Camera.scrollX + 1280.0f - 202.0f + 120.0f && g_Camera.scrollY > 133.0f;
        EXPECT_EQ(boss->bossState, seen ? eBossState::Fighting : eBossState::Entry) << frame;
        if (seen) {
            EXPECT_GT(g_Camera.scrollX, 622.0f);
        }
    }
    EXPECT_TRUE(seen);
    // The saved state has to mention 250, the type number the other tests create this boss with.
    EXPECT_NE(run.FinalStateJson().find("250"), std::string::npos);
}

}  // namespace
