/*
 * Holds the window settings and the logical-to-window mapping, and draws the black bars that
 * mapping leaves. ChangeWindowSize records a size and calls UpdateScreenScale, which derives one
 * uniform scale and a centring offset on a single axis; DrawLetterboxBars reads those offsets to
 * fill the margins. Window changes reach the library only once g_AppInitialized is set.
 */
#include "engine/draw/Screen.h"

#include "engine/draw/DrawQueue.h"
#include "platform/DxCore.h"
#include "platform/DxGraphics.h"
#include "platform/StateReset.h"

stScreenConfig g_ScreenConfig;
int g_LogicalWidth = 0;
int g_LogicalHeight = 0;
float g_ScreenOffsetX = 0.0f;
float g_ScreenOffsetY = 0.0f;
int g_FullScreenResolutionPolicy = 0;
uint32_t g_ClearColor = 0xFF000000u;
uint8_t g_AppInitialized = 0;

namespace {
void ResetScreen() {
    g_ScreenConfig = stScreenConfig{};
    g_LogicalWidth = 0;
    g_LogicalHeight = 0;
    g_ScreenOffsetX = 0.0f;
    g_ScreenOffsetY = 0.0f;
    g_FullScreenResolutionPolicy = 0;
    g_ClearColor = 0xFF000000u;
    g_AppInitialized = 0;
}
REGISTER_STATE_RESET(ResetScreen);
}  // namespace

void UpdateScreenScale() {
    auto& c = g_ScreenConfig;
    if (c.windowWidth == g_LogicalWidth && c.windowHeight == g_LogicalHeight) {
        c.scale = 1.0;
        g_ScreenOffsetX = 0.0f;
        g_ScreenOffsetY = 0.0f;
        return;
    }
    // A logical size of 0 would divide by zero: keep the identity mapping until it is set.
    if (g_LogicalWidth <= 0 || g_LogicalHeight <= 0) {
        c.scale = 1.0;
        g_ScreenOffsetX = 0.0f;
        g_ScreenOffsetY = 0.0f;
        return;
    }
    const double sx = static_cast<double>(c.windowWidth) / g_LogicalWidth;
    const double sy = static_cast<double>(c.windowHeight) / g_LogicalHeight;
    // The smaller ratio keeps the whole logical screen inside the window and the other axis gets a
    // centring offset: a 660 x 480 window gives sx 0.515625, sy 0.667, scale 0.515625 and offset Y
    // (480 - 371.25) / 2 = 54.375.
    c.scale = sx < sy ? sx : sy;
    if (sx > sy) {
        g_ScreenOffsetY = 0.0f;
        g_ScreenOffsetX = static_cast<float>((c.windowWidth - g_LogicalWidth * c.scale) * 0.5);
    } else {
        g_ScreenOffsetX = 0.0f;
        g_ScreenOffsetY = static_cast<float>((c.windowHeight - g_LogicalHeight * c.scale) * 0.5);
    }
}

void ChangeWindowSize(int width, int height, int windowed) {
    g_ScreenConfig.windowWidth = width;
    g_ScreenConfig.windowHeight = height;
    g_ScreenConfig.windowed = windowed ? 1 : 0;
    UpdateScreenScale();
    // Before the library starts, only the record and the mapping change.
    if (g_AppInitialized) {
        DxSetScreenMode(width, height, 32, g_ScreenConfig.fps);
        ChangeWindowMode(g_ScreenConfig.windowed);
        DxResetClipArea();
    }
}

void DrawLetterboxBars() {
    // Both offsets 0 means the scaled screen fills the window, so there are no bars to draw.
    if (g_ScreenOffsetX == 0.0f && g_ScreenOffsetY == 0.0f) return;
    // Sets no blending at full alpha and zero brightness, replacing whatever state the last
    // flushed sprite left.
    SetBlendById(255, 0);
    DxSetBrightness(0, 0, 0);
    const auto& c = g_ScreenConfig;
    if (g_ScreenOffsetX != 0.0f) {
        // For a 1600 x 720 window: scale 1, offset 160, right 1440; the bars span 0 to 160 and
        // 1440 to 1602, two pixels past the window edge.
        const int right = static_cast<int>(g_LogicalWidth * c.scale + g_ScreenOffsetX);
        DxDrawFilledBox(0, 0, static_cast<int>(g_ScreenOffsetX), c.windowHeight, 0xFF000000u);
        DxDrawFilledBox(right, 0, static_cast<int>(right + g_ScreenOffsetX + 2), c.windowHeight, 0xFF000000u);
    } else {
        const int bottom = static_cast<int>(g_LogicalHeight * c.scale + g_ScreenOffsetY);
        DxDrawFilledBox(0, 0, c.windowWidth, static_cast<int>(g_ScreenOffsetY), 0xFF000000u);
        DxDrawFilledBox(0, bottom, c.windowWidth, static_cast<int>(bottom + g_ScreenOffsetY + 2),
                        0xFF000000u);
    }
}
