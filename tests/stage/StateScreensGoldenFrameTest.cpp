// Software-rendered frames of the in-stage state screens against golden images: the pause
// menu's confirmation, the clear emblem over the stage board, and the run's result board.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "datagen/writers/Png.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/draw/SceneDraw.h"
#include "engine/input/Input.h"
#include "platform/DxCore.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "stage/BehaviourFixture.h"
#include "stage/StageStates.h"
#include "stage/StageStatus.h"
#include "support/GoldenFrame.h"

namespace {

// Golden images live in the source tree named by GAME_SOURCE_DIR, not in the build directory.
std::string Golden(const char* name) {
    return std::string(GAME_SOURCE_DIR) + "/tests/stage/golden/" + name;
}

class StateScreensGoldenFrameTest : public stagetest::StageArenaTest {
protected:
    // Rasterising is switched on so frames have real pixels. One grid sheet becomes a single image
    // handle that is shared by slots 43, 52 and 53 with blend id 1, so each screen draws the same
    // texture whichever slot it picks.
    void SetUp() override {
        StageArenaTest::SetUp();
        UseHeadlessScreen(1280, 720, 320, 180);
        ASSERT_EQ(DxInitLibrary(), 0);
        DxHeadlessSetRasterize(true);
        const auto sheet = GridSheet(2048, 1024, 32);
        const int handle = DxCreateImageFromPixels(sheet.width, sheet.height, sheet.pixels.data());
        // Loaded with alpha blending, as the stage's image list loads them.
        for (int slot : {43, 52, 53}) {
            g_ImageSlots[slot].handles = {handle};
            g_ImageSlots[slot].blendId = 1;
        }
    }

    // The queued draw commands are cleared inside the frame callback, so only what this draw call
    // queues reaches the frame. The back buffer is then read and compared with the named golden
    // image; a failed ASSERT returns only from Check.
    void Check(const char* golden, const std::function<void()>& draw) {
        ASSERT_TRUE(DrawSceneFrame(0xFF101018u, [&] {
            g_DrawCommands.clear();
            draw();
        }));
        datagen::stRgbaImage frame;
        ASSERT_TRUE(ReadBackBuffer(frame));
        CheckAgainstGolden(frame, Golden(golden));
    }
};

// With subMode 1 and the cursor on row 2, nine draws run the confirmation's animation forward, so
// the golden frame is the tenth.
TEST_F(StateScreensGoldenFrameTest, PauseConfirmationHalfwayIn) {
    ResetPauseMenu();
    g_StageStatus.pauseMenu.cursor = 2;
    g_StageStatus.pauseMenu.subMode = 1;
    g_StageStatus.pauseMenu.confirmRow = 0;
    for (int f = 0; f < 9; ++f) DrawPauseMenu();
    Check("pause_confirm_frame.png", [] { DrawPauseMenu(); });
}

// Forty-eight paired updates and draws put the clear emblem partway through its turn before the
// checked frame.
TEST_F(StateScreensGoldenFrameTest, ClearEmblemStillTurning) {
    g_StageStatus.state = StageStateNum::StageClear;
    for (int f = 0; f < 48; ++f) {
        UpdateStageClear();
        DrawStageResult();
    }
    Check("clear_emblem_frame.png", [] { DrawStageResult(); });
}

// Only the result board is drawn, with the share already marked as posted and a score target of
// 1000.
TEST_F(StateScreensGoldenFrameTest, ResultBoardAfterTheSharePost) {
    g_StageStatus.state = StageStateNum::Result;
    g_StageStatus.sharePosted = 1;
    g_Score.target = 1000;
    Check("result_board_frame.png", [] { DrawRankTitle(); });
}

}  // namespace
