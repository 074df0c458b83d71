/*
 * Renders a small scene through the headless backend and compares the read-back frame with stored
 * golden PNG files; it also checks the PNG encoder and decoder. MakeImage builds sprite sheets
 * from pixel functions, and Load puts each sheet into an image slot with a blend id.
 * DrawSceneFrame then draws checker tiles plus alpha, additive, cut-out and turned sprites into
 * windows of two shapes that letterbox a 128x72 logical screen. After the golden comparison, pixel
 * probes check the bars, look for any uncovered clear colour, and test the cut-out disc's corners.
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
#include "platform/DxCore.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "support/GoldenFrame.h"
#include "support/HeadlessTest.h"

namespace {

// Golden files are found under GAME_SOURCE_DIR, so the path does not depend on the directory the
// test runs in.
const std::string kGoldenFolder = std::string(GAME_SOURCE_DIR) + "/tests/engine/draw/golden/";

// Procedural sprite sheets, so the frame needs no data files.
datagen::stRgbaImage MakeImage(int w, int h, uint32_t (*pixel)(int x, int y, int w, int h)) {
    datagen::stRgbaImage image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = pixel(x, y, w, h);  // 0xAARRGGBB
            uint8_t* p = &image.pixels[(static_cast<size_t>(y) * w + x) * 4];
            // Turns 0xAARRGGBB into the bytes R, G, B, A; for example 0xFFE02020 becomes E0, 20,
            // 20, FF.
            p[0] = (c >> 16) & 0xFF, p[1] = (c >> 8) & 0xFF, p[2] = c & 0xFF, p[3] = c >> 24;
        }
    return image;
}

uint32_t Checker(int x, int y, int, int) {
    return ((x / 8 + y / 8) % 2) ? 0xFF606060u : 0xFF303850u;
}
uint32_t Square(int, int, int, int) {
    return 0xFFE02020u;
}
uint32_t Glow(int x, int y, int w, int h) {
    const double dx = (x + 0.5) / w - 0.5, dy = (y + 0.5) / h - 0.5;
    // The distance from the centre, in units of the image size, is doubled. So v falls from 1 at
    // the centre to 0 at half the image size, and stays 0 beyond.
    const double v = std::max(0.0, 1.0 - std::sqrt(dx * dx + dy * dy) * 2.0);
    const auto g = static_cast<uint32_t>(v * 255);
    return 0xFF000000u | (g / 4 << 16) | (g << 8) | (g / 2);
}
// A disc on transparent corners: blend 0 must cut the corners out.
uint32_t Disc(int x, int y, int w, int h) {
    const double dx = (x + 0.5) / w - 0.5, dy = (y + 0.5) / h - 0.5;
    return dx * dx + dy * dy <= 0.25 ? 0xFFF0D020u : 0x00FF00FFu;
}
// An arrow pointing right, so turns and mirrors show.
uint32_t Arrow(int x, int y, int w, int h) {
    const bool shaft = y >= h / 3 && y < h - h / 3 && x < w * 2 / 3;
    // The head's allowed distance from the middle row shrinks with w - x, reaching 0 at the right
    // edge. Dividing by w / 1.0 makes the division floating point.
    const bool head = x >= w / 2 && std::abs(y - h / 2) <= (w - x) * h / (w / 1.0) / 1.2;
    return shaft || head ? 0xFF40A0FFu : 0x00000000u;
}

class GoldenFrameTest : public HeadlessTest {
protected:
    int Load(int slot, const datagen::stRgbaImage& image, int blendId) {
        const int handle = DxCreateImageFromPixels(image.width, image.height, image.pixels.data());
        g_ImageSlots[slot].handles = {handle};
        g_ImageSlots[slot].blendId = blendId;
        return handle;
    }
};

TEST_F(GoldenFrameTest, PngRoundTripAndDamagedData) {
    const auto image = MakeImage(5, 3, Disc);
    datagen::Bytes bytes;
    ASSERT_TRUE(datagen::EncodePng(image, bytes));
    datagen::stRgbaImage back;
    ASSERT_TRUE(datagen::DecodePng(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.pixels, image.pixels);

    std::string error;
    // Cuts at an empty buffer, just past the 8-byte signature, inside the header, and 13 bytes
    // short of the end. Each failure must also leave the output pixels empty, even though back
    // held a decoded image.
    for (size_t cut : {size_t{0}, size_t{8}, size_t{30}, bytes.size() - 13}) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(datagen::DecodePng(bytes.data(), cut, back, &error));
        EXPECT_TRUE(back.pixels.empty());
    }
    auto damaged = bytes;
    damaged[40] ^= 0x55;  // inside the compressed data: the CRC or zlib check fails
    EXPECT_FALSE(datagen::DecodePng(damaged.data(), damaged.size(), back, &error));
    EXPECT_FALSE(error.empty());
    // A header announcing a huge image is refused before anything is allocated.
    auto huge = bytes;
    huge[16] = 0x7F;  // width's high byte in IHDR
    EXPECT_FALSE(datagen::DecodePng(huge.data(), huge.size(), back, &error));
    // Both a 0x0 image and a 2x2 image with 3 pixel bytes instead of 16 are refused by the
    // encoder.
    EXPECT_FALSE(datagen::EncodePng({0, 0, {}}, bytes, &error));
    EXPECT_FALSE(datagen::EncodePng({2, 2, std::vector<uint8_t>(3)}, bytes, &error));
}

// A window size and the letterbox offsets that UpdateScreenScale must give for the 128x72 logical
// screen.
struct stGoldenCase {
    const char* file;
    int windowWidth, windowHeight;
    float offsetX, offsetY;
};

// Lets gtest print a parameter as its golden file name.
void PrintTo(const stGoldenCase& c, std::ostream* os) {
    *os << c.file;
}

class GoldenSceneFrameTest : public GoldenFrameTest, public testing::WithParamInterface<stGoldenCase> {};

TEST_P(GoldenSceneFrameTest, SceneFrameMatchesTheGoldenImage) {
    const auto& param = GetParam();
    const std::string goldenPath = kGoldenFolder + param.file;
    // A small logical screen in a window of another shape, so the bars show.
    g_LogicalWidth = 128;
    g_LogicalHeight = 72;
    g_ScreenConfig.windowWidth = param.windowWidth;
    g_ScreenConfig.windowHeight = param.windowHeight;
    // Traced: 128x88 keeps scale 1 and centres 72 rows in 88, giving offset y 8. For 96x64, scale
    // = min(96 / 128, 64 / 72) = 0.75, which gives 54 rows and offset y (64 - 54) / 2 = 5.
    UpdateScreenScale();
    ASSERT_FLOAT_EQ(g_ScreenOffsetX, param.offsetX);
    ASSERT_FLOAT_EQ(g_ScreenOffsetY, param.offsetY);
    DxSetScreenMode(param.windowWidth, param.windowHeight, 32, 60);
    DxSetClearColor(255, 0, 255);  // any part left uncovered shows up magenta
    ASSERT_EQ(DxInitLibrary(), 0);
    InitDrawQueue();
    Load(0, MakeImage(16, 16, Checker), 0);
    Load(1, MakeImage(4, 4, Square), 1);
    Load(2, MakeImage(32, 32, Glow), 2);
    Load(3, MakeImage(24, 24, Disc), 0);
    Load(4, MakeImage(32, 16, Arrow), 1);

    // The checker tiles sit at depth 60000, so they are flushed before the sprites at 30000 to
    // 31000 and end up behind them.
    const bool drawn = DrawSceneFrame(0xFF000000u, [] {
        for (int y = 0; y < 72; y += 16)
            for (int x = 0; x < 128; x += 16)
                EnqueueSprite(0, {0, 0, 16, 16}, {float(x), float(y), 16, 16}, 60000, 0xFFFFFFFFu);
        EnqueueSprite(1, {0, 0, 4, 4}, {8, 8, 40, 30}, 30000, 0x80FFFFFFu);      // alpha 128
        EnqueueSprite(2, {0, 0, 32, 32}, {28, 20, 40, 40}, 30000, 0xFFFFFFFFu);  // additive
        EnqueueSprite(3, {0, 0, 24, 24}, {76, 6, 24, 24}, 31000, 0xFFFFFFFFu);   // cut-out
        EnqueueSpriteEx(4, {0, 0, 32, 16}, {84, 40, 32, 16}, 30000, 0x1555, 0.5f, 0.5f, 0xFFFFFFFFu, 0);
        EnqueueSpriteEx(4, {0, 0, 32, 16}, {4, 50, 32, 16}, 30000, 0, 0.5f, 0.5f, 0xFFFFC0C0u, 2);
    });
    ASSERT_TRUE(drawn);

    datagen::stRgbaImage frame;
    ASSERT_TRUE(ReadBackBuffer(frame));
    // The pixel probes run only when CheckAgainstGolden returns true.
    if (!CheckAgainstGolden(frame, goldenPath)) return;
    // The bars are black, nothing is left uncovered, and the cut-out disc's corners show the
    // checker, never black.
    auto at = [&](int x, int y) { return &frame.pixels[(static_cast<size_t>(y) * frame.width + x) * 4]; };
    // Pixel (5, 0) is in the top bar and the bottom row is in the bottom bar, since both cases
    // letterbox only vertically.
    EXPECT_EQ(at(5, 0)[0] + at(5, 0)[1] + at(5, 0)[2], 0);
    EXPECT_EQ(at(5, frame.height - 1)[0] + at(5, frame.height - 1)[1] + at(5, frame.height - 1)[2], 0);
    for (size_t i = 0; i < frame.pixels.size(); i += 4)
        ASSERT_FALSE(frame.pixels[i] == 255 && frame.pixels[i + 1] == 0 && frame.pixels[i + 2] == 255)
            << i / 4;
    // Logical (77, 7) lies one pixel inside the disc's {76, 6, 24, 24} destination, in a corner
    // outside the circle, and is mapped into the window by scale and offset. The checker colours
    // sum to 0x30 + 0x38 + 0x50 = 184 or 3 * 0x60 = 288, both above 100; black sums to 0.
    const double scale = g_ScreenConfig.scale;
    const uint8_t* corner =
        at(static_cast<int>(77 * scale + param.offsetX), static_cast<int>(7 * scale + param.offsetY));
    EXPECT_GT(corner[0] + corner[1] + corner[2], 100);
}

INSTANTIATE_TEST_SUITE_P(Windows, GoldenSceneFrameTest,
                         testing::Values(stGoldenCase{"scene_frame.png", 128, 88, 0, 8},  // bars of 8 and 10
                                         stGoldenCase{"scene_frame_scaled.png", 96, 64, 0, 5}),
                         [](const testing::TestParamInfo<stGoldenCase>& info) {
                             return info.param.windowWidth == 128 ? std::string("Scale1")
                                                                  : std::string("Scale075");
                         });

}  // namespace
