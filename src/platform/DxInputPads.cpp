/*
 * Turns one back end's pad snapshot into the library's views: a raw mask of directions and
 * buttons, an XInput-style state for game controllers only, a DirectInput-style state for any pad,
 * and two GUIDs. Buttons first pass through HeldButtonNumbers, which gives each held button its
 * library number from the controller table, the DualShock 4 renumbering or the device's own order,
 * so the raw mask and the DirectInput buttons agree. Directions come from HatOf, which reads a
 * joystick's first hat or rebuilds one from a controller's d-pad bits. PadAxisToLibrary scales
 * axes from the signed 16-bit range to -1000..1000.
 */
#include "platform/DxInputPads.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Direction bits of the raw mask; library buttons sit above them, starting at 0x10 (ButtonBit).
constexpr uint32_t kDown = 1, kLeft = 2, kRight = 4, kUp = 8;

// Together with the product id, these pick out a DualShock 4 seen only as a joystick, whose
// buttons arrive in the driver's order.
constexpr uint16_t kSonyVendor = 0x054C;
constexpr uint16_t kDualShock4Product = 0x05C4;

// Library button number (1-based) of each controller button; 0 = not reported.
constexpr int kControllerButtonNumber[DX_PAD_BUTTON_COUNT] = {
    1,            // A: south face
    2,            // B: east face
    3,            // X: west face
    4,            // Y: north face
    7,            // Back
    0,            // Guide belongs to the system
    8,            // Start
    9,            // left stick press
    10,           // right stick press
    5,            // left shoulder
    6,            // right shoulder
    0,  0, 0, 0,  // the d-pad reports directions
};

// The DualShock 4's buttons as the Linux driver lists them, renumbered in the order the
// game's layout for that pad expects (square, cross, circle, triangle, L1, R1, L2, R2,
// share, options, L3, R3, PS).
constexpr int kDualShock4ButtonNumber[] = {2, 3, 4, 1, 5, 6, 7, 8, 9, 10, 13, 11, 12};

// Only the joystick view is renumbered; a controller view already has its buttons in eDxPadButton
// order.
bool IsUnmappedDualShock4(const stPadSnapshot& pad) {
    return !pad.gameController && pad.vendor == kSonyVendor && pad.product == kDualShock4Product;
}

// Library button 1 is 0x10 and button 28 is 0x10 << 27 = 0x80000000, so number must be
// 1..kDxMaxPadButtons.
uint32_t ButtonBit(int number) {
    return 0x10u << (number - 1);
}

// Library button numbers held on the pad, as bits 1 << (number - 1).
uint32_t HeldButtonNumbers(const stPadSnapshot& pad) {
    uint32_t numbers = 0;
    // Controller: the d-pad and Guide have number 0 and add nothing; A held gives bit 0 (number
    // 1).
    if (pad.gameController) {
        for (int b = 0; b < DX_PAD_BUTTON_COUNT; ++b)
            if ((pad.buttons & (1u << b)) && kControllerButtonNumber[b] != 0)
                numbers |= 1u << (kControllerButtonNumber[b] - 1);
    } else if (IsUnmappedDualShock4(pad)) {
        // Device buttons 0..12 take the table's numbers, so device button 0 becomes number 2 and
        // device button 3 becomes number 1; buttons past the table keep their own position.
        constexpr int count = sizeof(kDualShock4ButtonNumber) / sizeof(kDualShock4ButtonNumber[0]);
        for (int b = 0; b < count; ++b)
            if (pad.buttons & (1u << b)) numbers |= 1u << (kDualShock4ButtonNumber[b] - 1);
        for (int b = count; b < kDxMaxPadButtons; ++b)
            if (pad.buttons & (1u << b)) numbers |= 1u << b;
    } else {
        // Other joysticks: device button b is number b + 1; bits from 28 up are dropped.
        numbers = pad.buttons & ((1u << kDxMaxPadButtons) - 1);
    }
    return numbers;
}

uint8_t HatOf(const stPadSnapshot& pad) {
    // Only a joystick's first hat; PadDirectInputState reads the others.
    if (!pad.gameController) return pad.hats[0];
    uint8_t hat = 0;
    if (pad.buttons & (1u << DX_PAD_DPAD_UP)) hat |= DX_HAT_UP;
    if (pad.buttons & (1u << DX_PAD_DPAD_DOWN)) hat |= DX_HAT_DOWN;
    if (pad.buttons & (1u << DX_PAD_DPAD_LEFT)) hat |= DX_HAT_LEFT;
    if (pad.buttons & (1u << DX_PAD_DPAD_RIGHT)) hat |= DX_HAT_RIGHT;
    return hat;
}

