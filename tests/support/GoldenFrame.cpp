/*
 * Sets up headless screens and test sheets, reads the rendered back buffer and compares it with a
 * golden PNG.
 */
#include "support/GoldenFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/draw/DrawQueue.h"
#include "engine/draw/Screen.h"
#include "platform/DxCore.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"

// Both sizes feed UpdateScreenScale; the headless mode then takes the window size at 32-bit colour
// and 60 Hz before the draw queue is initialised.
void UseHeadlessScreen(int logicalWidth, int logicalHeight, int windowWidth, int windowHeight) {
    g_LogicalWidth = logicalWidth;
    g_LogicalHeight = logicalHeight;
    g_ScreenConfig.windowWidth = windowWidth;
    g_ScreenConfig.windowHeight = windowHeight;
    UpdateScreenScale();
    DxSetScreenMode(windowWidth, windowHeight, 32, 60);
    InitDrawQueue();
}

// Red rises with x and green with y, from 64 to just under 255; blue is 255 on grid lines and 96
// elsewhere; alpha is always 255. E.g. width 256 and x 128 give red 64 + 128*191/256 = 159.
datagen::stRgbaImage GridSheet(int width, int height, int spacing) {
    datagen::stRgbaImage image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &image.pixels[(static_cast<size_t>(y) * width + x) * 4];
            const bool line = x % spacing == 0 || y % spacing == 0;
            p[0] = static_cast<uint8_t>(64 + x * 191 / width);
            p[1] = static_cast<uint8_t>(64 + y * 191 / height);
            p[2] = line ? 255 : 96;
            p[3] = 255;
        }
    return image;
}

bool ReadBackBuffer(datagen::stRgbaImage& frame) {
    return DxHeadlessReadPixels(kDxBackBuffer, &frame.width, &frame.height, frame.pixels);
}

// In update mode the golden is written and the test still fails, so a rewrite never passes
// silently. A missing file or a size mismatch fails and returns false. A pixel is off when any
// channel, alpha included, differs by more than 4; at most width*height/200 may be off, e.g. 4608
// in a 1280 by 720 frame. Too many off pixels is only an expectation, so true is still returned.
bool CheckAgainstGolden(const datagen::stRgbaImage& frame, const std::string& goldenPath) {
    if (std::getenv("UPDATE_GOLDEN")) {
        EXPECT_TRUE(datagen::WritePng(goldenPath, frame));
        ADD_FAILURE() << "golden image rewritten: " << goldenPath << " (unset UPDATE_GOLDEN to compare)";
        return false;
    }
    datagen::stRgbaImage golden;
    std::string error;
    if (!datagen::ReadPng(goldenPath, golden, &error)) {
        ADD_FAILURE() << goldenPath << ": " << error;
        return false;
    }
    if (golden.width != frame.width || golden.height != frame.height) {
        ADD_FAILURE() << goldenPath << " is " << golden.width << "x" << golden.height << ", the frame "
                      << frame.width << "x" << frame.height;
        return false;
    }
    int off = 0;
    for (size_t i = 0; i < frame.pixels.size(); i += 4) {
        int worst = 0;
        for (int c = 0; c < 4; ++c)
            worst = std::max(worst, std::abs(frame.pixels[i + c] - golden.pixels[i + c]));
        if (worst > 4) ++off;
    }
    EXPECT_LE(off, frame.width * frame.height / 200) << off << " pixels differ from " << goldenPath;
    return true;
}
