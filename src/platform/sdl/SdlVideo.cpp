#include <SDL.h>

#include <cstring>

#include "platform/DxCore.h"
#include "platform/DxSystem.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "platform/internal/SdlVideo.h"

namespace {
bool g_videoUp = false;
int g_videoStarts = 0;

bool IsInvisibleDriver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

void ResetSdlVideo() {
    // A running library stops video with its window (DxCore's own reset).
    if (!DxIsLibraryInitialized()) dx::StopSdlVideo();
    g_videoStarts = 0;
}
REGISTER_STATE_RESET(ResetSdlVideo);
}  // namespace

namespace dx {

bool StartSdlVideo() {
    if (g_videoUp) return true;
    SDL_ClearError();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        LogError("no display found: %s", SDL_GetError());
        return false;
    }
    ++g_videoStarts;
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    const char* driver = SDL_GetCurrentVideoDriver();
    if ((!chosen || !*chosen) && IsInvisibleDriver(driver)) {
        const char* reason = SDL_GetError();
        LogError("no display found: SDL fell back to its invisible \"%s\" driver%s%s (set DISPLAY or "
                 "WAYLAND_DISPLAY; SDL_VIDEODRIVER=dummy runs the game without a window)",
                 driver, reason && *reason ? "; " : "", reason ? reason : "");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    g_videoUp = true;
    return true;
}

void StopSdlVideo() {
    if (!g_videoUp) return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    g_videoUp = false;
}

}  // namespace dx

int DxVideoStartCount() { return g_videoStarts; }
