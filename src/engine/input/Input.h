#pragma once
// Logical buttons of up to four players, rebuilt once a frame from the keyboard and pads.
//
// Each player has 20 logical buttons. Which key (key codes of platform/DxInputKeys.h) and
// which physical pad button feed each one is in g_KeyboardMap and g_PadButtonMap; physical
// pad buttons 0 to 19 are turned into the pad's own bits by the layout chosen for its kind
// at start-up (g_PadDevices). The key-map file fills the tables for player 1.
#include <cstdint>

using ButtonMask = uint32_t;

// Bits of a ButtonMask.
namespace Button {
constexpr ButtonMask UP = 1u << 0;
constexpr ButtonMask DOWN = 1u << 1;
constexpr ButtonMask LEFT = 1u << 2;
constexpr ButtonMask RIGHT = 1u << 3;
constexpr ButtonMask DECIDE = 1u << 4;
constexpr ButtonMask CANCEL = 1u << 5;
constexpr ButtonMask TURN_R = 1u << 7;
constexpr ButtonMask MENU = 1u << 8;
constexpr ButtonMask CHANGE = 1u << 9;
constexpr ButtonMask TURN_L = 1u << 10;
}  // namespace Button

// A menu moves its cursor on up or down only when no other direction is pressed with it, so
// a diagonal press moves nothing.
inline bool UpAlone(ButtonMask pressed) {
    return (pressed & Button::UP) && !(pressed & (Button::DOWN | Button::LEFT | Button::RIGHT));
}
inline bool DownAlone(ButtonMask pressed) {
    return (pressed & Button::DOWN) && !(pressed & (Button::UP | Button::LEFT | Button::RIGHT));
}

// Logical button numbers (the column of g_PadButtonMap and g_KeyboardMap).
namespace ButtonIndex {
enum : int {
    UP = 0,
    DOWN = 1,
    LEFT = 2,
    RIGHT = 3,
    DECIDE = 4,
    CANCEL = 5,
    TURN_R = 7,
    MENU = 8,
    CHANGE = 9,
    TURN_L = 10
};
}  // namespace ButtonIndex

constexpr int kInputPlayers = 4;
constexpr int kLogicalButtons = 20;
constexpr int kPhysicalPadButtons = 20;
constexpr int kMaxInputPads = 4;
constexpr uint8_t kNoPad = 255;             // g_PlayerPad: the player uses no pad
constexpr int32_t kUnboundPadButton = 255;  // g_PadButtonMap
constexpr int32_t kUnboundKey = 0;          // g_KeyboardMap

struct stInputState {
    ButtonMask free;      // up last frame and now (bits 20 to 31 always set)
    ButtonMask pressed;   // went down this frame
    ButtonMask held;      // down last frame and now
    ButtonMask released;  // went up this frame
};

extern stInputState g_InputState[kInputPlayers];
// Direction held by each player as a 16-bit angle (0 right, 0x4000 up), -1 for none.
extern int32_t g_InputAngle[kInputPlayers];
extern ButtonMask g_CurrentButtons[kInputPlayers];
extern ButtonMask g_PreviousButtons[kInputPlayers];

extern uint8_t g_KeyboardState[256];      // this frame, by key code; non-zero = down
extern uint8_t g_PrevKeyboardState[256];  // last frame
// Keys that went down this frame, in increasing code order; readers take the entry at the
// cursor and advance it (the cursor starts at 0 every frame).
extern uint8_t g_NewKeys[256];
extern int32_t g_NewKeyCount;
extern int32_t g_NewKeyCursor;

extern uint8_t g_PlayerPad[kInputPlayers];  // pad index per player, or kNoPad
extern int32_t g_PadCount;                  // pads found at start-up, at most 4
extern bool g_KeyboardEnabled[kInputPlayers];
extern int32_t g_PadButtonMap[kInputPlayers][kLogicalButtons];  // physical 0 to 19, or 255
extern int32_t g_KeyboardMap[kInputPlayers][kLogicalButtons];   // key code 1 to 255, or 0
extern uint32_t g_PadRawBits[kMaxInputPads];                    // this frame, by pad index
// Per pad index: for each physical button the pad's raw bit that reports it (0 = none).
extern uint32_t g_PadDevices[kMaxInputPads][kPhysicalPadButtons];

void InitInput();
void SetDefaultPadKeyTable();
void SetDefaultKeyboardTable();
void SetupPadMappings();
void UpdateInput();
void MapPadBitsToButtons(int player, uint32_t raw);
bool IsPadButtonDown(int player, int physicalButton);
