/*
 * Builds the two record sets the crash test alternates between. SetKillTestRecords resets the
 * save, global-save and ranking globals, then fills them and the player's position with set A's or
 * B's values. KillTestFiles then stamps the save as the writing path would and packs all three
 * records. A test can then compare a file on disk with each set's bytes.
 */
#include "support/SaveKillRecords.h"

#include "engine/core/GlobalSave.h"
#include "engine/core/ResultRanking.h"
#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/core/Title.h"
#include "save/GlobalSaveFile.h"
#include "save/ResultSaveFile.h"
#include "save/SaveDataFile.h"
#include "stage/Player.h"

void SetKillTestRecords(int which) {
    g_SaveData = cSaveData();
    g_GlobalSave = stGlobalSave{};
    g_ResultRanking = stResultRanking{};
    g_Title.slotCursor = 0;
    // Any nonzero `which` selects set B, not only 1.
    const bool b = which != 0;
    // B differs in size as well as in content, so a cut file cannot pass for either.
    for (int s = 0; s < kSaveSlotCount; ++s) {
        g_SaveData.m_Lives[s] = b ? 9999 : 10;
        for (int w = 0; w < kSaveWorldCount; ++w)
            for (int t = 0; t < kSaveStageCount; ++t)
                g_SaveData.m_StageBestScore[s][w][t] = b ? 100000u + t : 0u;
    }
    g_GlobalSave.m_SeVolume = b ? 100 : 0;
    for (auto& row : g_GlobalSave.m_SlotTable)
        for (int& cell : row) cell = b ? 300 : 1;
    g_ResultRanking.m_Count = b ? 70000 : 2;
    g_ResultRanking.m_PlayerId = b ? std::string(3000, 'B') : std::string("A");
    g_Player.posX = b ? 512.5f : 64.0f;
    g_Player.posY = b ? 256.0f : 32.0f;
}

stKillTestFiles KillTestFiles(int which) {
    SetKillTestRecords(which);
    // The stamp WriteSaveData makes, without writing.
    g_SaveData.m_MapX[0] = g_Player.posX;
    g_SaveData.m_MapY[0] = g_Player.posY;
    g_SaveData.m_Flags[0][0] = 2026;
    g_SaveData.m_Flags[0][1] = 3;
    g_SaveData.m_Flags[0][2] = 15;
    // Packing comes after the stamp, so the returned save bytes include it.
    return {PackSaveData(), PackGlobalSave(), PackResultSave()};
}
