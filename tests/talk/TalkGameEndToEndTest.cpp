// The talk manager on the demo data, headless, in both layouts: built by the key-map reader,
// scenario 2 played in the demo stage's Talk state by scripted keys until the stage goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameState.h"
#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/draw/DrawQueue.h"
#include "engine/files/OpenFile.h"
#include "engine/input/Input.h"
#include "engine/sound/SoundEngine.h"
#include "menus/TitleScene.h"
#include "objects/RegisterStageObjects.h"
#include "platform/DxCore.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"
#include "platform/DxHeadless.h"
#include "save/KeyMap.h"
#include "shell/GameMain.h"
#include "shell/StageCalloutsInstall.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/GoldenFrame.h"
#include "support/HeadlessTest.h"
#include "talk/ADVManager.h"
#include "talk/sopsopADV.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBuild = GAME_BINARY_DIR;
constexpr int kDecideKey = 44;
constexpr int kDownKey = 208;

class TalkGameTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_EQ(DxInitLibrary(), 0);
        UseHeadlessScreen(1280, 720, 320, 180);
        DxHeadlessSetRasterize(false);
        DxSetAsyncLoading(0);
        ASSERT_TRUE(InitSound());
        g_VoiceGroup = CreatePlayerGroupe();
    }
    void TearDown() override {
        ADVManager::Destroy();
        if (g_VoiceGroup) g_VoiceGroup->Release();
        g_VoiceGroup = nullptr;
        HeadlessTest::TearDown();
    }
    // Mounts a layout the way start-up does, with dir as the executable's folder.
    void MountLayout(const fs::path& dir) {
        ASSERT_EQ(DxSetCurrentDir(DxPathFromUtf8(dir.string()).c_str()), 0);
        SetMountSlot(13, u"data_ps4", u"data_ps4.bin");
        SetMountSlot(14, u"data2", u"data2.bin");
        SetMountSlot(15, u"data", u"data.bin");
        MountFileSystem();
    }
    // The demo stage from the title, with the shell's callouts, as the game runs it.
    void EnterDemoStage() {
        RegisterStageObjects();
        CreateEffectRings();
        CreateEnemyBulletRing();
        CreatePlayerBulletRing();
        CreateJemRing();
        InstallStageCallouts();
        g_SceneId = eSceneId::Title;
        Pass();
        g_CurrentSlot = 0;  // what choosing slot 1 on the save-slot screen leaves
        StartGame();
        ASSERT_EQ(g_SceneId, eSceneId::StageSelect);
        for (int i = 0; i < 10 && !g_StageSelect.imagesLoaded; ++i) Pass();
        // The hub: she stands on the stage panel; DECIDE starts the stage a second later.
        g_Player.SetPosition(550, 300);
        for (int i = 0; i < 3; ++i) Pass();
        g_InputState[0].pressed = Button::DECIDE;
        DispatchScene(g_SceneId);
        g_InputState[0].pressed = 0;
        for (int i = 0; i < 60 && g_SceneId == eSceneId::StageSelect; ++i) Pass();
        ASSERT_EQ(g_SceneId, eSceneId::Stage);
        for (int i = 0; i < 5; ++i) Pass();
        ASSERT_EQ(g_StageStatus.state, StageStateNum::Play);
    }
    static void Pass(std::initializer_list<int> keys = {}) {
        for (uint8_t& key : g_KeyboardState) key = 0;
        for (int key : keys) g_KeyboardState[key] = 1;
        DispatchScene(g_SceneId);
    }
    static std::set<int> Depths() {
        std::set<int> depths;
        for (const DrawCommand& c : g_DrawCommands) depths.insert(c.depth);
        return depths;
    }
};

