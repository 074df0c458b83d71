#pragma once
// Inside the platform layer only: what the keyboard sources tell the text entry. Both the
// SDL listener and the headless test calls feed these, so the entry behaves the same.

// An entry is active (it has the keyboard) and still editing.
bool TextEntryIsActive();

// A key went down, or repeats while held.
void TextEntryOnKeyDown(int keyCode, bool shift);
void TextEntryOnKeyUp(int keyCode);
// Committed text (UTF-8), as typed or as an input method commits it.
void TextEntryOnText(const char* utf8);
// The input method's unfinished composition (UTF-8); empty when it ends.
void TextEntryOnComposition(const char* utf8);
