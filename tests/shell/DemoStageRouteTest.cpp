// The real frame functions, headless, on the demo data: the title's start of a game enters the
// hub, the hub's stage panel puts the demo stage in scene 5, and the stage's way out leads back
// to the hub.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/GameState.h"
#include "engine/core/ResultRanking.h"
#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/draw/ImageGroup.h"
#include "engine/files/OpenFile.h"
#include "engine/input/Input.h"
#include "engine/resources/HandleCache.h"
#include "engine/text/CharCode.h"
#include "menus/StageSelectScene.h"
#include "menus/TitleServices.h"
#include "menus/TitleScene.h"
#include "objects/RegisterStageObjects.h"
#include "platform/DxCore.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "save/SaveDataFile.h"
#include "shell/GameMain.h"
#include "shell/StageCalloutsInstall.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "stage/StageScene.h"
#include "stage/StageStatus.h"
#include "support/HeadlessTest.h"

namespace {

class DemoStageRouteTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        DxSetScreenMode(64, 36, 32, 60);
        ASSERT_EQ(DxInitLibrary(), 0);
        DxHeadlessSetRasterize(false);
        DxSetAsyncLoading(0);
        ASSERT_EQ(DxSetCurrentDir(DxPathFromUtf8(GAME_BINARY_DIR).c_str()), 0);
        SetMountSlot(15, u"data", u"data.bin");
        MountFileSystem();
        ASSERT_TRUE(RegisterStageObjects());
        InstallStageCallouts();
        CreateEffectRings();
        CreateEnemyBulletRing();
        CreatePlayerBulletRing();
        CreateJemRing();
    }

    static void Pass(ButtonMask pressed = 0) {
        g_InputState[0].pressed = pressed;
        DispatchScene(g_SceneId);
        g_InputState[0].pressed = 0;
    }

    // The title's start of a game, in slot 1: the hub, once its images have loaded.
    static void EnterHub() {
        g_CurrentSlot = 0;  // what choosing slot 1 on the save-slot screen leaves
        StartGame();
        ASSERT_EQ(g_SceneId, eSceneId::StageSelect);
        for (int i = 0; i < 10 && !g_StageSelect.imagesLoaded; ++i) Pass();
        ASSERT_TRUE(g_StageSelect.imagesLoaded);
    }

    // She stands on the stage panel and DECIDE starts 1-1.
    static void EnterDemoStage() {
        g_Player.SetPosition(550, 300);
        Pass();
        Pass();
        ASSERT_TRUE(g_StageSelect.touchedStagePanel);
        Pass(Button::DECIDE);
        ASSERT_TRUE(g_StageSelect.stageStarting);
        for (int i = 0; i < 60 && g_SceneId == eSceneId::StageSelect; ++i) Pass();
        ASSERT_EQ(g_SceneId, eSceneId::Stage);
    }
};

TEST_F(DemoStageRouteTest, StartingAGameEntersTheDemoStageAndLeavingReturns) {
    g_SceneId = eSceneId::Title;
    Pass();
    EXPECT_EQ(g_SceneId, eSceneId::Title);
    ASSERT_NO_FATAL_FAILURE(EnterHub());
    // Every image of the hub's lists is in the demo data.
    for (auto* list : {&g_StageSelectLoadList, &g_StageSelectBackgroundList}) {
        ASSERT_TRUE(list->IsLoaded());
        for (size_t i = 0; i < list->Size(); ++i) EXPECT_TRUE(list->At(i).Success()) << i;
    }
    EXPECT_EQ(g_StageSelectLoadList.Size(), 5u);
    EXPECT_EQ(g_StageSelectBackgroundList.Size(), 1u);
    // Entering again reloads the map picture from the handle cache: the same image, held once.
    const int picture = g_ImageSlots[kStageSelectBackgroundGroup].handles.at(0);
    EnterStageSelect();
    ASSERT_EQ(g_ImageSlots[kStageSelectBackgroundGroup].handles.size(), 1u);
    EXPECT_EQ(g_ImageSlots[kStageSelectBackgroundGroup].handles[0], picture);
    EXPECT_EQ(Velmora::Resource::CachedHandleCount(picture), 1);
    for (int i = 0; i < 3; ++i) Pass();
    ASSERT_NO_FATAL_FAILURE(EnterDemoStage());
    EXPECT_EQ(g_StageSelect.world, 1);
    EXPECT_EQ(g_StageSelect.stage, 1);
    EXPECT_EQ(g_StageStatus.level, 1);
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Play);
    EXPECT_EQ(g_Camera.mapWidth, 2040);
    EXPECT_FALSE(g_CharacterManager.mapObjects.empty());
    // She starts at the arena's first control sign.
    EXPECT_EQ(g_Player.posX, 1420.0f);
    EXPECT_EQ(g_Player.posY, 700.0f);
    // Every image of the stage's list is in the demo data, the HUD sheets at their sizes.
    ASSERT_TRUE(g_StagePreloadList.IsLoaded());
    for (size_t i = 0; i < g_StagePreloadList.Size(); ++i)
        EXPECT_TRUE(g_StagePreloadList.At(i).Success()) << i;
    struct Sheet {
        int group, width, height;
    };
    for (const Sheet& sheet : {Sheet{40, 1854, 1666}, Sheet{42, 1024, 512}}) {
        ASSERT_EQ(g_ImageSlots[sheet.group].handles.size(), 1u) << sheet.group;
        int w = 0, h = 0;
        ASSERT_EQ(DxGetImageSize(g_ImageSlots[sheet.group].handles[0], &w, &h), 0);
        EXPECT_EQ(w, sheet.width);
        EXPECT_EQ(h, sheet.height);
    }

    const int before = DxHeadlessPresentCount();
    for (int i = 0; i < 30; ++i) Pass();
    EXPECT_EQ(g_SceneId, eSceneId::Stage);
    EXPECT_GE(g_StageStatus.playFrames, 1);
    EXPECT_EQ(DxHeadlessPresentCount() - before, 30);

    // The stage's way out leads back to the hub and its four panels.
    g_StageStatus.state = StageStateNum::ToStageSelect;
    Pass();
    EXPECT_EQ(g_SceneId, eSceneId::StageSelect);
    EXPECT_EQ(g_CharacterManager.mapObjects.size(), 4u);
}