TEST_F(TalkGameTest, ManagerIsOneAndStartsOnlyTableNumbers) {
    MountLayout(kBuild);
    // Reading the key map does not make the manager; the stage's first talk does.
    ReadKeyMap();
    EXPECT_FALSE(ADVManager::Exists());
    ADVManager::Create();
    ASSERT_TRUE(ADVManager::Exists());
    ADVManager* manager = ADVManager::GetInstance();
    BasicADVLayer* layer = manager->layer.get();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->LuaState(), nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ADVManager::GetInstance(), manager);
        EXPECT_EQ(ADVManager::GetInstance()->layer.get(), layer);
    }
    EXPECT_EQ(layer->charaRegistry.size(), 2u);
    EXPECT_TRUE(layer->charaRegistry.count("hero") && layer->charaRegistry.count("guide"));
    EXPECT_EQ(layer->setting.textSize, 36u);
    EXPECT_EQ(layer->setting.voiceExtraWait, 15);

    EXPECT_TRUE(manager->IsFinished());
    for (uint32_t number : {14u, UINT_MAX}) {
        manager->StartScenario(number);
        EXPECT_TRUE(manager->IsFinished()) << number;
        EXPECT_FALSE(layer->startPending);
    }
    manager->StartScenario(2);
    EXPECT_FALSE(manager->IsFinished());
    EXPECT_EQ(layer->scriptPath, "talk/script/scenario/talk_02.lua");

    manager->Finalize();
    EXPECT_EQ(manager->layer, nullptr);
    EXPECT_FALSE(manager->IsFinished());
    manager->Update();
    manager->Draw();
    manager->Reset();
    manager->StartScenario(2);
    EXPECT_FALSE(manager->IsFinished());
    ADVManager::Destroy();
    EXPECT_FALSE(ADVManager::Exists());
}

