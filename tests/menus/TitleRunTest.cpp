// The whole program on the headless back end, steered pass by pass: title, save slot, the
// demo stage, the stand-in hub and back, checked in the files it leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/GameState.h"
#include "engine/core/GlobalSave.h"
#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/core/Title.h"
#include "engine/input/Input.h"
#include "engine/sound/SoundHandles.h"
#include "engine/text/CharCode.h"
#include "menus/TitleServices.h"
#include "platform/DxHeadless.h"
#include "platform/DxLocalTime.h"
#include "platform/DxSystem.h"
#include "platform/StateReset.h"
#include "save/GlobalSaveFile.h"
#include "save/SaveDataFile.h"
#include "shell/AppMain.h"
#include "shell/GameMain.h"
#include "stage/StageScene.h"
#include "support/HeadlessTest.h"

namespace fs = std::filesystem;

namespace {

// What the script saw, by the pass it happened in.
struct stRunLog {
    int pass = 0;
    int titlePasses = 0;
    int stageFirstPass = -1;
    int startGamePass = -1;
    int returnedToTitlePass = -1;
    int handlesAtStart = 0;
    bool secondHandlesDistinct = false;
    bool secondLoadKeptHandles = false;
    size_t loadListSizeAfterSecondLoad = 0;
    int slotChosenPass = -1;
};
stRunLog g_log;

void Press(ButtonMask b) { g_InputState[0].pressed = b; }

// Title: through the gate, DECIDE on entry 0, down to slot 2, DECIDE; the stage runs a few
// passes and leaves for the hub; back on the title the script quits through entry 4.
void ScriptedDispatch(int sceneId) {
    auto& log = g_log;
    ++log.pass;
    // Pictures are checked elsewhere; these passes only need the recorded calls.
    DxHeadlessSetRasterize(false);
    g_InputState[0].pressed = 0;
    g_InputState[0].held = 0;
    const auto& t = g_Title;
    if (sceneId == eSceneId::Title) {
        ++log.titlePasses;
        if (log.handlesAtStart == 0) {
            for (const auto& e : g_SeHandleTable) log.handlesAtStart += *e.handle != nullptr;
            for (const auto& e : g_VoiceHandleTable) log.handlesAtStart += *e.handle != nullptr;
            log.secondHandlesDistinct = g_SeShot_m2 != g_SeShot_m && g_SeMenuopen2 != g_SeMenuopen;
            // A second call (the hub's return) creates no sounds and does not grow the list.
            SoundPlayer::ISoundPlayer* const focus = g_SeTitlefocus;
            SoundPlayer::ISoundPlayer* const lastVoice = *g_VoiceHandleTable[kVoiceHandleCount - 1].handle;
            LoadSystemResources();
            log.secondLoadKeptHandles =
                g_SeTitlefocus == focus && *g_VoiceHandleTable[kVoiceHandleCount - 1].handle == lastVoice;
            log.loadListSizeAfterSecondLoad = g_TitleLoadList.Size();
        }
        const bool ready = g_TitleImagesLoaded && t.loadedFrames >= 51 && t.stateFrames >= 2;
        if (t.state == eTitleState::RingMenu && ready) {
            if (log.returnedToTitlePass < 0 && log.stageFirstPass < 0) Press(Button::DECIDE);
            else if (log.returnedToTitlePass >= 0) Press(t.ringEntry == 4 ? Button::DECIDE : Button::UP);
        } else if (t.state == eTitleState::SlotSelect && t.ringAngle == t.targetAngle) {
            if (t.slotCursor != 1) Press(Button::DOWN);
            else {
                Press(Button::DECIDE);
                log.slotChosenPass = log.pass;
            }
        } else if (t.state == eTitleState::StartGame && t.stateFrames + 1 >= 50 && log.startGamePass < 0) {
            log.startGamePass = log.pass;
        }
    } else if (sceneId == eSceneId::Stage) {
        if (log.stageFirstPass < 0) log.stageFirstPass = log.pass;
        if (log.pass - log.stageFirstPass == 20) {
            LeaveToStageSelect();
            return;
        }
    } else if (sceneId == eSceneId::StageSelect) {
        DispatchScene(sceneId);
        if (g_SceneId == eSceneId::Title) log.returnedToTitlePass = log.pass;
        return;
    }
    if (log.pass > 3000) g_QuitRequested = 1;
    DispatchScene(sceneId);
}

class TitleRunTest : public HeadlessTest {
protected:
    fs::path MakeGameFolder() {
        const fs::path folder = TempDir() / "game";
        fs::create_directories(folder);
        fs::create_directory_symlink(fs::path(GAME_BINARY_DIR) / "data", folder / "data");
        DxOverrideModulePath(Utf8ToUtf16((folder / "game").string()));
        DxOverrideLocalDate(2026, 3, 15);
        return folder;
    }
};

TEST_F(TitleRunTest, SlotTwoPlaysTheDemoStageAndComesBackToTheTitleSaved) {
    const fs::path folder = MakeGameFolder();
    g_log = {};
    SetGameMainDispatch(ScriptedDispatch);
    ASSERT_EQ(RunApplication({}, eDxBackend::Headless), 0);
    const stRunLog log = g_log;
    EXPECT_EQ(log.handlesAtStart, kSeHandleCount + kVoiceHandleCount);
    EXPECT_TRUE(log.secondHandlesDistinct);
    EXPECT_TRUE(log.secondLoadKeptHandles);
    EXPECT_EQ(log.loadListSizeAfterSecondLoad, 8u);
    ASSERT_GT(log.slotChosenPass, 0);
    ASSERT_GT(log.stageFirstPass, 0);
    // StartGame runs on the pass where stateFrames reaches 50; scene 5 runs from the next.
    EXPECT_EQ(log.stageFirstPass, log.slotChosenPass + 51);
    EXPECT_GT(log.returnedToTitlePass, log.stageFirstPass);
    EXPECT_LT(log.pass, 3000) << "the script never quit through entry 4";

    // Read the files as a new run would.
    ResetAllState();
    g_SaveFolder = Utf8ToUtf16((folder / "save").string() + "/");
    LoadGlobalSave();
    EXPECT_EQ(g_GlobalSave.m_SlotTable[0][0], 1);
    LoadSaveData();
    EXPECT_EQ(g_SaveData.m_Used[1], 1);
    EXPECT_EQ(g_SaveData.m_Used[0], 0);
    EXPECT_EQ(g_SaveData.m_Flags[1][eSaveFlag::Year], 2026);
}

}  // namespace
