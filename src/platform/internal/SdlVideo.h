#pragma once
// Inside the platform layer only: SDL's video system, started once for both the desktop-size
// query and the window, so the game keeps one display connection from start to end.
#include <string>

namespace dx {
// Idempotent. False when there is no display to show the window on: SDL cannot start, or it
// found only an invisible driver ("offscreen", "dummy") that the user did not ask for with
// SDL_VIDEODRIVER (the game would run unseen for ever). The reason is logged (once while it
// stays the same) and given in reason: SDL's own error text afterwards may name whatever
// its last probe tripped over.
bool StartSdlVideo(std::string* reason = nullptr);
void StopSdlVideo();
}  // namespace dx
