#pragma once
// Scene 3, the world-map hub: the heroine walks over the map; her stick touching a panel
// marks it and DECIDE acts on it (a stage panel starts its stage, through the start-level
// choice once the slot's best level is above 10); CANCEL opens the menu back to the title.
// The record it steps (g_StageSelect) lives below the menus because the stage scene reads it.
#include <cstdint>

#include "engine/resources/AsyncLoadResourceList.h"

// The hub's own image loads (its sheet, the shop's, the pause/menu pictures, the bosses').
extern Velmora::Resource::AsyncLoadResourceList& g_StageSelectLoadList;
// The map picture's load alone: emptied before each new load, so the lists stay bounded.
extern Velmora::Resource::AsyncLoadResourceList& g_StageSelectBackgroundList;

constexpr int kStageSelectBackgroundGroup = 45;
// Frames from the stage panel's DECIDE to the stage scene.
constexpr int kStageStartFrames = 60;
constexpr int kTipCount = 16;

// Once per run (later calls do nothing): queues the hub's images into g_StageSelectLoadList,
// then the stage scene's images into the stage preload list. Everything a stage draws is
// loaded by this, so a picture of a stage taken outside the game calls it too.
void LoadStageSelectImages();
// Empties the map-object list and places the hub's four panels, each ready for the collision
// pass at once (the hub never runs the ageing pass).
void PlaceWorldMapPanels();
// Releases the map picture and queues it again.
void LoadStageSelectBackground();
// Draws and presents the hub's frame; `loaded` is the loading gate's answer.
void DrawStageSelect(bool loaded);
// The tip line and the unlock notice (walking frames).
void DrawTips();
void DrawUnlockNotice();
// The tip texts, in order.
const char16_t* StageSelectTip(int tip);
