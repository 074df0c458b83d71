#pragma once
// Inside the platform layer only: SDL's video system, started once for both the desktop-size
// query and the window, so the game keeps one display connection from start to end.
namespace dx {
// Idempotent. False when there is no display to show the window on: SDL cannot start, or it
// found only an invisible driver ("offscreen", "dummy") that the user did not ask for with
// SDL_VIDEODRIVER (the game would run unseen for ever). The reason is logged.
bool StartSdlVideo();
void StopSdlVideo();
}  // namespace dx
