// "KeyMap.ini" from untrusted bytes: whatever the text, player 1's tables hold only values
// the input layer can use, and writing them back reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/input/Input.h"
#include "save/KeyMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_PadCount = 2;
    RestoreDefaultKeyConfig();
    ApplyKeyMapText(std::string(reinterpret_cast<const char*>(data), size));
    if (g_PlayerPad[0] != kNoPad && g_PlayerPad[0] >= 2) __builtin_trap();
    for (int b = 0; b < kLogicalButtons; ++b) {
        const int32_t pad = g_PadButtonMap[0][b], key = g_KeyboardMap[0][b];
        if (pad != kUnboundPadButton && (pad < 0 || pad > 19)) __builtin_trap();
        if (key < 0 || key > 255) __builtin_trap();
    }
    const std::string text = FormatKeyMap();
    ApplyKeyMapText(text);
    if (FormatKeyMap() != text) __builtin_trap();
    return 0;
}
