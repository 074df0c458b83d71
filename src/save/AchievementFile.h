#pragma once
// "Achievement.bin": the achieved ids as one msgpack array in ascending order, with no
// version and nothing else. Nothing reads it back.
#include <string>

// Writes the file only when g_AchievementDirty is set.
void SaveAchievements();
std::string PackAchievements();
