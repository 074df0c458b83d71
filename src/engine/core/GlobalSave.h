#pragma once
// The settings record of "globalsave.dat": volumes, screen mode and counters. It lives
// here, below every scene, because stage play, menus and the shell all read it; the save
// subsystem reads and writes the file.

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
