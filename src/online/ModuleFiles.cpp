/*
 * Finds the executable's folder and reads the first line of small setting files kept beside it;
 * the read is capped at kMaxSettingFileBytes, so a large file is never loaded whole.
 */
#include "online/ModuleFiles.h"

#include "platform/DxSystem.h"

std::u16string GetModuleDirectory() {
    const std::u16string module = DxGetModulePath();
    // Both separator kinds are searched: "/a/game" and "C:\\a\\game" each give the part before the
    // last separator, and a bare name with no separator gives an empty folder.
    const size_t slash = module.find_last_of(u"/\\");
    if (module.empty() || slash == std::u16string::npos) return std::u16string();
    return module.substr(0, slash);
}

std::u16string AppendPathSeparator(const std::u16string& path) {
    return path + u"/";
}

std::string FirstLineOf(const std::string& text) {
    // With no line end, find_first_of returns npos and substr keeps the whole text; for "abc\r\n"
    // it stops at the CR and gives "abc".
    return text.substr(0, text.find_first_of("\r\n"));
}

bool ReadFirstLine(const std::u16string& path, std::string& line) {
    line.clear();
    std::string text;
    if (!DxReadWholeFile(path, text, kMaxSettingFileBytes)) return false;
    line = FirstLineOf(text);
    return !line.empty();
}
