/*
 * Defines the input globals declared in Input.h and registers a reset that zeroes every one of
 * them.
 */
#include <cstring>

#include "engine/input/Input.h"
#include "platform/StateReset.h"

stInputState g_InputState[kInputPlayers];
int32_t g_InputAngle[kInputPlayers];
ButtonMask g_CurrentButtons[kInputPlayers];
ButtonMask g_PreviousButtons[kInputPlayers];

uint8_t g_KeyboardState[256];
uint8_t g_PrevKeyboardState[256];
uint8_t g_NewKeys[256];
int32_t g_NewKeyCount;
int32_t g_NewKeyCursor;

uint8_t g_PlayerPad[kInputPlayers];
int32_t g_PadCount;
bool g_KeyboardEnabled[kInputPlayers];
int32_t g_PadButtonMap[kInputPlayers][kLogicalButtons];
int32_t g_KeyboardMap[kInputPlayers][kLogicalButtons];
uint32_t g_PadRawBits[kMaxInputPads];
uint32_t g_PadDevices[kMaxInputPads][kPhysicalPadButtons];

namespace {
// Everything starts at zero, as at program start: every player on pad 0 with the keyboard
// off, until the key-map file is read.
void ResetInputState() {
    std::memset(g_InputState, 0, sizeof(g_InputState));
    std::memset(g_InputAngle, 0, sizeof(g_InputAngle));
    std::memset(g_CurrentButtons, 0, sizeof(g_CurrentButtons));
    std::memset(g_PreviousButtons, 0, sizeof(g_PreviousButtons));
    std::memset(g_KeyboardState, 0, sizeof(g_KeyboardState));
    std::memset(g_PrevKeyboardState, 0, sizeof(g_PrevKeyboardState));
    std::memset(g_NewKeys, 0, sizeof(g_NewKeys));
    g_NewKeyCount = 0;
    g_NewKeyCursor = 0;
    // Zero here puts every player on pad 0, because kNoPad is 255, not 0.
    std::memset(g_PlayerPad, 0, sizeof(g_PlayerPad));
    g_PadCount = 0;
    // While every flag is false, ApplyKeyboard adds no key to any player.
    std::memset(g_KeyboardEnabled, 0, sizeof(g_KeyboardEnabled));
    // A zeroed pad map binds every logical button to physical button 0 rather than to
    // kUnboundPadButton. Because g_PadDevices is zeroed too, only a pad's direction bits register
    // until SetupPadMappings fills it in.
    std::memset(g_PadButtonMap, 0, sizeof(g_PadButtonMap));
    // Zero is kUnboundKey, so every key binding starts empty.
    std::memset(g_KeyboardMap, 0, sizeof(g_KeyboardMap));
    std::memset(g_PadRawBits, 0, sizeof(g_PadRawBits));
    std::memset(g_PadDevices, 0, sizeof(g_PadDevices));
}
REGISTER_STATE_RESET(ResetInputState);
}  // namespace
