#pragma once
// The two record sets that the crash test's writer alternates between, and what each
// leaves in the save folder. Both the writer program and the test build them here.
#include <string>

// Puts g_SaveData, g_GlobalSave, g_ResultRanking and the player into set A (0) or B (1).
void SetKillTestRecords(int which);

struct stKillTestFiles {
    std::string saveData, globalSave, resultSave;
};
// The bytes WriteSaveData writes for a set (the date fixed by the caller's override).
stKillTestFiles KillTestFiles(int which);
