#pragma once
// Settings, progress, ranking and achievement files of the "save" folder.
//
// Stand-in: the records and their defaults exist, but nothing is read from or written to
// disk yet; the loaders report "no file" so the built-in defaults stay.

#include "engine/core/GlobalSave.h"

// Nothing in the game sets it, so "Achievement.bin" is never written.
extern bool g_AchievementDirty;

bool LoadGlobalSave();
void WriteGlobalSave();
bool LoadResultSave();
bool LoadSaveData();
void WriteSaveData();
void SaveAchievements();
