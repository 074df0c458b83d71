#pragma once
// The one-time start-up steps that GameMain runs before the loop.

// Records the window and library settings (the library is not running yet).
bool StartUp();
// Applies the recorded settings and starts the library and the engine services; false
// when the library cannot start. Does its work once.
bool InitApplication();
// Loads what every scene shares and selects the first scene.
void SetupGameResources();
