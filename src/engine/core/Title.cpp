/*
 * Defines the title record and registers a reset to its defaults.
 */
#include "engine/core/Title.h"

#include "platform/StateReset.h"

stTitle g_Title;

namespace {
void ResetTitleRecord() {
    g_Title = stTitle{};
}
REGISTER_STATE_RESET(ResetTitleRecord);
}  // namespace
