#pragma once
// Text entry for short texts such as the player's name.
//
// An entry collects typed text (input methods included) while it is the active one:
// Return confirms, Escape cancels when cancelling is allowed, Backspace removes the last
// character. The text is capped at the entry's maximum in UTF-16 units; a character that
// does not fit whole (a surrogate pair with one unit left) is refused. While an entry is
// active the game's keyboard reads all up (DxGetKeyboardState); keys that were already down
// when it became active do not type into it, and keys down when it ends stay hidden from
// the game until released.
#include <cstddef>

enum eDxTextEntryState {
    DX_TEXT_ENTRY_EDITING = 0,
    DX_TEXT_ENTRY_CONFIRMED = 1,
    DX_TEXT_ENTRY_CANCELLED = 2
};

// maxChars: UTF-16 units (at least 1). The option flags restrict what can be typed:
// halfWidthOnly (ASCII and half-width katakana), digitsOnly, fullWidthOnly (no ASCII and no
// half-width forms); newlineAllowed lets Shift+Return insert a line break.
// Returns a handle, or -1.
int DxCreateTextEntry(int maxChars, bool cancelAllowed, bool halfWidthOnly, bool digitsOnly,
                      bool fullWidthOnly, bool newlineAllowed);
// Gives the keyboard to the entry (-1: to none). The entry starts editing afresh.
int DxActivateTextEntry(int handle);
// Copies the text, NUL-terminated, cut to the buffer without splitting a surrogate pair.
int DxGetTextEntryText(char16_t* buffer, size_t bufferUnits, int handle);
template <size_t N>
int DxGetTextEntryText(char16_t (&buffer)[N], int handle) {
    return DxGetTextEntryText(buffer, N, handle);
}
// eDxTextEntryState, or -1 for an unknown handle.
int DxGetTextEntryState(int handle);
int DxDeleteTextEntry(int handle);
// True while the system's text input, and so any input method, is on: only while an entry
// is active, so that an input method never turns game keys into composition.
bool DxSystemTextInputIsOn();
