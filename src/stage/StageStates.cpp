#include "stage/StageStates.h"

#include "stage/StageStatus.h"

// Stand-ins until the clear and result screens arrive: every way out of a stage
// leads back to the title.

namespace {
void LeaveToTitle() {
    g_StageStatus.returnToTitle = 1;
}
}  // namespace

void UpdateStageClear() { LeaveToTitle(); }
void UpdateStageResult() { LeaveToTitle(); }

void DrawStageResult() {}
void DrawRankTitle() {}
