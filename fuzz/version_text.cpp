// The first-line number reader of "Version.dat" and of the published version.
#include <cstdint>
#include <string>

#include "online/update/VersionCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint64_t version = 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (ParseVersionText(text, version)) {
        // A number that reads must read the same again from its own digits.
        uint64_t again = 0;
        if (!ParseVersionText(std::to_string(version), again) || again != version) __builtin_trap();
    }
    return 0;
}
