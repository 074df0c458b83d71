/*
 * Builds each frame's button state for four players. UpdateInput reads the keyboard, moves current
 * buttons into previous and ORs each pad's mapped bits into the players assigned to it. It then
 * adds keyboard keys, drops opposite directions and publishes the button masks and an angle.
 * Collecting new keys runs last because it also copies this frame's keyboard state into the
 * previous-frame array.
 */
#include "engine/math/Angle.h"
#include "engine/input/Input.h"
#include "platform/DxInput.h"

namespace {
constexpr uint32_t kRawDown = 1, kRawLeft = 2, kRawRight = 4, kRawUp = 8;
constexpr uint32_t kRawLeftTrigger = 0x4000, kRawRightTrigger = 0x8000;
constexpr int kTriggerThreshold = 30;

// The pad index a player reads, or -1 when the player has no usable pad.
int UsablePad(int player) {
    if (player < 0 || player >= kInputPlayers) return -1;
    const int pad = g_PlayerPad[player];
    // kNoPad (255), and any pad beyond those found at start-up, give -1.
    return pad < g_PadCount && pad < kMaxInputPads ? pad : -1;
}

// Bits of the stick's (or hat's) sector, for an angle with up = 0x4000.
uint32_t SectorBits(int a) {
    // Axis sectors take their boundaries inclusively, with the diagonals between them: 0x2000
    // gives up and right, 0x4000 gives up, and 0xF800 gives right.
    if (a <= 0x1000) return kRawRight;
    if (a < 0x3000) return kRawUp | kRawRight;
    if (a <= 0x5000) return kRawUp;
    if (a < 0x7000) return kRawUp | kRawLeft;
    if (a <= 0x9000) return kRawLeft;
    if (a < 0xB000) return kRawDown | kRawLeft;
    if (a <= 0xD000) return kRawDown;
    if (a <= 0xF000) return kRawDown | kRawRight;
    return kRawRight;
}

uint32_t ReadPad(int padIndex) {
    const int padNumber = padIndex + 1;
    uint32_t raw = DxGetPadButtons(padNumber);

    bool haveDirection = false;
    float h = 0.0f, v = 0.0f;
    int stickX = 0, stickY = 0;
    if (DxGetPadStick(padNumber, &stickX, &stickY) == 0) {
        h = static_cast<float>(stickX) / 1000.0f;
        // Stick values are divided by 1000, and y is negated so that up becomes a positive v.
        v = static_cast<float>(stickY) / -1000.0f;
        haveDirection = true;
    }
    stDxPadDirectInputState di{};
    // A centred hat reports 0xFFFFFFFF; read unsigned it is far above 359 degrees and
    // never mistaken for "up".
    if (DxGetPadDirectInputState(padNumber, &di) == 0 && di.POV[0] / 100u < 360u) {
        const uint32_t degrees = di.POV[0] / 100u;
        // The hat, in hundredths of degrees clockwise from up, replaces the stick values. 9000
        // gives h = 1 and v = 0 (right), and 4500 gives h = 1 and v = 1.
        h = degrees >= 1 && degrees <= 179 ? 1.0f : degrees >= 181 ? -1.0f : 0.0f;
        v = degrees <= 89 || degrees >= 271 ? 1.0f : degrees >= 91 && degrees <= 269 ? -1.0f : 0.0f;
        haveDirection = true;
    }
    stDxPadXInputState xinput{};
    if (DxGetPadXInputState(padNumber, &xinput) == 0) {
        if (xinput.LeftTrigger >= kTriggerThreshold) raw |= kRawLeftTrigger;
        if (xinput.RightTrigger >= kTriggerThreshold) raw |= kRawRightTrigger;
    }
    // The direction's magnitude must reach 1/3. A stick at (300, 0) gives 0.09 and no direction;
    // (400, 0) gives 0.16 and right.
    if (haveDirection && h * h + v * v >= 1.0f / 9.0f) raw |= SectorBits(Atan2AngleF(h, v));
    return raw;
}

void ApplyKeyboard(int p) {
    if (!g_KeyboardEnabled[p]) return;
    for (int b = 0; b < kLogicalButtons; ++b) {
        const int32_t key = g_KeyboardMap[p][b];
        // Key codes outside 1 to 255 are skipped, so g_KeyboardState is never indexed out of
        // range.
        if (key > 0 && key < 256 && g_KeyboardState[key]) g_CurrentButtons[p] |= 1u << b;
    }
}

// Opposite directions: the one already held wins; pressed together, right and up win.
void ResolveOpposites(int p) {
    ButtonMask& cur = g_CurrentButtons[p];
    const ButtonMask prev = g_PreviousButtons[p];
    // For example, left held last frame with right added now keeps left; if both are new at once,
    // right is kept.
    if ((cur & Button::LEFT) && (cur & Button::RIGHT))
        cur &= (prev & Button::LEFT) ? ~Button::RIGHT : ~Button::LEFT;
    if ((cur & Button::UP) && (cur & Button::DOWN))
        cur &= (prev & Button::DOWN) ? ~Button::UP : ~Button::DOWN;
}

void PublishPlayer(int p) {
    const ButtonMask cur = g_CurrentButtons[p];
    const ButtonMask prev = g_PreviousButtons[p];
    const int x = (cur & Button::RIGHT) ? 1000 : (cur & Button::LEFT) ? -1000 : 0;
    const int y = (cur & Button::UP) ? 1000 : (cur & Button::DOWN) ? -1000 : 0;
    // With no direction pressed, the angle keeps the -1 that UpdateInput set.
    if (x != 0 || y != 0) g_InputAngle[p] = Atan2Angle(x, y);
    // Logical buttons use only bits 0 to 19, so bits 20 to 31 always end up in free.
    g_InputState[p].free = ~prev & ~cur;
    g_InputState[p].pressed = ~prev & cur;
    g_InputState[p].held = prev & cur;
    g_InputState[p].released = prev & ~cur;
}

void CollectNewKeys() {
    g_NewKeyCursor = 0;
    g_NewKeyCount = 0;
    for (int k = 0; k < 256; ++k) {
        if (g_KeyboardState[k] && !g_PrevKeyboardState[k])
            g_NewKeys[g_NewKeyCount++] = static_cast<uint8_t>(k);
        g_PrevKeyboardState[k] = g_KeyboardState[k];
    }
}
}  // namespace

