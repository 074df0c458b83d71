#pragma once
// The title's key configuration: player 1's keys, or the buttons of one pad, for the ten
// actions, captured one action per accepted input; and the restoring of the defaults.
// Bindings reach "KeyMap.ini" and the talk engine as soon as a capture completes.
#include <cstdint>
#include <string>

constexpr int kKeyConfigActions = 10;

namespace eKeyConfigMode {
enum : int32_t { Menu = 0, ConfirmDefaults = 1, DefaultsRestored = 2 };
}

struct stKeyConfig {
    float rowPos[kKeyConfigActions][2];
    uint8_t padWasActive[4];  // per pad: it had input in the previous frame
    bool keyLatch;            // the next new key is swallowed
    int32_t menuRow;          // 0 set the bindings, 1 restore the defaults, 2 back
    int32_t step;             // action being captured; in the confirmation the answer (0 yes)
    bool capturing;
    int32_t mode;  // eKeyConfigMode
    int32_t textAlpha;
    int32_t pulse;
    bool pulseRising;
    int32_t dialogPulse;
    bool dialogPulseRising;
};

extern stKeyConfig g_KeyConfig;

// Every field to its start: at program start and whenever the screen is left.
void ResetKeyConfigLayout();
// The title opens the screen on its menu.
void OpenKeyConfig();
// One frame; true in the frame the screen is left (the title is then back on its ring).
bool UpdateKeyConfig();
void DrawKeyConfig();

// What a binding row shows: the key's name while player 1's keyboard is on, else the pad
// ("PAD n" on the four direction rows) or the pad button's number.
std::u16string KeyConfigRowText(int row);
