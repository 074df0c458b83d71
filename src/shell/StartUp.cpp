#include "shell/StartUp.h"

#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/core/GameState.h"
#include "engine/draw/FrameFlags.h"
#include "engine/draw/Screen.h"
#include "platform/DxCore.h"
#include "platform/DxGraphics.h"
#include "shell/FramePacing.h"

namespace {
constexpr int kLogicalWidth = 1280;
constexpr int kLogicalHeight = 720;
constexpr int kGraphicsApi = 3;
}  // namespace

bool StartUp() {
    DxSetLogFileEnabled(1);
    g_WindowTitle = u"ぱるてぃお（ver0401a）";
    g_ScreenConfig.fps = 60;
    g_ScreenConfig.vsync = 1;
    g_ImageGroupCount = kImageGroupSlotCount;
    ResizeImageGroupTable();
    g_ScreenConfig.graphicsApi = kGraphicsApi;
    g_FullScreenResolutionPolicy = 0;
    g_ScreenConfig.stretchFilter = 0;
    g_LogicalWidth = kLogicalWidth;
    g_LogicalHeight = kLogicalHeight;
    g_ScreenConfig.windowed = 1;
    g_ScreenConfig.windowWidth = kLogicalWidth;
    g_ScreenConfig.windowHeight = kLogicalHeight;
    g_FpsDisplayMode = 1;
    DxSetKeepRunningInBackground(1);
    return true;
}

bool InitApplication() {
    if (g_AppInitialized) return true;
    DxSetAsyncLoading(1);
    DxSetLogFileEnabled(0);
    if (g_LogicalWidth == 0 || g_LogicalHeight == 0) {
        g_LogicalWidth = g_ScreenConfig.windowWidth;
        g_LogicalHeight = g_ScreenConfig.windowHeight;
    }
    UpdateScreenScale();

    DxSetResetOnScreenChange(0);
    DxSelectGraphicsApi(g_ScreenConfig.graphicsApi);
    ChangeWindowMode(g_ScreenConfig.windowed);
    DxSetWindowTitle(g_WindowTitle);
    DxSetScreenMode(g_ScreenConfig.windowWidth, g_ScreenConfig.windowHeight, 32, g_ScreenConfig.fps);
    DxResetClipArea();
    DxSetVSyncWait(g_ScreenConfig.vsync);
    DxSetFullScreenResolutionPolicy(g_FullScreenResolutionPolicy);
    DxSetClearColor((g_ClearColor >> 16) & 0xFF, (g_ClearColor >> 8) & 0xFF, g_ClearColor & 0xFF);

    if (DxInitLibrary() == -1) return false;
    DxSelectDrawTarget(kDxBackBuffer);
    DxSetFullScreenStretchFilter(g_ScreenConfig.stretchFilter);
    InitDrawQueue();
    g_AppInitialized = 1;
    return true;
}

void SetupGameResources() { g_SceneId = eSceneId::StartUp; }
