#pragma once
// The in-stage states besides Play: the pause menu (PauseMenu.cpp), running out of lives
// (GameOver.cpp), the stage clear (StageClear.cpp) and the run's result (StageResult.cpp),
// with their drawing layers.

void ResetPauseMenu();
void UpdatePauseMenu();
void UpdateOutOfLives();
void UpdateStageClear();
void UpdateStageResult();
// Every damageable map object bursts into petals and is finished (the clear's first frame).
void SpawnTreasureBurst();

void DrawPauseMenu();
// The clear emblem and the stage's result board; raises the clear step when the board shows.
void DrawStageResult();
// The run's result board; chooses the rank title the share text uses.
void DrawRankTitle();
void DrawGameOver();
