#pragma once
// The demo save: a "save.dat" whose first slot is well into a game (best level 55, gems of
// each kind to spend in the shop), so a player can try the hub's later offers at once.
#include <string>

// The file's bytes, as the game writes them. g_SaveData is left as it was.
std::string DemoSaveBytes();
// Writes the demo save to path, never over an existing file. False with the reason when the
// path exists or cannot be written.
bool WriteDemoSave(const std::string& path, std::string& reason);
