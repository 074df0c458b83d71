/*
 * Tests the headless graphics backend by drawing and then reading back exact pixels. Each test
 * starts with the fixture's 32x32 back buffer, the library running and the buffer cleared. Tests
 * create images through the Dx calls and draw them with DxDrawSubImageRotated, passing position,
 * source rectangle, centre, scale, angle, handle and mirror. DxHeadlessReadPixels then returns
 * RGBA bytes to compare with the expected colours. Further tests check handle lifetime,
 * sub-images, blending, render targets, recording of draws and sleeps, the fake clock, window
 * closing and settings made before start.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/DxCore.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "platform/StateReset.h"
#include "support/HeadlessTest.h"

namespace {

using Rgba = std::vector<uint8_t>;

// One read-back pixel in byte order R, G, B, A; operator== and operator<< let gtest compare values
// and print them on failure.
struct stPixel {
    uint8_t r, g, b, a;
    bool operator==(const stPixel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
// Casts to int so each byte prints as a number instead of as a character.
std::ostream& operator<<(std::ostream& os, const stPixel& p) {
    return os << "(" << int(p.r) << "," << int(p.g) << "," << int(p.b) << "," << int(p.a) << ")";
}

constexpr stPixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255};
// kBlack is what a cleared back buffer reads; kClear, fully transparent, is what a fresh render
// image reads.
constexpr stPixel kBlack{0, 0, 0, 255}, kClear{0, 0, 0, 0};

// Flattens pixels into packed RGBA bytes, four per pixel in list order; {kRed, kGreen} gives
// 255,0,0,255, 0,255,0,255.
Rgba Pixels(std::initializer_list<stPixel> list) {
    Rgba out;
    for (const auto& p : list) out.insert(out.end(), {p.r, p.g, p.b, p.a});
    return out;
}

class DxHeadlessTest : public HeadlessTest {
protected:
    // The screen mode must be set before DxInitLibrary so the back buffer is 32x32, and the clear
    // makes every untouched pixel read kBlack; an ASSERT failing here stops the test.
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_EQ(DxSetScreenMode(32, 32, 32, 60), 0);
        ASSERT_EQ(DxInitLibrary(), 0);
        ASSERT_EQ(DxClearTarget(), 0);
    }
    // Reads the whole target on each call and indexes byte (y*w+x)*4, so (3, 2) on the 32-wide
    // buffer starts at byte 268; x and y must lie inside the target.
    stPixel At(int x, int y, int target = kDxBackBuffer) {
        int w = 0, h = 0;
        Rgba rgba;
        EXPECT_TRUE(DxHeadlessReadPixels(target, &w, &h, rgba));
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // A 2x2 image: red green / blue white.
    int Quad() {
        const Rgba px = Pixels({kRed, kGreen, kBlue, kWhite});
        // Returns the new handle, or -1 when creation fails, which callers check with ASSERT_GE.
        return DxCreateImageFromPixels(2, 2, px.data());
    }
};

TEST_F(DxHeadlessTest, ImageHandlesLiveUntilDeletedOrShutdown) {
    const Rgba px = Pixels({kRed, kGreen, kBlue});
    const int a = DxCreateImageFromPixels(3, 1, px.data());
    const int b = DxCreateRenderImage(8, 4, 1);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(a, b);
    int w = 0, h = 0;
    EXPECT_EQ(DxGetImageSize(a, &w, &h), 0);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(DxGetImageCount(), 2);
    EXPECT_EQ(DxDeleteImage(a), 0);
    // A second delete of the same handle fails, as does any later lookup through it.
    EXPECT_EQ(DxDeleteImage(a), -1);
    EXPECT_EQ(DxGetImageSize(a, &w, &h), -1);
    // A deleted handle is never handed out again.
    const int c = DxCreateImageFromPixels(3, 1, px.data());
    EXPECT_NE(c, a);
    // Shutdown drops every image, including the render image b that was never deleted.
    DxShutdownLibrary();
    EXPECT_EQ(DxGetImageCount(), 0);
    EXPECT_EQ(DxGetImageSize(b, &w, &h), -1);
}

// Each test starts from the same handles, so a handle a test records means the same in any
// order of tests.
TEST_F(DxHeadlessTest, HandlesStartOverAfterTheStateReset) {
    const int first = Quad();
    ASSERT_GE(first, 0);
    EXPECT_GE(Quad(), 0);
    // The reset stops the library, so it must be started again before Quad can create an image.
    ResetAllState();
    ASSERT_EQ(DxInitLibrary(), 0);
    EXPECT_EQ(Quad(), first);
}

TEST_F(DxHeadlessTest, SubImagesShowPartOfTheirBaseAndOutliveIt) {
    const int base = Quad();
    // The right column of the quad, green over white; corner is that column's lower texel, white.
    const int column = DxCreateSubImage(base, 1, 0, 1, 2);
    const int corner = DxCreateSubImage(column, 0, 1, 1, 1);  // cut from a cut
    ASSERT_GE(column, 0);
    ASSERT_GE(corner, 0);
    // Rejected: a rectangle running past the base's width of 2, a negative origin, a zero width
    // and an unknown handle.
    EXPECT_EQ(DxCreateSubImage(base, 1, 1, 2, 1), -1);
    EXPECT_EQ(DxCreateSubImage(base, -1, 0, 1, 1), -1);
    EXPECT_EQ(DxCreateSubImage(base, 0, 0, 0, 1), -1);
    EXPECT_EQ(DxCreateSubImage(9999, 0, 0, 1, 1), -1);
    int w = 0, h = 0;
    EXPECT_EQ(DxGetImageSize(column, &w, &h), 0);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 2);
    // The sub-images stay usable after their base is deleted.
    EXPECT_EQ(DxDeleteImage(base), 0);
    // The whole handle drawn, and a source rectangle reaching past it: only its texels.
    ASSERT_EQ(DxDrawSubImageRotated(5, 5, 0, 0, 1, 2, 0, 0, 1, 1, 0, column, 1, 0), 0);
    ASSERT_EQ(DxDrawSubImageRotated(8, 5, 0, 0, 2, 2, 0, 0, 1, 1, 0, corner, 1, 0), 0);
    EXPECT_EQ(At(5, 5), kGreen);
    EXPECT_EQ(At(5, 6), kWhite);
    EXPECT_EQ(At(6, 5), kBlack);
    EXPECT_EQ(At(8, 5), kWhite);
    EXPECT_EQ(At(9, 5), kBlack);
    EXPECT_EQ(At(8, 6), kBlack);
    std::vector<uint8_t> rgba;
    // Reading a sub-image yields just its own texels, not its base's.
    ASSERT_TRUE(DxHeadlessReadPixels(column, &w, &h, rgba));
    EXPECT_EQ(rgba, Pixels({kGreen, kWhite}));
    // Only a whole render image takes drawing.
    const int canvas = DxCreateRenderImage(4, 4, 0);
    const int part = DxCreateSubImage(canvas, 0, 0, 2, 2);
    EXPECT_EQ(DxSelectDrawTarget(part), -1);
    EXPECT_EQ(DxSelectDrawTarget(canvas), 0);
    // column, corner, canvas and part remain; base was deleted.
    EXPECT_EQ(DxGetImageCount(), 4);
}

TEST_F(DxHeadlessTest, BadImageRequestsFail) {
    const Rgba px = Pixels({kRed});
    EXPECT_EQ(DxCreateImageFromPixels(0, 1, px.data()), -1);
    EXPECT_EQ(DxCreateImageFromPixels(1, -1, px.data()), -1);
    EXPECT_EQ(DxCreateImageFromPixels(1, 1, nullptr), -1);
    // A 100000 x 100000 request is refused.
    EXPECT_EQ(DxCreateImageFromPixels(100000, 100000, px.data()), -1);
    EXPECT_EQ(DxCreateRenderImage(0, 10, 1), -1);
    EXPECT_EQ(DxDrawSubImageRotated(0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 12345, 1, 0), -1);
    EXPECT_EQ(DxSelectDrawTarget(12345), -1);
    const int image = DxCreateImageFromPixels(1, 1, px.data());
    EXPECT_EQ(DxSelectDrawTarget(image), -1);  // not a render image
    DxShutdownLibrary();
    // Once the library is shut down, creation fails even with valid arguments.
    EXPECT_EQ(DxCreateImageFromPixels(1, 1, px.data()), -1);  // no library
}

TEST_F(DxHeadlessTest, SpriteLandsWithItsCentreOnThePosition) {
    const int image = Quad();
    // Centre (1, 1) of the 2x2 image on (10, 20): texels cover 9..10 x 19..20.
    ASSERT_EQ(DxDrawSubImageRotated(10, 20, 0, 0, 2, 2, 1, 1, 1, 1, 0, image, 1, 0), 0);
    EXPECT_EQ(At(9, 19), kRed);
    EXPECT_EQ(At(10, 19), kGreen);
    EXPECT_EQ(At(9, 20), kBlue);
    EXPECT_EQ(At(10, 20), kWhite);
    // The black neighbours show that the sprite covers exactly 2x2 pixels.
    EXPECT_EQ(At(8, 19), kBlack);
    EXPECT_EQ(At(11, 20), kBlack);
}

TEST_F(DxHeadlessTest, MirrorNegativeScaleAndTurnsPlaceTexelsAsExpected) {
    const int image = Quad();
    struct stCase {
        const char* name;
        double scaleX, scaleY, angle;
        int mirror;
        stPixel topLeft, topRight, bottomLeft, bottomRight;
    };
    // In every case the quad is drawn with its centre (1, 1) on (10, 10), so its texels cover
    // 9..10 on both axes.
    const double pi = 3.14159265358979;
    const stCase cases[] = {
        {"plain", 1, 1, 0, 0, kRed, kGreen, kBlue, kWhite},
        {"mirror", 1, 1, 0, 1, kGreen, kRed, kWhite, kBlue},
        {"negative width mirrors", -1, 1, 0, 0, kGreen, kRed, kWhite, kBlue},
        {"negative height flips", 1, -1, 0, 0, kBlue, kWhite, kRed, kGreen},
        {"half turn", 1, 1, pi, 0, kWhite, kBlue, kGreen, kRed},
        {"quarter turn clockwise", 1, 1, pi / 2, 0, kBlue, kRed, kWhite, kGreen},
        {"mirror and half turn is upside down", 1, 1, pi, 1, kBlue, kWhite, kRed, kGreen},
    };
    for (const auto& c : cases) {
        // Names the failing case in gtest's output.
        SCOPED_TRACE(c.name);
        // Clears first so that each case's result does not depend on the draw before it.
        DxClearTarget();
        ASSERT_EQ(
            DxDrawSubImageRotated(10, 10, 0, 0, 2, 2, 1, 1, c.scaleX, c.scaleY, c.angle, image, 1, c.mirror),
            0);
        EXPECT_EQ(At(9, 9), c.topLeft);
        EXPECT_EQ(At(10, 9), c.topRight);
        EXPECT_EQ(At(9, 10), c.bottomLeft);
        EXPECT_EQ(At(10, 10), c.bottomRight);
    }
}

TEST_F(DxHeadlessTest, ZeroScaleDrawsNothingButIsRecorded) {
    const int image = Quad();
    // Empties the record so the size check sees only this call.
    DxHeadlessClearDrawCalls();
    EXPECT_EQ(DxDrawSubImageRotated(10, 10, 0, 0, 2, 2, 1, 1, 0.0, 1, 0, image, 1, 0), 0);
    ASSERT_EQ(DxHeadlessDrawCalls().size(), 1u);
    EXPECT_EQ(DxHeadlessDrawCalls()[0].scaleX, 0.0);
    // Every one of the 32x32 pixels must stay black.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(At(x, y), kBlack) << x << "," << y;
}

TEST_F(DxHeadlessTest, ExtremeGeometryIsRefusedOrClippedSafely) {
    const int image = Quad();
    const double nan = std::nan("");
    // A NaN position, a NaN scale or an infinite angle is refused with -1, while a scale of 1e300
    // is accepted; a zero source width is refused.
    EXPECT_EQ(DxDrawSubImageRotated(nan, 0, 0, 0, 2, 2, 1, 1, 1, 1, 0, image, 1, 0), -1);
    EXPECT_EQ(DxDrawSubImageRotated(0, 0, 0, 0, 2, 2, 1, 1, 1, nan, 0, image, 1, 0), -1);
    EXPECT_EQ(DxDrawSubImageRotated(0, 0, 0, 0, 2, 2, 1, 1, 1, 1, INFINITY, image, 1, 0), -1);
    EXPECT_EQ(DxDrawSubImageRotated(0, 0, 0, 0, 2, 2, 1, 1, 1e300, 1e300, 0, image, 1, 0), 0);
    EXPECT_EQ(DxDrawSubImageRotated(0, 0, 0, 0, 0, 2, 1, 1, 1, 1, 0, image, 1, 0), -1);
    // A source rectangle reaching past the image draws only the part on the image.
    EXPECT_EQ(DxDrawSubImageRotated(10, 10, -2, -2, 2147483647, 2147483647, 0, 0, 1, 1, 0, image, 1, 0), 0);
    // With the source starting at (-2, -2) and centre (0, 0) on (10, 10), texel (0, 0) lands at
    // (12, 12) and texel (1, 1) at (13, 13).
    EXPECT_EQ(At(12, 12), kRed);
    EXPECT_EQ(At(13, 13), kWhite);
    EXPECT_EQ(At(14, 14), kBlack);
    EXPECT_EQ(At(11, 11), kBlack);
    // Huge but finite sprites are clipped to the target.
    EXPECT_EQ(DxDrawSubImageRotated(16, 16, 0, 0, 2, 2, 1, 1, 1e6, 1e6, 0.3, image, 1, 0), 0);
}

TEST_F(DxHeadlessTest, ScaledSourceRectangleDrawsOnlyItsTexels) {
    const int image = Quad();
    // Right column only, doubled: 2 x 4 pixels of green over white.
    ASSERT_EQ(DxDrawSubImageRotated(4, 4, 1, 0, 1, 2, 0, 0, 2, 2, 0, image, 1, 0), 0);
    EXPECT_EQ(At(4, 4), kGreen);
    EXPECT_EQ(At(5, 5), kGreen);
    EXPECT_EQ(At(4, 6), kWhite);
    EXPECT_EQ(At(5, 7), kWhite);
    EXPECT_EQ(At(6, 4), kBlack);
    EXPECT_EQ(At(4, 8), kBlack);
}

TEST_F(DxHeadlessTest, BlendKindsMixWithTheTarget) {
    const Rgba half = Pixels({{200, 100, 0, 255}});
    const Rgba hole = Pixels({{255, 255, 255, 0}});
    const int solid = DxCreateImageFromPixels(1, 1, half.data());
    const int transparent = DxCreateImageFromPixels(1, 1, hole.data());
    // Resets to unblended drawing at full brightness, lays grey 64 on pixel (0, 0), then draws the
    // 1x1 image there with the chosen blend.
    auto drawOverGrey = [&](int image, int kind, int alpha) {
        DxSetBlend(kDxBlendNone, 255);
        DxSetBrightness(255, 255, 255);
        DxDrawFilledBox(0, 0, 1, 1, 0xFF404040u);
        DxSetBlend(kind, alpha);
        DxDrawSubImageRotated(0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, image, 1, 0);
        return At(0, 0);
    };
    EXPECT_EQ(drawOverGrey(solid, kDxBlendNone, 10), (stPixel{200, 100, 0, 255}));        // alpha ignored
    EXPECT_EQ(drawOverGrey(transparent, kDxBlendNone, 255), (stPixel{64, 64, 64, 255}));  // cut out
    // The result is 64 + (src - 64) * 128/255 per channel: red 64 + 136*0.502 gives 132, green 82,
    // blue 32.
    EXPECT_EQ(drawOverGrey(solid, kDxBlendAlpha, 128), (stPixel{132, 82, 32, 255}));
    // Addition clamps at 255 (200 + 64), and subtraction clamps at 0 (64 - 200).
    EXPECT_EQ(drawOverGrey(solid, kDxBlendAdd, 255), (stPixel{255, 164, 64, 255}));
    EXPECT_EQ(drawOverGrey(solid, kDxBlendSub, 255), (stPixel{0, 0, 64, 255}));
    EXPECT_EQ(drawOverGrey(transparent, kDxBlendAdd, 255), (stPixel{64, 64, 64, 255}));
    // Brightness scales each channel, so (0, 255, 0) turns 200, 100, 0 into 0, 100, 0.
    DxSetBrightness(0, 255, 0);
    DxSetBlend(kDxBlendNone, 255);
    DxDrawSubImageRotated(1, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, solid, 1, 0);
    EXPECT_EQ(At(1, 0), (stPixel{0, 100, 0, 255}));
}

TEST_F(DxHeadlessTest, RenderImageTakesDrawingAndIsDrawable) {
    const int canvas = DxCreateRenderImage(4, 4, 1);
    ASSERT_GE(canvas, 0);
    // A new render image reads fully transparent.
    EXPECT_EQ(At(0, 0, canvas), kClear);
    ASSERT_EQ(DxSelectDrawTarget(canvas), 0);
    DxSetBlend(kDxBlendNone, 255);
    DxDrawFilledBox(1, 1, 3, 3, 0xFFFFFFFFu);
    ASSERT_EQ(DxSelectDrawTarget(kDxBackBuffer), 0);
    // The box from (1, 1) to (3, 3) whitened (1, 1) but left (0, 0) untouched.
    EXPECT_EQ(At(1, 1, canvas), kWhite);
    EXPECT_EQ(At(0, 0, canvas), kClear);
    DxSetBlend(kDxBlendAlpha, 255);
    // Drawn at (20, 20) with centre (0, 0), the canvas's white texel (1, 1) lands on (21, 21).
    DxDrawSubImageRotated(20, 20, 0, 0, 4, 4, 0, 0, 1, 1, 0, canvas, 1, 0);
    EXPECT_EQ(At(21, 21), kWhite);
    EXPECT_EQ(At(20, 20), kBlack);  // its transparent border stays transparent
    // Deleting the selected target falls back to the back buffer.
    DxSelectDrawTarget(canvas);
    EXPECT_EQ(DxDeleteImage(canvas), 0);
    DxDrawFilledBox(0, 0, 1, 1, 0xFF00FF00u);
    EXPECT_EQ(At(0, 0), kGreen);
}

// A run nobody reads the record of (a benchmark of the whole game, a replay) keeps none: the
// record would otherwise grow by every draw of every frame.
TEST_F(DxHeadlessTest, DrawsAndSleepsAreKeptOnlyWhileRecording) {
    const int image = Quad();
    DxHeadlessClearDrawCalls();
    DxHeadlessSetRecording(false);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(DxDrawSubImageRotated(10, 10, 0, 0, 2, 2, 1, 1, 1.0, 1, 0, image, 1, 0), 0);
    DxWaitMilliseconds(1);
    EXPECT_TRUE(DxHeadlessDrawCalls().empty());
    EXPECT_TRUE(DxHeadlessSleeps().empty());
    // Switching recording off stops only the record; the draws still reach the buffer.
    EXPECT_FALSE(At(10, 10) == kBlack);  // still drawn
    DxHeadlessSetRecording(true);
    EXPECT_EQ(DxDrawSubImageRotated(10, 10, 0, 0, 2, 2, 1, 1, 1.0, 1, 0, image, 1, 0), 0);
    DxWaitMilliseconds(1);
    EXPECT_EQ(DxHeadlessDrawCalls().size(), 1u);
    // Sleeps are recorded in the milliseconds requested.
    EXPECT_EQ(DxHeadlessSleeps(), (std::vector<int>{1}));
}

TEST_F(DxHeadlessTest, FakeClockMovesOnlyWhenToldOrRead) {
    // With read step 0, reading the clock does not move it.
    DxHeadlessSetReadStep(0);
    DxHeadlessSetTime(5000000);
    EXPECT_EQ(DxGetMicroseconds(), 5000000);
    EXPECT_EQ(DxGetMicroseconds(), 5000000);
    DxWaitMilliseconds(3);
    DxHeadlessAdvanceTime(7);
    // The 3 ms wait adds 3000 µs and the advance adds 7, so 5000000 becomes 5003007.
    EXPECT_EQ(DxGetMicroseconds(), 5003007);
    DxHeadlessSetReadStep(2);
    // With read step 2, each read returns the current time and then moves it 2 µs on.
    EXPECT_EQ(DxGetMicroseconds(), 5003007);
    EXPECT_EQ(DxGetMicroseconds(), 5003009);
    EXPECT_EQ(DxHeadlessSleeps(), (std::vector<int>{3}));
}

TEST_F(DxHeadlessTest, ClosingTheWindowIsReportedByEveryLaterPump) {
    EXPECT_EQ(DxPumpMessages(), 0);
    DxHeadlessCloseWindow();
    // Once the window is closed, the close stays reported on every later pump.
    EXPECT_NE(DxPumpMessages(), 0);
    EXPECT_NE(DxPumpMessages(), 0);
    DxShutdownLibrary();
    EXPECT_NE(DxPumpMessages(), 0);  // no window at all
}

TEST_F(DxHeadlessTest, SettingsAreRecordedBeforeAndAppliedAfterStart) {
    DxShutdownLibrary();
    DxSetWindowTitle(u"\u3071 game");
    DxSetScreenMode(64, 48, 32, 60);
    DxSelectGraphicsApi(3);
    DxSetKeepRunningInBackground(1);
    // Settings made while stopped are only stored; the title reaches the window at start.
    EXPECT_EQ(DxHeadlessWindowTitle(), "");
    EXPECT_EQ(DxSelectBackend(eDxBackend::Headless), 0);
    ASSERT_EQ(DxInitLibrary(), 0);
    // The backend cannot be switched while the library runs.
    EXPECT_EQ(DxSelectBackend(eDxBackend::Sdl), -1);  // not while running
    // The UTF-16 title comes back as UTF-8 bytes.
    EXPECT_EQ(DxHeadlessWindowTitle(), "\xE3\x81\xB1 game");
    EXPECT_EQ(DxGetSettings().graphicsApi, 3);
    EXPECT_EQ(DxGetSettings().keepRunningInBackground, 1);
    int w = 0, h = 0;
    Rgba rgba;
    ASSERT_TRUE(DxHeadlessReadPixels(kDxBackBuffer, &w, &h, rgba));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    // While running, a new screen mode resizes the back buffer at once.
    DxSetScreenMode(20, 10, 32, 60);
    ASSERT_TRUE(DxHeadlessReadPixels(kDxBackBuffer, &w, &h, rgba));
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 10);
}

}  // namespace
