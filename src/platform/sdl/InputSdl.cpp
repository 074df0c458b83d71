// SDL source of keyboard and pad input, and of the key and text events the text entry
// takes. The window's message pump hands us every event (AddSdlEventListener); key and
// pad states are read from SDL directly.
#include <SDL.h>

#include <cstring>

#include "platform/DxInputBackend.h"
#include "platform/DxTextEntryEvents.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "platform/internal/SdlEventListeners.h"
#include "platform/sdl/InputKeyCodes.h"

// SdlInputReadPad casts a loop index straight to SDL's button and axis enums, so the game's
// numbering must match SDL's. Checking the first and last values catches a shift of the whole
// enum.
static_assert(int{SDL_CONTROLLER_BUTTON_A} == DX_PAD_A &&
                  int{SDL_CONTROLLER_BUTTON_DPAD_RIGHT} == DX_PAD_DPAD_RIGHT,
              "eDxPadButton follows SDL's controller button order");
static_assert(int{SDL_CONTROLLER_AXIS_LEFTX} == DX_PAD_AXIS_LEFT_X &&
                  int{SDL_CONTROLLER_AXIS_TRIGGERRIGHT} == DX_PAD_AXIS_TRIGGER_RIGHT,
              "eDxPadAxis follows SDL's controller axis order");
static_assert(SDL_HAT_UP == DX_HAT_UP && SDL_HAT_RIGHT == DX_HAT_RIGHT && SDL_HAT_DOWN == DX_HAT_DOWN &&
                  SDL_HAT_LEFT == DX_HAT_LEFT,
              "eDxHatBits follows SDL's hat bits");

