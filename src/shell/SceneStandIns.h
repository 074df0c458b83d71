#pragma once
// Scene updates that do not exist yet; each draws and presents an empty frame until its
// own arrives (the declarations are those of the menus and the stage).
#include "menus/TitleServices.h"
#include "stage/StageServices.h"
