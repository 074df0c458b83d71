// The last boss on the demo data as the game would meet it: the title route into the arena
// with the first slot, then stage 3_7 restarted in its place, the chain played through the
// shell's talk entries (or with talks that end at once) to the title, and its replay.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bosses/Boss7World.h"
#include "engine/core/GameState.h"
#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/core/Title.h"
#include "engine/files/OpenFile.h"
#include "engine/input/Input.h"
#include "engine/sound/SoundEngine.h"
#include "menus/TitleScene.h"
#include "platform/DxCore.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"
#include "platform/DxHeadless.h"
#include "platform/headless/InputHeadless.h"
#include "save/KeyMap.h"
#include "shell/GameMain.h"
#include "shell/StageCalloutsInstall.h"
#include "shell/StartUp.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "stage/StageCallouts.h"
#include "stage/StageScene.h"
#include "stage/StageStatus.h"
#include "support/GoldenFrame.h"
#include "support/HeadlessTest.h"
#include "support/Replay.h"
#include "support/ShowcaseStage.h"
#include "talk/ADVLayer.h"
#include "talk/ADVManager.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBuild = GAME_BINARY_DIR;
constexpr int kDecideKey = 44;

class Boss7WorldEndToEndTest : public HeadlessTest {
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

    // The demo data as start-up mounts it, the saves in this test's folder.
    void Mount() {
        ASSERT_EQ(DxSetCurrentDir(DxPathFromUtf8(kBuild.string()).c_str()), 0);
        SetMountSlot(13, u"data_ps4", u"data_ps4.bin");
        SetMountSlot(14, u"data2", u"data2.bin");
        SetMountSlot(15, u"data", u"data.bin");
        MountFileSystem();
        const std::string folder = (TempDir() / "save").string() + "/";
        fs::create_directories(folder);
        g_SaveFolder = DxPathFromUtf8(folder);
    }
    // Title, slot 1, hub, the arena; then, in place of the hub's choice, world 3 stage 7
    // started as the pause menu's retry starts a stage.
    void EnterLastBossStage(bool gameTalk) {
        Mount();
        ReadKeyMap();
        ASSERT_TRUE(RegisterGameClasses());
        CreateEffectRings();
        CreateEnemyBulletRing();
        CreatePlayerBulletRing();
        CreateJemRing();
        InstallStageCallouts();
        if (!gameTalk) {
            const stStageCallouts none = DefaultStageCallouts();
            g_StageCallouts.advCreate = none.advCreate;
            g_StageCallouts.advUpdate = none.advUpdate;
            g_StageCallouts.advIsFinished = none.advIsFinished;
            g_StageCallouts.advReset = none.advReset;
            g_StageCallouts.advDraw = none.advDraw;
            g_StageCallouts.advStartScenario = none.advStartScenario;
        }
        g_SceneId = eSceneId::Title;
        Pass();
        g_Title.slotCursor = 0;
        g_CurrentSlot = 0;  // what choosing slot 1 on the save-slot screen leaves
        StartGame();
        ASSERT_EQ(g_SceneId, eSceneId::StageSelect);
        for (int i = 0; i < 10 && !g_StageSelect.imagesLoaded; ++i) Pass();
        g_Player.SetPosition(550, 300);
        for (int i = 0; i < 3; ++i) Pass();
        g_InputState[0].pressed = Button::DECIDE;
        DispatchScene(g_SceneId);
        g_InputState[0].pressed = 0;
        for (int i = 0; i < 60 && g_SceneId == eSceneId::StageSelect; ++i) Pass();
        ASSERT_EQ(g_SceneId, eSceneId::Stage);
        for (int i = 0; i < 5; ++i) Pass();
        ASSERT_EQ(g_StageSelect.world, 1);

        g_StageSelect.world = 3;
        g_StageSelect.stage = 7;
        g_StageStatus.level = g_StageSelect.startLevel;
        StartStage();
        for (int i = 0; i < 120 && g_StageStatus.state != StageStateNum::Play; ++i) Pass();
        ASSERT_EQ(g_StageStatus.state, StageStateNum::Play);
    }
    // One frame with these keys down on the headless keyboard (only DECIDE is ever pressed).
    static void Pass(std::initializer_list<int> keys = {}) {
        HeadlessInputReleaseKey(kDecideKey);
        for (int key : keys) HeadlessInputPressKey(key);
        UpdateInput();
        g_Player.invincibleTimer = 100;  // the arena's waves must not end her run
        DispatchScene(g_SceneId);
    }
    static Boss_7World* Boss() { return dynamic_cast<Boss_7World*>(g_CurrentBoss.get()); }
    // Frames (a decide every 20th) while the stage is in its Talk state.
    static int PlayTalk(int limit = 3000) {
        int frame = 0;
        while (g_StageStatus.state == StageStateNum::Talk && frame < limit) {
            ++frame;
            if (frame % 20 == 0) {
                Pass({kDecideKey});
            } else {
                Pass();
            }
        }
        return frame;
    }
    static std::string ScriptPath() {
        if (!ADVManager::Exists() || !ADVManager::GetInstance()->layer) return "";
        return ADVManager::GetInstance()->layer->scriptPath;
    }
    // Frames until the boss's step is `step` (at most `limit`).
    static bool RunUntil(cBossBase::Action step, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (Boss() && Boss()->action == step) return true;
            Pass();
        }
        return Boss() && Boss()->action == step;
    }
    // Its HP down to 0.1 and one of her shots on it: the shot lands in this frame, the stock
    // ends in the next.
    static void OneShotLeft() {
        Boss_7World* b = Boss();
        b->hp = 0.1f;
        g_CharacterManager.FirePlayerShot(b->prevX, b->prevY, 0, 0.0f, 0.0f, 0.0f);
        Pass();
        EXPECT_LE(b->hp, 0.0f);
        Pass();
    }

    void RunChain(bool gameTalk) {
        EnterLastBossStage(gameTalk);
        if (HasFatalFailure()) return;
        ASSERT_NE(Boss(), nullptr);
        EXPECT_EQ(Boss()->x, 1100.0f);
        const uint32_t bestBefore = ReadStageEntry(g_SaveData.m_StageBestScore, 0, 3, 7);
        g_SaveData.m_HighestWorld[0] = 1;

        for (int i = 0; i < 400 && g_StageStatus.state == StageStateNum::Play; ++i) Pass();
        ASSERT_EQ(Boss()->bossState, eBossState::Fighting);
        if (gameTalk) {
            ASSERT_EQ(g_StageStatus.state, StageStateNum::Talk);
            EXPECT_EQ(ScriptPath(), "talk/script/scenario/talk_07.lua");
            EXPECT_GT(PlayTalk(), 20);
        }
        ASSERT_EQ(g_StageStatus.state, StageStateNum::Play);

        ASSERT_TRUE(RunUntil(cBossBase::ActionOf(&Boss_7World::Battle), 3));
        Pass();
        const uint32_t before = g_Score.target;
        OneShotLeft();
        EXPECT_EQ(Boss()->action, cBossBase::ActionOf(&Boss_7World::Rise));
        EXPECT_GT(g_Score.target, before + 9000000);
        ASSERT_TRUE(RunUntil(cBossBase::ActionOf(&Boss_7World::Endure), 200));
        Pass();
        OneShotLeft();
        EXPECT_EQ(Boss()->action, cBossBase::ActionOf(&Boss_7World::Breakup));

        for (int i = 0; i < 400 && g_StageStatus.state == StageStateNum::Play; ++i) Pass();
        if (gameTalk) {
            ASSERT_EQ(g_StageStatus.state, StageStateNum::Talk);
            EXPECT_EQ(ScriptPath(), "talk/script/scenario/talk_06_clear.lua");
            EXPECT_GT(PlayTalk(), 20);
            ASSERT_EQ(g_StageStatus.state, StageStateNum::Play);
            Pass();
            Pass();
        }
        ASSERT_EQ(g_StageStatus.state, StageStateNum::ToTitle);
        EXPECT_EQ(g_SaveData.m_HighestWorld[0], 3);
        EXPECT_EQ(ReadStageEntry(g_SaveData.m_StageBestScore, 0, 3, 7), g_Score.target);
        EXPECT_GT(g_Score.target, bestBefore);
        const fs::path save = TempDir() / "save" / "save.dat";
        fs::remove(save);
        for (int i = 0; i < 10; ++i) Pass();
        EXPECT_EQ(g_SceneId, eSceneId::Stage);
        EXPECT_FALSE(fs::exists(save));
        Pass({kDecideKey});
        EXPECT_EQ(g_SceneId, eSceneId::Title);
        EXPECT_TRUE(fs::exists(save));
    }
};

