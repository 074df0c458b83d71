/*
 * Wraps whatever reader OpenFile returns for a name and forwards reads and seeks to it. It keeps
 * its own end-of-file flag and caches the size after the first successful measure.
 */
#include "engine/files/SyncReadFile.h"

#include "engine/files/OpenFile.h"

namespace Velmora {
namespace File {

// A null or empty name opens nothing, so m_inner stays null and every call reports not open.
SyncReadFile::SyncReadFile(const char16_t* name) : m_name(name ? name : u"") {
    if (!m_name.empty()) m_inner.reset(OpenFile(m_name.c_str(), 0, 1, 0));
}

SyncReadFile::SyncReadFile(const std::u16string& name) : SyncReadFile(name.c_str()) {}

uint32_t SyncReadFile::Read(void* buffer, uint32_t bytes) {
    if (!m_inner) return 0;
    const uint32_t n = m_inner->Read(buffer, bytes);
    if (n < bytes) m_eof = true;
    return n;
}

bool SyncReadFile::Seek(int64_t offset, int32_t origin) {
    if (!m_inner) return false;
    m_eof = false;
    return m_inner->Seek(offset, origin);
}

int64_t SyncReadFile::GetSize() {
    // A cached size, or -1 when there is no inner reader, returns without moving the position.
    if (m_size >= 0 || !m_inner) return m_size;
    const int64_t saved = m_inner->Tell();
    if (saved < 0 || !m_inner->Seek(0, 2)) return -1;
    const int64_t size = m_inner->Tell();
    m_inner->Seek(saved, 0);
    if (size >= 0) m_size = size;
    return size;
}

}  // namespace File
}  // namespace Velmora
