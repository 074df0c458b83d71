#pragma once
// Scene 5, the stage run: the preload wait, the in-stage states with the Play state's game
// frame, the removal of finished objects, the frame's drawing and the way back to the title.
// The hub (and the title's demo route) switch to scene 5 and call StartStage.

#include <cstdint>

// Scene 5's per-frame function.
void UpdateStageScene();
// Starts or restarts the stage chosen in g_StageSelect at the current level.
void StartStage();
// Leaves a stage: clears its objects and camera, writes "save.dat" and forgets the event voices.
void EndStage();
// Ends the current level and starts the next (also called when a boss is beaten).
void AdvanceWave();
// Queues the stage scene's images into g_StagePreloadList and clears the preload-done flag.
void LoadStageImages();
// Counts the sound limiters down.
void CountDownStageTimers();
// Puts the route, camera and heroine back to their checkpoint copies and finishes the
// objects the heroine would restart inside.
void RestartAtCheckpoint();

// State steps of this scene (the others are in StageStates.h).
void UpdateTalkState();
void LeaveToStageSelect();
void UpdateToTitle();

// A preload item unfinished after this many frames is logged and the scene goes on without it.
constexpr int kPreloadWaitLimit = 600;
// Frames of the forced game over before the Result state.
constexpr int kForcedGameOverFrames = 120;
// The run's score never passes this.
constexpr uint32_t kScoreCap = 4000000000u;
