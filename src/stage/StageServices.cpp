#include "stage/StageServices.h"

#include "engine/draw/SceneDraw.h"

void UpdateStageScene() { DrawSceneFrame(0xFF000000u, [] {}); }
