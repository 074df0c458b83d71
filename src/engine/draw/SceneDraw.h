#pragma once
// How every scene draws its frame: clear, queue the scene's sprites, queue the screen
// wipe, flush the queue, cover the bars and present.
#include <cstdint>

// Steps before the scene queues its sprites: sets the clear colour when it changed, clears
// the back buffer and empties the queue. False when clearing failed: the scene then skips
// the whole frame (queues and presents nothing).
bool BeginSceneDraw(uint32_t clearColour = 0xFF000000u);
// Steps after: the wipe, the flush, the bars, the first-frame flag and the present. A scene
// whose wipe stands still in some of its states passes false there (no wipe step or sprites).
void EndSceneDraw(bool stepTransition = true);
// In place of EndSceneDraw after a failed clear, for a scene whose drawing also steps game
// logic: the wipe still advances, the queued sprites are dropped and nothing is presented.
void DropSceneDraw();

// The whole pattern around a function that queues the scene's sprites. False when the
// frame was skipped.
template <typename QueueFn>
bool DrawSceneFrame(uint32_t clearColour, QueueFn&& queueSprites) {
    if (!BeginSceneDraw(clearColour)) return false;
    queueSprites();
    EndSceneDraw();
    return true;
}

// The screen wipe registers what queues its sprites each frame (none until it does).
void SetScreenTransitionHook(void (*hook)());
