/*
 * Packs every id of g_AchievedIds, in iteration order, as one msgpack int array and writes it to
 * Achievement.bin, but only while g_AchievementDirty is set.
 */
#include "save/AchievementFile.h"

#include "engine/core/Achievements.h"
#include "save/SaveCodec.h"
#include "save/SaveFolderFile.h"

std::string PackAchievements() {
    cSavePacker packer;
    packer.Array(static_cast<uint32_t>(g_AchievedIds.size()));
    for (int id : g_AchievedIds) packer.Int(id);
    return packer.Bytes();
}

void SaveAchievements() {
    if (!g_AchievementDirty) return;
    WriteSaveFolderFile(u"Achievement.bin", PackAchievements());
}
