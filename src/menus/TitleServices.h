#pragma once
// What start-up and the frame loop need of the menus: the title and hub scenes, the
// system resources, the title's load list and the play-time count.
//
// Stand-in: the title draws a plain frame with the game's name; the hub draws an empty one.
#include "engine/resources/AsyncLoadResourceList.h"

extern Velmora::Resource::AsyncLoadResourceList g_TitleLoadList;

void LoadSystemResources();
void ResetTitle();
void UpdateTitle();
void UpdateStageSelect();
// Once per loop pass.
void CountPlayTime();
