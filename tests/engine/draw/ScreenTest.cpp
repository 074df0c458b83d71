/*
 * Tests screen scaling for a 1280x720 logical screen. It covers UpdateScreenScale's uniform scale
 * and centring offsets, the black boxes of DrawLetterboxBars, and ChangeWindowSize before and
 * after the library starts. It also checks the order of library calls one DrawSceneFrame produces.
 * Box calls are read from the headless backend's call record.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/draw/DrawQueue.h"
#include "engine/draw/SceneDraw.h"
#include "engine/draw/FrameFlags.h"
#include "engine/draw/Screen.h"
#include "platform/DxCore.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "support/HeadlessTest.h"

namespace {

class ScreenTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        g_LogicalWidth = 1280;
        g_LogicalHeight = 720;
    }
    static std::vector<stDxDrawCall> Boxes() {
        std::vector<stDxDrawCall> out;
        for (const auto& call : DxHeadlessDrawCalls())
            if (call.kind == eDxCallKind::Box) out.push_back(call);
        return out;
    }
};

TEST_F(ScreenTest, ScalesUniformlyAndCentresWithBars) {
    struct stCase {
        int width, height;
        double scale;
        float offsetX, offsetY;
    };
    // Each scale is the smaller of width / 1280 and height / 720, and the leftover space is split
    // evenly. For example, 640x720 gives scale 0.5, 360 scaled rows, and (720 - 360) / 2 = 180
    // above.
    const stCase cases[] = {
        {1280, 720, 1.0, 0, 0},  {1024, 576, 0.8, 0, 0},   {960, 540, 0.75, 0, 0},
        {1280, 800, 1.0, 0, 40}, {1600, 720, 1.0, 160, 0}, {640, 720, 0.5, 0, 180},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        g_ScreenConfig.windowWidth = c.width;
        g_ScreenConfig.windowHeight = c.height;
        UpdateScreenScale();
        EXPECT_DOUBLE_EQ(g_ScreenConfig.scale, c.scale);
        EXPECT_FLOAT_EQ(g_ScreenOffsetX, c.offsetX);
        EXPECT_FLOAT_EQ(g_ScreenOffsetY, c.offsetY);
    }
}

TEST_F(ScreenTest, BarsCoverTheWindowOutsideTheScaledScreen) {
    DxSetScreenMode(1280, 800, 32, 60);
    ASSERT_EQ(DxInitLibrary(), 0);
    struct stCase {
        int width, height;
        std::vector<std::vector<int>> boxes;  // x1, y1, x2, y2
    };
    // A window of the logical shape gets no boxes. Otherwise there is one box on each side
    // spanning the full other dimension, and the far box ends two pixels beyond the window edge.
    const stCase cases[] = {
        {1280, 720, {}},
        {1024, 576, {}},
        {1280, 800, {{0, 0, 1280, 40}, {0, 760, 1280, 802}}},  // bars of 40 and 42 pixels
        {1600, 720, {{0, 0, 160, 720}, {1440, 0, 1602, 720}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        g_ScreenConfig.windowWidth = c.width;
        g_ScreenConfig.windowHeight = c.height;
        UpdateScreenScale();
        DxHeadlessClearDrawCalls();
        // Brightness is left at a non-neutral value, yet each box must still record black, no
        // blend and zero colour components.
        DxSetBrightness(200, 100, 50);
        DrawLetterboxBars();
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), c.boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ((std::vector<int>{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2}), c.boxes[i]);
            EXPECT_EQ(boxes[i].colour, 0xFF000000u);
            EXPECT_EQ(boxes[i].blendKind, kDxBlendNone);
            EXPECT_EQ(boxes[i].blendAlpha, 255);
            EXPECT_EQ(boxes[i].red + boxes[i].green + boxes[i].blue, 0);
        }
    }
}

TEST_F(ScreenTest, ChangeWindowSizeRecordsBeforeTheLibraryAndAppliesAfter) {
    // Called before the library starts: the scale is updated but the library settings keep 640, so
    // the change is only recorded.
    ChangeWindowSize(1024, 576, 1);
    EXPECT_DOUBLE_EQ(g_ScreenConfig.scale, 0.8);
    EXPECT_EQ(DxGetSettings().screenWidth, 640);  // nothing applied yet
    DxSetScreenMode(1280, 720, 32, 60);
    ASSERT_EQ(DxInitLibrary(), 0);
    // With the library running and g_AppInitialized set, the same call reaches the library
    // settings, the windowed flag and the back buffer size.
    g_AppInitialized = 1;
    ChangeWindowSize(960, 540, 0);
    EXPECT_DOUBLE_EQ(g_ScreenConfig.scale, 0.75);
    EXPECT_EQ(g_ScreenConfig.windowed, 0);
    EXPECT_EQ(DxGetSettings().screenWidth, 960);
    EXPECT_EQ(DxGetSettings().screenHeight, 540);
    EXPECT_EQ(DxGetSettings().windowed, 0);
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(DxHeadlessReadPixels(kDxBackBuffer, &w, &h, rgba));
    EXPECT_EQ(w, 960);
}

TEST_F(ScreenTest, SceneFrameClearsQueuesWipesFlushesCoversAndPresents) {
    g_ScreenConfig.windowWidth = 1280;
    g_ScreenConfig.windowHeight = 800;
    UpdateScreenScale();
    DxSetScreenMode(1280, 800, 32, 60);
    ASSERT_EQ(DxInitLibrary(), 0);
    const std::vector<uint8_t> px(4 * 4 * 4, 255);
    g_ImageSlots[0].handles = {DxCreateImageFromPixels(4, 4, px.data())};
    // Left over from an earlier frame: must not be drawn again.
    EnqueueSprite(0, {0, 0, 4, 4}, {0, 0, 4, 4}, 7, 0xFFFFFFFFu);
    // Static so the captureless hook lambda can reach it; set to false on each run.
    static bool wipeQueued;
    wipeQueued = false;
    SetScreenTransitionHook([] {
        wipeQueued = true;
        EnqueueSprite(0, {1, 0, 1, 1}, {0, 0, 1280, 720}, 32736, 0xFFFFFFFFu);
    });
    g_FramePacingOn = 1;
    DxHeadlessClearDrawCalls();
    const bool drawn = DrawSceneFrame(0xFF102030u, [] {
        EnqueueSprite(0, {2, 0, 1, 1}, {0, 0, 4, 4}, 40000, 0xFFFFFFFFu);
    });
    // Removed straight away so that no other test's frame runs this hook.
    SetScreenTransitionHook(nullptr);
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(wipeQueued);
    EXPECT_EQ(g_FrameDrawn, 1);
    EXPECT_EQ(g_ClearColor, 0xFF102030u);
    EXPECT_EQ(DxGetSettings().clearRed, 0x10);
    std::vector<eDxCallKind> kinds;
    std::vector<int> spriteSources;
    for (const auto& call : DxHeadlessDrawCalls()) {
        kinds.push_back(call.kind);
        if (call.kind == eDxCallKind::Sprite) spriteSources.push_back(call.srcX);
    }
    // Traced order: the clear, the scene sprite at depth 40000 (srcX 2), the wipe at 32736 (srcX
    // 1), the two bars of the 1280x800 window, then the present.
    EXPECT_EQ(kinds, (std::vector<eDxCallKind>{eDxCallKind::Clear, eDxCallKind::Sprite, eDxCallKind::Sprite,
                                               eDxCallKind::Box, eDxCallKind::Box, eDxCallKind::Present}));
    EXPECT_EQ(spriteSources, (std::vector<int>{2, 1}));  // the scene's back sprite, then the wipe
}

}  // namespace
