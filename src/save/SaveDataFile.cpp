/*
 * Describes save.dat as g_SaveData's members in file order, each with its kind, shape and address,
 * and passes that table to the shared codec both for packing and for decoding onto a copy that is
 * committed only when the whole file fits. Loading defaults the cursor slot when the file is
 * missing or that slot is unused, then places the hub and the player. Writing stamps the cursor
 * slot's date and position before packing. Slot copying relies on every member being a slot-major
 * table of 4-byte cells.
 */
#include "save/SaveDataFile.h"

#include <algorithm>

#include "engine/core/GameState.h"
#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/core/Title.h"
#include "engine/math/Convert.h"
#include "platform/DxLocalTime.h"
#include "platform/StateReset.h"
#include "save/GlobalSaveFile.h"
#include "save/ResultSaveFile.h"
#include "save/SaveCodec.h"
#include "save/SaveFolderFile.h"
#include "stage/Player.h"

int g_GlobalPlaySeconds = 0;

namespace {
const char16_t kSaveDataFile[] = u"save.dat";
constexpr int kFramesPerSecond = 60;

void ResetPlayTimeCount() {
    g_GlobalPlaySeconds = 0;
}
REGISTER_STATE_RESET(ResetPlayTimeCount);

using Field = stSaveField<cSaveData>;
// The trailing sizes give both the rank (their count) and dims, with the sizes not given left at
// 0: (Int, m_Flags, S, kSaveFlagCount) gives rank 2 and dims {S, kSaveFlagCount, 0}.
#define SAVE_FIELD(kind, member, ...)                                  \
    Field {                                                            \
        eSaveFieldKind::kind, ShapeRank({__VA_ARGS__}), {__VA_ARGS__}, \
            [](cSaveData& d) -> void* { return &d.member; }            \
    }

constexpr int ShapeRank(std::initializer_list<int> dims) {
    return static_cast<int>(dims.size());
}

// File member order (1..25).
const std::vector<Field>& SaveDataFields() {
    constexpr int S = kSaveSlotCount, W = kSaveWorldCount, T = kSaveStageCount;
    // Never destroyed: the files are also written from the exit handler, after exit() has
    // destroyed the statics built since the handler was installed.
    static const std::vector<Field>& fields = *new std::vector<Field>{
        SAVE_FIELD(Int, m_Used, S),
        SAVE_FIELD(Int, m_BestLevel, S),
        SAVE_FIELD(Int, m_PlaySeconds, S),
        SAVE_FIELD(Int, m_StageReservedA, S, W, T),
        SAVE_FIELD(Int, m_StageStarts, S, W, T),
        SAVE_FIELD(Int, m_StageReservedB, S, W, T),
        SAVE_FIELD(Int, m_StageRecordCount, S, W, T),
        SAVE_FIELD(Uint, m_StageBestScore, S, W, T),
        SAVE_FIELD(Int, m_Flags, S, kSaveFlagCount),
        SAVE_FIELD(Int, m_HighestWorld, S),
        SAVE_FIELD(Int, m_Gems, S, kSaveGemKinds),
        SAVE_FIELD(Int, m_StageMark, S, W, T),
        SAVE_FIELD(Int, m_Purchases, S, kSavePurchaseCount),
        SAVE_FIELD(Int, m_Lives, S),
        SAVE_FIELD(Int, m_MaxHpBought, S),
        SAVE_FIELD(Int, m_MaxHp, S),
        SAVE_FIELD(Int, m_Reserved, S),
        SAVE_FIELD(Int, m_RotationSpeed, S),
        SAVE_FIELD(Float, m_MoveSpeed, S),
        SAVE_FIELD(Int, m_RotationRange, S),
        SAVE_FIELD(Float, m_MoveRange, S),
        SAVE_FIELD(Int, m_MaxTensionBought, S),
        SAVE_FIELD(Int, m_MaxTension, S),
        SAVE_FIELD(Float, m_MapX, S),
        SAVE_FIELD(Float, m_MapY, S),
    };
    return fields;
}
#undef SAVE_FIELD

int CursorSlot() {
    return g_Title.slotCursor;
}

void SetHubWorldAndStage(int world, int stage) {
    g_StageSelect.world = world;
    g_StageSelect.stage = stage;
}
}  // namespace

std::string PackSaveData() {
    return PackSaveRecord(g_SaveData, SaveDataFields());
}

bool ApplySaveDataBytes(const std::string& bytes, std::string& reason) {
    // Missing members keep what the tables hold.
    cSaveData copy = g_SaveData;
    if (!DecodeSaveRecord(bytes, copy, SaveDataFields(), reason)) return false;
    // Reached only when every member fitted, so a rejected file leaves g_SaveData as it was.
    g_SaveData = copy;
    return true;
}

