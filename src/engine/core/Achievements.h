#pragma once
// The identifiers of achieved goals ("Achievement.bin") and the flag that says the set
// changed since start-up. Nothing in the game adds an id, so the file is never written in play.
#include <set>

extern std::set<int> g_AchievedIds;
extern bool g_AchievementDirty;
