#pragma once
// Scene 8, the first scene: waits (at most 180 frames, on a black screen) for the version
// check, then either starts the updater and ends the game (saying so on the screen for the
// hand-over's 60 frames) or enters the title. A failed check is logged with its reason.

enum class eUpdaterState { Wait = 0, Launch = 2, Leave = 3 };

struct stUpdaterScene {
    eUpdaterState state = eUpdaterState::Wait;
    int frames = 0;        // frames spent in the state
    bool started = false;  // the first step is done
};

extern stUpdaterScene g_UpdaterScene;

void UpdateStartUpScene();
// The scene's black frame with whatever fade runs.
void DrawUpdaterFrame();

// Test hook: headless frames are not paced, so a test that expects a reply lets the scene's
// wait block until the check thread has ended.
void SetStartUpSceneWaitsForCheck(bool on);
