// A software-rendered frame of the heroine (stick styles 0 and 4, the aura and the special
// attack's wings) against a golden image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SaveData.h"
#include "datagen/writers/Png.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/draw/SceneDraw.h"
#include "engine/draw/Screen.h"
#include "platform/DxCore.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "stage/BehaviourFixture.h"
#include "stage/Player.h"
#include "stage/StageGauges.h"
#include "stage/StageStatus.h"
#include "support/GoldenFrame.h"

namespace {
// The golden image is read from the source tree through GAME_SOURCE_DIR, so the test does not
// depend on the working directory.
const std::string kGolden = std::string(GAME_SOURCE_DIR) + "/tests/stage/golden/heroine_frame.png";

class HeroineGoldenFrameTest : public stagetest::StageArenaTest {};

TEST_F(HeroineGoldenFrameTest, StylesZeroAndFourWithAuraAndWingsMatchTheGoldenFrame) {
    // The headless screen is set up before DxInitLibrary starts, and rasterizing is switched on
    // only after the library has returned 0.
    UseHeadlessScreen(1280, 720, 320, 180);
    ASSERT_EQ(DxInitLibrary(), 0);
    DxHeadlessSetRasterize(true);
    // Both sheets are generated grids, each placed as a single handle in slot 27 and slot 56, the
    // same slots HeroineTest counts draws against.
    const auto players = GridSheet(512, 512, 16);
    const auto effects = GridSheet(2048, 1024, 16);
    g_ImageSlots[27].handles = {
        DxCreateImageFromPixels(players.width, players.height, players.pixels.data())};
    g_ImageSlots[56].handles = {
        DxCreateImageFromPixels(effects.width, effects.height, effects.pixels.data())};
    g_ImageSlots[56].blendId = 2;

    // Tension is set before the frame because the heroine's drawing reads it.
    g_StageStatus.tension = 28.0f;
    // DrawSceneFrame runs the lambda as the frame's drawing, and the queue is cleared first so
    // only these two poses land in it.
    const bool drawn = DrawSceneFrame(0xFF101018u, [&] {
        g_DrawCommands.clear();
        // Both poses reuse the one global player, so each overwrites style, position, angle and
        // special state before its own Draw: style 0 at x 380 with the special running, and style
        // 4 at x 880 without it.
        const struct {
            int style;
            float x;
            int angle;
            bool special;
        } poses[] = {{0, 380.0f, 3000, true}, {4, 880.0f, 60000, false}};
        for (const auto& p : poses) {
            g_SaveData.m_StickStyle[g_CurrentSlot] = p.style;
            g_Player.posX = p.x;
            g_Player.posY = 360.0f;
            g_Player.stickAngle = p.angle;
            g_Player.stickReach = 105;
            g_Player.weaponMode = 1;
            g_Player.specialActive = p.special ? 1 : 0;
            g_Player.specialTimer = p.special ? 20 : 0;
            g_Player.Draw();
        }
    });
    ASSERT_TRUE(drawn);
    datagen::stRgbaImage frame;
    // The back buffer is read only after the frame reported it was drawn.
    ASSERT_TRUE(ReadBackBuffer(frame));
    CheckAgainstGolden(frame, kGolden);
}
}  // namespace
