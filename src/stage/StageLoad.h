#pragma once
// Building a stage from its file, and taking it down again.
#include "stage/StageModel.h"

// Reads "stage/W_S.dsm" for the world and stage of g_StageSelect; when it reads, sets the map
// size, the background and a world theme, and places the chips and objects of the main map.
// A file that cannot be read, is malformed or has no main map places nothing, sets the map
// size to 0 and logs the file's name; false then.
bool LoadStage();
// Solid chips (ids below 500) of the grid, row by row within the map's width and height.
void PlaceMapChips(const CMapModel& map);
// Objects of kinds 1 … 299 through the factory at their chip centres; kind 300 is the
// heroine's start.
void PlaceStageObjects(const CMapModel& map);
// Deletes every map object, chip and boss, and clears effect ring A and the bullet, shot
// and gem rings (effect ring B keeps running).
void ClearStageObjects();

// The stage list: created empty, its file's header read and dropped at start-up.
void InitStageList();
void LoadStageList();
