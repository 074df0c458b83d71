/*
 * Reads the keyboard and pads from either the SDL or the headless input source, chosen on every
 * call by DxInputUsesSdl, and adds per-read key bookkeeping on top. DxInputKeyPressed sets bits in
 * s_pressedSinceRead between reads, so a short tap still shows once. s_heldUntilReleased masks
 * keys until a read sees them up; it is filled by DxInputHoldKeysUntilReleased and while a text
 * entry is active. Pad calls turn library pad numbers into indices and treat a disconnected pad as
 * absent. All state returns to its defaults through the registered state reset.
 */
#include "platform/DxInput.h"

#include <bitset>
#include <cstring>

#include "platform/DxInputBackend.h"
#include "platform/DxTextEntryEvents.h"
#include "platform/StateReset.h"

namespace {
constexpr double kDefaultDeadZone = 0.35;

eDxInputBackend s_backend = eDxInputBackend::Auto;
// Dead zone per pad index, set to kDefaultDeadZone by ResetDxInput and changed only by
// DxSetPadDeadZone.
double s_deadZone[kDxMaxPads];
std::bitset<256> s_heldUntilReleased;
// Keys pressed since the last keyboard read. The keyboard is read once a frame, so a tap
// shorter than a frame would otherwise never be seen.
std::bitset<256> s_pressedSinceRead;

void ResetDxInput() {
    s_backend = eDxInputBackend::Auto;
    for (auto& zone : s_deadZone) zone = kDefaultDeadZone;
    s_heldUntilReleased.reset();
    s_pressedSinceRead.reset();
}
REGISTER_STATE_RESET(ResetDxInput);

bool ReadPadByIndex(int padIndex, stPadSnapshot& pad) {
    if (padIndex < 0 || padIndex >= kDxMaxPads) return false;
    const bool found =
        DxInputUsesSdl() ? SdlInputReadPad(padIndex, pad) : HeadlessInputReadPad(padIndex, pad);
    // A slot that exists but is unplugged counts as absent, so the reading calls return 0 or -1
    // for it.
    return found && pad.connected;
}

bool ReadPadByNumber(int padNumber, stPadSnapshot& pad) {
    return ReadPadByIndex(padNumber - 1, pad);
}
}  // namespace

bool DxInputUsesSdl() {
    switch (s_backend) {
        case eDxInputBackend::Headless:
            return false;
        case eDxInputBackend::Sdl:
            // An explicit Sdl choice still falls back to the headless source when SdlInputStart
            // fails.
            return SdlInputStart();
        case eDxInputBackend::Auto:
            break;
    }
    // Auto starts SDL input only once SdlInputWanted says so.
    return SdlInputWanted() && SdlInputStart();
}

void DxSetInputBackend(eDxInputBackend backend) {
    s_backend = backend;
}

void DxInputReadRawKeys(uint8_t keys[256]) {
    // Zeroed first, so each source only has to mark the keys that are down.
    std::memset(keys, 0, 256);
    if (DxInputUsesSdl())
        SdlInputReadKeys(keys);
    else
        HeadlessInputReadKeys(keys);
}

void DxInputHoldKeysUntilReleased() {
    uint8_t raw[256];
    DxInputReadRawKeys(raw);
    for (int k = 0; k < 256; ++k)
        if (raw[k]) s_heldUntilReleased.set(k);
}

void DxInputKeyReleased(int keyCode) {
    if (keyCode > 0 && keyCode < 256) s_heldUntilReleased.reset(keyCode);
}

void DxInputKeyPressed(int keyCode) {
    if (keyCode > 0 && keyCode < 256) s_pressedSinceRead.set(keyCode);
}

int DxGetKeyboardState(uint8_t state[256]) {
    if (!state) return -1;
    uint8_t raw[256];
    DxInputReadRawKeys(raw);
    for (int k = 0; k < 256; ++k)
        if (s_pressedSinceRead[k] && !raw[k]) raw[k] = 0x80;
    s_pressedSinceRead.reset();
    // While an entry is active, every down key is marked held, so it reads up after the entry ends
    // until it is released; the state is all zero meanwhile.
    if (TextEntryIsActive()) {
        for (int k = 0; k < 256; ++k)
            if (raw[k]) s_heldUntilReleased.set(k);
        std::memset(state, 0, 256);
        return 0;
    }
    for (int k = 0; k < 256; ++k) {
        // A held key is freed only by a read that sees it up; that read reports 0, and the next
        // press reads normally.
        if (s_heldUntilReleased[k] && !raw[k]) s_heldUntilReleased.reset(k);
        state[k] = s_heldUntilReleased[k] ? 0 : raw[k];
    }
    return 0;
}

int DxGetPadCount() {
    const int count = DxInputUsesSdl() ? SdlInputPadCount() : HeadlessInputPadCount();
    return count < kDxMaxPads ? count : kDxMaxPads;
}

uint32_t DxGetPadButtons(int padNumber) {
    stPadSnapshot pad;
    if (!ReadPadByNumber(padNumber, pad)) return 0;
    // padNumber - 1 is a valid index here because ReadPadByNumber succeeded.
    return PadRawButtons(pad, s_deadZone[padNumber - 1]);
}

int DxGetPadStick(int padNumber, int* x, int* y) {
    stPadSnapshot pad;
    if (!ReadPadByNumber(padNumber, pad)) return -1;
    PadStick(pad, x, y);
    return 0;
}

int DxGetPadXInputState(int padNumber, stDxPadXInputState* state) {
    stPadSnapshot pad;
    if (!ReadPadByNumber(padNumber, pad)) return -1;
    return PadXInputState(pad, state) ? 0 : -1;
}

int DxGetPadDirectInputState(int padNumber, stDxPadDirectInputState* state) {
    stPadSnapshot pad;
    if (!state || !ReadPadByNumber(padNumber, pad)) return -1;
    PadDirectInputState(pad, state);
    return 0;
}

int DxGetPadGuids(int padIndex, stDxGuid* instanceGuid, stDxGuid* productGuid) {
    stPadSnapshot pad;
    if (!ReadPadByIndex(padIndex, pad)) return -1;
    PadGuids(pad, instanceGuid, productGuid);
    return 0;
}

int DxSetPadDeadZone(int padNumber, double zone) {
    // The negated range test also rejects NaN.
    if (padNumber < 1 || padNumber > kDxMaxPads || !(zone >= 0.0 && zone <= 1.0)) return -1;
    s_deadZone[padNumber - 1] = zone;
    return 0;
}
