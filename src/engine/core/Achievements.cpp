/*
 * Defines the achieved-id set and its changed flag, and registers a reset that empties both.
 */
#include "engine/core/Achievements.h"

#include "platform/StateReset.h"

std::set<int> g_AchievedIds;
bool g_AchievementDirty = false;

namespace {
void ResetAchievements() {
    g_AchievedIds.clear();
    g_AchievementDirty = false;
}
REGISTER_STATE_RESET(ResetAchievements);
}  // namespace
