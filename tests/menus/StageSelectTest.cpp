// The world-map hub on the headless back end: entering it, the loading gate, the stage start
// with its start-level choice, the unlock notice and the tip line.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/core/GameState.h"
#include "engine/core/GlobalSave.h"
#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/draw/ImageGroup.h"
#include "engine/draw/Wipe.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/resources/AsyncLoader.h"
#include "menus/StageSelectScene.h"
#include "menus/TitleServices.h"
#include "objects/RegisterStageObjects.h"
#include "platform/DxCore.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyObjectBase.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/GoldenFrame.h"
#include "support/SaveFixture.h"

namespace {

// A load that finishes only when the test says so.
class HeldLoader : public Velmora::Resource::IAsyncLoader {
public:
    // The stored callback is only handed back through GetOnFinished and Update does nothing, so
    // the load's state changes only when the test calls Fail or Finish.
    void SetOnFinished(std::function<void()> callback) override { m_done = std::move(callback); }
    std::function<void()> GetOnFinished() override { return m_done; }
    void Update() override {}
    int32_t GetState() override { return m_outcome->state; }
    void Fail() override { m_outcome->state = 0; }
    void Finish() { m_outcome->state = 1; }

private:
    std::function<void()> m_done;
};

class StageSelectTest : public SaveFileTest {
protected:
    // Each test starts from the save fixture with the headless library up, rasterizing off so
    // frames only record draw calls, the stage object kinds and the effect, bullet and jem rings
    // in place, slot 0 at its defaults and the scene set to the hub.
    void SetUp() override {
        SaveFileTest::SetUp();
        UseHeadlessScreen(1280, 720, 320, 180);
        ASSERT_EQ(DxInitLibrary(), 0);
        DxHeadlessSetRasterize(false);
        ASSERT_TRUE(RegisterStageObjects());
        CreateEffectRings();
        CreateEnemyBulletRing();
        CreatePlayerBulletRing();
        CreateJemRing();
        DxSetAsyncLoading(0);
        g_CurrentSlot = 0;
        g_SaveData.SetSlotDefaults(0);
        g_SceneId = eSceneId::StageSelect;
    }

    // One hub update with these presses; she holds no direction.
    static void Frame(ButtonMask pressed = 0, ButtonMask held = 0) {
        g_InputState[0].pressed = pressed;
        g_InputState[0].held = held;
        g_InputAngle[0] = -1;
        // Input is written before UpdateStageSelect so the hub reads this frame's buttons; held is
        // overwritten on every call, so a direction lasts only while the caller keeps passing it.
        UpdateStageSelect();
    }

    // Entered standing on the stage panel.
    static void EnterOnStagePanel(int bestLevel) {
        // Sets the entry position to (550, 300), where the stage panel (kind 500, variant 1) is
        // placed, and the best level that bounds the start-level choice.
        g_SaveData.m_BestLevel[0] = bestLevel;
        g_StageSelect.mapX = 550.0f;
        g_StageSelect.mapY = 300.0f;
        EnterStageSelect();
    }
};

// Each case first sets the counters and flags and puts the state in LevelSelect, so the checks
// show EnterStageSelect resets every one; running wipes 7, 8, 10 and 12 give the NoneWhite fade, 2
// and 6 give None.
TEST_F(StageSelectTest, EnteringPlacesTheFourPanelsAndPicksTheFadeByTheRunningWipe) {
    struct stCase {
        int runningWipe;
        int fade;
    };
    const stCase cases[] = {{7, cWipeManager::NoneWhite},  {8, cWipeManager::NoneWhite},
                            {10, cWipeManager::NoneWhite}, {12, cWipeManager::NoneWhite},
                            {2, cWipeManager::None},       {6, cWipeManager::None}};
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.runningWipe);
        g_WipeManager.mode = c.runningWipe;
        g_StageSelect.frames = 40;
        g_StageSelect.menuOpen = 1;
        g_StageSelect.stageStarting = 1;
        g_StageSelect.touchedWorldPanel = 1;
        g_StageSelect.state = eStageSelectState::LevelSelect;
        EnterStageSelect();
        EXPECT_EQ(g_WipeManager.mode, c.fade);
        const stStageSelect& h = g_StageSelect;
        EXPECT_EQ(h.frames, 0);
        EXPECT_EQ(h.menuOpen, 0);
        EXPECT_EQ(h.stageStarting, 0);
        EXPECT_EQ(h.touchedWorldPanel, 0);
        EXPECT_EQ(h.menuSlide, -1280);
        EXPECT_EQ(h.state, eStageSelectState::WalkMap);
        EXPECT_EQ(g_Player.posX, 200.0f);
        EXPECT_EQ(g_Player.posY, 300.0f);
        struct stPanel {
            int kind, variant;
            float x, y;
        };
        const stPanel expected[] = {
            {503, 0, 200, 200}, {500, 1, 550, 300}, {502, 0, 400, 500}, {502, 1, 700, 500}};
        // Six entries run in this loop and each still finds exactly four map objects, so entering
        // replaces the earlier panels instead of adding to them.
        ASSERT_EQ(g_CharacterManager.mapObjects.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            const cEnemyObjectBase& o = *g_CharacterManager.mapObjects[i];
            EXPECT_EQ(o.factoryKind, expected[i].kind) << i;
            EXPECT_EQ(o.mode, expected[i].variant) << i;
            EXPECT_EQ(o.x, expected[i].x) << i;
            EXPECT_EQ(o.y, expected[i].y) << i;
            EXPECT_EQ(o.age, kObjectActAge) << i;
        }
    }
}

