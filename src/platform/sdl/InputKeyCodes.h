#pragma once
// Inside the platform layer only: the game's key code (platform/DxInputKeys.h) of an SDL
// scancode; 0 for a key the game cannot bind.
int KeyCodeFromSdlScancode(int scancode);