void MapPadBitsToButtons(int player, uint32_t raw) {
    if (player < 0 || player >= kInputPlayers) return;
    static constexpr uint32_t kDirectionBits[4] = {kRawUp, kRawDown, kRawLeft, kRawRight};
    const int pad = UsablePad(player);
    ButtonMask bits = 0;
    for (int b = 0; b < kLogicalButtons; ++b) {
        // Logical buttons 0 to 3 take the raw direction bits directly, whatever the pad map says,
        // even when the player has no usable pad.
        if (b < 4 && (raw & kDirectionBits[b])) {
            bits |= 1u << b;
            continue;
        }
        const int32_t physical = g_PadButtonMap[player][b];
        // Unbound (255) and out-of-range numbers from a damaged key map read nothing.
        if (pad < 0 || physical < 0 || physical >= kPhysicalPadButtons) continue;
        const uint32_t bit = g_PadDevices[pad][physical];
        if (bit != 0 && (raw & bit)) bits |= 1u << b;
    }
    g_CurrentButtons[player] |= bits;
}

bool IsPadButtonDown(int player, int physicalButton) {
    const int pad = UsablePad(player);
    if (pad < 0 || physicalButton < 0 || physicalButton >= kPhysicalPadButtons) return false;
    const uint32_t bit = g_PadDevices[pad][physicalButton];
    return bit != 0 && (g_PadRawBits[pad] & bit) != 0;
}

void UpdateInput() {
    DxGetKeyboardState(g_KeyboardState);
    for (int p = 0; p < kInputPlayers; ++p) {
        // Previous must be saved before current is cleared, because ResolveOpposites and
        // PublishPlayer compare the two.
        g_PreviousButtons[p] = g_CurrentButtons[p];
        g_CurrentButtons[p] = 0;
        g_InputAngle[p] = -1;
    }
    const int pads = g_PadCount < kMaxInputPads ? g_PadCount : kMaxInputPads;
    for (int i = 0; i < pads; ++i) {
        const uint32_t raw = ReadPad(i);
        for (int p = 0; p < kInputPlayers; ++p)
            if (g_PlayerPad[p] == i) MapPadBitsToButtons(p, raw);
        // Raw bits are kept per pad so IsPadButtonDown can read them later.
        g_PadRawBits[i] = raw;
    }
    for (int p = 0; p < kInputPlayers; ++p) {
        ApplyKeyboard(p);
        ResolveOpposites(p);
        PublishPlayer(p);
    }
    CollectNewKeys();
}
