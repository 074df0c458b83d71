#pragma once
// The heroine's parts of the stage frame, in the order the Play state runs them.
void ResetPlayerForStage();
void StagePlayerMove();
void StagePlayerUpdate();
void StagePlayerHits();
void StagePlayerPushHistory();
void StagePlayerDraw();
