/*
 * Drives UpdateInput frame by frame through the headless input backend and checks the player
 * button masks, the new-key list, the input angle and the pad layouts it produces. Each test
 * queues key, stick, hat, trigger or button changes with the HeadlessInput calls, runs one or more
 * UpdateInput frames, then reads globals such as g_InputState, g_NewKeys and g_PadRawBits. The pad
 * tests add their devices before Start, because InitInput is where g_PadCount is taken from the
 * devices present. Table-driven tests rerun SetUp and Start for each case so that one case's keys
 * and held state do not reach the next.
 */
#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <vector>

#include "engine/input/Input.h"
#include "platform/DxInput.h"
#include "platform/DxInputKeys.h"
#include "platform/DxTextEntry.h"
#include "platform/headless/InputHeadless.h"
#include "support/HeadlessTest.h"

namespace {
class UpdateInputTest : public HeadlessTest {
protected:
    // Selecting the headless backend after the base set-up routes the HeadlessInput calls into
    // what UpdateInput reads; the table-driven tests call SetUp again for every case.
    void SetUp() override {
        HeadlessTest::SetUp();
        DxSetInputBackend(eDxInputBackend::Headless);
    }

    // Start-up as the game does it: tables, pads, then player 1 on pad 0 with the keyboard.
    void Start() {
        InitInput();
        // Only player 1 gets a pad; kNoPad keeps the other players off every pad, which is why
        // g_InputAngle[1] stays -1 and IsPadButtonDown(1, 0) is false.
        g_PlayerPad[0] = 0;
        for (int p = 1; p < kInputPlayers; ++p) g_PlayerPad[p] = kNoPad;
        g_KeyboardEnabled[0] = true;
    }

    // Releases run before presses, so a key named in both lists ends the call down; all of these
    // changes land before the next UpdateInput reads them.
    static void Keys(std::initializer_list<int> down, std::initializer_list<int> up = {}) {
        for (int k : up) HeadlessInputReleaseKey(k);
        for (int k : down) HeadlessInputPressKey(k);
    }

