/*
 * Defines the hub record and registers a reset to its declared defaults.
 */
#include "engine/core/StageSelect.h"

#include "platform/StateReset.h"

stStageSelect g_StageSelect;

namespace {
void ResetStageSelect() {
    g_StageSelect = stStageSelect{};
}
REGISTER_STATE_RESET(ResetStageSelect);
}  // namespace
