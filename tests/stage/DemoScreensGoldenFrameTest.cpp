// The in-stage screens a player reads, drawn with the demo data's own sheets and fonts against
// golden images: the HUD panel with its numbers, the pause menu's confirmation over its rows,
// the result board with a run's figures, the level caption at rest and the boss gauge over a
// boss standing in its strip. The grid-sheet frames check the rectangles; these
// check that the shipped art leaves room for what the game draws on it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "datagen/writers/Png.h"
#include "engine/core/SaveData.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/draw/SceneDraw.h"
#include "engine/files/OpenFile.h"
#include "engine/resources/FontSprite.h"
#include "platform/DxCore.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"
#include "platform/DxHeadless.h"
#include "stage/BehaviourFixture.h"
#include "stage/BossBase.h"
#include "stage/EffectSteps.h"
#include "stage/Player.h"
#include "stage/StageDraw.h"
#include "stage/StageGauges.h"
#include "stage/StageStates.h"
#include "stage/StageStatus.h"
#include "support/DemoImages.h"
#include "support/GoldenFrame.h"

namespace {

std::string Golden(const char* name) {
    return std::string(GAME_SOURCE_DIR) + "/tests/stage/golden/" + name;
}

class DemoScreensGoldenFrameTest : public stagetest::StageArenaTest {
protected:
    void SetUp() override {
        StageArenaTest::SetUp();
        UseHeadlessScreen(1280, 720, 320, 180);
        ASSERT_EQ(DxInitLibrary(), 0);
        DxHeadlessSetRasterize(true);
        InstallDemoImage(28, "img/dot/charactericon.png");
        InstallDemoImage(33, "img/dot/enemy_set.png");
        InstallDemoImage(40, "img/system/main_set_Sorban.png");
        InstallDemoImage(42, "img/system/mainsystem_pomeri.png");
        InstallDemoImage(43, "img/system/submenu_set.png");
        InstallDemoImage(53, "img/system/stageresult.png");
        ASSERT_EQ(DxSetCurrentDir(DxPathFromUtf8(GAME_BINARY_DIR).c_str()), 0);
        SetMountSlot(15, u"data", u"data.bin");
        MountFileSystem();
        Velmora::InitFontTable();
        ASSERT_TRUE(Velmora::LoadFontSprite(u"font.mfw", Velmora::g_FontSprites[0]));
        ASSERT_TRUE(Velmora::LoadFontSprite(u"font_shortm.mfw", Velmora::g_FontSprites[1]));
        g_CurrentSlot = 0;
    }

    void Check(const char* golden, const std::function<void()>& draw) {
        ASSERT_TRUE(DrawSceneFrame(0xFF283848u, [&] {
            g_DrawCommands.clear();
            draw();
        }));
        datagen::stRgbaImage frame;
        ASSERT_TRUE(ReadBackBuffer(frame));
        CheckAgainstGolden(frame, Golden(golden));
    }
};

TEST_F(DemoScreensGoldenFrameTest, HudPanelWithItsFigures) {
    g_StageStatus.level = 3;
    g_StageStatus.rank = 2;
    g_StageStatus.bestScore = 48200;
    g_Score.displayed = 12750;
    g_StageStatus.tension = 12.5f;
    g_Player.hp = 3;
    g_SaveData.m_Gems[0][0] = 12;
    g_SaveData.m_Gems[0][1] = 4;
    g_SaveData.m_Gems[0][2] = 1;
    g_SaveData.m_Lives[0] = 3;
    PushHudPopup(250, 1.5f);
    // The popup rises a while before the frame is taken.
    for (int f = 0; f < 10; ++f) {
        DrawTensionHud();
        g_DrawCommands.clear();
    }
    Check("demo_hud_frame.png", [] { DrawTensionHud(); });
}

TEST_F(DemoScreensGoldenFrameTest, PauseMenuWithItsCursor) {
    ResetPauseMenu();
    g_StageStatus.pauseMenu.cursor = 1;
    for (int f = 0; f < 40; ++f) DrawPauseMenu();
    Check("demo_pause_frame.png", [] { DrawPauseMenu(); });
}

TEST_F(DemoScreensGoldenFrameTest, PauseConfirmationOverTheMenu) {
    ResetPauseMenu();
    g_StageStatus.pauseMenu.cursor = 2;
    g_StageStatus.pauseMenu.subMode = 1;
    g_StageStatus.pauseMenu.confirmRow = 1;
    for (int f = 0; f < 40; ++f) DrawPauseMenu();
    Check("demo_pause_confirm_frame.png", [] { DrawPauseMenu(); });
}

TEST_F(DemoScreensGoldenFrameTest, ResultBoardWithARun) {
    g_StageStatus.state = StageStateNum::Result;
    g_Score.displayed = g_Score.target = 48200;
    g_StageStatus.gemsCollected[0] = 12;
    g_StageStatus.gemsCollected[1] = 4;
    g_StageStatus.gemsCollected[2] = 1;
    g_StageStatus.level = 7;
    g_StageStatus.maxRank = 3;
    Check("demo_result_board_frame.png", [] { DrawRankTitle(); });
}

// The caption slides in and rests: a two-digit level shows the word and both digits, nothing
// of a placeholder box.
TEST_F(DemoScreensGoldenFrameTest, LevelCaptionAtRest) {
    g_StageStatus.level = 12;
    g_CharacterManager.CreateEffect(0.0f, 0.0f, 116, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    for (int f = 0; f < 59; ++f) {
        g_DrawCommands.clear();
        UpdateAndDrawEffects();
    }
    Check("demo_level_caption_frame.png", [] {
        UpdateAndDrawEffects();
        DrawTensionHud();
    });
}

// The first stage boss's ball stands in the gauge's strip left of the panel: the gauge's track
// and fill leave it in plain view.
TEST_F(DemoScreensGoldenFrameTest, BossGaugeOverABoss) {
    cBossBase boss;
    boss.maxHp = 600.0f;
    boss.hp = 360.0f;
    boss.stockCount = 2;
    boss.stockTimer = 45 * 60;
    boss.scoreValue = 1200000;
    Check("demo_boss_gauge_frame.png", [&] {
        // At the objects' depth, as the first stage boss queues its ball: the queue puts the
        // gauge and the panel over it.
        EnqueueSprite(33, {0, 554, 154, 154}, {800, 240, 240, 240}, kObjectDepth, 0xFFFFFFFFu);
        DrawTensionHud();
        boss.DrawHud();
    });
}

}  // namespace
