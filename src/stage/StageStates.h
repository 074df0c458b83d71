#pragma once
// The in-stage states besides Play: the pause menu, running out of lives, the stage clear and
// the result screen, with their drawing layers.
//
// Stand-ins: StageClear and Result leave at once through the return-to-title
// path; their layers draw nothing. The pause menu is
// PauseMenu.cpp, running out of lives GameOver.cpp.

void ResetPauseMenu();
void UpdatePauseMenu();
void UpdateOutOfLives();
void UpdateStageClear();
void UpdateStageResult();

void DrawPauseMenu();
void DrawStageResult();
void DrawRankTitle();
void DrawGameOver();
