#pragma once
// A compressed file listed in a mount's "compression.dat": size and seeks answer from the
// listed uncompressed size at once; the first Read pulls the whole ".zst" file in and
// decompresses it on the pool, and the bytes are served from memory afterwards.
//
// A damaged file fails that first Read: the error is logged, Read returns 0 and the
// reader is no longer open. Nothing is thrown.
#include <memory>
#include <string>
#include <vector>

#include "engine/files/MemoryReadFile.h"

namespace Velmora {
namespace File {

class SyncZStandardReadFile : public MemoryReadFile {
public:
    SyncZStandardReadFile(IReadFile* inner, uint32_t uncompressedSize, uint32_t compressedSize,
                          std::u16string name);

    uint32_t Read(void* buffer, uint32_t bytes) override;
    bool IsOpen() override { return m_inner != nullptr || m_decompressed; }
    const char16_t* GetName() override { return m_name.c_str(); }
    bool IsMemoryFile() override { return false; }

    // Runs once; true when the bytes are in memory.
    bool Decompress();

private:
    std::unique_ptr<IReadFile> m_inner;
    std::u16string m_name;
    uint32_t m_compressedSize;
    std::vector<uint8_t> m_block;
    bool m_decompressed = false;
};

}  // namespace File
}  // namespace Velmora