namespace {
// One pad slot. controller is set only for a device opened through SDL's game-controller
// interface, and joystick is set for any open device. guid stays after an unplug so that a
// returning device can find this slot again.
struct stSdlPad {
    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr;  // the controller's own joystick for controllers
    SDL_JoystickGUID guid{};
};

// Set by SdlInputStart. Device added and removed events are ignored while it is false.
bool s_started = false;
bool s_ownsSubsystem = false;  // our SDL_InitSubSystem call succeeded
// Slots 0 to s_padCount-1 are filled at start. An unplugged pad keeps its slot with null handles,
// so pad indices never move.
stSdlPad s_pads[kDxMaxPads];
int s_padCount = 0;

// True while SDL's game-controller subsystem is running, whichever code started it.
bool PadSupportUp() {
    return SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0;
}

// Closing a controller also releases the joystick it owns, so the joystick is closed directly only
// for a plain joystick. Both handles are cleared so the slot reads as unplugged but keeps its
// guid.
void ClosePad(stSdlPad& pad) {
    if (pad.controller)
        SDL_GameControllerClose(pad.controller);
    else if (pad.joystick)
        SDL_JoystickClose(pad.joystick);
    pad.controller = nullptr;
    pad.joystick = nullptr;
}

// Tries the game-controller interface first. It falls back to a raw joystick when the device is
// not a known controller or opening it as one failed. On success the GUID is recorded for
// reconnects. On failure both handles are null and false is returned.
bool OpenPad(int deviceIndex, stSdlPad& pad) {
    if (SDL_IsGameController(deviceIndex)) {
        pad.controller = SDL_GameControllerOpen(deviceIndex);
        pad.joystick = pad.controller ? SDL_GameControllerGetJoystick(pad.controller) : nullptr;
    }
    if (!pad.joystick) {
        pad.controller = nullptr;
        pad.joystick = SDL_JoystickOpen(deviceIndex);
    }
    if (!pad.joystick) {
        LogWarning("Pad %d could not be opened: %s", deviceIndex, SDL_GetError());
        return false;
    }
    pad.guid = SDL_JoystickGetGUID(pad.joystick);
    return true;
}

// Compares instance IDs, which are per connection, so a device that was unplugged and plugged in
// again does not count as open.
bool IsOpen(SDL_JoystickID id) {
    for (int i = 0; i < s_padCount; ++i)
        if (s_pads[i].joystick && SDL_JoystickInstanceID(s_pads[i].joystick) == id) return true;
    return false;
}

// Pads are numbered once, at start; a pad that comes back takes the slot it had.
void OnDeviceAdded(int deviceIndex) {
    // An added event for a device that is already open, such as one opened at start, is ignored.
    if (IsOpen(SDL_JoystickGetDeviceInstanceID(deviceIndex))) return;
    const SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(deviceIndex);
    // Only a slot whose handles were cleared by a removal and whose GUID matches takes the device.
    // A new kind of device, or another one of a kind whose slots are all in use, gets no slot,
    // because the slot count never grows after start.
    for (int i = 0; i < s_padCount; ++i) {
        stSdlPad& pad = s_pads[i];
        if (!pad.joystick && std::memcmp(&pad.guid, &guid, sizeof(guid)) == 0) {
            OpenPad(deviceIndex, pad);
            return;
        }
    }
}

// Here which is an instance ID, not the device index of the added event. Matching slots are closed
// but kept, so the index the game sees for each pad stays the same.
void OnDeviceRemoved(SDL_JoystickID id) {
    for (int i = 0; i < s_padCount; ++i)
        if (s_pads[i].joystick && SDL_JoystickInstanceID(s_pads[i].joystick) == id) ClosePad(s_pads[i]);
}

// Key events go to both the key state and the text entry, text and composition go to the text
// entry, and device changes go to the pad slots.
void OnSdlEvent(const void* data) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(data);
    switch (e.type) {
        case SDL_KEYDOWN:
            // Auto-repeat events do not count as new presses, but the text entry still receives
            // them so a held key repeats there.
            if (!e.key.repeat) DxInputKeyPressed(KeyCodeFromSdlScancode(e.key.keysym.scancode));
            TextEntryOnKeyDown(KeyCodeFromSdlScancode(e.key.keysym.scancode),
                               (e.key.keysym.mod & KMOD_SHIFT) != 0);
            break;
        case SDL_KEYUP: {
            const int code = KeyCodeFromSdlScancode(e.key.keysym.scancode);
            DxInputKeyReleased(code);
            TextEntryOnKeyUp(code);
            break;
        }
        case SDL_TEXTINPUT:
            TextEntryOnText(e.text.text);
            break;
        case SDL_TEXTEDITING:
            TextEntryOnComposition(e.edit.text);
            break;
        case SDL_JOYDEVICEADDED:
            // Before SdlInputStart or after a reset the slots are not set up, so device changes
            // are dropped.
            if (s_started) OnDeviceAdded(e.jdevice.which);
            break;
        case SDL_JOYDEVICEREMOVED:
            if (s_started) OnDeviceRemoved(e.jdevice.which);
            break;
        default:
            break;
    }
}

// Pads are closed and the subsystem is quit only if this file started it and it is still up. If
// SDL was shut down as a whole, the pad handles went with it and are not closed again. The flags
// are cleared either way.
void ResetSdlInput() {
    if (s_ownsSubsystem && PadSupportUp()) {
        for (int i = 0; i < s_padCount; ++i) ClosePad(s_pads[i]);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    s_padCount = 0;
    s_started = false;
    s_ownsSubsystem = false;
}
REGISTER_STATE_RESET(ResetSdlInput);
}  // namespace

// Keyboard and text input arrive through SDL's window events, so SDL input is used only once SDL
// video has started.
bool SdlInputWanted() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

