#pragma once
// What the frame loop and start-up need of stage play: the stage list, the object rings
// (CharacterManager.h), the player's run reset, the stage scene and the current music stream.
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "stage/StageDraw.h"
#include "stage/StageLoad.h"
#include "stage/StageMusic.h"
#include "stage/StageScene.h"