// Best level 30 unlocks stick style 1 and 50 also style 2, with 29 and 49 checking one below each
// limit; the notice follows style 1 alone, and at 50 the fresh defaults make both unlocks new in
// one entry.
TEST_F(StageSelectTest, UnlocksShowOnceAndTheHighestWorldOnlyRises) {
    struct stCase {
        int bestLevel;
        bool style1, style2;
    };
    const stCase cases[] = {{29, false, false}, {30, true, false}, {49, true, false}, {50, true, true}};
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.bestLevel);
        g_SaveData.SetSlotDefaults(0);
        g_SaveData.m_BestLevel[0] = c.bestLevel;
        g_StageSelect.unlockNotice = 0;
        EnterStageSelect();
        EXPECT_EQ(g_SaveData.m_Flags[0][eSaveFlag::StickStyle0 + 1], c.style1 ? 1 : 0);
        EXPECT_EQ(g_SaveData.m_Flags[0][eSaveFlag::StickStyle0 + 2], c.style2 ? 1 : 0);
        EXPECT_EQ(g_StageSelect.unlockNotice, c.style1 ? 1 : 0);
        g_StageSelect.unlockNotice = 0;
        EnterStageSelect();
        EXPECT_EQ(g_StageSelect.unlockNotice, 0) << "an unlock shows once";
    }
    // The global highest world takes the slot's value only when it is larger: slot 2 leaves 3,
    // slot 5 raises it to 5.
    g_GlobalSave.m_HighestWorld = 3;
    g_SaveData.m_HighestWorld[0] = 2;
    EnterStageSelect();
    EXPECT_EQ(g_GlobalSave.m_HighestWorld, 3);
    g_SaveData.m_HighestWorld[0] = 5;
    EnterStageSelect();
    EXPECT_EQ(g_GlobalSave.m_HighestWorld, 5);
}

// DECIDE on the first two frames after entry only marks the panel touched; the third starts the
// stage with the LeftBlind wipe, and the scene changes to Stage on the 60th frame after that.
TEST_F(StageSelectTest, DecideOnTheStagePanelIsIgnoredForTwoFramesThenStartsTheStage) {
    EnterOnStagePanel(10);
    Frame(Button::DECIDE);
    Frame(Button::DECIDE);
    EXPECT_TRUE(g_StageSelect.touchedStagePanel);
    EXPECT_EQ(g_StageSelect.stageStarting, 0);
    Frame(Button::DECIDE);
    EXPECT_EQ(g_StageSelect.stageStarting, 1);
    EXPECT_EQ(g_WipeManager.mode, cWipeManager::LeftBlind);
    // At best level 10 the stage starts at once, at the level kept for the run.
    EXPECT_EQ(g_StageSelect.state, eStageSelectState::WalkMap);
    g_StageStatus.level = 7;
    for (int i = 0; i < 59; ++i) Frame();
    EXPECT_EQ(g_SceneId, eSceneId::StageSelect);
    Frame();
    EXPECT_EQ(g_SceneId, eSceneId::Stage);
    EXPECT_EQ(g_StageStatus.level, 7);
    EXPECT_EQ(g_StageStatus.tries, 1);
}

