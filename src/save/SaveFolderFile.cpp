#include "save/SaveFolderFile.h"

#include <set>

#include "engine/core/GameState.h"
#include "engine/text/CharCode.h"
#include "platform/DxSystem.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "save/SaveCodec.h"

namespace {
// Files of this run that were found but not applied, still to be kept aside.
std::set<std::u16string> g_keepAside;

void ResetSaveFolderFiles() {
    g_keepAside.clear();
}
REGISTER_STATE_RESET(ResetSaveFolderFiles);

std::string NameUtf8(const char16_t* name) {
    return Utf16ToUtf8(name);
}
}  // namespace

eSaveFileLoad LoadSaveFolderFile(const char16_t* name,
                                 bool (*apply)(const std::string& bytes, std::string& reason)) {
    const std::u16string path = g_SaveFolder + name;
    std::string bytes;
    std::string reason = "cannot be read whole";
    if (!DxReadWholeFile(path, bytes, kMaxSaveFileBytes)) {
        if (!DxFileExists(path)) return eSaveFileLoad::Missing;
    } else if (apply(bytes, reason)) {
        return eSaveFileLoad::Applied;
    }
    LogError("%s is not applied: %s", NameUtf8(name).c_str(), reason.c_str());
    g_keepAside.insert(name);
    return eSaveFileLoad::Rejected;
}

bool WriteSaveFolderFile(const char16_t* name, const std::string& bytes) {
    const std::u16string path = g_SaveFolder + name;
    if (g_keepAside.erase(name) != 0 && DxFileExists(path)) {
        if (DxRenameFile(path, path + u".bak"))
            LogWarning("%s was not applied; it is kept as %s.bak", NameUtf8(name).c_str(),
                       NameUtf8(name).c_str());
        else
            LogError("%s was not applied and cannot be kept as %s.bak", NameUtf8(name).c_str(),
                     NameUtf8(name).c_str());
    }
    if (DxWriteFileAtomic(path, bytes.data(), bytes.size())) return true;
    LogError("cannot write %s: the data stay in memory only", Utf16ToUtf8(path).c_str());
    return false;
}
