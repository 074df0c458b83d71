/*
 * Tests the input layer through the headless input backend, then the SDL scancode to key-code
 * table. Tests add fake controllers or joysticks, each getting the next device index from 0, and
 * set their buttons, sticks, hats, triggers and keys. The results are read through the Dx input
 * calls, which take pad numbers from 1, so device 0 is pad 1. DxGetPadGuids instead takes the
 * device index. A pad's buttons come back as one bit word: directions down 1, left 2, right 4 and
 * up 8, then numbered buttons from 0x10 upward.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/DxInput.h"
#include "platform/DxInputKeys.h"
#include "platform/DxInputPads.h"
#include "platform/headless/InputHeadless.h"
#include "platform/sdl/InputKeyCodes.h"
#include "support/HeadlessTest.h"

namespace {
class DxInputTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Selects the headless input backend for every test; the tests below find no pads at their
        // start.
        DxSetInputBackend(eDxInputBackend::Headless);
    }
};

// Button n, counted from 1, sits above the four direction bits: ButtonBit(1) is 0x10 and
// ButtonBit(10) is 0x2000.
uint32_t ButtonBit(int number) {
    return 0x10u << (number - 1);
}

TEST_F(DxInputTest, ControllerButtonNumbers) {
    struct stCase {
        int button;
        uint32_t raw;
    };
    // Each controller button maps to one numbered bit; the guide button maps to none, and the
    // d-pad maps to the direction bits.
    const stCase cases[] = {
        {DX_PAD_A, ButtonBit(1)},
        {DX_PAD_B, ButtonBit(2)},
        {DX_PAD_X, ButtonBit(3)},
        {DX_PAD_Y, ButtonBit(4)},
        {DX_PAD_LEFT_SHOULDER, ButtonBit(5)},
        {DX_PAD_RIGHT_SHOULDER, ButtonBit(6)},
        {DX_PAD_BACK, ButtonBit(7)},
        {DX_PAD_START, ButtonBit(8)},
        {DX_PAD_LEFT_STICK, ButtonBit(9)},
        {DX_PAD_RIGHT_STICK, ButtonBit(10)},
        {DX_PAD_GUIDE, 0},
        {DX_PAD_DPAD_UP, 8},
        {DX_PAD_DPAD_DOWN, 1},
        {DX_PAD_DPAD_LEFT, 2},
        {DX_PAD_DPAD_RIGHT, 4},
    };
    ASSERT_EQ(HeadlessInputAddController(0x045E, 0x028E), 0);
    for (const auto& c : cases) {
        HeadlessInputSetPadButton(0, c.button, true);
        EXPECT_EQ(DxGetPadButtons(1), c.raw) << c.button;
        HeadlessInputSetPadButton(0, c.button, false);
    }
}

TEST_F(DxInputTest, JoystickButtonsInDeviceOrderAndDualShock4InItsLayoutsOrder) {
    ASSERT_EQ(HeadlessInputAddJoystick(0x1234, 0x0001), 0);
    ASSERT_EQ(HeadlessInputAddJoystick(0x054C, 0x05C4), 1);
    // A generic joystick reports device button b as numbered button b+1, for every button up to
    // kDxMaxPadButtons.
    for (int b = 0; b < kDxMaxPadButtons; ++b) {
        HeadlessInputSetPadButton(0, b, true);
        EXPECT_EQ(DxGetPadButtons(1), ButtonBit(b + 1)) << b;
        HeadlessInputSetPadButton(0, b, false);
    }
    // cross, circle, triangle, square, L1, R1, L2, R2, share, options, PS, L3, R3
    const int dualShock4[] = {2, 3, 4, 1, 5, 6, 7, 8, 9, 10, 13, 11, 12};
    for (int b = 0; b < 13; ++b) {
        HeadlessInputSetPadButton(1, b, true);
        EXPECT_EQ(DxGetPadButtons(2), ButtonBit(dualShock4[b])) << b;
        stDxPadDirectInputState di{};
        ASSERT_EQ(DxGetPadDirectInputState(2, &di), 0);
        // The DirectInput-style state shows a pressed button as 128 at index number-1.
        EXPECT_EQ(di.Buttons[dualShock4[b] - 1], 128) << b;
        HeadlessInputSetPadButton(1, b, false);
    }
}

TEST_F(DxInputTest, XInputStateOnlyForControllers) {
    ASSERT_EQ(HeadlessInputAddController(0x045E, 0x028E), 0);
    ASSERT_EQ(HeadlessInputAddJoystick(0x1234, 0x0001), 1);
    HeadlessInputSetPadButton(0, DX_PAD_B, true);
    HeadlessInputSetPadButton(0, DX_PAD_START, true);
    // The true flag picks the right trigger, so only RightTrigger reads 200.
    HeadlessInputSetPadTrigger(0, true, 200);
    HeadlessInputSetPadStick(0, 0, -1000);  // pushed up
    stDxPadXInputState x{};
    ASSERT_EQ(DxGetPadXInputState(1, &x), 0);
    EXPECT_EQ(x.Buttons[DX_XINPUT_B], 1);
    EXPECT_EQ(x.Buttons[DX_XINPUT_START], 1);
    EXPECT_EQ(x.Buttons[DX_XINPUT_A], 0);
    EXPECT_EQ(x.RightTrigger, 200);
    EXPECT_EQ(x.LeftTrigger, 0);
    // The library axis is negative when pushed up, while this state is positive up, so -1000
    // becomes full scale 32767.
    EXPECT_EQ(x.ThumbLY, 32767);  // up positive
    // Pad 2 is a joystick and pad 3 is absent, so neither gives this state.
    EXPECT_EQ(DxGetPadXInputState(2, &x), -1);
    EXPECT_EQ(DxGetPadXInputState(3, &x), -1);
}

TEST_F(DxInputTest, ScalesRoundTrip) {
    // Every library axis value from -1000 to 1000 and every trigger byte survive the conversion
    // both ways unchanged.
    for (int v = -1000; v <= 1000; ++v) ASSERT_EQ(PadAxisToLibrary(PadAxisFromLibrary(v)), v);
    for (int v = 0; v <= 255; ++v) ASSERT_EQ(PadTriggerToByte(PadTriggerFromByte(v)), v);
    EXPECT_EQ(PadAxisToLibrary(-32768), -1000);
    EXPECT_EQ(PadAxisToLibrary(32767), 1000);
}

TEST_F(DxInputTest, HatsReadAsPovHundredthsAndCentredAsNoAngle) {
    ASSERT_EQ(HeadlessInputAddJoystick(0x1234, 0x0001), 0);
    ASSERT_EQ(HeadlessInputAddController(0x045E, 0x028E), 1);
    stDxPadDirectInputState di{};
    ASSERT_EQ(DxGetPadDirectInputState(1, &di), 0);
    EXPECT_EQ(di.POV[0], kDxPovCentred);
    EXPECT_EQ(DxGetPadButtons(1), 0u);

    HeadlessInputSetPadHat(0, 0, DX_HAT_UP | DX_HAT_RIGHT);
    HeadlessInputSetPadHat(0, 1, DX_HAT_LEFT);
    ASSERT_EQ(DxGetPadDirectInputState(1, &di), 0);
    // Hats read in hundredths of a degree: up-right is 4500 and left 27000.
    EXPECT_EQ(di.POV[0], 4500u);
    EXPECT_EQ(di.POV[1], 27000u);
    // Only hat 0 feeds the direction bits (up 8, right 4); hat 1's left adds nothing.
    EXPECT_EQ(DxGetPadButtons(1), 8u | 4u);

    HeadlessInputSetPadButton(1, DX_PAD_DPAD_DOWN, true);
    ASSERT_EQ(DxGetPadDirectInputState(2, &di), 0);
    // A controller's d-pad reads as POV 0; down alone is 18000.
    EXPECT_EQ(di.POV[0], 18000u);
    HeadlessInputSetPadButton(1, DX_PAD_DPAD_UP, true);  // both ways at once: no direction
    ASSERT_EQ(DxGetPadDirectInputState(2, &di), 0);
    EXPECT_EQ(di.POV[0], kDxPovCentred);
}

TEST_F(DxInputTest, DeadZoneAppliesPerAxisToTheStickBits) {
    ASSERT_EQ(HeadlessInputAddController(0x045E, 0x028E), 0);
    HeadlessInputSetPadStick(0, 400, -300);
    // The stick runs -1000..1000, and the default 0.35 gives a threshold of 350: x 400 passes
    // (right), |y| 300 does not.
    EXPECT_EQ(DxGetPadButtons(1), 4u);  // default 0.35: right only
    ASSERT_EQ(DxSetPadDeadZone(1, 0.25), 0);
    // At 0.25 the threshold is 250, so y -300 also sets up (8).
    EXPECT_EQ(DxGetPadButtons(1), 4u | 8u);
    ASSERT_EQ(DxSetPadDeadZone(1, 0.5), 0);
    EXPECT_EQ(DxGetPadButtons(1), 0u);
    // Pad numbers start at 1 and only existing pads accept a dead zone, and a negative zone is
    // refused.
    EXPECT_EQ(DxSetPadDeadZone(0, 0.5), -1);
    EXPECT_EQ(DxSetPadDeadZone(5, 0.5), -1);
    EXPECT_EQ(DxSetPadDeadZone(1, -0.1), -1);
    int x = 0, y = 0;
    // The dead zone changes only the bits; the raw stick still reads 400, -300.
    ASSERT_EQ(DxGetPadStick(1, &x, &y), 0);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, -300);
}

TEST_F(DxInputTest, GuidsCarryVendorAndProduct) {
    ASSERT_EQ(HeadlessInputAddJoystick(0x054C, 0x05C4), 0);
    stDxGuid instance{}, product{};
    ASSERT_EQ(DxGetPadGuids(0, &instance, &product), 0);
    // The product GUID packs the product into the high 16 bits and the vendor into the low 16.
    EXPECT_EQ(product.Data1, 0x05C4054Cu);
    const uint8_t guid[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    HeadlessInputSetPadGuid(0, guid);
    ASSERT_EQ(DxGetPadGuids(0, &instance, nullptr), 0);
    // Set bytes 1..16 fill Data1 little-endian (0x04030201), then Data2 and Data3, and Data4 takes
    // the last eight.
    EXPECT_EQ(instance.Data1, 0x04030201u);
    EXPECT_EQ(instance.Data2, 0x0605);
    EXPECT_EQ(instance.Data3, 0x0807);
    EXPECT_EQ(instance.Data4[7], 16);
    EXPECT_EQ(DxGetPadGuids(1, &instance, &product), -1);
    EXPECT_EQ(DxGetPadGuids(-1, &instance, &product), -1);
}

TEST_F(DxInputTest, AbsentAndUnpluggedPadsReadIdle) {
    int x = 0, y = 0;
    stDxPadDirectInputState di{};
    for (int pad : {0, 1, 5, -3}) {
        // Absent pads and out-of-range numbers read no buttons, and their stick and state calls
        // fail.
        EXPECT_EQ(DxGetPadButtons(pad), 0u);
        EXPECT_EQ(DxGetPadStick(pad, &x, &y), -1);
        EXPECT_EQ(DxGetPadDirectInputState(pad, &di), -1);
    }
    ASSERT_EQ(HeadlessInputAddController(0x045E, 0x028E), 0);
    HeadlessInputSetPadButton(0, DX_PAD_A, true);
    EXPECT_NE(DxGetPadButtons(1), 0u);
    HeadlessInputDisconnectPad(0);
    // A disconnected pad keeps its number and is still counted, but reads idle.
    EXPECT_EQ(DxGetPadCount(), 1);  // the pad keeps its number
    EXPECT_EQ(DxGetPadButtons(1), 0u);
    EXPECT_EQ(DxGetPadStick(1, &x, &y), -1);

    for (int i = 1; i < 4; ++i) EXPECT_EQ(HeadlessInputAddJoystick(0x1234, 0x0001), i);
    // Four devices fit; a fifth is refused.
    EXPECT_EQ(HeadlessInputAddJoystick(0x1234, 0x0001), -1);
    EXPECT_EQ(DxGetPadCount(), 4);
}

TEST_F(DxInputTest, KeyboardStateByKeyCode) {
    uint8_t keys[256];
    HeadlessInputPressKey(DxKey::Z);
    HeadlessInputPressKey(DxKey::Up);
    ASSERT_EQ(DxGetKeyboardState(keys), 0);
    // The 256 entries are indexed by key code, nonzero only for keys held.
    for (int k = 0; k < 256; ++k) EXPECT_EQ(keys[k] != 0, k == DxKey::Z || k == DxKey::Up) << k;
    HeadlessInputReleaseKey(DxKey::Z);
    ASSERT_EQ(DxGetKeyboardState(keys), 0);
    EXPECT_EQ(keys[DxKey::Z], 0);
    EXPECT_EQ(DxGetKeyboardState(nullptr), -1);
}

TEST(InputKeyCodesTest, ScancodesMapToKeyCodesByPosition) {
    // SDL scancodes are USB usage numbers.
    struct stCase {
        int scancode;
        int keyCode;
    };
    const stCase cases[] = {
        {4, DxKey::A},
        {29, DxKey::Z},
        {27, DxKey::X},
        {6, DxKey::C},
        {30, DxKey::D1},
        {39, DxKey::D0},
        {40, DxKey::Return},
        {41, DxKey::Escape},
        {42, DxKey::Back},
        {44, DxKey::Space},
        {79, DxKey::Right},
        {80, DxKey::Left},
        {81, DxKey::Down},
        {82, DxKey::Up},
        {88, DxKey::NumpadEnter},
        {224, DxKey::LControl},
        {229, DxKey::RShift},
        {137, DxKey::Yen},
        {0, 0},
        {-1, 0},
        {100000, 0},
    };
    // Unmapped scancodes, negative ones and those past the table give 0.
    for (const auto& c : cases) EXPECT_EQ(KeyCodeFromSdlScancode(c.scancode), c.keyCode) << c.scancode;

    // Every letter, digit and function key is bindable; no two keys share a code except the
    // non-US hash key, which sits where backslash does.
    for (int sc = 4; sc <= 69; ++sc) EXPECT_GT(KeyCodeFromSdlScancode(sc), 0) << sc;
    std::map<int, int> uses;
    // Scans scancodes 0..511 and counts how many map to each key code.
    for (int sc = 0; sc < 512; ++sc)
        if (const int code = KeyCodeFromSdlScancode(sc)) ++uses[code];
    for (const auto& [code, count] : uses) EXPECT_EQ(count, code == DxKey::Backslash ? 2 : 1) << code;
    EXPECT_GT(uses.size(), 120u);
}
}  // namespace
