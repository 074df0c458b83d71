#include "shell/AppMain.h"

#include "engine/draw/Screen.h"
#include "platform/DxCore.h"
#include "shell/GameMain.h"

int AppMain(int /*argc*/, char** /*argv*/) {
    DxSelectBackend(eDxBackend::Sdl);
    const int result = GameMain();
    if (g_AppInitialized) DxShutdownLibrary();
    return result;
}
