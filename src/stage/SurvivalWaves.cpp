#include "stage/SurvivalWaves.h"

#include "stage/StageStatus.h"

// Stand-in until the wave director arrives: it spawns nothing, so a level ends as soon as its
// budget is spent (the budget only shrinks through the stage file's own objects).
void UpdateSurvivalWaves() { ++g_StageStatus.directorCounter; }
