#pragma once
// How the program ends when something outside the main loop ends it.
//
// exit() called from inside a library (Xlib calls it when the display goes away) would run
// the destructors of globals in an order no one chose, and the player's files would not be
// written. While an exit hook is set, such an exit runs the hook once (the game writes its
// files there) and then leaves at once with exit's status.
//
// Quit signals (SIGTERM, SIGINT and SIGHUP, which closing the starting terminal sends) do
// not kill the game while its library runs: they close the window, as its close button
// does, so the main loop ends and the orderly shutdown runs.

// Null disarms. The game arms it once its files are loaded and disarms it before its own
// shutdown writes them.
void DxSetExitHook(void (*hook)());

// A quit signal has arrived (the main loop then ends at its next pass) or the game is ending
// for another reason (DxRequestQuit); long work started by the game's data, such as a script
// or a script's finaliser at shutdown, checks this to stop early.
bool DxQuitRequested();
// The game is ending without a signal: its window closed, or the game chose to end. Only what
// checks DxQuitRequested sees it; the main loop ends through its own flag.
void DxRequestQuit();
