/*
 * Holds what the headless input reads: a 256-entry key table, a fixed array of pad snapshots and
 * the count of pads added so far. Key presses and releases update the table and also call the Dx
 * input and text entry hooks, as system key events would. Pads are added in order and changed only
 * through their index. The Read functions copy the current state out. The state reset clears keys
 * and pads between tests.
 */
#include "platform/headless/InputHeadless.h"

#include <cstring>

#include "platform/DxInputBackend.h"
#include "platform/DxTextEntryEvents.h"
#include "platform/StateReset.h"

namespace {
// 0x80 marks a key as held; 0 marks it as released.
uint8_t s_keys[256];
stPadSnapshot s_pads[kDxMaxPads];
int s_padCount = 0;

void ResetHeadlessInput() {
    std::memset(s_keys, 0, sizeof(s_keys));
    for (auto& pad : s_pads) pad = stPadSnapshot{};
    s_padCount = 0;
}
REGISTER_STATE_RESET(ResetHeadlessInput);

bool ValidKey(int keyCode) {
    // Code 0 is refused as well as anything outside the table.
    return keyCode > 0 && keyCode < 256;
}

stPadSnapshot* Pad(int padIndex) {
    // Any index of a pad added so far is accepted, whether the pad is connected or not.
    if (padIndex < 0 || padIndex >= s_padCount) return nullptr;
    return &s_pads[padIndex];
}

int AddPad(uint16_t vendor, uint16_t product, bool controller) {
    // When the array is full this returns -1 and adds nothing. Pads are never removed, so a
    // disconnected pad keeps its slot.
    if (s_padCount >= kDxMaxPads) return -1;
    stPadSnapshot& pad = s_pads[s_padCount];
    pad = stPadSnapshot{};
    pad.connected = true;
    pad.gameController = controller;
    pad.vendor = vendor;
    pad.product = product;
    // Bus type USB, then vendor and product, as system GUIDs of USB pads are laid out.
    const uint8_t guid[16] = {0x03,
                              0,
                              0,
                              0,
                              static_cast<uint8_t>(vendor),
                              static_cast<uint8_t>(vendor >> 8),
                              0,
                              0,
                              static_cast<uint8_t>(product),
                              static_cast<uint8_t>(product >> 8),
                              0,
                              0,
                              0,
                              0,
                              0,
                              static_cast<uint8_t>(s_padCount)};
    // The last GUID byte is the slot index, so two pads with the same vendor and product still get
    // different GUIDs.
    std::memcpy(pad.guid, guid, sizeof(guid));
    // Returns the new pad's index, then counts the pad.
    return s_padCount++;
}
}  // namespace

void HeadlessInputReadKeys(uint8_t keys[256]) {
    std::memcpy(keys, s_keys, sizeof(s_keys));
}

int HeadlessInputPadCount() {
    return s_padCount;
}

bool HeadlessInputReadPad(int padIndex, stPadSnapshot& pad) {
    const stPadSnapshot* p = Pad(padIndex);
    if (!p) return false;
    pad = *p;
    return true;
}

void HeadlessInputPressKey(int keyCode, bool shift) {
    if (!ValidKey(keyCode)) return;
    // Only a press from released reaches DxInputKeyPressed. Pressing a key that is already held
    // reaches text entry only, like a repeat.
    if (!s_keys[keyCode]) DxInputKeyPressed(keyCode);
    s_keys[keyCode] = 0x80;
    TextEntryOnKeyDown(keyCode, shift);
}

void HeadlessInputRepeatKey(int keyCode, bool shift) {
    // A repeat counts only while the key is held.
    if (!ValidKey(keyCode) || !s_keys[keyCode]) return;
    TextEntryOnKeyDown(keyCode, shift);
}

void HeadlessInputReleaseKey(int keyCode) {
    if (!ValidKey(keyCode)) return;
    s_keys[keyCode] = 0;
    // The release hooks are called even when the key was not held.
    DxInputKeyReleased(keyCode);
    TextEntryOnKeyUp(keyCode);
}

void HeadlessInputTypeText(const char* utf8) {
    TextEntryOnText(utf8);
}

void HeadlessInputCompose(const char* utf8) {
    TextEntryOnComposition(utf8);
}

int HeadlessInputAddController(uint16_t vendor, uint16_t product) {
    return AddPad(vendor, product, true);
}

int HeadlessInputAddJoystick(uint16_t vendor, uint16_t product) {
    return AddPad(vendor, product, false);
}

void HeadlessInputDisconnectPad(int padIndex) {
    if (stPadSnapshot* p = Pad(padIndex)) {
        p->connected = false;
        // A disconnected pad reports no buttons held, while its axes and hats keep their last
        // values.
        p->buttons = 0;
    }
}

void HeadlessInputSetPadGuid(int padIndex, const uint8_t guid[16]) {
    if (stPadSnapshot* p = Pad(padIndex)) std::memcpy(p->guid, guid, sizeof(p->guid));
}

void HeadlessInputSetPadButton(int padIndex, int button, bool down) {
    stPadSnapshot* p = Pad(padIndex);
    // Buttons outside 0 to kDxMaxPadButtons - 1 are ignored, so the shift stays within the mask.
    if (!p || button < 0 || button >= kDxMaxPadButtons) return;
    if (down)
        p->buttons |= 1u << button;
    else
        p->buttons &= ~(1u << button);
}

void HeadlessInputSetPadStick(int padIndex, int x, int y) {
    if (stPadSnapshot* p = Pad(padIndex)) {
        // The stick goes through PadAxisFromLibrary, while SetPadAxis stores its value unchanged.
        p->axes[0] = PadAxisFromLibrary(x);
        p->axes[1] = PadAxisFromLibrary(y);
    }
}

void HeadlessInputSetPadAxis(int padIndex, int axis, int16_t value) {
    stPadSnapshot* p = Pad(padIndex);
    if (p && axis >= 0 && axis < kDxMaxPadAxes) p->axes[axis] = value;
}

void HeadlessInputSetPadHat(int padIndex, int hat, uint8_t hatBits) {
    stPadSnapshot* p = Pad(padIndex);
    if (p && hat >= 0 && hat < kDxMaxPadHats) p->hats[hat] = hatBits;
}

void HeadlessInputSetPadTrigger(int padIndex, bool right, int value) {
    if (stPadSnapshot* p = Pad(padIndex))
        p->axes[right ? DX_PAD_AXIS_TRIGGER_RIGHT : DX_PAD_AXIS_TRIGGER_LEFT] = PadTriggerFromByte(value);
}
