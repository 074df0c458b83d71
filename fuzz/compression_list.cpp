// Fuzzes the "compression.dat" parser.
#include <cstddef>
#include <cstdint>

#include "engine/files/CompressionList.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Lowers the log level once per process, because the comma expression runs as a static
    // initialiser.
    static const bool quiet = (SetLogLevel(static_cast<eLogLevel>(3)), true);
    (void)quiet;
    const CompressionMap map = ParseCompressionList(data, size);
    for (const auto& [name, entry] : map) {
        // Every parsed name must stay within the length cap.
        if (name.size() > kMaxCompressionNameUnits) __builtin_trap();
        (void)entry;
    }
    return 0;
}
