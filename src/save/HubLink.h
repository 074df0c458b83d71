#pragma once
// What the save files read and set of the hub and of the player.

void SetHubWorldAndStage(int world, int stage);
void SetHubEntry(float x, float y);
void GetPlayerPosition(float& x, float& y);
void SetPlayerPosition(float x, float y);
