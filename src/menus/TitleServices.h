#pragma once
// What start-up and the frame loop need of the menus: the system resources, the title
// (scene 0) with its save-slot screen, and the hub (scene 3).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/resources/AsyncLoadResourceList.h"

// The title's images; the title polls it until every item has finished.
extern Velmora::Resource::AsyncLoadResourceList& g_TitleLoadList;
// Set once every item of g_TitleLoadList has finished; LoadSystemResources clears it.
extern uint8_t g_TitleImagesLoaded;

// Queues the title's eight images into the title load list and, once per run, creates every
// sound-effect and voice handle; then applies the volume settings.
void LoadSystemResources();
// Only the images of LoadSystemResources (the heroine's sheet among them), into the title load
// list: what a picture of a stage drawn outside the game needs of them.
void LoadSystemImages();
// The files of those images, in the order they are queued.
std::vector<std::u16string> SystemImageFiles();
// Shutdown: releases the sound handles that LoadSystemResources created.
void ReleaseSystemSoundHandles();

// Puts the title into its ring menu (every way into the title calls it).
void ResetTitle();
// Scene 0's frame: draws first, then steps the title's state.
void UpdateTitle();
// Scene 3's frame: the hub's step (after its images have loaded), then its drawing.
void UpdateStageSelect();
// Enters the hub, from the title's StartGame and from a stage (through the stage's callouts):
// the panels placed, the heroine where she last stood on the map, the hub's music and picture.
void EnterStageSelect();

// The online ranking lives above the menus: it fills these at start-up. Unset, the title's
// Ranking state shows the title picture and CANCEL returns to the ring.
struct stTitleRankingHooks {
    void (*update)() = nullptr;
    void (*draw)() = nullptr;
};
void SetTitleRankingHooks(const stTitleRankingHooks& hooks);
