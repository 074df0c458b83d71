#pragma once
// "globalsave.dat": the settings and counters of g_GlobalSave.
#include <string>

// Reads the file onto fresh settings and, when applied, sets the title's save-slot cursor
// from the last chosen slot (0..2 only). True when the file was applied.
bool LoadGlobalSave();
void WriteGlobalSave();

std::string PackGlobalSave();
bool ApplyGlobalSaveBytes(const std::string& bytes, std::string& reason);
