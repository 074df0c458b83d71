#pragma once
// Headless input for tests: the keyboard, pads and typed text that the Dx input and text
// entry calls read while the headless back end is in use (DxSetInputBackend).
#include <cstdint>

#include "platform/DxInputPads.h"

// Keys by code (platform/DxInputKeys.h). Pressing and repeating also reach an active text
// entry, as the system's key events would.
void HeadlessInputPressKey(int keyCode, bool shift = false);
void HeadlessInputRepeatKey(int keyCode, bool shift = false);
void HeadlessInputReleaseKey(int keyCode);
// Text as the system delivers it after key presses or from an input method (UTF-8).
void HeadlessInputTypeText(const char* utf8);
void HeadlessInputCompose(const char* utf8);

// Pads take the next index (0 to 3); -1 when four are connected. GUID bytes are derived
// from vendor and product.
int HeadlessInputAddController(uint16_t vendor, uint16_t product);
int HeadlessInputAddJoystick(uint16_t vendor, uint16_t product);
void HeadlessInputDisconnectPad(int padIndex);
// The system's 16-byte identity of the pad (DxGetPadGuids' instance GUID).
void HeadlessInputSetPadGuid(int padIndex, const uint8_t guid[16]);
// Controllers: eDxPadButton; joysticks: device button 0 to 27.
void HeadlessInputSetPadButton(int padIndex, int button, bool down);
// The left stick (axes 0 and 1) in library units, -1000 to 1000, right and down positive.
void HeadlessInputSetPadStick(int padIndex, int x, int y);
void HeadlessInputSetPadAxis(int padIndex, int axis, int16_t value);
// Joystick hats: eDxHatBits (0 = centred).
void HeadlessInputSetPadHat(int padIndex, int hat, uint8_t hatBits);
// Controller triggers, 0 to 255.
void HeadlessInputSetPadTrigger(int padIndex, bool right, int value);
