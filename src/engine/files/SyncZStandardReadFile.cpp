/*
 * Serves a compressed file from memory after decompressing all of it on the first Read. Decompress
 * reads the compressed bytes from the inner reader and releases that reader. It then checks the
 * frame sizes against the listed size and decompresses into m_block, which becomes the
 * MemoryReadFile data pointer. On failure the block is freed; with the inner reader gone and
 * m_decompressed false, IsOpen turns false.
 */
#include "engine/files/SyncZStandardReadFile.h"

#include <new>

#include "engine/files/ZstdFrames.h"
#include "platform/DxFilePath.h"
#include "platform/Log.h"

namespace Velmora {
namespace File {

namespace {
// No data file comes near this; a listed size above it is damage, not data.
constexpr uint64_t kMaxDecompressedSize = 1ull << 30;
}  // namespace

SyncZStandardReadFile::SyncZStandardReadFile(IReadFile* inner, uint32_t uncompressedSize,
                                             uint32_t compressedSize, std::u16string name)
    : MemoryReadFile(nullptr, uncompressedSize),
      m_inner(inner),
      m_name(std::move(name)),
      m_compressedSize(compressedSize) {}

uint32_t SyncZStandardReadFile::Read(void* buffer, uint32_t bytes) {
    if (!IsOpen()) return 0;
    if (!Decompress()) {
        m_eof = true;
        return 0;
    }
    return MemoryReadFile::Read(buffer, bytes);
}

bool SyncZStandardReadFile::Decompress() {
    if (m_decompressed) return true;
    if (!m_inner) return false;

    std::string failure;
    try {
        // The listed compressed size is only a claim: never read or allocate past the real file.
        const int64_t realSize = m_inner->GetSize();
        // For example, a listed compressed size of 5000 on a 3000-byte file reads 3000 bytes, and
        // a file of unknown size reads nothing.
        uint32_t toRead = m_compressedSize;
        if (realSize < 0)
            toRead = 0;
        else if (static_cast<uint64_t>(realSize) < toRead)
            toRead = static_cast<uint32_t>(realSize);

        std::vector<uint8_t> compressed(toRead, 0);
        if (toRead > 0) m_inner->Read(compressed.data(), toRead);
        m_inner.reset();

        const uint64_t listed = static_cast<uint64_t>(m_size);
        const uint32_t total = GetZstdDecompressedSize(compressed.data(), toRead);
        // The frames' own total must match the listed size exactly. That size must also stay
        // within 1 GiB and within 32768 times the compressed bytes, so 100 compressed bytes allow
        // at most 3,276,800.
        if (total == 0) {
            failure = "broken frame layout";
        } else if (total != listed) {
            failure =
                "frames hold " + std::to_string(total) + " bytes, the list says " + std::to_string(listed);
        } else if (listed > kMaxDecompressedSize ||
                   listed > static_cast<uint64_t>(toRead) * kZstdMaxExpansion) {
            failure = "implausible size " + std::to_string(listed);
        } else {
            m_block.resize(total);
            std::string error;
            if (!DecompressZstdParallel(compressed.data(), toRead, m_block.data(), total, nullptr, &error)) {
                failure = error;
            }
        }
    } catch (const std::bad_alloc&) {
        failure = "out of memory";
    } catch (...) {
        failure = "unexpected error";
    }
    // This second reset covers the path where an exception left the try block before the first one
    // ran.
    m_inner.reset();

    if (!failure.empty()) {
        // Swapping with an empty vector releases the block's memory, not just its size.
        std::vector<uint8_t>().swap(m_block);
        LogError("cannot decompress %s: %s", DxPathToUtf8(m_name).c_str(), failure.c_str());
        return false;
    }
    m_data = m_block.data();
    m_decompressed = true;
    return true;
}

}  // namespace File
}  // namespace Velmora
