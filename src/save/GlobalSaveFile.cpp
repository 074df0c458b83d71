#include "save/GlobalSaveFile.h"

#include "engine/core/GlobalSave.h"
#include "engine/core/Title.h"
#include "save/SaveCodec.h"
#include "save/SaveFolderFile.h"

namespace {
const char16_t kGlobalSaveFile[] = u"globalsave.dat";

using Field = stSaveField<stGlobalSave>;
#define GLOBAL_FIELD(rank, d0, d1, member)                                                         \
    Field {                                                                                        \
        eSaveFieldKind::Int, rank, {d0, d1, 0}, [](stGlobalSave& g) -> void* { return &g.member; } \
    }

// File member order (1..11) differs from the record's memory order.
const std::vector<Field>& GlobalSaveFields() {
    // Never destroyed: the files are also written from the exit handler, after exit() has
    // destroyed the statics built since the handler was installed.
    static const std::vector<Field>& fields = *new std::vector<Field>{
        GLOBAL_FIELD(0, 0, 0, m_SeVolume),     GLOBAL_FIELD(0, 0, 0, m_BgmVolume),
        GLOBAL_FIELD(0, 0, 0, m_VoiceVolume),  GLOBAL_FIELD(0, 0, 0, m_StageStartCount),
        GLOBAL_FIELD(0, 0, 0, m_Reserved0),    GLOBAL_FIELD(0, 0, 0, m_ScreenMode),
        GLOBAL_FIELD(2, 10, 100, m_SlotTable), GLOBAL_FIELD(0, 0, 0, m_Reserved1),
        GLOBAL_FIELD(0, 0, 0, m_HighestWorld), GLOBAL_FIELD(1, 30, 0, m_ReservedA),
        GLOBAL_FIELD(1, 30, 0, m_ReservedB),
    };
    return fields;
}
#undef GLOBAL_FIELD
}  // namespace

std::string PackGlobalSave() {
    return PackSaveRecord(g_GlobalSave, GlobalSaveFields());
}

bool ApplyGlobalSaveBytes(const std::string& bytes, std::string& reason) {
    // Members the file lacks take the built-in settings, not what memory holds.
    stGlobalSave fresh;
    if (!DecodeSaveRecord(bytes, fresh, GlobalSaveFields(), reason)) return false;
    g_GlobalSave = fresh;
    return true;
}

bool LoadGlobalSave() {
    if (LoadSaveFolderFile(kGlobalSaveFile, &ApplyGlobalSaveBytes) != eSaveFileLoad::Applied) return false;
    const int lastSlot = g_GlobalSave.m_SlotTable[0][0];
    if (lastSlot >= 0 && lastSlot <= 2) g_Title.slotCursor = lastSlot;
    return true;
}

void WriteGlobalSave() {
    WriteSaveFolderFile(kGlobalSaveFile, PackGlobalSave());
}