// Hundredths of a degree clockwise from up, so up-right is 4500 (45 degrees); no hat, or a mix
// such as up with down, is centred.
uint32_t HatToPov(uint8_t hat) {
    switch (hat) {
        case DX_HAT_UP:
            return 0;
        case DX_HAT_UP | DX_HAT_RIGHT:
            return 4500;
        case DX_HAT_RIGHT:
            return 9000;
        case DX_HAT_DOWN | DX_HAT_RIGHT:
            return 13500;
        case DX_HAT_DOWN:
            return 18000;
        case DX_HAT_DOWN | DX_HAT_LEFT:
            return 22500;
        case DX_HAT_LEFT:
            return 27000;
        case DX_HAT_UP | DX_HAT_LEFT:
            return 31500;
        default:
            return kDxPovCentred;
    }
}

// Flips a down-positive axis to up-positive; -32768 would give 32768, which is clamped to 32767.
int16_t NegateAxis(int16_t v) {
    return static_cast<int16_t>(std::clamp(-static_cast<int>(v), -32768, 32767));
}
}  // namespace

// 32767 gives 1000, 16384 gives 500.008 rounded to 500, and -32768 gives -1000.03 rounded to
// -1000.
int PadAxisToLibrary(int16_t axis) {
    return std::clamp(static_cast<int>(std::lround(axis * 1000.0 / 32767.0)), -1000, 1000);
}

int16_t PadAxisFromLibrary(int value) {
    // 500 gives 16383.5, rounded to 16384, which PadAxisToLibrary turns back into 500.
    return static_cast<int16_t>(std::clamp(std::lround(value * 32767.0 / 1000.0), -32768L, 32767L));
}

uint8_t PadTriggerToByte(int16_t axis) {
    // A negative axis clamps to 0; 16384 gives 127.504, rounded to 128.
    return static_cast<uint8_t>(std::clamp(std::lround(axis * 255.0 / 32767.0), 0L, 255L));
}

int16_t PadTriggerFromByte(int value) {
    return static_cast<int16_t>(std::clamp(std::lround(value * 32767.0 / 255.0), 0L, 32767L));
}

void PadStick(const stPadSnapshot& pad, int* x, int* y) {
    // The left stick is axes 0 and 1 on controllers and joysticks alike.
    if (x) *x = PadAxisToLibrary(pad.axes[0]);
    if (y) *y = PadAxisToLibrary(pad.axes[1]);
}

uint32_t PadRawButtons(const stPadSnapshot& pad, double deadZone) {
    // A disconnected pad reports nothing held.
    if (!pad.connected) return 0;
    uint32_t raw = 0;
    const uint32_t numbers = HeldButtonNumbers(pad);
    for (int n = 1; n <= kDxMaxPadButtons; ++n)
        if (numbers & (1u << (n - 1))) raw |= ButtonBit(n);

    // The hat and the left stick both set direction bits, so either one alone presses a direction.
    const uint8_t hat = HatOf(pad);
    if (hat & DX_HAT_UP) raw |= kUp;
    if (hat & DX_HAT_DOWN) raw |= kDown;
    if (hat & DX_HAT_LEFT) raw |= kLeft;
    if (hat & DX_HAT_RIGHT) raw |= kRight;

    int x = 0, y = 0;
    PadStick(pad, &x, &y);
    // The dead zone is a fraction of full deflection clamped to 0..1: 0.25 gives 250, so a stick x
    // of -300 sets kLeft and -200 does not; snapshot y is down-positive, so a negative y is up.
    const double threshold = std::clamp(deadZone, 0.0, 1.0) * 1000.0;
    if (x < -threshold) raw |= kLeft;
    if (x > threshold) raw |= kRight;
    if (y < -threshold) raw |= kUp;
    if (y > threshold) raw |= kDown;
    return raw;
}