// Returns at once when input is already started and, if this file owns the pad subsystem, that
// subsystem is still up. Otherwise the slots are forgotten and filled again. A failure to start
// pads still returns true, because keys and text work without them.
bool SdlInputStart() {
    if (s_started && (!s_ownsSubsystem || PadSupportUp())) return true;
    // First start, or SDL was shut down since: the pads opened before are gone with it.
    s_padCount = 0;
    s_ownsSubsystem = false;
    s_started = true;
    // A duplicate listener is ignored, so a restart does not register this one twice.
    AddSdlEventListener(&OnSdlEvent);
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        LogWarning("Pads are not available: %s", SDL_GetError());
        return true;
    }
    s_ownsSubsystem = true;
    const int devices = SDL_NumJoysticks();
    // Devices present now get slots in SDL's device order, up to kDxMaxPads. A device that fails
    // to open takes no slot, and the next device moves up into it.
    for (int d = 0; d < devices && s_padCount < kDxMaxPads; ++d) {
        stSdlPad pad;
        if (OpenPad(d, pad)) s_pads[s_padCount++] = pad;
    }
    return true;
}

// Only marks held keys with 0x80 and never clears an entry, so the caller passes an array it has
// already cleared. Scancodes whose code is 0 are skipped, and two scancodes that share a code both
// mark the same entry.
void SdlInputReadKeys(uint8_t keys[256]) {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    if (!state) return;
    for (int sc = 0; sc < count; ++sc) {
        if (!state[sc]) continue;
        const int code = KeyCodeFromSdlScancode(sc);
        if (code > 0) keys[code] = 0x80;
    }
}

int SdlInputPadCount() {
    return s_padCount;
}

// Returns false only for an index outside the slots. An unplugged pad yields a snapshot that
// carries only its GUID, with connected left false.
bool SdlInputReadPad(int padIndex, stPadSnapshot& out) {
    if (padIndex < 0 || padIndex >= s_padCount) return false;
    const stSdlPad& pad = s_pads[padIndex];
    out = stPadSnapshot{};
    std::memcpy(out.guid, pad.guid.data, sizeof(out.guid));
    if (!pad.joystick || !SDL_JoystickGetAttached(pad.joystick)) return true;  // known but unplugged
    out.connected = true;
    out.vendor = SDL_JoystickGetVendor(pad.joystick);
    out.product = SDL_JoystickGetProduct(pad.joystick);
    if (pad.controller) {
        out.gameController = true;
        // For a controller, button and axis numbers are SDL's own, which the static_asserts tie to
        // the game's enums. For example, bit 0 of buttons is SDL's A button.
        for (int b = 0; b < DX_PAD_BUTTON_COUNT; ++b)
            if (SDL_GameControllerGetButton(pad.controller, static_cast<SDL_GameControllerButton>(b)))
                out.buttons |= 1u << b;
        for (int a = 0; a < DX_PAD_AXIS_COUNT; ++a)
            out.axes[a] = SDL_GameControllerGetAxis(pad.controller, static_cast<SDL_GameControllerAxis>(a));
        return true;
    }
    // A raw joystick uses its own numbering, capped at the snapshot's limits. Buttons, axes and
    // hats beyond those limits are dropped.
    const int buttons = SDL_JoystickNumButtons(pad.joystick);
    for (int b = 0; b < buttons && b < kDxMaxPadButtons; ++b)
        if (SDL_JoystickGetButton(pad.joystick, b)) out.buttons |= 1u << b;
    const int axes = SDL_JoystickNumAxes(pad.joystick);
    for (int a = 0; a < axes && a < kDxMaxPadAxes; ++a) out.axes[a] = SDL_JoystickGetAxis(pad.joystick, a);
    const int hats = SDL_JoystickNumHats(pad.joystick);
    for (int h = 0; h < hats && h < kDxMaxPadHats; ++h) out.hats[h] = SDL_JoystickGetHat(pad.joystick, h);
    return true;
}

// Without SDL video the call does nothing, and SdlInputTextInputIsOn then reports false.
void SdlInputSetTextInput(bool on) {
    if (!SdlInputWanted()) return;
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

bool SdlInputTextInputIsOn() {
    return SdlInputWanted() && SDL_IsTextInputActive();
}
