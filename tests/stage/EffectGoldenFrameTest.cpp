// A software-rendered frame of effects, shots and an HP gauge against a golden image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datagen/writers/Png.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/draw/SceneDraw.h"
#include "engine/draw/Screen.h"
#include "engine/math/Random.h"
#include "platform/DxCore.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "stage/BehaviourFixture.h"
#include "support/GoldenFrame.h"

namespace {
const std::string kGolden = std::string(GAME_SOURCE_DIR) + "/tests/stage/golden/effects_frame.png";

class EffectGoldenFrameTest : public stagetest::StageArenaTest {};

TEST_F(EffectGoldenFrameTest, EffectsShotsAndGaugeMatchTheGoldenFrame) {
    UseHeadlessScreen(1280, 720, 320, 180);
    ASSERT_EQ(DxInitLibrary(), 0);
    DxHeadlessSetRasterize(true);
    // One grid image serves every drawn group, so the golden frame depends only on the rectangles,
    // depths and blends the code picks.
    const auto sheet = GridSheet(2048, 1024, 32);
    const int handle = DxCreateImageFromPixels(sheet.width, sheet.height, sheet.pixels.data());
    for (int slot : stagetest::kDrawnGroups) g_ImageSlots[slot].handles = {handle};
    // Two slots get non-default blend ids, so blended drawing appears in the frame.
    g_ImageSlots[56].blendId = 2;
    g_ImageSlots[28].blendId = 1;

    // A fixed seed keeps the random draws of these effects, and so the frame, repeatable.
    InitGenRand(7);
    g_Camera.scrollX = 100.0f;
    g_Camera.scrollY = 100.0f;
    const int kinds[] = {1, 4, 9, 12, 13, 24, 33, 35, 43, 47, 62, 65, 70, 81, 85, 93};
    for (size_t i = 0; i < std::size(kinds); ++i) {
        // The 16 kinds are laid out on a 4 by 4 grid offset by the scroll. For example, i = 5
        // lands at screen (400, 280).
        const float x = 100.0f + 160.0f + 240.0f * static_cast<float>(i % 4);
        const float y = 100.0f + 120.0f + 160.0f * static_cast<float>(i / 4);
        g_CharacterManager.CreateEffect(x, y, kinds[i], 2.0f, 4000.0f, 4.0f, 60.0f, 0.0f);
    }
    g_CharacterManager.FirePlayerShot(1100.0f, 250.0f, 0, 0.0f, 0.0f, 0.0f);
    g_CharacterManager.FirePlayerShot(1100.0f, 400.0f, 1, 0.0f, 8000.0f, 0.0f);
    cEnemyObjectBase& o = AddObject(1150.0f, 600.0f);
    o.maxHp = 60.0f;
    o.hp = 45.0f;

    const bool drawn = DrawSceneFrame(0xFF101018u, [&] {
        // Four frames are stepped, and the queue is cleared at the start of each one. Only the
        // fourth frame's sprites remain, with the gauge queued after them.
        for (int frame = 0; frame < 4; ++frame) {
            g_DrawCommands.clear();
            UpdateAndDrawEffects();
            DrawPlayerBullets();
        }
        o.DrawHpGauge();
    });
    ASSERT_TRUE(drawn);
    datagen::stRgbaImage frame;
    ASSERT_TRUE(ReadBackBuffer(frame));
    CheckAgainstGolden(frame, kGolden);
}
}  // namespace