// Start levels run 1, 6, 11, 16 in steps of five and stop at the highest one not above the best
// level, so best 11 and 15 both give {1, 6, 11} and best 16 adds 16.
TEST_F(StageSelectTest, StartLevelChoiceStaysWithinOneAndTheBestLevel) {
    struct stCase {
        int bestLevel;
        std::set<int> levels;
    };
    const stCase cases[] = {{11, {1, 6, 11}}, {15, {1, 6, 11}}, {16, {1, 6, 11, 16}}};
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.bestLevel);
        g_StageSelect.startLevel = 1;
        EnterOnStagePanel(c.bestLevel);
        for (int i = 0; i < 3; ++i) Frame();
        Frame(Button::DECIDE);
        ASSERT_EQ(g_StageSelect.state, eStageSelectState::LevelSelect);
        std::set<int> seen{g_StageSelect.startLevel};
        for (int i = 0; i < 60; ++i) {
            Frame(0, Button::UP);
            seen.insert(g_StageSelect.startLevel);
        }
        for (int i = 0; i < 60; ++i) {
            Frame(0, Button::DOWN);
            seen.insert(g_StageSelect.startLevel);
        }
        EXPECT_EQ(seen, c.levels);
        Frame(Button::CANCEL);
        EXPECT_EQ(g_StageSelect.state, eStageSelectState::WalkMap);
        EXPECT_EQ(g_StageSelect.stageStarting, 0);
    }

    // A held direction steps on multiples of six only.
    g_StageSelect.startLevel = 1;
    EnterOnStagePanel(50);
    for (int i = 0; i < 3; ++i) Frame();
    Frame(Button::DECIDE);
    // With frames at 4, the held steps below land on frames 6 and 12, taking 1 to 6 and then 6 to
    // 11, with no change on the frames between.
    ASSERT_EQ(g_StageSelect.frames, 4);
    Frame(0, Button::UP);  // frames 5
    EXPECT_EQ(g_StageSelect.startLevel, 1);
    Frame(0, Button::UP);  // frames 6
    EXPECT_EQ(g_StageSelect.startLevel, 6);
    for (int i = 0; i < 5; ++i) Frame(0, Button::UP);
    EXPECT_EQ(g_StageSelect.startLevel, 6);
    Frame(0, Button::UP);  // frames 12
    EXPECT_EQ(g_StageSelect.startLevel, 11);
    Frame(Button::DECIDE);
    EXPECT_EQ(g_StageStatus.level, 11);
    EXPECT_EQ(g_StageSelect.stageStarting, 1);
    EXPECT_EQ(g_StageSelect.state, eStageSelectState::WalkMap);
}

// On entry a start level above the slot's best drops to the highest of 1, 6, 11 and so on not
// above it: 46 with best 15 becomes 11, best 0 or -5 gives 1, and a level already within the best
// stays.
TEST_F(StageSelectTest, AStartLevelAboveTheSlotsBestIsLoweredOnEntry) {
    struct stCase {
        int bestLevel, startLevel, entered;
    };
    const stCase cases[] = {{15, 46, 11}, {0, 46, 1}, {15, 11, 11}, {50, 46, 46}, {-5, 3, 1}};
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.bestLevel);
        g_SaveData.m_BestLevel[0] = c.bestLevel;
        g_StageSelect.startLevel = c.startLevel;
        EnterStageSelect();
        EXPECT_EQ(g_StageSelect.startLevel, c.entered);
    }
}

// CANCEL after the entry gate opens the menu, and a DECIDE on the menu's frame 2 is still ignored
// and writes no save; row 1 closes the menu, and DECIDE in the reopened menu saves save.dat and
// returns to the title.
TEST_F(StageSelectTest, TheMenuSavesAndGoesToTheTitleOrClosesAgain) {
    EnterStageSelect();
    for (int i = 0; i < 3; ++i) Frame();
    Frame(Button::CANCEL);
    ASSERT_EQ(g_StageSelect.menuOpen, 1);
    Frame(0, 0);
    Frame(Button::DECIDE);  // frames 2: too early
    EXPECT_EQ(g_SceneId, eSceneId::StageSelect);
    EXPECT_EQ(g_StageSelect.menuOpen, 1);
    EXPECT_FALSE(SavedExists("save.dat"));
    // Row 1 closes the menu.
    g_InputState[0].held = 0;
    g_StageSelect.menuCursor = 1;
    Frame(Button::DECIDE);
    EXPECT_EQ(g_StageSelect.menuOpen, 0);
    Frame(Button::CANCEL);
    for (int i = 0; i < 2; ++i) Frame();
    Frame(Button::DECIDE);
    EXPECT_EQ(g_SceneId, eSceneId::Title);
    EXPECT_TRUE(SavedExists("save.dat"));
}