    // In its first frame a button sets only pressed, and in later frames only held, so the union
    // is what is down now whichever frame it is in.
    static ButtonMask Current() { return g_InputState[0].pressed | g_InputState[0].held; }
    static ButtonMask Directions() {
        return Current() & (Button::UP | Button::DOWN | Button::LEFT | Button::RIGHT);
    }
};

// When opposite directions are down together, the one held in the previous frame wins; if both
// arrive in the same frame, RIGHT beats LEFT and UP beats DOWN.
TEST_F(UpdateInputTest, OppositeDirectionsKeepTheHeldOneOrRightAndUpWhenPressedTogether) {
    struct stCase {
        const char* name;
        std::vector<int> firstFrame;   // keys down in frame 1
        std::vector<int> secondFrame;  // keys down in frame 2 (others released)
        ButtonMask expected;           // directions in frame 2
    };
    const stCase cases[] = {
        {"left held, right added", {DxKey::Left}, {DxKey::Left, DxKey::Right}, Button::LEFT},
        {"right held, left added", {DxKey::Right}, {DxKey::Left, DxKey::Right}, Button::RIGHT},
        {"left and right together", {}, {DxKey::Left, DxKey::Right}, Button::RIGHT},
        {"down held, up added", {DxKey::Down}, {DxKey::Up, DxKey::Down}, Button::DOWN},
        {"up held, down added", {DxKey::Up}, {DxKey::Up, DxKey::Down}, Button::UP},
        {"up and down together", {}, {DxKey::Up, DxKey::Down}, Button::UP},
        {"all four together",
         {},
         {DxKey::Up, DxKey::Down, DxKey::Left, DxKey::Right},
         Button::UP | Button::RIGHT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Start();
        for (int k : c.firstFrame) HeadlessInputPressKey(k);
        UpdateInput();
        // Releasing all four directions first makes frame 2 hold exactly secondFrame, so a key
        // from frame 1 survives only if it is listed again.
        for (int k : {DxKey::Up, DxKey::Down, DxKey::Left, DxKey::Right}) HeadlessInputReleaseKey(k);
        for (int k : c.secondFrame) HeadlessInputPressKey(k);
        UpdateInput();
        EXPECT_EQ(Directions(), c.expected);
    }
}

TEST_F(UpdateInputTest, HeldLeftThenRightStaysLeftUntilLeftIsReleased) {
    Start();
    Keys({DxKey::Left});
    UpdateInput();
    Keys({DxKey::Right});
    UpdateInput();
    // A second frame with both still down shows that the held direction is kept, not just on the
    // frame where the opposite arrived.
    UpdateInput();
    EXPECT_EQ(Directions(), Button::LEFT);
    Keys({}, {DxKey::Left});
    UpdateInput();
    // Once LEFT goes up, RIGHT, which was down all along, reports as newly pressed in that same
    // frame while LEFT reports released.
    EXPECT_EQ(Directions(), Button::RIGHT);
    EXPECT_EQ(g_InputState[0].pressed & Button::RIGHT, Button::RIGHT);
    EXPECT_EQ(g_InputState[0].released & Button::LEFT, Button::LEFT);
}

TEST_F(UpdateInputTest, KeyIsPressedAndListedAsNewOnlyInItsFirstFrame) {
    Start();
    Keys({DxKey::X, DxKey::Z});  // decide (Z) and cancel (X)
    UpdateInput();
    // In a button's first frame it is in pressed only, and held is still empty.
    EXPECT_EQ(g_InputState[0].pressed, Button::DECIDE | Button::CANCEL);
    EXPECT_EQ(g_InputState[0].held, 0u);
    ASSERT_EQ(g_NewKeyCount, 2);
    EXPECT_EQ(g_NewKeys[0], DxKey::Z);  // increasing code order
    EXPECT_EQ(g_NewKeys[1], DxKey::X);
    g_NewKeyCursor = 2;  // a reader consumed them

    // With no new key in this frame, UpdateInput empties the list and also resets the cursor that
    // the reader had advanced.
    UpdateInput();
    EXPECT_EQ(g_InputState[0].pressed, 0u);
    EXPECT_EQ(g_InputState[0].held, Button::DECIDE | Button::CANCEL);
    EXPECT_EQ(g_NewKeyCount, 0);
    EXPECT_EQ(g_NewKeyCursor, 0);

    Keys({}, {DxKey::Z});
    UpdateInput();
    EXPECT_EQ(g_InputState[0].released, Button::DECIDE);
    EXPECT_EQ(g_InputState[0].free & 0xFFF00000u, 0xFFF00000u);
    EXPECT_EQ(g_InputState[0].free & Button::DECIDE, 0u);  // released this frame, not yet free
    // One frame after its release DECIDE joins the free mask, so free lags released by exactly one
    // frame.
    UpdateInput();
    EXPECT_EQ(g_InputState[0].free & Button::DECIDE, Button::DECIDE);
}

// A press and release that both land between two UpdateInput calls still give one frame of
// pressed, then one of released, then nothing, so this tap is not lost.
TEST_F(UpdateInputTest, TapBetweenTwoFramesCountsAsPressedForOneFrame) {
    Start();
    UpdateInput();
    // Down and up again before the next frame reads the keyboard.
    Keys({DxKey::X, DxKey::Z});
    Keys({}, {DxKey::X, DxKey::Z});
    UpdateInput();
    EXPECT_EQ(g_InputState[0].pressed, Button::DECIDE | Button::CANCEL);
    ASSERT_EQ(g_NewKeyCount, 2);
    EXPECT_EQ(g_NewKeys[0], DxKey::Z);
    UpdateInput();
    EXPECT_EQ(g_InputState[0].pressed, 0u);
    EXPECT_EQ(g_InputState[0].released, Button::DECIDE | Button::CANCEL);
    UpdateInput();
    EXPECT_EQ(g_InputState[0].released, 0u);

    // Released and pressed again between frames: still held, no second press.
    Keys({DxKey::Z});
    UpdateInput();
    Keys({}, {DxKey::Z});
    // Releasing and pressing again before a frame reads looks like no change: DECIDE stays held
    // with no second press, unlike the full tap above.
    Keys({DxKey::Z});
    UpdateInput();
    EXPECT_EQ(g_InputState[0].held, Button::DECIDE);
    EXPECT_EQ(g_InputState[0].pressed, 0u);
}

TEST_F(UpdateInputTest, KeyboardIsIgnoredForPlayersWithoutTheKeyboardFlag) {
    Start();
    // With player 1's keyboard flag cleared, Z maps to no button, even though the default tables
    // from Start bind it to DECIDE.
    g_KeyboardEnabled[0] = false;
    Keys({DxKey::Z});
    UpdateInput();
    EXPECT_EQ(Current(), 0u);
    EXPECT_EQ(g_NewKeyCount, 1);  // the key list does not depend on players
}

TEST_F(UpdateInputTest, InputAngleHasUpPositive) {
    struct stCase {
        std::vector<int> keys;
        int32_t angle;
    };
    // Key directions map to angles with x to the right and y up: UP alone gives 0x4000, and UP
    // with RIGHT gives 8191, the diagonal's table entry.
    const stCase cases[] = {
        {{}, -1},
        {{DxKey::Right}, 0},
        {{DxKey::Up}, 0x4000},
        {{DxKey::Left}, 0x8000},
        {{DxKey::Down}, 0xC000},
        {{DxKey::Up, DxKey::Right}, 8191},
        {{DxKey::Up, DxKey::Left}, 0x8000 - 8191},
        {{DxKey::Down, DxKey::Left}, 0x8000 + 8191},
        {{DxKey::Down, DxKey::Right}, 0x10000 - 8191},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        SetUp();
        Start();
        for (int k : c.keys) HeadlessInputPressKey(k);
        UpdateInput();
        EXPECT_EQ(g_InputAngle[0], c.angle);
        // Player 2 has no pad and no keyboard flag, so its angle stays at the no-direction value
        // -1.
        EXPECT_EQ(g_InputAngle[1], -1);
    }
}

TEST_F(UpdateInputTest, KeyboardReadsNothingWhileTextEntryIsActiveAndEndingKeysDoNotLeak) {
    Start();
    Keys({DxKey::Z});
    UpdateInput();
    ASSERT_EQ(g_InputState[0].pressed, Button::DECIDE);

    const int entry = DxCreateTextEntry(10, true, false, false, false, false);
    ASSERT_GE(entry, 0);
    DxActivateTextEntry(entry);
    // While the entry is active the keyboard state reads all zero, so the DECIDE held in the
    // previous frame reports released and no key is listed as new.
    Keys({DxKey::A});
    UpdateInput();
    for (int k = 0; k < 256; ++k) ASSERT_EQ(g_KeyboardState[k], 0) << k;
    EXPECT_EQ(Current(), 0u);
    EXPECT_EQ(g_InputState[0].released, Button::DECIDE);
    EXPECT_EQ(g_NewKeyCount, 0);

    Keys({DxKey::Return});  // confirms the entry
    // The entry is confirmed as soon as Return goes down, before any UpdateInput has run.
    ASSERT_EQ(DxGetTextEntryState(entry), DX_TEXT_ENTRY_CONFIRMED);
    UpdateInput();
    EXPECT_EQ(Current(), 0u);  // Z, A and Return are still down but were typed into the entry
    EXPECT_EQ(g_NewKeyCount, 0);

    // After the entry ends, Z must go up and then down again before it reads as a new press and a
    // new key.
    Keys({}, {DxKey::Z});
    UpdateInput();
    Keys({DxKey::Z});
    UpdateInput();
    EXPECT_EQ(g_InputState[0].pressed, Button::DECIDE);
    ASSERT_EQ(g_NewKeyCount, 1);
    EXPECT_EQ(g_NewKeys[0], DxKey::Z);
}

// ---- pads ----

TEST_F(UpdateInputTest, StickDeadZoneIsAThirdOfItsTravel) {
    // (334, 0) is the first step to the right, while (333, 0) and (0, -333) stay in the dead zone,
    // so the threshold lies between 333 and 334 units, a third of 1000.
    struct stCase {
        int x, y;  // library units, down positive
        ButtonMask expected;
    };
    const stCase cases[] = {
        {0, 0, 0},
        {333, 0, 0},
        {334, 0, Button::RIGHT},
        {-334, 0, Button::LEFT},
        {0, -334, Button::UP},
        {0, 334, Button::DOWN},
        {0, -333, 0},
        {235, 235, 0},  // 0.332 long
        {700, -700, Button::UP | Button::RIGHT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        SetUp();
        // The controller added first takes pad index 0, which is the pad Start gives player 1.
        ASSERT_EQ(HeadlessInputAddController(0x045E, 0x028E), 0);
        Start();
        // Stick y grows downward, so a negative y such as -334 gives UP.
        HeadlessInputSetPadStick(0, c.x, c.y);
        UpdateInput();
        EXPECT_EQ(Directions(), c.expected);
    }
}

TEST_F(UpdateInputTest, HatGivesDirectionsAndACentredHatNone) {
    struct stCase {
        uint8_t hat;
        int stickX;
        ButtonMask expected;
    };
    // A centred hat of 0 adds no direction bits at all, and a stick pushed left still counts
    // alongside it.
    const stCase cases[] = {
        {DX_HAT_UP | DX_HAT_RIGHT, 0, Button::UP | Button::RIGHT},  // 45 degrees
        {DX_HAT_RIGHT, 0, Button::RIGHT},                           // 90 degrees
        {DX_HAT_DOWN | DX_HAT_LEFT, 0, Button::DOWN | Button::LEFT},
        {0, 0, 0},                // centred: not "up"
        {0, -600, Button::LEFT},  // centred: the stick still counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.hat));
        SetUp();
        ASSERT_EQ(HeadlessInputAddJoystick(0x1234, 0x0001), 0);
        Start();
        HeadlessInputSetPadHat(0, 0, c.hat);
        HeadlessInputSetPadStick(0, c.stickX, 0);
        UpdateInput();
        EXPECT_EQ(Directions(), c.expected);
        // When nothing is expected there is also no raw pad bit, so the centred hat reaches
        // g_PadRawBits as zero and not as up.
        if (c.expected == 0) {
            EXPECT_EQ(g_PadRawBits[0], 0u);
        }
    }
}

// A trigger counts as down from 30: a value of 29 sets nothing, and 30 presses its physical
// button.
TEST_F(UpdateInputTest, TriggersBecomeButtonsFromThirty) {
    ASSERT_EQ(HeadlessInputAddController(0x045E, 0x028E), 0);
    Start();
    // The default map sends logical buttons 12 and 13 to physical 9 and 10; unbinding everything
    // from 11 up leaves CHANGE and TURN_L as the only readers of the triggers.
    for (int b = 11; b < kLogicalButtons; ++b) g_PadButtonMap[0][b] = kUnboundPadButton;  // spare buttons
    g_PadButtonMap[0][ButtonIndex::CHANGE] = 9;   // left trigger in the XInput layout
    g_PadButtonMap[0][ButtonIndex::TURN_L] = 10;  // right trigger

    HeadlessInputSetPadTrigger(0, false, 29);
    HeadlessInputSetPadTrigger(0, true, 29);
    UpdateInput();
    EXPECT_EQ(Current(), 0u);
    EXPECT_EQ(g_PadRawBits[0], 0u);

    HeadlessInputSetPadTrigger(0, false, 30);
    UpdateInput();
    EXPECT_EQ(Current(), Button::CHANGE);
    // In this layout physical 9 is device bit 11, which is 0x10 << 10 = 0x4000; the right trigger,
    // physical 10, is bit 12, or 0x8000.
    EXPECT_EQ(g_PadRawBits[0], 0x4000u);
    EXPECT_TRUE(IsPadButtonDown(0, 9));
    EXPECT_FALSE(IsPadButtonDown(0, 10));

    HeadlessInputSetPadTrigger(0, true, 255);
    UpdateInput();
    EXPECT_EQ(Current(), Button::CHANGE | Button::TURN_L);
    EXPECT_EQ(g_PadRawBits[0], 0xC000u);
}

// g_PadDevices[pad][physical] holds the device bit that each physical button reads. A pad added as
// a controller gets the XInput layout whatever its ids; only a plain joystick with ids
// 0x054C/0x05C4 gets its own layout.
TEST_F(UpdateInputTest, LayoutFollowsThePadKind) {
    ASSERT_EQ(HeadlessInputAddJoystick(0x054C, 0x05C4), 0);    // DualShock 4 without a mapping
    ASSERT_EQ(HeadlessInputAddController(0x045E, 0x028E), 1);  // mapped controller
    ASSERT_EQ(HeadlessInputAddJoystick(0x1234, 0x5678), 2);    // anything else
    ASSERT_EQ(HeadlessInputAddController(0x054C, 0x05C4), 3);  // DualShock 4 with a mapping
    InitInput();
    ASSERT_EQ(g_PadCount, 4);

    // Layout entry n becomes device bit 0x10 << (n - 1), and 0 means no button; for example, entry
    // 3 gives 0x40.
    auto bit = [](int n) { return n ? 0x10u << (n - 1) : 0u; };
    const int dualShock4[] = {3, 2, 1, 4, 10, 9, 14, 5, 6, 7, 8, 11, 12, 13, 15, 16, 0, 0, 0, 0};
    const int xinput[] = {2, 1, 3, 4, 8, 7, 0, 5, 6, 11, 12, 9, 10, 0, 0, 0, 0, 0, 0, 0};
    const int generic[] = {1, 2, 3, 7, 6, 8, 13, 5, 4, 9, 10, 11, 12, 14, 15, 16, 0, 0, 0, 0};
    for (int b = 0; b < kPhysicalPadButtons; ++b) {
        EXPECT_EQ(g_PadDevices[0][b], bit(dualShock4[b])) << b;
        EXPECT_EQ(g_PadDevices[1][b], bit(xinput[b])) << b;
        EXPECT_EQ(g_PadDevices[2][b], bit(generic[b])) << b;
        EXPECT_EQ(g_PadDevices[3][b], bit(xinput[b])) << b;
    }
}

TEST_F(UpdateInputTest, DecideIsTheEastFaceButtonAndMenuIsStartOnBothPadKinds) {
    // Device buttons of the DualShock 4 as its driver numbers them: 1 circle, 9 options.
    struct stCase {
        bool controller;
        int decideButton;
        int menuButton;
    };
    // The joystick case presses raw device buttons 1 and 9, and the controller case presses the
    // library's named B and START.
    const stCase cases[] = {{true, DX_PAD_B, DX_PAD_START}, {false, 1, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.controller);
        SetUp();
        if (c.controller)
            HeadlessInputAddController(0x045E, 0x028E);
        else
            HeadlessInputAddJoystick(0x054C, 0x05C4);
        Start();
        HeadlessInputSetPadButton(0, c.decideButton, true);
        UpdateInput();
        EXPECT_EQ(Current(), Button::DECIDE);
        HeadlessInputSetPadButton(0, c.decideButton, false);
        HeadlessInputSetPadButton(0, c.menuButton, true);
        UpdateInput();
        EXPECT_EQ(Current(), Button::MENU);
    }
}

TEST_F(UpdateInputTest, OutOfRangeNumbersReadNothingAndDoNotCrash) {
    ASSERT_EQ(HeadlessInputAddController(0x045E, 0x028E), 0);
    Start();
    for (int b = 0; b < DX_PAD_BUTTON_COUNT; ++b) HeadlessInputSetPadButton(0, b, true);
    const int32_t bad[] = {20, 254, 256, -1, 100000, INT_MIN, INT_MAX};
    // Logical buttons from 4 up cycle through the seven bad physical numbers by b % 7, while 0 to
    // 3 keep their default direction bindings, so with every device button down only directions
    // may come through.
    for (int b = 4; b < kLogicalButtons; ++b) g_PadButtonMap[0][b] = bad[b % 7];
    UpdateInput();
    EXPECT_EQ(Current() & ~(Button::UP | Button::DOWN | Button::LEFT | Button::RIGHT), 0u);

    for (int32_t physical : bad) EXPECT_FALSE(IsPadButtonDown(0, physical)) << physical;
    // Player numbers outside the player range are refused in the same way, and MapPadBitsToButtons
    // with players 4 and -1 must return without crashing.
    for (int player : {-1, 4, 1000, INT_MIN}) EXPECT_FALSE(IsPadButtonDown(player, 0)) << player;
    MapPadBitsToButtons(4, ~0u);
    MapPadBitsToButtons(-1, ~0u);

    // A player whose pad number is past the pads found reads no pad, but keys still work.
    g_PlayerPad[0] = 200;
    HeadlessInputPressKey(DxKey::Z);
    UpdateInput();
    // Z still gives DECIDE from the keyboard, while pad 200 reads nothing.
    EXPECT_EQ(Current(), Button::DECIDE);
    EXPECT_FALSE(IsPadButtonDown(0, 0));
}

TEST_F(UpdateInputTest, IsPadButtonDownSeesThePhysicalButtonOfThePlayersPad) {
    ASSERT_EQ(HeadlessInputAddController(0x045E, 0x028E), 0);
    Start();
    HeadlessInputSetPadButton(0, DX_PAD_B, true);
    UpdateInput();
    EXPECT_TRUE(IsPadButtonDown(0, 0));  // physical 0: east face on this layout
    EXPECT_FALSE(IsPadButtonDown(0, 1));
    EXPECT_FALSE(IsPadButtonDown(0, 6));  // no button in the XInput layout
    EXPECT_FALSE(IsPadButtonDown(1, 0));  // player 2 has no pad
}

TEST_F(UpdateInputTest, DefaultTables) {
    InitInput();
    // Every player shares this table: logical 0 to 3 sit on physical 16 to 19, and the last four
    // on 255.
    const int32_t pad[] = {16, 17, 18, 19, 0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 255, 255, 255, 255};
    for (int p = 0; p < kInputPlayers; ++p)
        for (int b = 0; b < kLogicalButtons; ++b) EXPECT_EQ(g_PadButtonMap[p][b], pad[b]);
    // Only player 1 has keyboard bindings, covering the first eight logical buttons; every other
    // entry is 0.
    const int32_t keys[] = {200, 208, 203, 205, 44, 45, 46, 1};
    for (int b = 0; b < kLogicalButtons; ++b) EXPECT_EQ(g_KeyboardMap[0][b], b < 8 ? keys[b] : 0);
    for (int p = 1; p < kInputPlayers; ++p)
        for (int b = 0; b < kLogicalButtons; ++b) EXPECT_EQ(g_KeyboardMap[p][b], 0);
    // No device was added, so InitInput finds no pads.
    EXPECT_EQ(g_PadCount, 0);
}
}  // namespace
