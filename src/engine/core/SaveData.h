#pragma once
// The progress of the three save slots ("save.dat"): one record, every table indexed first
// by the slot. It lives below every scene because stage play, the hub, the menus and the
// bosses all read and write it directly; the save subsystem gives it its file.
#include <cstdint>

constexpr int kSaveSlotCount = 3;
constexpr int kSaveWorldCount = 20;
constexpr int kSaveStageCount = 10;
constexpr int kSaveFlagCount = 100;
constexpr int kSavePurchaseCount = 100;
constexpr int kSaveGemKinds = 3;

// The player's fixed base values that the slot defaults start from.
constexpr int kBaseMaxHp = 3;
constexpr float kBaseMoveSpeed = 7.0f;
constexpr int kBaseRotationSpeed = 700;

// Longest play time kept: 999 hours 59 minutes 59 seconds.
constexpr int kMaxPlaySeconds = 3599999;

// Words of m_Flags with a fixed meaning.
namespace eSaveFlag {
enum : int {
    Year = 0,
    Month = 1,
    Day = 2,
    StickStyle0 = 10,  // 10 + s: stick style s may be chosen
};
}

using StageTable = int[kSaveSlotCount][kSaveWorldCount][kSaveStageCount];
using StageScoreTable = uint32_t[kSaveSlotCount][kSaveWorldCount][kSaveStageCount];

class cSaveData {
public:
    cSaveData();
    // The slot's defaults; m_MapX/Y stay as they are.
    void SetSlotDefaults(int slot);

    int m_Used[kSaveSlotCount] = {};
    int m_BestLevel[kSaveSlotCount] = {};
    int m_PlaySeconds[kSaveSlotCount] = {};
    StageTable m_StageReservedA = {};
    StageTable m_StageStarts = {};
    StageTable m_StageReservedB = {};
    StageTable m_StageRecordCount = {};
    StageScoreTable m_StageBestScore = {};
    int m_Flags[kSaveSlotCount][kSaveFlagCount] = {};
    int m_HighestWorld[kSaveSlotCount] = {};
    int m_Gems[kSaveSlotCount][kSaveGemKinds] = {};
    StageTable m_StageMark = {};
    int m_Purchases[kSaveSlotCount][kSavePurchaseCount] = {};
    int m_Lives[kSaveSlotCount] = {};
    int m_MaxHpBought[kSaveSlotCount] = {};
    int m_MaxHp[kSaveSlotCount] = {};
    int m_Reserved[kSaveSlotCount] = {};
    int m_RotationSpeed[kSaveSlotCount] = {};
    float m_MoveSpeed[kSaveSlotCount] = {};
    int m_RotationRange[kSaveSlotCount] = {};
    float m_MoveRange[kSaveSlotCount] = {};
    int m_MaxTensionBought[kSaveSlotCount] = {};
    int m_MaxTension[kSaveSlotCount] = {};
    float m_MapX[kSaveSlotCount] = {};
    float m_MapY[kSaveSlotCount] = {};

    // Not saved: every start of the program begins with style 0.
    int m_StickStyle[kSaveSlotCount] = {};
    // Frames toward the next counted second.
    int m_PlayFrames = 0;
};

extern cSaveData g_SaveData;
// The slot in play, 0..2; set when the player chooses a slot.
extern int g_CurrentSlot;

inline bool IsSaveSlot(int slot) {
    return slot >= 0 && slot < kSaveSlotCount;
}
// The slot that readers of the slot in play index with: g_CurrentSlot, or 0 when it names
// none, so a damaged slot number never reads outside the tables.
inline int CurrentSlotOrFirst() {
    return IsSaveSlot(g_CurrentSlot) ? g_CurrentSlot : 0;
}

// The per-stage tables, read and written only through these. Worlds count from 1 and stage
// panels 1..10; the tables keep their stored [20][10] shape and entry world * 10 + stage of a
// slot's 200 entries in row order is the one meant, so stage 10 of a world is the next row's
// unused stage 0 and no stored file changes meaning. Outside 0..199 (or outside the three
// slots) a read gives 0 and a write is dropped; the first such write is logged.
int ReadStageEntry(const StageTable& table, int slot, int world, int stage);
uint32_t ReadStageEntry(const StageScoreTable& table, int slot, int world, int stage);
void WriteStageEntry(StageTable& table, int slot, int world, int stage, int value);
void WriteStageEntry(StageScoreTable& table, int slot, int world, int stage, uint32_t value);
