/*
 * Translates SDL scancodes into the game's key codes. A constant list pairs each bindable physical
 * key with its code, and the first lookup folds that list into a flat byte table indexed by
 * scancode. Each later lookup is a bounds check and one array read. Scancodes the list does not
 * name, and any outside SDL's scancode range, give 0.
 */
#include "platform/sdl/InputKeyCodes.h"

#include <SDL.h>

#include <array>
#include <cstdint>

#include "platform/DxInputKeys.h"

namespace {
// One row of the mapping: an SDL scancode and the game key code it stands for. Several scancodes
// may share one key code, as the two backslash positions do.
struct stKeyPair {
    SDL_Scancode scancode;
    int keyCode;
};

// Keys by position, so that a binding means the same physical key on every layout.
constexpr stKeyPair kKeys[] = {
    {SDL_SCANCODE_A, DxKey::A}, {SDL_SCANCODE_B, DxKey::B}, {SDL_SCANCODE_C, DxKey::C}, {SDL_SCANCODE_D, DxKey::D},
    {SDL_SCANCODE_E, DxKey::E}, {SDL_SCANCODE_F, DxKey::F}, {SDL_SCANCODE_G, DxKey::G}, {SDL_SCANCODE_H, DxKey::H},
    {SDL_SCANCODE_I, DxKey::I}, {SDL_SCANCODE_J, DxKey::J}, {SDL_SCANCODE_K, DxKey::K}, {SDL_SCANCODE_L, DxKey::L},
    {SDL_SCANCODE_M, DxKey::M}, {SDL_SCANCODE_N, DxKey::N}, {SDL_SCANCODE_O, DxKey::O}, {SDL_SCANCODE_P, DxKey::P},
    {SDL_SCANCODE_Q, DxKey::Q}, {SDL_SCANCODE_R, DxKey::R}, {SDL_SCANCODE_S, DxKey::S}, {SDL_SCANCODE_T, DxKey::T},
    {SDL_SCANCODE_U, DxKey::U}, {SDL_SCANCODE_V, DxKey::V}, {SDL_SCANCODE_W, DxKey::W}, {SDL_SCANCODE_X, DxKey::X},
    {SDL_SCANCODE_Y, DxKey::Y}, {SDL_SCANCODE_Z, DxKey::Z},
    {SDL_SCANCODE_1, DxKey::D1}, {SDL_SCANCODE_2, DxKey::D2}, {SDL_SCANCODE_3, DxKey::D3}, {SDL_SCANCODE_4, DxKey::D4},
    {SDL_SCANCODE_5, DxKey::D5}, {SDL_SCANCODE_6, DxKey::D6}, {SDL_SCANCODE_7, DxKey::D7}, {SDL_SCANCODE_8, DxKey::D8},
    {SDL_SCANCODE_9, DxKey::D9}, {SDL_SCANCODE_0, DxKey::D0},
    {SDL_SCANCODE_RETURN, DxKey::Return}, {SDL_SCANCODE_ESCAPE, DxKey::Escape}, {SDL_SCANCODE_BACKSPACE, DxKey::Back},
    {SDL_SCANCODE_TAB, DxKey::Tab}, {SDL_SCANCODE_SPACE, DxKey::Space}, {SDL_SCANCODE_MINUS, DxKey::Minus},
    {SDL_SCANCODE_EQUALS, DxKey::Equals}, {SDL_SCANCODE_LEFTBRACKET, DxKey::LBracket},
    {SDL_SCANCODE_RIGHTBRACKET, DxKey::RBracket}, {SDL_SCANCODE_BACKSLASH, DxKey::Backslash},
    {SDL_SCANCODE_NONUSHASH, DxKey::Backslash}, {SDL_SCANCODE_SEMICOLON, DxKey::Semicolon},
    {SDL_SCANCODE_APOSTROPHE, DxKey::Apostrophe}, {SDL_SCANCODE_GRAVE, DxKey::Grave},
    {SDL_SCANCODE_COMMA, DxKey::Comma}, {SDL_SCANCODE_PERIOD, DxKey::Period}, {SDL_SCANCODE_SLASH, DxKey::Slash},
    {SDL_SCANCODE_CAPSLOCK, DxKey::CapsLock},
    {SDL_SCANCODE_F1, DxKey::F1}, {SDL_SCANCODE_F2, DxKey::F2}, {SDL_SCANCODE_F3, DxKey::F3},
    {SDL_SCANCODE_F4, DxKey::F4}, {SDL_SCANCODE_F5, DxKey::F5}, {SDL_SCANCODE_F6, DxKey::F6},
    {SDL_SCANCODE_F7, DxKey::F7}, {SDL_SCANCODE_F8, DxKey::F8}, {SDL_SCANCODE_F9, DxKey::F9},
    {SDL_SCANCODE_F10, DxKey::F10}, {SDL_SCANCODE_F11, DxKey::F11}, {SDL_SCANCODE_F12, DxKey::F12},
    {SDL_SCANCODE_F13, DxKey::F13}, {SDL_SCANCODE_F14, DxKey::F14}, {SDL_SCANCODE_F15, DxKey::F15},
    {SDL_SCANCODE_PRINTSCREEN, DxKey::SysRq}, {SDL_SCANCODE_SCROLLLOCK, DxKey::ScrollLock},
    {SDL_SCANCODE_PAUSE, DxKey::Pause}, {SDL_SCANCODE_INSERT, DxKey::Insert}, {SDL_SCANCODE_HOME, DxKey::Home},
    {SDL_SCANCODE_PAGEUP, DxKey::PageUp}, {SDL_SCANCODE_DELETE, DxKey::Delete}, {SDL_SCANCODE_END, DxKey::End},
    {SDL_SCANCODE_PAGEDOWN, DxKey::PageDown}, {SDL_SCANCODE_RIGHT, DxKey::Right}, {SDL_SCANCODE_LEFT, DxKey::Left},
    {SDL_SCANCODE_DOWN, DxKey::Down}, {SDL_SCANCODE_UP, DxKey::Up},
    {SDL_SCANCODE_NUMLOCKCLEAR, DxKey::NumLock}, {SDL_SCANCODE_KP_DIVIDE, DxKey::Divide},
    {SDL_SCANCODE_KP_MULTIPLY, DxKey::Multiply}, {SDL_SCANCODE_KP_MINUS, DxKey::Subtract},
    {SDL_SCANCODE_KP_PLUS, DxKey::Add}, {SDL_SCANCODE_KP_ENTER, DxKey::NumpadEnter},
    {SDL_SCANCODE_KP_1, DxKey::Numpad1}, {SDL_SCANCODE_KP_2, DxKey::Numpad2}, {SDL_SCANCODE_KP_3, DxKey::Numpad3},
    {SDL_SCANCODE_KP_4, DxKey::Numpad4}, {SDL_SCANCODE_KP_5, DxKey::Numpad5}, {SDL_SCANCODE_KP_6, DxKey::Numpad6},
    {SDL_SCANCODE_KP_7, DxKey::Numpad7}, {SDL_SCANCODE_KP_8, DxKey::Numpad8}, {SDL_SCANCODE_KP_9, DxKey::Numpad9},
    {SDL_SCANCODE_KP_0, DxKey::Numpad0}, {SDL_SCANCODE_KP_PERIOD, DxKey::Decimal},
    {SDL_SCANCODE_KP_EQUALS, DxKey::NumpadEquals}, {SDL_SCANCODE_KP_COMMA, DxKey::NumpadComma},
    {SDL_SCANCODE_NONUSBACKSLASH, DxKey::Oem102}, {SDL_SCANCODE_APPLICATION, DxKey::Apps},
    // Japanese keyboards: ro, katakana/hiragana, yen, henkan, muhenkan.
    {SDL_SCANCODE_INTERNATIONAL1, DxKey::Ro}, {SDL_SCANCODE_INTERNATIONAL2, DxKey::Kana},
    {SDL_SCANCODE_INTERNATIONAL3, DxKey::Yen}, {SDL_SCANCODE_INTERNATIONAL4, DxKey::Convert},
    {SDL_SCANCODE_INTERNATIONAL5, DxKey::NoConvert},
    {SDL_SCANCODE_LCTRL, DxKey::LControl}, {SDL_SCANCODE_LSHIFT, DxKey::LShift}, {SDL_SCANCODE_LALT, DxKey::LAlt},
    {SDL_SCANCODE_LGUI, DxKey::LWin}, {SDL_SCANCODE_RCTRL, DxKey::RControl}, {SDL_SCANCODE_RSHIFT, DxKey::RShift},
    {SDL_SCANCODE_RALT, DxKey::RAlt}, {SDL_SCANCODE_RGUI, DxKey::RWin},
    {SDL_SCANCODE_MUTE, DxKey::Mute}, {SDL_SCANCODE_VOLUMEUP, DxKey::VolumeUp},
    {SDL_SCANCODE_VOLUMEDOWN, DxKey::VolumeDown}, {SDL_SCANCODE_AUDIONEXT, DxKey::NextTrack},
    {SDL_SCANCODE_AUDIOPREV, DxKey::PrevTrack}, {SDL_SCANCODE_AUDIOSTOP, DxKey::MediaStop},
    {SDL_SCANCODE_AUDIOPLAY, DxKey::PlayPause}, {SDL_SCANCODE_STOP, DxKey::Stop},
    {SDL_SCANCODE_CALCULATOR, DxKey::Calculator}, {SDL_SCANCODE_AC_HOME, DxKey::WebHome},
    {SDL_SCANCODE_AC_SEARCH, DxKey::WebSearch}, {SDL_SCANCODE_AC_BOOKMARKS, DxKey::WebFavorites},
    {SDL_SCANCODE_AC_REFRESH, DxKey::WebRefresh}, {SDL_SCANCODE_AC_STOP, DxKey::WebStop},
    {SDL_SCANCODE_AC_FORWARD, DxKey::WebForward}, {SDL_SCANCODE_AC_BACK, DxKey::WebBack},
    {SDL_SCANCODE_COMPUTER, DxKey::MyComputer}, {SDL_SCANCODE_MAIL, DxKey::Mail},
    {SDL_SCANCODE_MEDIASELECT, DxKey::MediaSelect}, {SDL_SCANCODE_POWER, DxKey::Power},
    {SDL_SCANCODE_SLEEP, DxKey::Sleep},
};

// Every entry starts at 0 (value-initialised), so a scancode left out of kKeys reads as
// unbindable. Each listed scancode gets its key code stored as a byte, so a code above 255 would
// be cut to its low byte. The game's codes therefore have to fit in one byte, which the 256-entry
// key array filled by SdlInputReadKeys also relies on.
std::array<uint8_t, SDL_NUM_SCANCODES> BuildTable() {
    std::array<uint8_t, SDL_NUM_SCANCODES> table{};
    // If a scancode were listed twice, the later entry would win, because each write replaces the
    // one before.
    for (const auto& k : kKeys) table[k.scancode] = static_cast<uint8_t>(k.keyCode);
    return table;
}
}  // namespace

int KeyCodeFromSdlScancode(int scancode) {
    // Built once, on the first call, and kept for the rest of the program.
    static const std::array<uint8_t, SDL_NUM_SCANCODES> table = BuildTable();
    // Scancodes below 0 or at or beyond the table end are rejected before indexing. For example,
    // SDL_NUM_SCANCODES itself gives 0 instead of reading past the table.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
    // For example, SDL_SCANCODE_A gives DxKey::A, while SDL_SCANCODE_F16, which has no row, gives
    // the 0 the table was cleared to.
    return table[scancode];
}
