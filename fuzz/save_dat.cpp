// "save.dat" from untrusted bytes: a file the reader rejects leaves the slot tables
// byte-identical; one it applies packs again into a file the reader takes back. (The packed
// size has no fixed floor: small values pack shorter than the defaults do.)
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/SaveData.h"
#include "save/SaveDataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_SaveData = cSaveData();
    g_SaveData.m_Lives[1] = 4321;
    static cSaveData before;
    before = g_SaveData;
    std::string reason;
    if (!ApplySaveDataBytes(std::string(reinterpret_cast<const char*>(data), size), reason)) {
        if (reason.empty() || std::memcmp(&before, &g_SaveData, sizeof before) != 0) __builtin_trap();
        return 0;
    }
    std::string again;
    if (!ApplySaveDataBytes(PackSaveData(), again)) __builtin_trap();
    return 0;
}
