#pragma once
// The frame loop and the start-up and shutdown around it.

using SceneDispatchFn = void (*)(int sceneId);

// Runs the scene update of a scene id: 0 title, 3 world-map hub, 5 stage, 8 start-up
// check; any other id runs nothing (and draws nothing).
void DispatchScene(int sceneId);

// The frame loop: one pass per frame until g_QuitRequested is set or the window closes.
// dispatch runs the scene of g_SceneId as it stands when the pass reaches it.
void RunGameLoop(SceneDispatchFn dispatch = DispatchScene);

// Start-up, the loop and the first half of shutdown. Always 0.
int GameMain();
// The dispatch GameMain's loop runs (DispatchScene). Scripted whole-program runs put a
// function in front of it that steers the input of each pass; reset with the state.
void SetGameMainDispatch(SceneDispatchFn dispatch);
