// "globalsave.dat" from untrusted bytes: a rejected file leaves the settings byte-identical.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/GlobalSave.h"
#include "save/GlobalSaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Values off their defaults, so the byte comparison catches a rejected file that wrote
    // anything before failing.
    g_GlobalSave = stGlobalSave{};
    g_GlobalSave.m_BgmVolume = 3;
    g_GlobalSave.m_SlotTable[9][99] = -9;
    const stGlobalSave before = g_GlobalSave;
    std::string reason;
    if (!ApplyGlobalSaveBytes(std::string(reinterpret_cast<const char*>(data), size), reason)) {
        // A rejection must give a reason and leave every byte of the settings as it was.
        if (reason.empty() || std::memcmp(&before, &g_GlobalSave, sizeof before) != 0) __builtin_trap();
        return 0;
    }
    if (PackGlobalSave().size() < 1111) __builtin_trap();
    return 0;
}
