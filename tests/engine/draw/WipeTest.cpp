/*
 * Tests the screen-transition wipes held in g_WipeManager. Each DrawScreenTransition call advances
 * the current pattern by one frame and queues its sprites, which Frame captures from
 * g_DrawCommands. The fixture loads a 420x900 sheet into kWipeImageSlot with regions in distinct
 * colours, so each command's source rectangle shows which area a pattern uses. Tests start a
 * pattern with WipeSet, step it with Frame, and check alpha, rectangles, depth and the manager's
 * counters frame by frame. The last test draws a whole scene frame with the wipe and compares it
 * with a golden image.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "datagen/writers/Png.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/draw/SceneDraw.h"
#include "engine/draw/Screen.h"
#include "engine/draw/Wipe.h"
#include "platform/DxCore.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "support/GoldenFrame.h"
#include "support/HeadlessTest.h"

namespace {

class WipeTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The library must be running before LoadSheet creates the image.
        ASSERT_EQ(DxInitLibrary(), 0);
        LoadSheet();
    }

    static void LoadSheet() {
        // A sheet laid out like the real one: black plain area, white corner cell, and
        // distinct colours for the side, feed and check areas.
        std::vector<uint8_t> px(size_t(420) * 900 * 4);
        for (int y = 0; y < 900; ++y)
            for (int x = 0; x < 420; ++x) {
                uint8_t* p = &px[(size_t(y) * 420 + x) * 4];
                // White covers the cell at x 401 to 419, y 301 to 319, and every row from 600
                // down. The 50x50 top-left corner is black, and the rest is coloured by x >= 400,
                // or else by y >= 300.
                const bool white = (x >= 401 && y >= 301 && y < 320) || y >= 600;
                const bool plain = x < 50 && y < 50;
                p[0] = white ? 255 : plain ? 0 : x >= 400 ? 40 : y >= 300 ? 30 : 200;
                p[1] = white ? 255 : plain ? 0 : x >= 400 ? 200 : y >= 300 ? 90 : 60;
                p[2] = white ? 255 : plain ? 0 : x >= 400 ? 60 : y >= 300 ? 220 : 40;
                p[3] = 255;
            }
        g_ImageSlots[kWipeImageSlot].handles = {DxCreateImageFromPixels(420, 900, px.data())};
        // Blend id 1, which the draw queue tests treat as alpha.
        g_ImageSlots[kWipeImageSlot].blendId = 1;
    }

    // One drawn frame: what the wipe queued.
    std::vector<DrawCommand> Frame() {
        // Cleared first so the result holds only this frame's commands.
        g_DrawCommands.clear();
        DrawScreenTransition();
        return g_DrawCommands;
    }

    static int Alpha(const DrawCommand& c) { return int(c.colour >> 24); }
    static bool Same(const stDrawRect& a, const stDrawRect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    }
};

TEST_F(WipeTest, FadeInPatternsDrawTwentyFiveFramesThenTurnIdle) {
    struct stCase {
        int pattern;
        stDrawRect area;
    };
    for (const stCase& c :
         {stCase{cWipeManager::None, {0, 0, 50, 50}}, stCase{cWipeManager::NoneWhite, {401, 301, 19, 19}}}) {
        SCOPED_TRACE(c.pattern);
        g_WipeManager.WipeSet(c.pattern);
        for (int n = 1; n <= 25; ++n) {
            const auto cmds = Frame();
            ASSERT_EQ(cmds.size(), 1u) << n;
            // Alpha 255 - 10n runs 245, 235 and so on down to 5 over the 25 frames.
            EXPECT_EQ(Alpha(cmds[0]), 255 - 10 * n);
            EXPECT_EQ(cmds[0].colour & 0xFFFFFFu, 0xFFFFFFu);
            EXPECT_TRUE(Same(cmds[0].source, c.area));
            EXPECT_TRUE(Same(cmds[0].destination, {0, 0, 1920, 1080}));
            EXPECT_EQ(cmds[0].depth, kWipeDepth);
        }
        EXPECT_TRUE(Frame().empty());  // frame 26: alpha 0 is dropped, the pattern ends
        EXPECT_EQ(g_WipeManager.mode, cWipeManager::Blank);
        EXPECT_TRUE(Frame().empty());
    }
}

TEST_F(WipeTest, NormalFadesOutAndStaysOpaqueFromFrame37) {
    g_WipeManager.WipeSet(cWipeManager::Normal);
    for (int n = 1; n <= 36; ++n) {
        const auto cmds = Frame();
        ASSERT_EQ(cmds.size(), 1u);
        // 7n reaches 252 at frame 36; from frame 37 on, the alpha stays at 255.
        EXPECT_EQ(Alpha(cmds[0]), 7 * n);
    }
    for (int n = 37; n <= 100; ++n) {
        const auto cmds = Frame();
        ASSERT_EQ(cmds.size(), 1u);
        EXPECT_EQ(Alpha(cmds[0]), 255) << n;
    }
    EXPECT_EQ(g_WipeManager.mode, cWipeManager::Normal);
}

TEST_F(WipeTest, LeftSideRepeatsEvery51FramesAndNeverReachesItsStop) {
    g_WipeManager.WipeSet(cWipeManager::LeftSide);
    for (int cycle = 0; cycle < 3; ++cycle) {
        for (int k = 1; k <= 51; ++k) {
            const auto cmds = Frame();
            ASSERT_EQ(cmds.size(), 2u);
            // Frames 1 to 50 move the panel 20 pixels a frame, from -1260 to -280. Frame 51 jumps
            // to 20, and the next frame starts the cycle again at -1260.
            const float x = k <= 50 ? -1280.0f + 20.0f * k : 20.0f;
            EXPECT_EQ(cmds[0].destination.x, x) << cycle << " " << k;
            EXPECT_TRUE(Same(cmds[0].source, {0, 0, 400, 300}));
            // The second command, with the 100-wide source, sits 1280 pixels left of the first.
            EXPECT_TRUE(Same(cmds[1].destination, {x - 1280.0f, 0, 1920, 1080}));
            EXPECT_TRUE(Same(cmds[1].source, {0, 0, 100, 300}));
            EXPECT_TRUE(Same(cmds[0].destination, {x, 0, 1920, 1080}));
            EXPECT_EQ(cmds[0].colour, 0xFFFFFFFFu);
            EXPECT_EQ(cmds[1].colour, 0xFFFFFFFFu);
            EXPECT_EQ(cmds[0].depth, kWipeDepth);
        }
    }
}

TEST_F(WipeTest, CheckGrowsEveryFrameWithItsCounterStuckAtOne) {
    g_WipeManager.WipeSet(cWipeManager::Check);
    for (int n = 1; n <= 45; ++n) {
        const auto cmds = Frame();
        EXPECT_EQ(g_WipeManager.counter, 1);
        EXPECT_EQ(g_WipeManager.x, float(n));
        ASSERT_EQ(cmds.size(), n >= 40 ? 2u : 1u) << n;
        // The source grows by 8x6 and the destination by 16x12 each frame, so at frame 45 they are
        // 360x270 and 720x540.
        EXPECT_TRUE(Same(cmds[0].source, {400, 0, 8.0f * n, 6.0f * n}));
        EXPECT_TRUE(Same(cmds[0].destination, {0, 0, 16.0f * n, 12.0f * n}));
        if (n >= 40) {
            // From frame 40 a black column (n - 40) * 36 wide is added. It is 0 wide at frame 40
            // but still queued, and 180 wide at frame 45.
            EXPECT_TRUE(Same(cmds[1].destination, {0, 0, (n - 40) * 36.0f, 720}));
            EXPECT_TRUE(Same(cmds[1].source, {0, 0, 50, 50}));
        }
        for (const auto& c : cmds) {
            EXPECT_EQ(c.colour, 0xFFFFFFFFu);
            EXPECT_EQ(c.depth, kWipeDepth);
        }
    }
}

TEST_F(WipeTest, FeedsFadeTheirAreaThenTheCover) {
    struct stCase {
        int pattern, rate, delay;
        stDrawRect area, cover;
    };
    for (const stCase& c :
         {stCase{cWipeManager::LeftFeed, 10, 250, {0, 300, 400, 300}, {0, 0, 50, 50}},
          stCase{cWipeManager::LeftFeed_white, 5, 125, {0, 600, 400, 300}, {401, 301, 19, 19}}}) {
        SCOPED_TRACE(c.pattern);
        g_WipeManager.WipeSet(c.pattern);
        for (int n = 1; n <= 80; ++n) {
            const auto cmds = Frame();
            // Traced for LeftFeed: the feed hits 255 at frame 26 (260 clamped). The cover appears
            // at frame 26 with alpha 10 and reaches 255 at frame 51. The white feed has half the
            // rate and half the delay: its cover starts at frame 26 with alpha 5 and reaches 255
            // at frame 76.
            const int feed = std::min(c.rate * n, 255);
            const int cover = std::clamp(c.rate * n - c.delay, 0, 255);
            ASSERT_EQ(cmds.size(), cover > 0 ? 2u : 1u) << n;
            EXPECT_EQ(Alpha(cmds[0]), feed);
            EXPECT_TRUE(Same(cmds[0].source, c.area));
            for (const auto& cmd : cmds) {
                EXPECT_TRUE(Same(cmd.destination, {0, 0, 1920, 1080}));
                EXPECT_EQ(cmd.colour & 0xFFFFFFu, 0xFFFFFFu);
                EXPECT_EQ(cmd.depth, kWipeDepth);
            }
            if (cover > 0) {
                EXPECT_EQ(Alpha(cmds[1]), cover);
                EXPECT_TRUE(Same(cmds[1].source, c.cover));
            }
        }
    }
}

TEST_F(WipeTest, BlindColumnsStartOneFrameApartAndAllCloseAtFrame50) {
    struct stCase {
        int pattern, growth;
        stDrawRect area;
    };
    for (const stCase& c : {stCase{cWipeManager::LeftBlind, 5, {0, 0, 20, 20}},
                            stCase{cWipeManager::LeftBlind_White, 3, {401, 301, 19, 19}}}) {
        SCOPED_TRACE(c.pattern);
        g_WipeManager.WipeSet(c.pattern);
        for (int n = 1; n <= 55; ++n) {
            const auto cmds = Frame();
            // Columns -1 .. min(n, 40) have started.
            ASSERT_EQ(cmds.size(), size_t(std::min(n, 40) + 2)) << n;
            for (size_t k = 0; k < cmds.size(); ++k) {
                const int i = int(k) - 1;
                // Column i grows while n < i + 10, placed at 49i + 10 - n with width growth * (n -
                // i); after that it settles at 48i, 48 wide. For LeftBlind at frame 1, column -1
                // has x = -49 + 10 - 1 = -40 and width 5 * 2 = 10. Column 40 settles at frame 50.
                const stDrawRect expected =
                    n < i + 10 ? stDrawRect{float(49 * i + 10 - n), 0, float(c.growth * (n - i)), 1080}
                               : stDrawRect{float(48 * i), 0, 48, 1080};
                EXPECT_TRUE(Same(cmds[k].destination, expected)) << n << " column " << i;
                EXPECT_TRUE(Same(cmds[k].source, c.area));
                EXPECT_EQ(cmds[k].colour, 0xFFFFFFFFu);
            }
        }
        EXPECT_EQ(g_WipeManager.step, 10);
    }
}

TEST_F(WipeTest, CloseInCoversTheScreenFromFrame39) {
    g_WipeManager.WipeSet(cWipeManager::Mode12);
    auto first = Frame();
    // 34 rows of 32 pixels cover the 1080 rows (34 * 32 = 1088).
    ASSERT_EQ(first.size(), 68u);  // column 0 only: two turning squares per row
    // Each first-frame square is 3.2 wide and centred on its cell: 16 - 1.6 = 14.4.
    EXPECT_FLOAT_EQ(first[0].destination.x, 16.0f - 1.6f);
    EXPECT_FLOAT_EQ(first[0].destination.w, 3.2f);
    EXPECT_EQ(first[0].angle, 1638u);
    EXPECT_EQ(first[0].pivotX, 0.0f);
    EXPECT_FLOAT_EQ(first[1].destination.x, 1920.0f - 16.0f - 1.6f);
    EXPECT_FLOAT_EQ(first[2].destination.y, 16.0f + 32.0f - 1.6f);  // the next row
    EXPECT_TRUE(Same(first[0].source, {401, 301, 19, 19}));
    EXPECT_EQ(first[0].colour, 0xFFFFFFFFu);
    EXPECT_EQ(first[0].depth, kWipeDepthCloseIn);
    for (int n = 2; n < 39; ++n) Frame();
    const auto covered = Frame();
    // At frame 39 all 30 columns are full on both halves: 30 * 34 * 2 = 2040 unturned squares,
    // each 32 wide.
    ASSERT_EQ(covered.size(), 30u * 34u * 2u);
    // Every 32-pixel cell of the left and right halves of the 1920-wide cover is full.
    std::vector<int> cells(60 * 34, 0);
    for (const auto& c : covered) {
        EXPECT_EQ(c.angle, 0u);
        EXPECT_EQ(c.destination.w, 32.0f);
        // The cell index comes from the square's top-left corner. Each of the 60 * 34 cells must
        // be hit exactly once, meaning no gap and no overlap.
        cells[size_t(c.destination.y / 32) * 60 + size_t(c.destination.x / 32)]++;
    }
    for (int v : cells) EXPECT_EQ(v, 1);
}

TEST_F(WipeTest, BlankStopsAtOnceResetKeepsTheModeAndMinusOneDelays) {
    g_WipeManager.WipeSet(cWipeManager::Normal);
    Frame();
    g_WipeManager.WipeSet(cWipeManager::Blank);
    EXPECT_TRUE(Frame().empty());
    // Modes outside the drawing patterns, here 13, 14, 200 and -3, queue nothing.
    for (int idle : {13, 14, 200, -3}) {
        g_WipeManager.mode = idle;
        EXPECT_TRUE(Frame().empty());
    }
    // The unnamed counting patterns draw nothing either.
    for (int counting : {8, 9, 11}) {
        g_WipeManager.WipeSet(counting);
        for (int n = 1; n <= 3; ++n) EXPECT_TRUE(Frame().empty());
        EXPECT_EQ(g_WipeManager.counter, 3);
        // These patterns still count frames; pattern 11 holds alpha 255, while 8 and 9 hold 0.
        EXPECT_EQ(g_WipeManager.alpha, counting == 11 ? 255 : 0);
    }

    g_WipeManager.WipeSet(cWipeManager::LeftSide);
    Frame();
    Frame();
    // Reset after two frames keeps LeftSide and restarts it. The next frame is the cycle's first:
    // -1280 + 20 = -1260.
    g_WipeManager.Reset();
    EXPECT_EQ(g_WipeManager.mode, cWipeManager::LeftSide);
    EXPECT_EQ(Frame()[0].destination.x, -1260.0f);

    // The stage's delayed start: counter -1 spends one frame getting to 0.
    g_WipeManager.WipeSet(cWipeManager::Normal);
    g_WipeManager.counter = -1;
    EXPECT_TRUE(Frame().empty());  // alpha 0
    EXPECT_EQ(Alpha(Frame()[0]), 7);

    // The state at load: pattern 0 over the first frames, then idle.
    g_WipeManager = cWipeManager{};
    int drawn = 0;
    while (!Frame().empty()) ++drawn;
    EXPECT_EQ(drawn, 25);
}

TEST_F(WipeTest, SceneDrawRunsTheWipeAndAFrameMatchesTheGoldenImage) {
    const std::string golden = std::string(GAME_SOURCE_DIR) + "/tests/engine/draw/golden/wipe_frame.png";
    UseHeadlessScreen(1280, 720, 320, 180);
    std::vector<uint8_t> grey(4 * 4 * 4, 128);
    // Sets every fourth byte, the alpha, to 255, leaving an opaque grey of 128.
    for (size_t i = 3; i < grey.size(); i += 4) grey[i] = 255;
    g_ImageSlots[3].handles = {DxCreateImageFromPixels(4, 4, grey.data())};

    // The close-in on its 30th frame: full cells from the left edge, turning squares
    // further in; the mirrored half comes in from the 1920-wide cover's right edge, so
    // on the 1280-wide screen only its last columns show at the right.
    g_WipeManager.WipeSet(cWipeManager::Mode12);
    // Only 29 frames are stepped here. DrawSceneFrame draws the wipe's 30th frame, as the counter
    // check after it shows.
    for (int n = 1; n < 30; ++n) Frame();
    ASSERT_TRUE(DrawSceneFrame(0xFF000000u, [] {
        EnqueueSprite(3, {0, 0, 4, 4}, {0, 0, 1280, 720}, 40000, 0xFFFFFFFFu);
    }));
    EXPECT_EQ(g_WipeManager.counter, 30);

    datagen::stRgbaImage frame;
    ASSERT_TRUE(ReadBackBuffer(frame));
    if (!CheckAgainstGolden(frame, golden)) return;
    // Both edges are covered white, the middle still shows the grey scene.
    auto at = [&](int x, int y) { return &frame.pixels[(size_t(y) * frame.width + x) * 4]; };
    EXPECT_EQ(at(2, 90)[0], 255);
    EXPECT_EQ(at(318, 90)[0], 255);
    EXPECT_EQ(at(240, 5)[0], 128);
}

}  // namespace
