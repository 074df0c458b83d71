#pragma once
// Inside the platform layer only: the two sources of keyboard and pad input and what the
// text entry needs from the keyboard layer.
#include <cstdint>

#include "platform/DxInputPads.h"

// True when input is read from SDL (starting SDL input on first use), false for headless.
bool DxInputUsesSdl();

// Raw keys by key code, before text-entry blanking; 0x80 = down.
void DxInputReadRawKeys(uint8_t keys[256]);
// Keys down now read as up until they are released (a text entry took the keyboard).
void DxInputHoldKeysUntilReleased();
// A key-up event: ends the hiding above for that key even when no frame read it as up.
void DxInputKeyReleased(int keyCode);
// A key-down event (not a repeat): the next keyboard read sees the key down even when it was
// released again before that read.
void DxInputKeyPressed(int keyCode);

// SDL source (platform/sdl).
bool SdlInputWanted();  // SDL's video runs: the game's window exists
bool SdlInputStart();   // idempotent; false when SDL's pad support cannot start
void SdlInputReadKeys(uint8_t keys[256]);
int SdlInputPadCount();
bool SdlInputReadPad(int padIndex, stPadSnapshot& pad);
void SdlInputSetTextInput(bool on);
bool SdlInputTextInputIsOn();

// Headless source (platform/headless).
void HeadlessInputReadKeys(uint8_t keys[256]);
int HeadlessInputPadCount();
bool HeadlessInputReadPad(int padIndex, stPadSnapshot& pad);
