#pragma once
// Settings, progress, ranking and achievement files of the "save" folder.
//
// Stand-in: the records and their defaults exist, but nothing is read from or written to
// disk yet; the loaders report "no file" so the built-in defaults stay.

struct stGlobalSave {
    int m_Reserved0 = 0;
    int m_SeVolume = 65;
    int m_BgmVolume = 65;
    int m_VoiceVolume = 80;
    // Screen-mode code; the table that turns it into a window is ScreenModeWindow (shell).
    int m_ScreenMode = 0;
    int m_HighestWorld = 0;
    int m_Reserved1 = 0;
    int m_StageStartCount = 0;
    int m_ReservedA[30] = {};
    int m_ReservedB[30] = {};
    int m_SlotTable[10][100] = {};
};

extern stGlobalSave g_GlobalSave;
// Nothing in the game sets it, so "Achievement.bin" is never written.
extern bool g_AchievementDirty;

bool LoadGlobalSave();
void WriteGlobalSave();
bool LoadResultSave();
bool LoadSaveData();
void WriteSaveData();
void SaveAchievements();
