#include "stage/StagePlayerSteps.h"

// Stand-ins until the heroine's operations arrive.
void ResetPlayerForStage() {}
void StagePlayerMove() {}
void StagePlayerUpdate() {}
void StagePlayerHits() {}
void StagePlayerPushHistory() {}
void StagePlayerDraw() {}