TEST_F(TalkGameTest, OtherDemoScenariosRunToTheirEnd) {
    MountLayout(kBuild);
    ReadKeyMap();
    ADVManager* manager = ADVManager::GetInstance();
    ASSERT_NE(manager->layer, nullptr);
    const struct {
        uint32_t number;
        size_t lines;
        int32_t mode;  // the draw layer's mode at the end
    } cases[] = {{10, 3, 0}, {7, 3, 0}, {8, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        manager->StartScenario(c.number);
        size_t lines = 0;
        int frame = 0;
        bool endingSeen = false;
        while (!manager->IsFinished() && frame < 3000) {
            ++frame;
            for (uint8_t& key : g_KeyboardState) key = 0;
            if (frame % 20 == 0) g_KeyboardState[kDecideKey] = 1;
            manager->Update();
            manager->Draw();
            lines = std::max(lines, manager->layer->backlog.size());
            endingSeen =
                endingSeen || static_cast<sopsopADV*>(manager->layer.get())->talkDrawLayer->mode == 1;
        }
        EXPECT_TRUE(manager->IsFinished());
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(static_cast<sopsopADV*>(manager->layer.get())->talkDrawLayer->mode, c.mode);
        EXPECT_EQ(endingSeen, c.number == 7);
        manager->Reset();
    }
}

class TalkScenarioTwoTest : public TalkGameTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TalkScenarioTwoTest, PlaysInTheStagesTalkStateAndTheStageGoesOn) {
    MountLayout(kBuild / GetParam());
    ReadKeyMap();
    EnterDemoStage();
    ADVManager* manager = ADVManager::GetInstance();
    auto* game = dynamic_cast<sopsopADV*>(manager->layer.get());
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->LuaState(), nullptr);

    manager->StartScenario(2);
    g_StageStatus.state = StageStateNum::Talk;
    g_StageStatus.stateFrames = 0;

    // A decide every 20 frames; at the choice Down picks the first one with the decide.
    const std::string golden = std::string(GAME_SOURCE_DIR) + "/tests/talk/golden/talk_scenario2.png";
    int frame = 0;
    bool choiceSeen = false;
    std::vector<std::pair<size_t, int>> effectFrames;
    int effectsSeen = 0;
    size_t longestBacklog = 0;
    bool firstChoiceTaken = false;
    while (g_StageStatus.state == StageStateNum::Talk && frame < 2000) {
        ++frame;
        std::vector<int> keys;
        if (frame % 20 == 0) {
            keys.push_back(kDecideKey);
            if (game->state == BasicADVLayer::kSelection) {
                choiceSeen = true;
                keys.push_back(kDownKey);
            }
        }
        if (frame == 19) DxHeadlessSetRasterize(true);
        g_DrawCommands.clear();
        for (uint8_t& key : g_KeyboardState) key = 0;
        for (int key : keys) g_KeyboardState[key] = 1;
        DispatchScene(g_SceneId);
        longestBacklog = std::max(longestBacklog, game->backlog.size());
        if (!game->backlog.empty() && game->backlog.front().text == "よし、進もう！") firstChoiceTaken = true;
        // The stage's effects (the appear rings of the stage's objects) advance twice a frame
        // while the talk shows: once in the stage's frame and once more in the talk's draw.
        auto& effects = g_CharacterManager.effectsA;
        if (frame == 2) {
            for (size_t i = 0; i < effects.size(); ++i)
                if (effects[i].active && effects[i].kind != 0) effectFrames.emplace_back(i, effects[i].frame);
        }
        if (frame == 3) {
            for (const auto& [index, before] : effectFrames) {
                if (effects[index].active && effects[index].kind != 0) {
                    EXPECT_EQ(effects[index].frame, before + 2);
                    ++effectsSeen;
                }
            }
        }
        if (frame == 19) {
            // Background, character, window, glyphs and name plate are all in the frame.
            const std::set<int> depths = Depths();
            for (int depth : {33087, 33017, 32997, 32977, 32967}) EXPECT_TRUE(depths.count(depth)) << depth;
            ASSERT_NE(game->Voice(), nullptr);
            EXPECT_EQ(game->Voice()->GetPlayState(), 1);
            EXPECT_EQ(game->backlog.size(), 1u);
            datagen::stRgbaImage image;
            ASSERT_TRUE(ReadBackBuffer(image));
            if (!CheckAgainstGolden(image, golden)) return;
            DxHeadlessSetRasterize(false);
        }
    }
    EXPECT_GT(effectsSeen, 0);
    EXPECT_TRUE(choiceSeen);
    ASSERT_EQ(g_StageStatus.state, StageStateNum::Play) << "frame " << frame;
    EXPECT_TRUE(manager->IsFinished());
    EXPECT_TRUE(firstChoiceTaken);
    EXPECT_EQ(longestBacklog, 7u);
    EXPECT_TRUE(game->backlog.empty());  // the stage's reset of the talk
    // Play goes on.
    const int playFrames = g_StageStatus.playFrames;
    for (int i = 0; i < 10; ++i) Pass();
    EXPECT_EQ(g_SceneId, eSceneId::Stage);
    EXPECT_GT(g_StageStatus.playFrames, playFrames);
}

INSTANTIATE_TEST_SUITE_P(Layouts, TalkScenarioTwoTest, ::testing::Values("", "packed"));

TEST_F(TalkGameTest, ScriptErrorEndsTheTalkInItsFrame) {
    // The demo data through a link, and a scenario of this test's own beside it.
    std::error_code error;
    fs::create_directory_symlink(kBuild / "data", TempDir() / "data", error);
    ASSERT_FALSE(error) << error.message();
    const std::string script = "\xEF\xBB\xBFg_ADVObject:messageNoName('a') error('broken scenario')";
    fs::create_directories(TempDir() / "talk/script/scenario");
    FILE* file = std::fopen((TempDir() / "talk/script/scenario/broken.lua").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(script.data(), 1, script.size(), file);
    std::fclose(file);
    MountLayout(TempDir());
    ReadKeyMap();
    EnterDemoStage();
    ADVManager* manager = ADVManager::GetInstance();
    manager->StartScript("talk/script/scenario/broken.lua");
    g_StageStatus.state = StageStateNum::Talk;
    Pass();
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Talk);
    // The first decide completes the text, the next one resumes into the error: the stage
    // plays again in that frame.
    Pass({kDecideKey});
    Pass();
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Talk);
    Pass({kDecideKey});
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Play);
    EXPECT_TRUE(manager->IsFinished());
}

}  // namespace
