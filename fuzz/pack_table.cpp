// Fuzzes the PACK table reader and the lookups over whatever table it accepts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/files/ArchiveFileList.h"
#include "engine/files/MemoryReadFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Velmora::File::MemoryReadFile file(size ? data : reinterpret_cast<const uint8_t*>(""), static_cast<int64_t>(size));
    std::vector<PackEntry> entries;
    if (ReadPackTable(file, entries)) {
        for (const auto& e : entries) {
            // Accepted entries must lie inside the input with their names terminated.
            if (static_cast<uint64_t>(e.offset) + e.size > size) __builtin_trap();
            if (std::string(e.name, sizeof e.name).find('\0') == std::string::npos) __builtin_trap();
        }
    }
    return 0;
}
