/*
 * Serves reads and seeks from a borrowed byte block: a negative size becomes 0, the position stays
 * within 0..size, and a read copies at most what remains.
 */
#include "engine/files/MemoryReadFile.h"

#include <cstring>

#include "engine/files/ReadFileMath.h"

namespace Velmora {
namespace File {

MemoryReadFile::MemoryReadFile(const void* data, int64_t size)
    : m_data(static_cast<const uint8_t*>(data)), m_size(size < 0 ? 0 : size) {}

uint32_t MemoryReadFile::Read(void* buffer, uint32_t bytes) {
    if (!IsOpen()) return 0;
    const int64_t remaining = m_size - m_position;
    const int64_t n = static_cast<int64_t>(bytes) <= remaining ? bytes : remaining;
    // At or past the end nothing is copied; for size 10 at position 10, remaining is 0 and eof is
    // set.
    if (n <= 0) {
        m_eof = true;
        return 0;
    }
    std::memcpy(buffer, m_data + m_position, static_cast<size_t>(n));
    if (n < bytes) m_eof = true;
    m_position += n;
    return static_cast<uint32_t>(n);
}

bool MemoryReadFile::Seek(int64_t offset, int32_t origin) {
    if (!IsOpen()) return false;
    m_eof = false;
    // Clamped to the block: at position 4 of 10, Seek(20, 1) lands at 10; an unknown origin
    // returns false with eof already cleared.
    return SeekTarget(0, m_size, m_position, offset, origin, m_position);
}

}  // namespace File
}  // namespace Velmora