void ResetSaveSlotDefaults(int slot) {
    // A value outside the slots leaves both the slot and the hub entry untouched.
    if (!IsSaveSlot(slot)) return;
    g_SaveData.SetSlotDefaults(slot);
    g_StageSelect.mapX = 100.0f;
    g_StageSelect.mapY = 300.0f;
}

void ClearSaveSlot(int slot) {
    ResetSaveSlotDefaults(slot);
    // Checked again because ResetSaveSlotDefaults returns silently on a non-slot; the file is
    // written either way.
    if (IsSaveSlot(slot)) g_SaveData.m_Flags[slot][eSaveFlag::StickStyle0] = 1;
    WriteSaveData();
}

void CopySaveSlot(int from, int to) {
    if (IsSaveSlot(from) && IsSaveSlot(to) && from != to) {
        cSaveData& d = g_SaveData;
        // The loop also copies m_MapX/Y, so the destination's values are put back after it.
        const float mapX = d.m_MapX[to], mapY = d.m_MapY[to];
        for (const Field& f : SaveDataFields()) {
            // Every member is a table whose outermost index is the slot.
            unsigned char* base = static_cast<unsigned char*>(f.locate(d));
            size_t cells = 1;
            // Cells per slot are the product of the inner dimensions: m_StageStarts (S, W, T)
            // copies W*T cells, W*T*4 bytes, starting at from*W*T*4, while a rank-1 member copies
            // one cell.
            for (int k = 1; k < f.rank; ++k) cells *= static_cast<size_t>(f.dims[k]);
            static_assert(sizeof(float) == 4 && sizeof(int) == 4, "every cell of a slot table is 4 bytes");
            const size_t bytes = cells * 4;
            std::copy(base + from * bytes, base + (from + 1) * bytes, base + to * bytes);
        }
        d.m_MapX[to] = mapX;
        d.m_MapY[to] = mapY;
        // m_StickStyle has no entry in the field table, so it is copied on its own.
        d.m_StickStyle[to] = d.m_StickStyle[from];
    }
    WriteSaveData();
}

void LoadSaveData() {
    // Set first so that a missing or rejected file leaves the hub at world 0, stage 0.
    SetHubWorldAndStage(0, 0);
    const int cursor = CursorSlot();
    const eSaveFileLoad load = LoadSaveFolderFile(kSaveDataFile, &ApplySaveDataBytes);
    if (load == eSaveFileLoad::Missing) ResetSaveSlotDefaults(cursor);
    // A missing file has had the cursor slot defaulted; a rejected one returns with the tables
    // untouched.
    if (load != eSaveFileLoad::Applied) return;
    if (IsSaveSlot(cursor) && g_SaveData.m_Used[cursor] == 0) ResetSaveSlotDefaults(cursor);
    SetHubWorldAndStage(1, 1);
    if (IsSaveSlot(cursor))
        g_Player.SetPosition(FloatToInt(g_SaveData.m_MapX[cursor]), FloatToInt(g_SaveData.m_MapY[cursor]));
}

void WriteSaveData() {
    const int cursor = CursorSlot();
    if (IsSaveSlot(cursor)) {
        const stDxDate date = DxGetLocalDate();
        g_SaveData.m_Flags[cursor][eSaveFlag::Year] = date.year;
        g_SaveData.m_Flags[cursor][eSaveFlag::Month] = date.month;
        g_SaveData.m_Flags[cursor][eSaveFlag::Day] = date.day;
        g_SaveData.m_MapX[cursor] = g_Player.posX;
        g_SaveData.m_MapY[cursor] = g_Player.posY;
    }
    WriteSaveFolderFile(kSaveDataFile, PackSaveData());
    // The result of writing save.dat is not checked, so these two files are written even when it
    // failed.
    WriteGlobalSave();
    WriteResultSave();
}

void CountPlayTime() {
    cSaveData& d = g_SaveData;
    // m_PlayFrames is reset at 60, so a second ticks on every 60th call; it has no field entry and
    // is never written.
    if (++d.m_PlayFrames < kFramesPerSecond) return;
    d.m_PlayFrames = 0;
    if (g_GlobalPlaySeconds < kMaxPlaySeconds) ++g_GlobalPlaySeconds;
    // The program's seconds count in every scene, the slot's only in the hub and stages.
    if (g_SceneId != eSceneId::StageSelect && g_SceneId != eSceneId::Stage) return;
    const int cursor = CursorSlot();
    if (IsSaveSlot(cursor) && d.m_PlaySeconds[cursor] < kMaxPlaySeconds) ++d.m_PlaySeconds[cursor];
}
