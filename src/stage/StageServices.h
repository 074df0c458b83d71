#pragma once
// What the frame loop and start-up need of stage play: the stage list, the object rings
// (CharacterManager.h), the player's run reset, the stage scene and the current music stream.
//
// Stand-in: the stage scene keeps no state yet; it draws an empty frame.
#include "stage/CharacterManager.h"
#include "stage/StageLoad.h"
#include "stage/StageMusic.h"
#include "stage/Player.h"

void UpdateStageScene();
