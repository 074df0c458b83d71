#pragma once
// Inside the platform layer only: one pad as a back end sees it (SDL's controller or
// joystick view, or a test's), and its conversion into the library's pad views.
#include <cstdint>

#include "platform/DxInput.h"

// Controller buttons and axes, in SDL's game-controller order.
enum eDxPadButton {
    DX_PAD_A,
    DX_PAD_B,
    DX_PAD_X,
    DX_PAD_Y,
    DX_PAD_BACK,
    DX_PAD_GUIDE,
    DX_PAD_START,
    DX_PAD_LEFT_STICK,
    DX_PAD_RIGHT_STICK,
    DX_PAD_LEFT_SHOULDER,
    DX_PAD_RIGHT_SHOULDER,
    DX_PAD_DPAD_UP,
    DX_PAD_DPAD_DOWN,
    DX_PAD_DPAD_LEFT,
    DX_PAD_DPAD_RIGHT,
    DX_PAD_BUTTON_COUNT
};
enum eDxPadAxis {
    DX_PAD_AXIS_LEFT_X,
    DX_PAD_AXIS_LEFT_Y,
    DX_PAD_AXIS_RIGHT_X,
    DX_PAD_AXIS_RIGHT_Y,
    DX_PAD_AXIS_TRIGGER_LEFT,
    DX_PAD_AXIS_TRIGGER_RIGHT,
    DX_PAD_AXIS_COUNT
};
// Hat bits, as SDL reports a joystick hat.
enum eDxHatBits : uint8_t { DX_HAT_UP = 1, DX_HAT_RIGHT = 2, DX_HAT_DOWN = 4, DX_HAT_LEFT = 8 };

constexpr int kDxMaxPads = 4;
constexpr int kDxMaxPadButtons = 28;  // the bits 0x10 << 0 .. 0x10 << 27
constexpr int kDxMaxPadAxes = 8;
constexpr int kDxMaxPadHats = 4;

struct stPadSnapshot {
    bool connected = false;
    bool gameController = false;
    uint16_t vendor = 0;
    uint16_t product = 0;
    uint8_t guid[16] = {};
    // Controller: bit per eDxPadButton. Joystick: bit per device button.
    uint32_t buttons = 0;
    // Controller: eDxPadAxis (sticks -32768..32767 down positive, triggers 0..32767).
    // Joystick: device axes.
    int16_t axes[kDxMaxPadAxes] = {};
    uint8_t hats[kDxMaxPadHats] = {};  // joystick hats, eDxHatBits
};

uint32_t PadRawButtons(const stPadSnapshot& pad, double deadZone);
void PadStick(const stPadSnapshot& pad, int* x, int* y);
bool PadXInputState(const stPadSnapshot& pad, stDxPadXInputState* state);
void PadDirectInputState(const stPadSnapshot& pad, stDxPadDirectInputState* state);
void PadGuids(const stPadSnapshot& pad, stDxGuid* instanceGuid, stDxGuid* productGuid);

// Library scale (-1000..1000) from a device axis and back (rounded, so they round-trip).
int PadAxisToLibrary(int16_t axis);
int16_t PadAxisFromLibrary(int value);
// Trigger 0..255 from a controller trigger axis (0..32767) and back.
uint8_t PadTriggerToByte(int16_t axis);
int16_t PadTriggerFromByte(int value);
