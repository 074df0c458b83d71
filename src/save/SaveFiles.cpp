/*
 * Keeps the achievement flag, which the state reset clears, and gives the save entry points bodies
 * that do nothing; each loader returns false.
 */
#include "save/SaveFiles.h"

#include "platform/StateReset.h"

bool g_AchievementDirty = false;

namespace {
void ResetSaveFiles() {
    g_AchievementDirty = false;
}
REGISTER_STATE_RESET(ResetSaveFiles);
}  // namespace

bool LoadGlobalSave() { return false; }
void WriteGlobalSave() {}
bool LoadResultSave() { return false; }
bool LoadSaveData() { return false; }
void WriteSaveData() {}
void SaveAchievements() {}
