#pragma once
// Reading and replacing the files of the save folder. A file that exists but is not applied
// (another version, damaged) is kept as "<name>.bak" (or, when that is taken, "<name>.bak.1" to
// ".bak.9") before this run's first write replaces it; when it cannot be kept, nothing is written
// over it. A player's data are never destroyed unseen.
#include <string>

enum class eSaveFileLoad { Missing, Rejected, Applied };

// Reads g_SaveFolder + name whole (at most the save-file cap) and hands it to apply, which
// commits it or says why not. A file that is there but not applied is logged and kept aside.
eSaveFileLoad LoadSaveFolderFile(const char16_t* name,
                                 bool (*apply)(const std::string& bytes, std::string& reason));
// Replaces g_SaveFolder + name atomically; a failure is logged. False when not written.
bool WriteSaveFolderFile(const char16_t* name, const std::string& bytes);
// Removes the temporaries of the game's own save-folder files that a killed write left.
void RemoveStaleSaveTemporaries();
