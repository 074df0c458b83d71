#include <SDL.h>

#include <stdlib.h>

#include <cstring>
#include <string>

#include "platform/DxCore.h"
#include "platform/DxSystem.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "platform/internal/SdlVideo.h"

namespace {
bool g_videoUp = false;
int g_videoStarts = 0;
std::string g_lastFailure;

// The same failure found again (the desktop query, then the window) is logged once.
bool Fail(const std::string& why, std::string* reason) {
    if (why != g_lastFailure) LogError("%s", why.c_str());
    g_lastFailure = why;
    if (reason) *reason = why;
    return false;
}

bool IsInvisibleDriver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// SDL's error after a fallback names whatever failed last, not why no display was found:
// ask each display driver again, by name, for its own reason.
std::string DisplayDriverReasons() {
    std::string reasons;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (!name || IsInvisibleDriver(name)) continue;
        SDL_setenv("SDL_VIDEODRIVER", name, 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        } else {
            reasons += reasons.empty() ? "" : "; ";
            reasons += std::string(name) + ": " + SDL_GetError();
        }
    }
    unsetenv("SDL_VIDEODRIVER");
    return reasons;
}

void ResetSdlVideo() {
    // A running library stops video with its window (DxCore's own reset).
    if (!DxIsLibraryInitialized()) dx::StopSdlVideo();
    g_videoStarts = 0;
    g_lastFailure.clear();
}
REGISTER_STATE_RESET(ResetSdlVideo);
}  // namespace

namespace dx {

bool StartSdlVideo(std::string* reason) {
    if (g_videoUp) return true;
    SDL_ClearError();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return Fail(std::string("no display found: ") + SDL_GetError(), reason);
    }
    ++g_videoStarts;
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    const char* driver = SDL_GetCurrentVideoDriver();
    if ((!chosen || !*chosen) && IsInvisibleDriver(driver)) {
        const std::string fallback = driver;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        const std::string reasons = DisplayDriverReasons();
        return Fail("no display found (" + (reasons.empty() ? std::string("no display driver") : reasons) +
                        "); SDL would fall back to its invisible \"" + fallback +
                        "\" driver. Set DISPLAY or WAYLAND_DISPLAY; SDL_VIDEODRIVER=dummy runs the game "
                        "without a window",
                    reason);
    }
    g_lastFailure.clear();
    g_videoUp = true;
    return true;
}

void StopSdlVideo() {
    if (!g_videoUp) return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    g_videoUp = false;
}

}  // namespace dx

int DxVideoStartCount() {
    return g_videoStarts;
}
