#pragma once
// Player 1's key and pad bindings and their file "KeyMap.ini" in the save folder.
//
// The file is one INI section "[PLAYER1]" with "PADNO", "KEYBOARD", the pad buttons of the
// six actions and the key codes of the ten actions (DirectInput codes), all decimal.
#include <string>

// The logical button an action of the key configuration (0 to 9 in its order: up, down,
// left, right, decide, cancel, turn right, turn left, change, menu) binds; 20 (none) for any
// other number.
int ActionToButtonSlot(int action);

// Players 2 to 4 get no pad and no keyboard.
void DetectPads();
// Player 1: pad 0, keyboard on, the default buttons and keys; players 2 to 4: nothing.
void RestoreDefaultKeyConfig();
// Defaults first, then whatever "KeyMap.ini" holds that is in range. Always true.
bool ReadKeyMap();
// Replaces "KeyMap.ini"; false when it cannot be written.
bool WriteKeyMap();

// The file's text for the current tables (what WriteKeyMap writes).
std::string FormatKeyMap();
// Applies an INI text as ReadKeyMap does with the file's contents.
void ApplyKeyMapText(const std::string& text);