// Best 30 raises a notice that fades in (alpha 10 on the second frame, 255 by the 31st), holds 255
// through frame 300, starts fading at 245 on the 301st and clears after 326 frames, passing x 20
// and ending at -310.
TEST_F(StageSelectTest, TheNoticeFadesInHoldsFadesOutAndEndsSoALaterUnlockShows) {
    g_SaveData.m_BestLevel[0] = 30;
    EnterStageSelect();
    ASSERT_EQ(g_StageSelect.unlockNotice, 1);
    std::vector<int> alphas, xs;
    while (g_StageSelect.unlockNotice && alphas.size() < 1000) {
        Frame();
        alphas.push_back(g_StageSelect.noticeAlpha);
        xs.push_back(g_StageSelect.noticeX);
    }
    ASSERT_EQ(g_StageSelect.unlockNotice, 0) << "the notice never ended";
    EXPECT_EQ(alphas[1], 10);
    EXPECT_EQ(alphas[30], 255);
    EXPECT_EQ(alphas[299], 255);
    EXPECT_EQ(alphas[300], 245);
    EXPECT_EQ(alphas.size(), 326u);
    EXPECT_EQ(xs[20], 20);
    EXPECT_EQ(g_StageSelect.noticeX, -310);

    // A later unlock shows again, sliding in to 10 this time.
    g_SaveData.m_BestLevel[0] = 50;
    EnterStageSelect();
    ASSERT_EQ(g_StageSelect.unlockNotice, 1);
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(g_StageSelect.noticeX, 10);
    EXPECT_EQ(g_StageSelect.noticeAlpha, 255);
}

// A fixed seed makes the tip draw repeatable; after nine idle frames the tenth picks the tip.
TEST_F(StageSelectTest, TipsStartTenFramesInScrollAndRestartBelowTheirEnd) {
    InitGenRand(77);
    EnterStageSelect();
    const int band = DxCreateRenderImage(8, 8, 1);
    g_ImageSlots[40].handles = {band};
    for (int i = 0; i < 9; ++i) Frame();
    // Nothing before the tip draws from the generator in an idle walking frame.
    const auto state = g_MtState;
    // Copying the generator state, drawing once and restoring it predicts the value the next frame
    // draws.
    const int expectedTip = static_cast<int>((GenRand() / 2) % kTipCount);
    g_MtState = state;
    Frame();
    EXPECT_EQ(g_StageSelect.tip, expectedTip);
    // It enters left of the HUD panel (x 1015 on), where it can be read.
    EXPECT_EQ(g_StageSelect.tipX, 1013);
    // The tip band is drawn from group 40's image at source (0, 751) with width 1200.
    bool bandDrawn = false;
    for (const stDxDrawCall& call : DxHeadlessDrawCalls())
        bandDrawn |= call.handle == band && call.srcX == 0 && call.srcY == 751 && call.srcW == 1200;
    EXPECT_TRUE(bandDrawn);
    // The tip moves one pixel a frame, 1013 - 2112 = -1099, and the next frame restarts it at 1014
    // with its frame count at 0.
    for (int i = 0; i < 2112; ++i) Frame();
    EXPECT_EQ(g_StageSelect.tipX, -1099);
    Frame();
    EXPECT_EQ(g_StageSelect.tipX, 1014);
    EXPECT_EQ(g_StageSelect.tipFrames, 0);
}

// A HeldLoader in the hub's load list keeps loading unfinished, so five DECIDE frames draw the HUD
// (group 40) but not the map background, start nothing and leave imagesLoaded at 0.
TEST_F(StageSelectTest, WhileLoadingOnlyTheHudDrawsAndDecideDoesNothing) {
    auto held = std::make_shared<HeldLoader>();
    g_StageSelectLoadList.Add(
        Velmora::Resource::AsyncLoadResourceList::Item::InitLoader(held, nullptr, nullptr));
    EnterOnStagePanel(0);
    const int hud = DxCreateRenderImage(8, 8, 1);
    const int map = DxCreateRenderImage(16, 16, 1);
    g_ImageSlots[40].handles = {hud};
    g_ImageSlots[kStageSelectBackgroundGroup].handles = {map};
    for (int i = 0; i < 5; ++i) {
        DxHeadlessClearDrawCalls();
        Frame(Button::DECIDE);
        std::set<int> handles;
        for (const stDxDrawCall& call : DxHeadlessDrawCalls()) handles.insert(call.handle);
        EXPECT_EQ(handles.count(map), 0u);
        EXPECT_EQ(handles.count(hud), 1u);
    }
    EXPECT_EQ(g_StageSelect.stageStarting, 0);
    EXPECT_EQ(g_StageSelect.imagesLoaded, 0);
    held->Finish();
    Frame();
    EXPECT_EQ(g_StageSelect.imagesLoaded, 1);
    // The panels' collision pass runs from the first walking frame: the stage panel shows.
    EXPECT_EQ(g_StageSelect.touchedStagePanel, 1);

    // Entering again and again keeps the background's list at one item.
    for (int i = 0; i < 20; ++i) {
        EnterStageSelect();
        Frame();
    }
    EXPECT_EQ(g_StageSelectBackgroundList.Size(), 1u);
}

}  // namespace
