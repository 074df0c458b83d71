/*
 * Manages the updater program beside the executable. It replaces the updater with its ".new" copy
 * when that copy passes the platform's ownership check, and starts the updater or another program
 * through DxSpawnProcess.
 */
#include "online/update/UpdaterHandOver.h"

#include <vector>

#include "engine/text/CharCode.h"
#include "online/ModuleFiles.h"
#include "platform/DxProcess.h"
#include "platform/DxSystem.h"
#include "platform/Log.h"

const char16_t kUpdaterName[] = u"pomepome_Updater";

namespace {
std::u16string UpdaterPath() {
    return AppendPathSeparator(GetModuleDirectory()) + kUpdaterName;
}

// Drops empty pieces, so runs of spaces and leading or trailing spaces add nothing. E.g. "a  b "
// gives {"a", "b"}, and an empty text gives no arguments.
std::vector<std::u16string> SplitAtSpaces(const std::u16string& text) {
    std::vector<std::u16string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(u' ', start);
        if (end == std::u16string::npos) end = text.size();
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}
}  // namespace

bool ReplaceUpdaterIfNew() {
    // Without a known executable folder there is nothing to look at, which counts as success.
    if (GetModuleDirectory().empty()) return true;
    const std::u16string updater = UpdaterPath();
    switch (DxReplaceFileIfTrusted(updater + u".new", updater)) {
        case eDxReplaceResult::NoNewCopy:
            return true;
        case eDxReplaceResult::Replaced:
            LogInfo("the updater was replaced by its new copy");
            return true;
        case eDxReplaceResult::Untrusted:
            LogError(
                "the updater's new copy is not a regular file of this user or may be written by others; "
                "the old updater is kept");
            return false;
        case eDxReplaceResult::Failed:
            break;
    }
    LogError("the updater's new copy could not be put in place");
    return false;
}

bool IsProcessElevated() {
    return DxIsProcessElevated();
}

bool LaunchUnelevated(const std::u16string& path, const std::u16string& parameters) {
    if (IsProcessElevated()) LogWarning("running as the super-user: the program started keeps these rights");
    const bool started = DxSpawnProcess(path, SplitAtSpaces(parameters));
    if (!started) LogError("could not start %s", Utf16ToUtf8(path).c_str());
    // Inverted: true means the program did not start, matching the header.
    return !started;
}

bool StartUpdater() {
    const std::u16string pid = Utf8ToUtf16(std::to_string(DxGetProcessId()));
    // E.g. process id 4321 gives the arguments "-pid" "4321".
    return DxSpawnProcess(UpdaterPath(), {u"-pid", pid});
}
