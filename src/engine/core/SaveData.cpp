/*
 * Holds the three-slot save record and the checked access to its per-stage tables. StageEntryCell
 * turns (world, stage) into the flat entry world * 10 + stage and then back into a row and column.
 * It rejects bad slots and entries outside 0..199. On rejection ReadEntry returns 0 and WriteEntry
 * drops the write. The constructor fills every slot's defaults.
 */
#include "engine/core/SaveData.h"

#include "platform/Log.h"
#include "platform/StateReset.h"

cSaveData g_SaveData;
int g_CurrentSlot = 0;

namespace {
// Set by the first dropped write so later ones stay silent; only the state reset clears it.
bool g_stageEntryWriteLogged = false;

void ResetSaveData() {
    // Rebuilt through the constructor, so every slot gets its defaults (10 lives, tension 30,
    // 999999 entries) rather than zeros.
    g_SaveData = cSaveData();
    g_CurrentSlot = 0;
    g_stageEntryWriteLogged = false;
}
REGISTER_STATE_RESET(ResetSaveData);

constexpr int kStageEntries = kSaveWorldCount * kSaveStageCount;

// The row and column of a stage's entry; false when it names none.
bool StageEntryCell(int slot, int world, int stage, int& row, int& column) {
    if (!IsSaveSlot(slot)) return false;
    // Computed in long long so a huge world number cannot overflow before the range test. For
    // example, world 2 stage 10 gives entry 30, which is row 3 column 0, and world 19 stage 10
    // gives 200, which is rejected.
    const long long entry = static_cast<long long>(world) * kSaveStageCount + stage;
    if (entry < 0 || entry >= kStageEntries) return false;
    row = static_cast<int>(entry / kSaveStageCount);
    column = static_cast<int>(entry % kSaveStageCount);
    return true;
}

void LogDroppedWrite(int slot, int world, int stage) {
    if (g_stageEntryWriteLogged) return;
    g_stageEntryWriteLogged = true;
    LogError("save data: slot %d world %d stage %d names no stage entry; the write is dropped", slot, world,
             stage);
}

template <typename Table, typename T>
T ReadEntry(const Table& table, int slot, int world, int stage) {
    int row = 0, column = 0;
    if (!StageEntryCell(slot, world, stage, row, column)) return 0;
    return table[slot][row][column];
}

template <typename Table, typename T>
void WriteEntry(Table& table, int slot, int world, int stage, T value) {
    int row = 0, column = 0;
    if (!StageEntryCell(slot, world, stage, row, column)) {
        LogDroppedWrite(slot, world, stage);
        return;
    }
    table[slot][row][column] = value;
}
}  // namespace

cSaveData::cSaveData() {
    // The map positions keep their zero initialisers; SetSlotDefaults does not touch them.
    for (int s = 0; s < kSaveSlotCount; ++s) SetSlotDefaults(s);
}

void cSaveData::SetSlotDefaults(int s) {
    m_Used[s] = 0;
    m_BestLevel[s] = 0;
    m_PlaySeconds[s] = 0;
    m_Lives[s] = 10;
    m_Reserved[s] = 0;
    m_RotationRange[s] = 200;
    m_MoveRange[s] = 3.0f;
    m_MoveSpeed[s] = kBaseMoveSpeed;
    m_RotationSpeed[s] = kBaseRotationSpeed;
    m_MaxTensionBought[s] = 0;
    m_MaxTension[s] = 30;
    m_StickStyle[s] = 0;
    for (int& flag : m_Flags[s]) flag = 0;
    m_HighestWorld[s] = 0;
    m_MaxHpBought[s] = 0;
    m_MaxHp[s] = kBaseMaxHp;
    for (int& gems : m_Gems[s]) gems = 0;
    for (int w = 0; w < kSaveWorldCount; ++w) {
        for (int st = 0; st < kSaveStageCount; ++st) {
            m_StageRecordCount[s][w][st] = 0;
            m_StageStarts[s][w][st] = 0;
            m_StageReservedA[s][w][st] = 0;
            m_StageMark[s][w][st] = 0;
            m_StageBestScore[s][w][st] = 0;
            // The only per-stage table whose default is not zero.
            m_StageReservedB[s][w][st] = 999999;
        }
    }
    for (int& purchases : m_Purchases[s]) purchases = 0;
}

int ReadStageEntry(const StageTable& table, int slot, int world, int stage) {
    return ReadEntry<StageTable, int>(table, slot, world, stage);
}
uint32_t ReadStageEntry(const StageScoreTable& table, int slot, int world, int stage) {
    return ReadEntry<StageScoreTable, uint32_t>(table, slot, world, stage);
}
void WriteStageEntry(StageTable& table, int slot, int world, int stage, int value) {
    WriteEntry(table, slot, world, stage, value);
}
void WriteStageEntry(StageScoreTable& table, int slot, int world, int stage, uint32_t value) {
    WriteEntry(table, slot, world, stage, value);
}
