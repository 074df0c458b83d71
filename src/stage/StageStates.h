#pragma once
// The in-stage states besides Play: the pause menu, running out of lives, the stage clear and
// the result screen, with their drawing layers.
//
// Stand-ins: the pause menu returns to Play on the menu or cancel button; OutOfLives,
// StageClear and Result leave at once through the return-to-title path; the layers draw
// nothing.

void ResetPauseMenu();
void UpdatePauseMenu();
void UpdateOutOfLives();
void UpdateStageClear();
void UpdateStageResult();

void DrawPauseMenu();
void DrawStageResult();
void DrawRankTitle();
void DrawGameOver();
