#pragma once
// The screen: the window settings, the logical 1280 x 720 screen and how it maps uniformly
// into the window (window = logical * scale + offset), with black bars where the shapes
// differ. Scenes, the draw queue and the options screen all read or change it.
#include <cstdint>

struct stScreenConfig {
    int fps = 60;           // target frame rate, also the refresh rate asked of the library
    int graphicsApi = 1;    // for DxSelectGraphicsApi
    uint8_t windowed = 1;   // window (1) or full screen (0)
    uint8_t vsync = 1;      // wait for the display when presenting
    int windowWidth = 660;  // window client size in pixels
    int windowHeight = 480;
    double scale = 1.0;     // logical to window pixels
    int stretchFilter = 1;  // for DxSetFullScreenStretchFilter
};

extern stScreenConfig g_ScreenConfig;
extern int g_LogicalWidth;   // 1280 once start-up ran; 0 before
extern int g_LogicalHeight;  // 720 once start-up ran; 0 before
extern float g_ScreenOffsetX;
extern float g_ScreenOffsetY;
extern int g_FullScreenResolutionPolicy;
extern uint32_t g_ClearColor;  // ARGB
// The library has started: screen settings apply at once instead of only being recorded.
extern uint8_t g_AppInitialized;

// Recomputes the scale and the offsets from the window and logical sizes.
void UpdateScreenScale();
// Records a new window size and mode and rescales; applies them when the library runs.
void ChangeWindowSize(int width, int height, int windowed);
// Covers the window outside the scaled logical screen with black.
void DrawLetterboxBars();
