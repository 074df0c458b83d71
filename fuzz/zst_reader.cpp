// Fuzzes the ".zst" reader on the decompression pool. The first four bytes are the
// uncompressed size the list would give; the rest is the ".zst" file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/files/DecompressPool.h"
#include "engine/files/MemoryReadFile.h"
#include "engine/files/SyncZStandardReadFile.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = (SetLogLevel(static_cast<eLogLevel>(3)), StartDecompressPool(), true);
    (void)started;
    if (size < 4) return 0;
    uint32_t listed;
    std::memcpy(&listed, data, 4);
    listed &= 0x00FFFFFF;  // keep the fuzzer's memory in bounds; the reader's own caps are tested elsewhere
    const uint8_t* zst = data + 4;
    const uint32_t zstSize = static_cast<uint32_t>(size - 4);

    Velmora::File::SyncZStandardReadFile f(new Velmora::File::MemoryReadFile(zstSize ? zst : data, zstSize), listed,
                                           zstSize, u"fuzz.zst");
    if (f.GetSize() != listed) __builtin_trap();
    std::vector<uint8_t> out(65536);
    uint64_t total = 0;
    for (;;) {
        const uint32_t n = f.Read(out.data(), static_cast<uint32_t>(out.size()));
        total += n;
        if (n < out.size()) break;
    }
    if (total != 0 && total != listed) __builtin_trap();
    return 0;
}
