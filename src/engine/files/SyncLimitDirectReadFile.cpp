/*
 * Reads one archive entry through its own raw stream, tracking an absolute position that starts at
 * m_start. Read clamps each request so it never passes m_end, while Tell and GetSize answer
 * relative to m_start.
 */
#include "engine/files/SyncLimitDirectReadFile.h"

#include "engine/files/ReadFileMath.h"
#include "platform/DxRaw.h"

namespace Velmora {
namespace File {

// A negative offset or size becomes 0, and the end saturates instead of overflowing.
SyncLimitDirectReadFile::SyncLimitDirectReadFile(DxRawStream* stream, std::u16string archivePath,
                                                 int64_t offset, int64_t size)
    : m_stream(stream),
      m_name(std::move(archivePath)),
      m_start(offset < 0 ? 0 : offset),
      m_end(SaturatingAdd(m_start, size < 0 ? 0 : size)),
      m_position(m_start) {
    if (m_stream && DxRawSeek(m_stream, m_start, 0) != 0) {
        DxRawClose(m_stream);
        m_stream = nullptr;
    }
}

SyncLimitDirectReadFile::~SyncLimitDirectReadFile() {
    DxRawClose(m_stream);
}

uint32_t SyncLimitDirectReadFile::Read(void* buffer, uint32_t bytes) {
    if (!IsOpen()) return 0;
    const int64_t remaining = m_end - m_position;
    // Clamp to what is left: with start 100, end 150 and position 140, a request for 32 reads 10
    // bytes and then sets m_eof because 10 < 32.
    const int64_t n = static_cast<int64_t>(bytes) <= remaining ? bytes : remaining;
    if (n <= 0) {
        m_eof = true;
        return 0;
    }
    const size_t r = DxRawRead(buffer, 1, static_cast<size_t>(n), m_stream);
    if (r < bytes) m_eof = true;
    m_position += static_cast<int64_t>(r);
    return static_cast<uint32_t>(r);
}

bool SyncLimitDirectReadFile::Seek(int64_t offset, int32_t origin) {
    if (!IsOpen()) return false;
    m_eof = false;
    // The raw stream moves only after SeekTarget has accepted the request and written the new
    // absolute position into m_position.
    if (!SeekTarget(m_start, m_end, m_position, offset, origin, m_position)) return false;
    return DxRawSeek(m_stream, m_position, 0) == 0;
}

}  // namespace File
}  // namespace Velmora
