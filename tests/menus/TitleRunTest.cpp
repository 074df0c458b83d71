// The whole program on the headless back end, steered pass by pass: title, save slot, the hub,
// the demo stage from the hub's stage panel, back to the hub and to the title, checked in the
// files it leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameState.h"
#include "engine/core/GlobalSave.h"
#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/core/Title.h"
#include "engine/draw/Wipe.h"
#include "engine/input/Input.h"
#include "engine/sound/SoundHandles.h"
#include "engine/text/CharCode.h"
#include "menus/TitleFixture.h"
#include "menus/TitleServices.h"
#include "platform/DxHeadless.h"
#include "platform/DxLocalTime.h"
#include "platform/DxSystem.h"
#include "platform/StateReset.h"
#include "save/GlobalSaveFile.h"
#include "save/SaveDataFile.h"
#include "shell/AppMain.h"
#include "shell/GameMain.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyObjectBase.h"
#include "stage/Player.h"
#include "stage/StageScene.h"
#include "stage/StageStatus.h"
#include "support/HeadlessTest.h"

namespace fs = std::filesystem;

namespace {

// What the script saw, by the pass it happened in.
struct stRunLog {
    int pass = 0;
    int titlePasses = 0;
    int hubFirstPass = -1;
    int stageDecidePass = -1;
    int stageScenePass = -1;
    int stageFirstPass = -1;
    int triesAtStart = 0;
    int mapWidthAtStart = 0;
    float decideX = 0.0f, decideY = 0.0f;
    int backInHubPass = -1;
    int wipeModeBack = -1;
    float backX = 0.0f, backY = 0.0f;
    std::vector<std::pair<int, int>> panelsBack;  // kind, variant
    int menuOpenPass = -1;
    int menuDecidePass = -1;
    float exitX = 0.0f, exitY = 0.0f;
    int returnedToTitlePass = -1;
    int handlesAtStart = 0;
    bool secondHandlesDistinct = false;
    bool secondLoadKeptHandles = false;
    size_t loadListSizeAfterSecondLoad = 0;
    int slotChosenPass = -1;
};
stRunLog g_log;

void Press(ButtonMask b) {
    g_InputState[0].pressed = b;
}

// The hub's part of the script, before the pass runs: RIGHT held until the stick touches the
// stage panel, then DECIDE; back from the stage, CANCEL and three passes later DECIDE on the
// menu's first row.
void SteerHub() {
    auto& log = g_log;
    const stStageSelect& h = g_StageSelect;
    if (!h.imagesLoaded || h.stageStarting) return;
    if (log.stageFirstPass < 0) {
        if (h.touchedStagePanel) {
            Press(Button::DECIDE);
            log.stageDecidePass = log.pass;
        } else {
            g_InputState[0].held = Button::RIGHT;
            g_InputAngle[0] = 0;
        }
    } else if (!h.menuOpen && h.frames > 2 && log.menuOpenPass < 0) {
        Press(Button::CANCEL);
        log.menuOpenPass = log.pass;
    } else if (h.menuOpen && log.pass == log.menuOpenPass + 3) {
        Press(Button::DECIDE);
        log.menuDecidePass = log.pass;
        log.exitX = g_Player.posX;
        log.exitY = g_Player.posY;
    }
}

// Title: through the gate, DECIDE on entry 0, down to slot 2, DECIDE; the hub takes her to the
// stage, whose clear is set by the script and whose board DECIDE closes; back on the title
// the script quits through entry 4.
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
            if (log.returnedToTitlePass < 0 && log.hubFirstPass < 0)
                Press(Button::DECIDE);
            else if (log.returnedToTitlePass >= 0)
                Press(t.ringEntry == 4 ? Button::DECIDE : Button::UP);
        } else if (t.state == eTitleState::SlotSelect && t.ringAngle == t.targetAngle) {
            if (t.slotCursor != 1)
                Press(Button::DOWN);
            else {
                Press(Button::DECIDE);
                log.slotChosenPass = log.pass;
            }
        }
    } else if (sceneId == eSceneId::Stage) {
        if (log.stageFirstPass < 0) log.stageFirstPass = log.pass;
        stStageStatus& s = g_StageStatus;
        if (log.pass - log.stageFirstPass == 20) {
            // 1-1 has no goal: the script clears it.
            s.state = StageStateNum::StageClear;
            s.clearStep = 0;
        }
        if (s.state == StageStateNum::StageClear && s.clearStep == 2 && s.resultFrames >= 120)
            Press(Button::DECIDE);
    } else if (sceneId == eSceneId::StageSelect) {
        if (log.hubFirstPass < 0) log.hubFirstPass = log.pass;
        if (log.stageFirstPass >= 0 && log.backInHubPass < 0) {
            log.backInHubPass = log.pass;
            log.wipeModeBack = g_WipeManager.mode;
            log.backX = g_Player.posX;
            log.backY = g_Player.posY;
            for (const auto& o : g_CharacterManager.mapObjects)
                log.panelsBack.emplace_back(o->factoryKind, o->mode);
        }
        SteerHub();
        DispatchScene(sceneId);
        if (log.pass == log.stageDecidePass) {
            log.decideX = g_Player.posX;
            log.decideY = g_Player.posY;
        }
        if (g_SceneId == eSceneId::Stage && log.stageScenePass < 0) {
            log.stageScenePass = log.pass;
            log.triesAtStart = g_StageStatus.tries;
            log.mapWidthAtStart = g_Camera.mapWidth;
        }
        if (g_SceneId == eSceneId::Title) log.returnedToTitlePass = log.pass;
        if (log.pass > 6000) g_QuitRequested = 1;
        return;
    }
    if (log.pass > 6000) g_QuitRequested = 1;
    DispatchScene(sceneId);
}

