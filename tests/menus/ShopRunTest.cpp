// The whole program on the headless back end with the demo save, steered pass by pass: title,
// slot 1, the hub's start-level choice, the demo stage, back to the hub, two purchases in the
// first shop, MAX HP lowered on the customise screen, the menu back to the title; then the
// files read as a new run would.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "datagen/demosave/DemoSave.h"
#include "engine/core/GameState.h"
#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/core/Title.h"
#include "engine/input/Input.h"
#include "engine/math/Angle.h"
#include "engine/text/CharCode.h"
#include "menus/CustomizeScreen.h"
#include "menus/ShopScreen.h"
#include "menus/TitleFixture.h"
#include "menus/TitleServices.h"
#include "platform/DxHeadless.h"
#include "platform/DxLocalTime.h"
#include "platform/DxSystem.h"
#include "platform/StateReset.h"
#include "save/SaveDataFile.h"
#include "shell/AppMain.h"
#include "shell/GameMain.h"
#include "stage/Player.h"
#include "stage/StageMusic.h"
#include "stage/StageStatus.h"
#include "support/HeadlessTest.h"

namespace fs = std::filesystem;

namespace {

// Phases of the script, moved forward only through Next; InStage is entered while still in the
// hub, at the start-level choice, and Back marks the return to the title.
enum class ePhase { Title, ToStage, InStage, ToShop, InShop, ToCustomize, InCustomize, ToMenu, InMenu, Back };

// pass counts every dispatch call. phasePass is the pass on which the current phase began, so pass
// - phasePass counts the passes spent in it. stageFirstPass stays -1 until the stage scene is
// first dispatched.
struct stShopRunLog {
    int pass = 0;
    ePhase phase = ePhase::Title;
    int phasePass = 0;
    bool levelChoiceSeen = false;
    int stageFirstPass = -1;
    int gemsAtShop[3] = {};
    int shopMusic = 0;
    int buys = 0;
    int maxHpAtCancel = 0;
    int hpAfterCustomize = 0;
    bool returnedToTitle = false;
};
// A global because the dispatch hook is a plain function. The test resets it before the run and
// copies it out afterwards.
stShopRunLog g_log;

// ScriptedDispatch clears pressed and held at the start of every pass, so a press set here lasts
// for one pass only.
void Press(ButtonMask b) {
    g_InputState[0].pressed = b;
}

// Records the current pass, so `since` in SteerHub is 0 on the pass that changed phase.
void Next(ePhase phase) {
    g_log.phase = phase;
    g_log.phasePass = g_log.pass;
}

// Holds the direction from her position to (x, y).
void WalkTo(float x, float y) {
    // Each axis has a dead zone of 4 units, so she stops within 4 of the target instead of
    // jittering across it.
    const float dx = x - g_Player.posX, dy = y - g_Player.posY;
    ButtonMask held = 0;
    if (dx > 4) held |= Button::RIGHT;
    if (dx < -4) held |= Button::LEFT;
    if (dy > 4) held |= Button::DOWN;
    if (dy < -4) held |= Button::UP;
    g_InputState[0].held = held;
    // The angle is masked into 0..65535 when a direction is held, and -1 means no stick direction,
    // matching the reset in ScriptedDispatch.
    g_InputAngle[0] = held ? Atan2AngleF(dx, -dy) & 0xFFFF : -1;
}

void SteerHub() {
    auto& log = g_log;
    const stStageSelect& h = g_StageSelect;
    const int since = log.pass - log.phasePass;
    // No input is given until the hub's images are loaded, or while a stage is starting.
    if (!h.imagesLoaded || h.stageStarting) return;
    switch (log.phase) {
        case ePhase::ToStage:
            // Pressing DECIDE on the stage panel brings up the start-level choice here. DECIDE
            // takes the offered level, and the phase moves on before the stage scene appears.
            if (h.state == eStageSelectState::LevelSelect) {
                log.levelChoiceSeen = true;
                Press(Button::DECIDE);
                Next(ePhase::InStage);
            } else if (h.touchedStagePanel && h.frames > 2) {
                Press(Button::DECIDE);
            } else {
                WalkTo(550, 300);
            }
            break;
        case ePhase::ToShop:
            // The gems are saved just before the order that opens shop 0, so the reloaded save can
            // be checked against them.
            if (h.touchedShopPanel && g_ShopManager.shop == 0 && h.frames > 2) {
                for (int k = 0; k < 3; ++k) log.gemsAtShop[k] = g_SaveData.m_Gems[0][k];
                Press(Button::DECIDE);
                Next(ePhase::InShop);
            } else {
                WalkTo(400, 500);
            }
            break;
        case ePhase::InShop:
            // The opening takes 30 frames, and again after each restocking purchase.
            if (since == 5) log.shopMusic = g_BgmKind;
            // Opening, first order at 31, restock reopening, second order at 62, cancel at 93. The
            // restock puts the cursor on row 0, so both orders buy good 3: 2000+5000, 150+850 and
            // 0+3 gems at counts 0 and 1.
            if (since == 31 || since == 62) {
                Press(Button::DECIDE);
                ++log.buys;
            }
            if (since == 93) Press(Button::CANCEL);
            // The closing slide keeps the hub in its shop state for ten frames, so the phase
            // changes only once it is back on the walk map.
            if (since > 93 && h.state == eStageSelectState::WalkMap) Next(ePhase::ToCustomize);
            break;
        case ePhase::ToCustomize:
            if (h.touchedCustomPanel && h.frames > 2) {
                Press(Button::DECIDE);
                Next(ePhase::InCustomize);
            } else {
                WalkTo(200, 200);
            }
            break;
        case ePhase::InCustomize:
            // The two DOWN presses fall on separate passes, so each one is a fresh press. LEFT is
            // then given both as a press and as held for one pass.
            if (since == 2 || since == 4) Press(Button::DOWN);
            if (since == 6) {
                Press(Button::LEFT);
                g_InputState[0].held = Button::LEFT;
            }
            if (since == 8) {
                // Read before CANCEL, from the slot the test later reloads, where MAX HP 4 is
                // expected.
                log.maxHpAtCancel = g_SaveData.m_MaxHp[0];
                Press(Button::CANCEL);
            }
            if (since == 9) {
                // Read one pass after leaving; expected to be no more than the lowered MAX HP.
                log.hpAfterCustomize = g_Player.hp;
                Next(ePhase::ToMenu);
            }
            break;
        case ePhase::ToMenu:
            if (h.frames > 2 && !h.menuOpen) {
                Press(Button::CANCEL);
                Next(ePhase::InMenu);
            }
            break;
        case ePhase::InMenu:
            if (since == 3) Press(Button::DECIDE);
            break;
        default:
            break;
    }
}

void ScriptedDispatch(int sceneId) {
    auto& log = g_log;
    ++log.pass;
    // Each pass turns rasterising off, so the headless back end runs without drawing.
    DxHeadlessSetRasterize(false);
    g_InputState[0].pressed = 0;
    g_InputState[0].held = 0;
    g_InputAngle[0] = -1;
    const auto& t = g_Title;
    // A cap on the run. The test fails if this is how it ended, instead of by quitting from the
    // title.
    if (log.pass > 8000) g_QuitRequested = 1;
    if (sceneId == eSceneId::Title) {
        const bool ready = g_TitleImagesLoaded && t.loadedFrames >= 51 && t.stateFrames >= 2;
        // The first time, DECIDE opens slot selection. After returning, UP steps the ring until
        // entry 4, and DECIDE there quits, which ends RunApplication.
        if (t.state == eTitleState::RingMenu && ready) {
            if (log.phase == ePhase::Title)
                Press(Button::DECIDE);
            else
                Press(t.ringEntry == 4 ? Button::DECIDE : Button::UP);
        } else if (t.state == eTitleState::SlotSelect && t.ringAngle == t.targetAngle &&
                   log.phase == ePhase::Title) {
            if (t.slotCursor != 0) {
                Press(Button::UP);
            } else {
                Press(Button::DECIDE);
                Next(ePhase::ToStage);
            }
        }
    } else if (sceneId == eSceneId::Stage) {
        if (log.stageFirstPass < 0) log.stageFirstPass = log.pass;
        stStageStatus& s = g_StageStatus;
        // Twenty passes into the stage, the state is forced to StageClear at its first step, so
        // play is skipped.
        if (log.pass - log.stageFirstPass == 20) {
            s.state = StageStateNum::StageClear;
            s.clearStep = 0;
        }
        // DECIDE on the result screen only after its step 2 has shown for 120 frames.
        if (s.state == StageStateNum::StageClear && s.clearStep == 2 && s.resultFrames >= 120)
            Press(Button::DECIDE);
    } else if (sceneId == eSceneId::StageSelect) {
        // The stageFirstPass check keeps InStage, which is set in the hub, from turning into
        // ToShop before the stage has actually run.
        if (log.phase == ePhase::InStage && log.stageFirstPass >= 0) Next(ePhase::ToShop);
        SteerHub();
        // The hub is dispatched first, so a switch to the title made in this pass is seen right
        // away. The return below avoids dispatching it twice.
        DispatchScene(sceneId);
        if (g_SceneId == eSceneId::Title) {
            log.returnedToTitle = true;
            Next(ePhase::Back);
        }
        return;
    }
    DispatchScene(sceneId);
}

class ShopRunTest : public HeadlessTest {};

TEST_F(ShopRunTest, ADemoSaveBuysInTheShopLowersMaxHpAndKeepsBothAfterTheHubMenu) {
    const fs::path folder = menustest::MakeGameFolder(TempDir());
    fs::create_directories(folder / "save");
    std::string reason;
    // The demo save goes into the folder that the program is pointed at through the overridden
    // module path.
    ASSERT_TRUE(WriteDemoSave((folder / "save" / "save.dat").string(), reason)) << reason;
    DxOverrideModulePath(Utf8ToUtf16((folder / "game").string()));
    // Fixes the local date, so the Year flag checked after the reload is known.
    DxOverrideLocalDate(2026, 12, 15);
    g_log = {};
    SetGameMainDispatch(ScriptedDispatch);
    // Runs the whole program; it returns 0 only after the title quit.
    ASSERT_EQ(RunApplication({}, eDxBackend::Headless), 0);
    const stShopRunLog log = g_log;
    EXPECT_TRUE(log.levelChoiceSeen) << "best level 55 offers the start-level choice";
    ASSERT_GE(log.stageFirstPass, 0) << "the stage never started";
    ASSERT_TRUE(log.returnedToTitle) << "stuck in phase " << static_cast<int>(log.phase);
    EXPECT_LT(log.pass, 8000) << "the script never quit through entry 4";
    EXPECT_EQ(log.shopMusic, 13);
    EXPECT_EQ(log.buys, 2);
    EXPECT_EQ(log.maxHpAtCancel, 4);
    EXPECT_LE(log.hpAfterCustomize, 4);

    // Clears everything, then reads the slot from disk the way a new run would.
    ResetAllState();
    g_SaveFolder = Utf8ToUtf16((folder / "save").string() + "/");
    LoadSaveData();
    const cSaveData& d = g_SaveData;
    // 7000, 1000 and 3 are the sums of good 3's first two stepped prices, 2000+5000, 150+850 and
    // 0+3.
    EXPECT_EQ(d.m_Gems[0][0], log.gemsAtShop[0] - 7000);
    EXPECT_EQ(d.m_Gems[0][1], log.gemsAtShop[1] - 1000);
    EXPECT_EQ(d.m_Gems[0][2], log.gemsAtShop[2] - 3);
    EXPECT_EQ(d.m_Purchases[0][3], 2);
    EXPECT_EQ(d.m_MaxHpBought[0], 2);
    EXPECT_EQ(d.m_MaxHp[0], 4);
    EXPECT_EQ(d.m_Flags[0][eSaveFlag::StickStyle0], 1);
    EXPECT_EQ(d.m_Flags[0][eSaveFlag::StickStyle0 + 2], 1) << "best level 55 unlocked style 2";
    EXPECT_EQ(d.m_Flags[0][eSaveFlag::Year], 2026);
}

}  // namespace
