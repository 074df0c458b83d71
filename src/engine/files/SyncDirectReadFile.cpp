/*
 * Reads a loose file straight from a raw stream that it owns and closes in the destructor. Read
 * sets the end-of-file flag on any short read, and Seek clears it. GetSize measures the file once
 * and caches the result.
 */
#include "engine/files/SyncDirectReadFile.h"

#include "platform/DxRaw.h"

namespace Velmora {
namespace File {

SyncDirectReadFile::SyncDirectReadFile(DxRawStream* stream, std::u16string name)
    : m_stream(stream), m_name(std::move(name)) {}

SyncDirectReadFile::~SyncDirectReadFile() {
    DxRawClose(m_stream);
}

uint32_t SyncDirectReadFile::Read(void* buffer, uint32_t bytes) {
    if (!IsOpen()) return 0;
    // An element size of 1 makes the returned count a byte count, so it compares directly with
    // bytes.
    const size_t r = DxRawRead(buffer, 1, bytes, m_stream);
    if (r < bytes) m_eof = true;
    return static_cast<uint32_t>(r);
}

bool SyncDirectReadFile::Seek(int64_t offset, int32_t origin) {
    if (!IsOpen()) return false;
    m_eof = false;
    return DxRawSeek(m_stream, offset, origin) == 0;
}

int64_t SyncDirectReadFile::GetSize() {
    if (m_size >= 0 || !IsOpen()) return m_size;
    const int64_t saved = DxRawTell(m_stream);
    // Origin 2 moves to the end and origin 0 returns to the saved spot, so asking for the size
    // leaves the read position where it was.
    if (saved < 0 || DxRawSeek(m_stream, 0, 2) != 0) return -1;
    const int64_t size = DxRawTell(m_stream);
    if (DxRawSeek(m_stream, saved, 0) != 0) return -1;
    if (size >= 0) m_size = size;
    return size;
}

int64_t SyncDirectReadFile::Tell() {
    return IsOpen() ? DxRawTell(m_stream) : -1;
}

}  // namespace File
}  // namespace Velmora