TEST_F(Boss7WorldEndToEndTest, ChainPlaysBothTalksAndLeavesForTheTitle) {
    RunChain(true);
}

TEST_F(Boss7WorldEndToEndTest, ChainWithTalksThatEndAtOnce) {
    RunChain(false);
}

class Boss7WorldReplayTest : public HeadlessTest {};

TEST_F(Boss7WorldReplayTest, ShowcaseReplayRepeatsFrameForFrame) {
    std::vector<ButtonMask> script;
    ASSERT_TRUE(showcase::ReadInputScript("3_7", script));
    // Into the fight, past the talk that ends at once.
    constexpr int kFrames = 500;
    ASSERT_GE(script.size(), static_cast<size_t>(kFrames));
    std::vector<std::string> runs[2];
    for (auto& lines : runs) {
        replay::ReplayRun run;
        ASSERT_TRUE(showcase::StartStage(run, 3, 7, 1));
        const auto boss = [] { return dynamic_cast<Boss_7World*>(g_CurrentBoss.get()); };
        ASSERT_NE(boss(), nullptr);
        EXPECT_EQ(boss()->prevX, 1100.0f);
        EXPECT_EQ(boss()->prevY, 380.0f);
        for (int frame = 0; frame < kFrames; ++frame)
            lines.push_back(replay::FormatReplayLine(run.Step(script[static_cast<size_t>(frame)])));
        ASSERT_NE(boss(), nullptr);
        EXPECT_EQ(boss()->action, cBossBase::ActionOf(&Boss_7World::Battle));
    }
    EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
