#pragma once
// The survival wave director: spawns the current level's wave around the heroine.
//
// Stand-in: it only counts its frames (the director counter).
void UpdateSurvivalWaves();
