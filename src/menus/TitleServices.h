#pragma once
// What start-up and the frame loop need of the menus: the title and hub scenes, the
// system resources, and the title's load list.
//
// Stand-in: the title draws the game's name and the buttons player 1 holds, plays the title
// music and quits on the menu button; the hub draws an empty frame.
#include "engine/resources/AsyncLoadResourceList.h"

extern Velmora::Resource::AsyncLoadResourceList g_TitleLoadList;

// Queues the heroine's sprites (group 27) into the title load list and, once per run,
// creates every sound-effect and voice handle; then applies the volume settings.
void LoadSystemResources();
// Shutdown: releases the sound handles that LoadSystemResources created.
void ReleaseSystemSoundHandles();
void ResetTitle();
void UpdateTitle();
void UpdateStageSelect();