TEST_F(DemoStageRouteTest, HpDownToZeroEndsTheRunThroughTheResultBoard) {
    g_SceneId = eSceneId::Title;
    Pass();
    ASSERT_NO_FATAL_FAILURE(EnterHub());
    ASSERT_NO_FATAL_FAILURE(EnterDemoStage());
    for (int i = 0; i < 30; ++i) Pass();

    // The result board takes a decide after its count-up, records the run and wipes back to
    // the title.
    g_Player.Damage(100);
    ASSERT_EQ(g_StageStatus.state, StageStateNum::Result);
    const int results = g_ResultRanking.m_Count;
    for (int i = 0; i < 119; ++i) Pass();
    ASSERT_EQ(g_StageStatus.state, StageStateNum::Result);
    EXPECT_NE(g_StageStatus.rankTitle[0], u'\0');
    Pass(Button::DECIDE);
    EXPECT_EQ(g_ResultRanking.m_Count, results + 1);
    for (int i = 0; i < 19; ++i) Pass();
    EXPECT_EQ(g_SceneId, eSceneId::Stage);
    Pass();
    EXPECT_EQ(g_SceneId, eSceneId::Title);
}

// The goal showcase is not on the hub's panel: the test starts it as the panel would.
TEST_F(DemoStageRouteTest, ClearingTheGoalShowcaseKeepsItsBestScoreInTheSave) {
    std::filesystem::create_directories(TempDir() / "save");
    g_SaveFolder = Utf8ToUtf16((TempDir() / "save").string() + "/");
    g_SceneId = eSceneId::Title;
    Pass();
    ASSERT_NO_FATAL_FAILURE(EnterHub());
    const int records = ReadStageEntry(g_SaveData.m_StageRecordCount, 0, 8, 6);
    g_StageSelect.world = 8;
    g_StageSelect.stage = 6;
    g_SceneId = eSceneId::Stage;
    StartStage();
    for (int i = 0; i < 60; ++i) Pass();
    ASSERT_EQ(g_StageStatus.state, StageStateNum::Play);

    // On the goal's ledge: her box bottom one pixel above its top, level with the disc.
    g_Player.SetPosition(1020, 1301);
    Pass();
    ASSERT_EQ(g_StageStatus.state, StageStateNum::StageClear);
    for (int i = 0; i < 84 && g_StageStatus.clearStep < 2; ++i) Pass();
    ASSERT_EQ(g_StageStatus.clearStep, 2);
    for (int i = 0; i < 120; ++i) Pass();
    Pass(Button::DECIDE);
    for (int i = 0; i < 60 && g_SceneId == eSceneId::Stage; ++i) Pass();
    ASSERT_EQ(g_SceneId, eSceneId::StageSelect);

    // The hub's menu leads back to the title and writes the save on the way.
    for (int i = 0; i < 5; ++i) Pass();
    Pass(Button::CANCEL);
    for (int i = 0; i < 5; ++i) Pass();
    Pass(Button::DECIDE);
    ASSERT_EQ(g_SceneId, eSceneId::Title);

    std::ifstream in(TempDir() / "save" / "save.dat", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    g_SaveData = cSaveData{};
    std::string reason;
    ASSERT_TRUE(ApplySaveDataBytes(bytes, reason)) << reason;
    EXPECT_EQ(ReadStageEntry(g_SaveData.m_StageBestScore, 0, 8, 6), 1000000u);
    EXPECT_EQ(ReadStageEntry(g_SaveData.m_StageRecordCount, 0, 8, 6), records + 1);
}

}  // namespace
