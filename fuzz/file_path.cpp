// OS paths through the game's UTF-16 form and back: any bytes (folder names from legacy code
// pages included) must come back unchanged, or files would be looked for in the wrong place.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/DxFilePath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path(reinterpret_cast<const char*>(data), size);
    // '\' is a separator of game paths and becomes '/' by design; an OS path ends at its NUL.
    for (auto& c : path)
        if (c == '\\') c = '/';
    path.resize(path.find('\0') == std::string::npos ? path.size() : path.find('\0'));
    const std::u16string game = DxPathFromUtf8(path);
    if (DxPathToUtf8(game) != path) std::abort();
    if (size >= 2) {
        const std::u16string wide(reinterpret_cast<const char16_t*>(data), size / 2);
        (void)DxPathToUtf8(wide);
    }
    return 0;
}
