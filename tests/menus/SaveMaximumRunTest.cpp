// The whole program on saves whose every count stands at its largest value: title, slot,
// a stage played to its result board, the record written and the title again. Under the
// sanitizers any count the game steps past its limit ends the test.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <type_traits>

#include "engine/core/GameState.h"
#include "engine/core/GlobalSave.h"
#include "engine/core/ResultRanking.h"
#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/core/Title.h"
#include "engine/input/Input.h"
#include "engine/text/CharCode.h"
#include "menus/TitleFixture.h"
#include "menus/TitleServices.h"
#include "platform/DxHeadless.h"
#include "platform/DxLocalTime.h"
#include "platform/DxSystem.h"
#include "platform/StateReset.h"
#include "save/GlobalSaveFile.h"
#include "save/ResultSaveFile.h"
#include "save/SaveDataFile.h"
#include "shell/AppMain.h"
#include "shell/GameMain.h"
#include "stage/Player.h"
#include "stage/StageScene.h"
#include "stage/StageStatus.h"
#include "support/HeadlessTest.h"

namespace fs = std::filesystem;

namespace {

template <class T>
void FillMax(T& value) {
    if constexpr (std::is_array_v<T>) {
        for (auto& item : value) FillMax(item);
    } else if constexpr (std::is_same_v<T, int>) {
        value = INT_MAX;
    } else if constexpr (std::is_same_v<T, uint32_t>) {
        value = UINT32_MAX;
    }
}

void FillSaveDataMax() {
    cSaveData& d = g_SaveData;
    FillMax(d.m_Used);
    FillMax(d.m_BestLevel);
    FillMax(d.m_PlaySeconds);
    FillMax(d.m_StageReservedA);
    FillMax(d.m_StageStarts);
    FillMax(d.m_StageReservedB);
    FillMax(d.m_StageRecordCount);
    FillMax(d.m_StageBestScore);
    FillMax(d.m_Flags);
    FillMax(d.m_HighestWorld);
    FillMax(d.m_Gems);
    FillMax(d.m_StageMark);
    FillMax(d.m_Purchases);
    FillMax(d.m_Lives);
    FillMax(d.m_MaxHpBought);
    FillMax(d.m_MaxHp);
    FillMax(d.m_Reserved);
    FillMax(d.m_RotationSpeed);
    FillMax(d.m_RotationRange);
    FillMax(d.m_MaxTensionBought);
    FillMax(d.m_MaxTension);
}

struct stRunLog {
    int pass = 0;
    int stagePasses = 0;
    bool resultShown = false;
    bool recorded = false;
    bool backOnTitle = false;
};
stRunLog g_log;

// Title: DECIDE on entry 0 and on the first slot; the hub starts the stage, which is played with the stick
// turning and the gauge filled, then given up so the result board comes; DECIDE records the run; back on the
// title the script quits through entry 4.
void ScriptedDispatch(int sceneId) {
    auto& log = g_log;
    ++log.pass;
    DxHeadlessSetRasterize(false);
    g_InputState[0].pressed = 0;
    g_InputState[0].held = 0;
    const auto& t = g_Title;
    if (sceneId == eSceneId::Title) {
        const bool ready = g_TitleImagesLoaded && t.loadedFrames >= 51 && t.stateFrames >= 2;
        if (t.state == eTitleState::RingMenu && ready) {
            if (!log.recorded) {
                g_InputState[0].pressed = Button::DECIDE;
            } else {
                log.backOnTitle = true;
                g_InputState[0].pressed = t.ringEntry == 4 ? Button::DECIDE : Button::UP;
            }
        } else if (t.state == eTitleState::SlotSelect && t.ringAngle == t.targetAngle) {
            g_InputState[0].pressed = t.slotCursor != 0 ? Button::UP : Button::DECIDE;
        }
    } else if (sceneId == eSceneId::StageSelect) {
        // The hub: she stands on the stage panel; at this best level DECIDE opens the start-level
        // choice, whose DECIDE starts the stage.
        const stStageSelect& h = g_StageSelect;
        if (h.state == eStageSelectState::LevelSelect) {
            g_InputState[0].pressed = Button::DECIDE;
        } else if (h.imagesLoaded && !h.stageStarting) {
            g_Player.SetPosition(550, 300);
            if (h.touchedStagePanel && h.frames > 2) g_InputState[0].pressed = Button::DECIDE;
        }
    } else if (sceneId == eSceneId::Stage) {
        ++log.stagePasses;
        stStageStatus& s = g_StageStatus;
        if (s.state == StageStateNum::Play) {
            g_InputState[0].held =
                log.stagePasses % 120 < 60 ? Button::TURN_R | Button::RIGHT : Button::TURN_L;
            if (s.tension < 5.0f) s.tension = 5.0f;
            if (log.stagePasses == 600) s.forcedGameOver = 1;
        }
        if (s.state == StageStateNum::Result) {
            log.resultShown = true;
            if (s.resultFrames == 150) {
                g_InputState[0].pressed = Button::DECIDE;
                log.recorded = true;
            }
        }
    }
    if (log.pass > 6000) g_QuitRequested = 1;
    DispatchScene(sceneId);
}

class SaveMaximumRunTest : public HeadlessTest {};

TEST_F(SaveMaximumRunTest, EveryCountAtItsLargestThroughAWholeRun) {
    const fs::path folder = menustest::MakeGameFolder(TempDir());
    DxOverrideModulePath(Utf8ToUtf16((folder / "game").string()));
    DxOverrideLocalDate(2026, 3, 15);
    fs::create_directories(folder / "save");
    g_SaveFolder = Utf8ToUtf16((folder / "save").string() + "/");
    FillSaveDataMax();
    WriteSaveData();
    g_GlobalSave.m_StageStartCount = INT_MAX;
    g_GlobalSave.m_HighestWorld = INT_MAX;
    WriteGlobalSave();
    stResultRanking& r = g_ResultRanking;
    r.m_Count = INT_MAX;
    FillMax(r.m_Level);
    FillMax(r.m_MaxRank);
    FillMax(r.m_Score);
    FillMax(r.m_MaxTension);
    FillMax(r.m_Reserved);
    r.m_Level[0] = INT_MAX;
    WriteResultSave();
    ResetAllState();
    DxOverrideModulePath(Utf8ToUtf16((folder / "game").string()));
    DxOverrideLocalDate(2026, 3, 15);

    g_log = {};
    SetGameMainDispatch(ScriptedDispatch);
    ASSERT_EQ(RunApplication({}, eDxBackend::Headless), 0);
    const stRunLog log = g_log;
    EXPECT_GE(log.stagePasses, 600);
    EXPECT_TRUE(log.resultShown);
    EXPECT_TRUE(log.recorded);
    EXPECT_TRUE(log.backOnTitle);
    EXPECT_LT(log.pass, 6000) << "the script never quit through entry 4";

    // The counts stayed at their largest value instead of wrapping.
    ResetAllState();
    g_SaveFolder = Utf8ToUtf16((folder / "save").string() + "/");
    LoadGlobalSave();
    EXPECT_EQ(g_GlobalSave.m_StageStartCount, INT_MAX);
    LoadSaveData();
    EXPECT_EQ(ReadStageEntry(g_SaveData.m_StageStarts, 0, 1, 1), INT_MAX);
    LoadResultSave();
    EXPECT_EQ(g_ResultRanking.m_Count, INT_MAX);
}

}  // namespace
