#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/DxCore.h"
#include "platform/DxGraphics.h"
#include "support/HeadlessTest.h"

namespace {

// The SDL back end under SDL's dummy video driver: no pixels to look at, but every call
// path runs (window, renderer, textures, render targets, blends, events) under the
// sanitizers.
class SdlBackendTest : public HeadlessTest {};

TEST_F(SdlBackendTest, RunsEveryDrawingCallOnTheDummyDriver) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(DxSelectBackend(eDxBackend::Sdl), 0);
    DxSetScreenMode(320, 200, 32, 60);
    DxSetWindowTitle(u"test");
    DxSetVSyncWait(0);
    if (DxInitLibrary() != 0) GTEST_SKIP() << "no SDL video driver here";
    const std::vector<uint8_t> px(8 * 8 * 4, 200);
    const int image = DxCreateImageFromPixels(8, 8, px.data());
    const int canvas = DxCreateRenderImage(16, 16, 1);
    ASSERT_GE(image, 0);
    ASSERT_GE(canvas, 0);
    const int part = DxCreateSubImage(image, 2, 2, 4, 4);
    ASSERT_GE(part, 0);
    EXPECT_EQ(DxPumpMessages(), 0);
    EXPECT_EQ(DxSelectDrawTarget(canvas), 0);
    EXPECT_EQ(DxClearTarget(), 0);
    EXPECT_EQ(DxDrawSubImageRotated(4, 4, 0, 0, 8, 8, 4, 4, 1, 1, 0.5, image, 1, 1), 0);
    EXPECT_EQ(DxSelectDrawTarget(kDxBackBuffer), 0);
    EXPECT_EQ(DxClearTarget(), 0);
    for (int kind : {0, 1, 2, 3, 8, 9, 10, 11, 12, 13, 14, 15}) {
        DxSetBlend(kind, 128);
        DxSetSamplingFilter(kind % 2);
        EXPECT_EQ(DxDrawSubImageRotated(50, 50, 0, 0, 8, 8, 4, 4, -2.0, 3.0, 1.0, image, 1, 0), 0);
        EXPECT_EQ(DxDrawSubImageRotated(90, 50, 0, 0, 16, 16, 8, 8, 1.0, 1.0, 0.0, canvas, 1, 0), 0);
        EXPECT_EQ(DxDrawSubImageRotated(120, 50, 0, 0, 4, 4, 2, 2, 2.0, 2.0, 0.0, part, 1, 1), 0);
        EXPECT_EQ(DxDrawFilledBox(0, 0, 10, 200, 0xFF000000u), 0);
    }
    EXPECT_EQ(DxPresent(), 0);
    DxSetScreenMode(640, 360, 32, 60);
    ChangeWindowMode(1);
    DxSetWindowTitle(u"test FPS[60]");
    EXPECT_EQ(DxDeleteImage(image), 0);
    EXPECT_EQ(DxDrawSubImageRotated(120, 50, 0, 0, 4, 4, 2, 2, 1.0, 1.0, 0.0, part, 1, 0), 0);
    EXPECT_EQ(DxShutdownLibrary(), 0);
    EXPECT_EQ(DxGetImageCount(), 0);
}

}  // namespace
