/*
 * Wraps one platform read handle opened by path; the constructor opens it and reads the size, the
 * destructor closes it, and Read, Seek and Tell reach the handle only while IsOpen.
 */
#include "engine/files/CReadFile.h"

#include "platform/DxFile.h"

namespace Velmora {

CReadFile::CReadFile(const char16_t* path) : m_name(path ? path : u"") {
    if (m_name.empty()) return;
    const int h = DxFileHandleOpen(m_name.c_str(), 0);
    // A result of zero or below is failure, so m_handle stays 0 (not open) and the size stays -1.
    if (h <= 0) return;
    m_handle = h;
    m_size = DxGetFileSizeByPath(m_name.c_str());
}

CReadFile::~CReadFile() {
    if (m_handle != 0) DxFileHandleClose(m_handle);
}

uint32_t CReadFile::Read(void* buffer, uint32_t bytes) {
    if (!IsOpen()) return 0;
    return static_cast<uint32_t>(DxFileHandleRead(buffer, bytes, m_handle));
}

bool CReadFile::Seek(int64_t offset, bool fromCurrent) {
    if (!IsOpen()) return false;
    // fromCurrent picks origin 1, else 0; the platform reports a good seek as 0.
    return DxFileHandleSeek(m_handle, offset, fromCurrent ? 1 : 0) == 0;
}

int64_t CReadFile::Tell() {
    return IsOpen() ? DxFileHandleTell(m_handle) : -1;
}

}  // namespace Velmora
