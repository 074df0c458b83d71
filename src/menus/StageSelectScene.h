#pragma once
// Scene 3, the world-map hub: its images and its load list. The record it steps
// (g_StageSelect) lives below the menus because the stage scene reads it.
#include <cstdint>

#include "engine/resources/AsyncLoadResourceList.h"

// The hub's own image loads (its sheet, the pause/menu pictures, the bosses').
extern Velmora::Resource::AsyncLoadResourceList& g_StageSelectLoadList;

// Once per run (later calls do nothing): queues the hub's images into g_StageSelectLoadList,
// then the stage scene's images into the stage preload list. Everything a stage draws is
// loaded by this, so a picture of a stage taken outside the game calls it too.
void LoadStageSelectImages();
