#pragma once
// Keyboard and joypad reading.
//
// Pads are addressed by library pad number (1 for the first pad) in every reading call and
// by pad index (0 for the first pad) in DxGetPadGuids. Up to four pads are opened, in the
// order the system lists them when input starts; a pad that is unplugged reads as idle
// and takes its old number again when it comes back.
//
// DxGetPadButtons reports direction bits (1 down, 2 left, 4 right, 8 up: from the d-pad or
// first hat, and from the left stick past the pad's dead zone, each axis on its own) and
// button number n (1 to 28) as the bit 0x10 << (n - 1). Button numbers:
//
//   Pads with a known controller mapping read as XInput pads (DxGetPadXInputState succeeds):
//      1 south face     2 east face      3 west face       4 north face
//      5 left shoulder  6 right shoulder 7 Back / Select   8 Start / Options
//      9 left stick     10 right stick
//     The triggers are not buttons here: callers read them from DxGetPadXInputState.
//   Other joysticks: device button k (0-based) is number k + 1, except for a DualShock 4
//   (vendor 054C, product 05C4), whose buttons come in the Linux driver's order (cross,
//   circle, triangle, square, L1, R1, L2, R2, share, options, PS, L3, R3) and are reported
//   in the order the game's DualShock 4 layout was written for: 1 square, 2 cross,
//   3 circle, 4 triangle, 5 L1, 6 R1, 7 L2, 8 R2, 9 share, 10 options, 11 L3, 12 R3, 13 PS.
//
// So with the game's layouts "decide" is the east face button (B / circle) and "menu" is
// Start (Options) on both kinds of pad; a joystick of unknown make gets its buttons in
// device order.
#include <cstdint>

struct stDxPadXInputState {
    uint8_t Buttons[16];  // indexed by eDxXInputButton; 1 = down
    uint8_t LeftTrigger;  // 0 to 255
    uint8_t RightTrigger;
    int16_t ThumbLX;  // -32768 to 32767, up positive
    int16_t ThumbLY;
    int16_t ThumbRX;
    int16_t ThumbRY;
};

enum eDxXInputButton {
    DX_XINPUT_DPAD_UP = 0,
    DX_XINPUT_DPAD_DOWN = 1,
    DX_XINPUT_DPAD_LEFT = 2,
    DX_XINPUT_DPAD_RIGHT = 3,
    DX_XINPUT_START = 4,
    DX_XINPUT_BACK = 5,
    DX_XINPUT_LEFT_THUMB = 6,
    DX_XINPUT_RIGHT_THUMB = 7,
    DX_XINPUT_LEFT_SHOULDER = 8,
    DX_XINPUT_RIGHT_SHOULDER = 9,
    DX_XINPUT_A = 12,
    DX_XINPUT_B = 13,
    DX_XINPUT_X = 14,
    DX_XINPUT_Y = 15,
};

// A centred hat reports this value (as the classic joystick interface does).
constexpr uint32_t kDxPovCentred = 0xFFFFFFFFu;

struct stDxPadDirectInputState {
    int32_t X, Y, Z;  // axes -1000 to 1000, right and down positive
    int32_t Rx, Ry, Rz;
    int32_t Slider[2];
    uint32_t POV[4];      // hundredths of a degree clockwise from up, or kDxPovCentred
    uint8_t Buttons[32];  // 128 = down
};

struct stDxGuid {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};

// Number of pads opened when input started (at most 4).
int DxGetPadCount();
// Raw bits of one pad (see above); 0 for a pad that is absent.
uint32_t DxGetPadButtons(int padNumber);
// Left stick, -1000 to 1000 on each axis, right and down positive. -1 when the pad is absent.
int DxGetPadStick(int padNumber, int* x, int* y);
// Succeeds (0) only for pads with a controller mapping.
int DxGetPadXInputState(int padNumber, stDxPadXInputState* state);
int DxGetPadDirectInputState(int padNumber, stDxPadDirectInputState* state);
// The product GUID holds the vendor id in the low and the product id in the high 16 bits
// of Data1. Either pointer may be null.
int DxGetPadGuids(int padIndex, stDxGuid* instanceGuid, stDxGuid* productGuid);
// Fraction (0 to 1) of the stick's travel that reads as no direction in DxGetPadButtons.
int DxSetPadDeadZone(int padNumber, double zone);
// 256 bytes by key code (platform/DxInputKeys.h), non-zero while down. All zero while a
// text entry has the keyboard; keys held when an entry ends read as up until released.
int DxGetKeyboardState(uint8_t state[256]);

// Where input comes from. Auto (the start-up setting) reads SDL once SDL's video runs
// (the game's window exists) and the headless state before; tests choose Headless.
enum class eDxInputBackend { Auto, Headless, Sdl };
void DxSetInputBackend(eDxInputBackend backend);
// Queues a text event as a keyboard with an input method would send it, for tests of the SDL
// path under the dummy video driver; false when SDL's events are not running.
bool DxSdlPushTextEvent(const char* utf8);
