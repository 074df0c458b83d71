/*
 * Builds the bytes of a demo save by filling a fresh save table, mostly its first slot, and
 * packing it with the game's own packer. It then writes them only to a path that does not exist
 * yet. DemoSaveBytes swaps its table into g_SaveData around PackSaveData, because the packer takes
 * no argument and reads that global. WriteDemoSave creates the file before it asks for the bytes.
 */
#include "datagen/demosave/DemoSave.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/core/SaveData.h"
#include "save/SaveDataFile.h"

namespace {
constexpr int kDemoSlot = 0;
constexpr int kDemoBestLevel = 55;
constexpr int kDemoGems[kSaveGemKinds] = {300000, 100000, 500};
constexpr int kDemoDate[3] = {2026, 12, 1};
constexpr float kDemoMapX = 100.0f;
constexpr float kDemoMapY = 300.0f;
}  // namespace

std::string DemoSaveBytes() {
    cSaveData demo;
    demo.m_Used[kDemoSlot] = 1;
    demo.m_BestLevel[kDemoSlot] = kDemoBestLevel;
    demo.m_HighestWorld[kDemoSlot] = 1;
    for (int k = 0; k < kSaveGemKinds; ++k) demo.m_Gems[kDemoSlot][k] = kDemoGems[k];
    demo.m_Flags[kDemoSlot][eSaveFlag::Year] = kDemoDate[0];
    demo.m_Flags[kDemoSlot][eSaveFlag::Month] = kDemoDate[1];
    demo.m_Flags[kDemoSlot][eSaveFlag::Day] = kDemoDate[2];
    demo.m_Flags[kDemoSlot][eSaveFlag::StickStyle0] = 1;
    // The map position is the only value set in every slot; everything else touches slot 0 alone.
    for (int s = 0; s < kSaveSlotCount; ++s) {
        demo.m_MapX[s] = kDemoMapX;
        demo.m_MapY[s] = kDemoMapY;
    }
    // The file's packer reads the game's one table: lend it the demo's for the call.
    std::swap(demo, g_SaveData);
    std::string bytes = PackSaveData();
    std::swap(demo, g_SaveData);
    return bytes;
}

bool WriteDemoSave(const std::string& path, std::string& reason) {
    // "x": created here or not at all, so an existing save is never replaced.
    std::FILE* f = std::fopen(path.c_str(), "wbx");
    if (!f) {
        reason = errno == EEXIST ? path + " exists; the demo save is written only as a new file"
                                 : "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    const std::string bytes = DemoSaveBytes();
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        // A short write or a failed close removes the partly written file, so only complete saves
        // stay on disk.
        std::remove(path.c_str());
        reason = "cannot write " + path;
        return false;
    }
    return true;
}