class TitleRunTest : public HeadlessTest {
protected:
    fs::path MakeGameFolder() {
        const fs::path folder = menustest::MakeGameFolder(TempDir());
        DxOverrideModulePath(Utf8ToUtf16((folder / "game").string()));
        DxOverrideLocalDate(2026, 3, 15);
        return folder;
    }
};

TEST_F(TitleRunTest, SlotTwoGoesThroughTheHubToTheDemoStageAndBackToTheTitleSaved) {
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
    // StartGame runs on the pass where stateFrames reaches 50; the hub runs from the next.
    EXPECT_EQ(log.hubFirstPass, log.slotChosenPass + 51);
    ASSERT_GT(log.stageDecidePass, log.hubFirstPass) << "the stick never reached the stage panel";
    EXPECT_EQ(log.stageScenePass, log.stageDecidePass + 60);
    EXPECT_EQ(log.stageFirstPass, log.stageScenePass + 1);
    EXPECT_EQ(log.triesAtStart, 1);
    EXPECT_GT(log.mapWidthAtStart, 0) << "1-1 did not load";
    ASSERT_GT(log.backInHubPass, log.stageFirstPass);
    EXPECT_EQ(log.wipeModeBack, cWipeManager::NoneWhite);
    EXPECT_EQ(log.backX, log.decideX);
    EXPECT_EQ(log.backY, log.decideY);
    EXPECT_EQ(log.panelsBack, (std::vector<std::pair<int, int>>{{503, 0}, {500, 1}, {502, 0}, {502, 1}}));
    EXPECT_EQ(log.menuDecidePass, log.menuOpenPass + 3);
    EXPECT_EQ(log.returnedToTitlePass, log.menuDecidePass);
    EXPECT_LT(log.pass, 6000) << "the script never quit through entry 4";

    // Read the files as a new run would.
    ResetAllState();
    g_SaveFolder = Utf8ToUtf16((folder / "save").string() + "/");
    LoadGlobalSave();
    EXPECT_EQ(g_GlobalSave.m_SlotTable[0][0], 1);
    LoadSaveData();
    EXPECT_EQ(g_SaveData.m_Used[1], 1);
    EXPECT_EQ(g_SaveData.m_Used[0], 0);
    EXPECT_EQ(g_SaveData.m_Flags[1][eSaveFlag::Year], 2026);
    EXPECT_EQ(g_SaveData.m_MapX[1], log.exitX);
    EXPECT_EQ(g_SaveData.m_MapY[1], log.exitY);
    EXPECT_EQ(ReadStageEntry(g_SaveData.m_StageStarts, 1, 1, 1), 1);
    EXPECT_EQ(g_GlobalSave.m_StageStartCount, 1);
}

}  // namespace
