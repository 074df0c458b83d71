#pragma once
// Software-rendered frames against committed golden PNGs. Small rounding differences are
// fine: a pixel is off when a channel differs by more than 4, and at most 0.5% of the
// pixels may be off. With UPDATE_GOLDEN set in the environment the golden is rewritten
// from the frame instead (look at it before committing).
#include <string>

#include "datagen/writers/Png.h"

// A headless screen of the logical size shown in a window of the given size, with the draw
// queue ready: what a golden frame is drawn on.
void UseHeadlessScreen(int logicalWidth, int logicalHeight, int windowWidth, int windowHeight);

// An opaque sheet whose colour changes across it, with grid lines every `spacing` pixels, so
// each source rectangle drawn from it shows where it came from.
datagen::stRgbaImage GridSheet(int width, int height, int spacing);

// Reads the back buffer of the headless target into frame; false when it cannot.
bool ReadBackBuffer(datagen::stRgbaImage& frame);

// Compares (or rewrites) and reports through gtest; false when the test should stop.
bool CheckAgainstGolden(const datagen::stRgbaImage& frame, const std::string& goldenPath);
