#include "save/SaveFolderFile.h"

#include <cstdint>
#include <iterator>
#include <set>
#include <vector>

#include "engine/core/GameState.h"
#include "engine/text/CharCode.h"
#include "platform/DxSystem.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "save/SaveCodec.h"

namespace {
constexpr int kNumberedKeepCount = 9;
// Every file the game writes into the save folder.
const char16_t* const kSaveFolderFiles[] = {u"save.dat", u"globalsave.dat", u"resultsave2.dat",
                                            u"Achievement.bin", u"KeyMap.ini"};

// Files of this run that were found but not applied, still to be kept aside.
std::set<std::u16string> g_keepAside;

void ResetSaveFolderFiles() {
    g_keepAside.clear();
}
REGISTER_STATE_RESET(ResetSaveFolderFiles);

std::string NameUtf8(const char16_t* name) {
    return Utf16ToUtf8(name);
}

// "<path>.bak" the first time; once that is taken, ".bak.1" to ".bak.9", and with all nine
// taken the oldest numbered copy gives way, so a file kept by an earlier run is never replaced
// by a later one while room is left.
std::u16string KeepAsideName(const std::u16string& path) {
    const std::u16string first = path + u".bak";
    if (!DxPathTaken(first)) return first;
    std::u16string oldest;
    int64_t oldestStamp = INT64_MAX;
    for (int n = 1; n <= kNumberedKeepCount; ++n) {
        std::u16string numbered = first + u"." + static_cast<char16_t>(u'0' + n);
        if (!DxPathTaken(numbered)) return numbered;
        const int64_t stamp = DxFileChangeStamp(numbered);
        if (stamp < oldestStamp) {
            oldestStamp = stamp;
            oldest = numbered;
        }
    }
    return oldest;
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
    if (g_keepAside.count(name) != 0) {
        if (DxFileExists(path)) {
            const std::u16string keep = KeepAsideName(path);
            if (!DxRenameFile(path, keep)) {
                // Writing now would destroy the only copy of the player's file.
                LogError(
                    "%s was not applied and cannot be kept as %s: it is left as it is and this run's data "
                    "stay in memory only",
                    NameUtf8(name).c_str(), Utf16ToUtf8(keep).c_str());
                return false;
            }
            LogWarning("%s was not applied; it is kept as %s", NameUtf8(name).c_str(),
                       Utf16ToUtf8(keep).c_str());
        }
        g_keepAside.erase(name);
    }
    if (DxWriteFileAtomic(path, bytes.data(), bytes.size())) return true;
    LogError("cannot write %s: the data stay in memory only", Utf16ToUtf8(path).c_str());
    return false;
}

void RemoveStaleSaveTemporaries() {
    const int removed = DxRemoveStaleTemporaries(
        g_SaveFolder, std::vector<std::u16string>(std::begin(kSaveFolderFiles), std::end(kSaveFolderFiles)));
    if (removed > 0) LogWarning("removed %d unfinished save file(s) left by an earlier run", removed);
}
