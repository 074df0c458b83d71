#pragma once
// "save.dat": the three save slots of g_SaveData, their defaults, clear and copy, and the
// play-time count.
//
// The slot these operations stamp, count and default is the title's save-slot cursor; a
// cursor on the copy or delete button (3, 4) names no slot and they then touch no slot.
#include <string>

// Puts one slot to its defaults (m_MapX/Y stay) and the hub entry to 100, 300.
void ResetSaveSlotDefaults(int slot);
// Defaults, stick style 0 available, then WriteSaveData.
void ClearSaveSlot(int slot);
// Every saved member but m_MapX/Y, and the stick style, then WriteSaveData.
void CopySaveSlot(int from, int to);

// Reads "save.dat" into all three slots, then sets the hub's world and stage and the player.
void LoadSaveData();
// Stamps the cursor slot's date and position, writes "save.dat", then "globalsave.dat" and
// "resultsave2.dat" whether or not it was written.
void WriteSaveData();

// Once per loop pass: every 60th pass is a second of the program's run and, in the hub and
// in stages, of the cursor slot's play time (each kept at most 3599999).
void CountPlayTime();
// Seconds the program has run, in any scene.
extern int g_GlobalPlaySeconds;

// The file's bytes for the current tables (what WriteSaveData writes after its stamp).
std::string PackSaveData();
// Applies the bytes of a "save.dat" onto a copy of the tables and commits only a whole file.
// False (tables unchanged) with the reason when the file is of another version or damaged.
bool ApplySaveDataBytes(const std::string& bytes, std::string& reason);