bool PadXInputState(const stPadSnapshot& pad, stDxPadXInputState* state) {
    // Only a controller has this view; with a null state the result only says whether one exists.
    if (!pad.connected || !pad.gameController) return false;
    if (!state) return true;
    std::memset(state, 0, sizeof(*state));
    static constexpr struct {
        int from;
        int to;
    } kMap[] = {
        {DX_PAD_DPAD_UP, DX_XINPUT_DPAD_UP},
        {DX_PAD_DPAD_DOWN, DX_XINPUT_DPAD_DOWN},
        {DX_PAD_DPAD_LEFT, DX_XINPUT_DPAD_LEFT},
        {DX_PAD_DPAD_RIGHT, DX_XINPUT_DPAD_RIGHT},
        {DX_PAD_START, DX_XINPUT_START},
        {DX_PAD_BACK, DX_XINPUT_BACK},
        {DX_PAD_LEFT_STICK, DX_XINPUT_LEFT_THUMB},
        {DX_PAD_RIGHT_STICK, DX_XINPUT_RIGHT_THUMB},
        {DX_PAD_LEFT_SHOULDER, DX_XINPUT_LEFT_SHOULDER},
        {DX_PAD_RIGHT_SHOULDER, DX_XINPUT_RIGHT_SHOULDER},
        {DX_PAD_A, DX_XINPUT_A},
        {DX_PAD_B, DX_XINPUT_B},
        {DX_PAD_X, DX_XINPUT_X},
        {DX_PAD_Y, DX_XINPUT_Y},
    };
    // Each mapped button copies its bit as 0 or 1; Guide has no entry.
    for (const auto& m : kMap) state->Buttons[m.to] = (pad.buttons >> m.from) & 1u;
    state->LeftTrigger = PadTriggerToByte(pad.axes[DX_PAD_AXIS_TRIGGER_LEFT]);
    state->RightTrigger = PadTriggerToByte(pad.axes[DX_PAD_AXIS_TRIGGER_RIGHT]);
    state->ThumbLX = pad.axes[DX_PAD_AXIS_LEFT_X];
    // Snapshot sticks are down-positive; this view is up-positive.
    state->ThumbLY = NegateAxis(pad.axes[DX_PAD_AXIS_LEFT_Y]);
    state->ThumbRX = pad.axes[DX_PAD_AXIS_RIGHT_X];
    state->ThumbRY = NegateAxis(pad.axes[DX_PAD_AXIS_RIGHT_Y]);
    return true;
}

void PadDirectInputState(const stPadSnapshot& pad, stDxPadDirectInputState* state) {
    // Everything starts zero with every POV centred, so a disconnected pad reads as idle.
    std::memset(state, 0, sizeof(*state));
    for (auto& pov : state->POV) pov = kDxPovCentred;
    if (!pad.connected) return;
    // Joystick axes fill these eight fields in this order: device axis 0 is X and axis 6 is
    // Slider[0].
    int32_t* axes[] = {&state->X,  &state->Y,  &state->Z,         &state->Rx,
                       &state->Ry, &state->Rz, &state->Slider[0], &state->Slider[1]};
    if (pad.gameController) {
        state->X = PadAxisToLibrary(pad.axes[DX_PAD_AXIS_LEFT_X]);
        state->Y = PadAxisToLibrary(pad.axes[DX_PAD_AXIS_LEFT_Y]);
        state->Rx = PadAxisToLibrary(pad.axes[DX_PAD_AXIS_RIGHT_X]);
        state->Ry = PadAxisToLibrary(pad.axes[DX_PAD_AXIS_RIGHT_Y]);
        // Triggers (0..32767) come out as 0..1000 on Z and Rz.
        state->Z = PadAxisToLibrary(pad.axes[DX_PAD_AXIS_TRIGGER_LEFT]);
        state->Rz = PadAxisToLibrary(pad.axes[DX_PAD_AXIS_TRIGGER_RIGHT]);
        state->POV[0] = HatToPov(HatOf(pad));
    } else {
        for (int a = 0; a < kDxMaxPadAxes; ++a) *axes[a] = PadAxisToLibrary(pad.axes[a]);
        for (int h = 0; h < kDxMaxPadHats; ++h) state->POV[h] = HatToPov(pad.hats[h]);
    }
    const uint32_t numbers = HeldButtonNumbers(pad);
    for (int n = 0; n < kDxMaxPadButtons; ++n)
        if (numbers & (1u << n)) state->Buttons[n] = 128;
}

void PadGuids(const stPadSnapshot& pad, stDxGuid* instanceGuid, stDxGuid* productGuid) {
    if (instanceGuid) {
        const uint8_t* g = pad.guid;
        // Bytes 0..3 are read little-endian into Data1, bytes 4..5 and 6..7 into Data2 and Data3,
        // and the last eight bytes are copied as they are.
        instanceGuid->Data1 = g[0] | g[1] << 8 | g[2] << 16 | static_cast<uint32_t>(g[3]) << 24;
        instanceGuid->Data2 = static_cast<uint16_t>(g[4] | g[5] << 8);
        instanceGuid->Data3 = static_cast<uint16_t>(g[6] | g[7] << 8);
        std::memcpy(instanceGuid->Data4, g + 8, 8);
    }
    if (productGuid) {
        // The classic form of a USB product GUID: vendor and product id, then "PIDVID".
        productGuid->Data1 = pad.vendor | static_cast<uint32_t>(pad.product) << 16;
        productGuid->Data2 = 0;
        productGuid->Data3 = 0;
        const uint8_t tail[8] = {0, 0, 'P', 'I', 'D', 'V', 'I', 'D'};
        std::memcpy(productGuid->Data4, tail, 8);
    }
}
