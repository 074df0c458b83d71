#pragma once
// Reading and replacing the files of the save folder. A file that exists but is not applied
// (another version, damaged) is kept as "<name>.bak" before this run's first write replaces
// it, so a player's data are never destroyed unseen.
#include <string>

enum class eSaveFileRead { Missing, Read, Unreadable };

// Reads g_SaveFolder + name whole (at most the save-file cap).
eSaveFileRead ReadSaveFolderFile(const char16_t* name, std::string& bytes);
// Logs why the file was not applied and marks it for keeping as "<name>.bak".
void RejectSaveFolderFile(const char16_t* name, const std::string& reason);
// Replaces g_SaveFolder + name atomically; a failure is logged. False when not written.
bool WriteSaveFolderFile(const char16_t* name, const std::string& bytes);
