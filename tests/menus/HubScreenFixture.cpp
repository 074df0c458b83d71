/*
 * Builds a headless hub for the shop and customise tests and drives it one frame at a time. SetUp
 * starts the library without rasterising and registers the stage objects, callouts and rings. It
 * also swaps fonts 0 and 1 for recorders into m_texts, points the screens' sounds at counters, and
 * starts in the stage-select scene with slot 0 at defaults. Frame feeds player 0's buttons into
 * one hub update; Drawn and TextsAt then search that frame's draw queue and texts.
 */
#include "menus/HubScreenFixture.h"

#include <memory>

#include "engine/core/GameState.h"
#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/draw/ImageGroup.h"
#include "engine/sound/SoundHandles.h"
#include "menus/CustomizeScreen.h"
#include "menus/ShopScreen.h"
#include "menus/TitleServices.h"
#include "objects/RegisterStageObjects.h"
#include "platform/DxCore.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "shell/StageCalloutsInstall.h"
#include "stage/CharacterManager.h"
#include "support/GoldenFrame.h"

namespace menustest {

void HubScreenTest::SetUp() {
    SaveFileTest::SetUp();
    UseHeadlessScreen(1280, 720, 320, 180);
    ASSERT_EQ(DxInitLibrary(), 0);
    // Only the draw queue is built; golden-frame tests switch rasterising on before the frame they
    // read back.
    DxHeadlessSetRasterize(false);
    DxSetAsyncLoading(0);
    ASSERT_TRUE(RegisterStageObjects());
    InstallStageCallouts();
    CreateEffectRings();
    CreateEnemyBulletRing();
    CreatePlayerBulletRing();
    CreateJemRing();
    Velmora::InitFontTable();
    Velmora::g_FontSprites[0] = std::make_unique<TextRecorder>(0, &m_texts);
    Velmora::g_FontSprites[1] = std::make_unique<TextRecorder>(1, &m_texts);
    // Sprites of a group without an image are not queued: give the screens' sheets one.
    for (int group : {kShopGroup, kCustomizeGroup})
        g_ImageSlots[group].handles = {DxCreateRenderImage(8, 8, 1)};
    g_SeItembuy = &m_buy;
    g_SeTitlefocus = &m_focus;
    g_SeMenucancel = &m_cancel;
    g_CurrentSlot = 0;
    g_SaveData.SetSlotDefaults(0);
    g_SceneId = eSceneId::StageSelect;
}

void HubScreenTest::Frame(ButtonMask pressed, ButtonMask held) {
    g_InputState[0].pressed = pressed;
    g_InputState[0].held = held;
    g_InputAngle[0] = -1;
    // Cleared before the update so that TextsAt sees only this frame's texts.
    m_texts.clear();
    UpdateStageSelect();
}

void HubScreenTest::EnterAt(float x, float y) {
    g_StageSelect.mapX = x;
    g_StageSelect.mapY = y;
    EnterStageSelect();
    // Three frames let the hub register the panel under the player before the assertion.
    for (int i = 0; i < 3; ++i) Frame();
    const stStageSelect& h = g_StageSelect;
    ASSERT_TRUE(h.touchedShopPanel || h.touchedCustomPanel || h.touchedStagePanel)
        << "no panel at " << x << ", " << y;
}

const DrawCommand* HubScreenTest::Drawn(int group, float sx, float sy) {
    for (const DrawCommand& c : g_DrawCommands)
        if (c.group == &g_ImageSlots[group] && c.source.x == sx && c.source.y == sy) return &c;
    return nullptr;
}

std::vector<stDrawnText> HubScreenTest::TextsAt(int x, int y) const {
    std::vector<stDrawnText> found;
    for (const stDrawnText& t : m_texts)
        if (t.x == x && t.y == y) found.push_back(t);
    return found;
}

}  // namespace menustest
