#pragma once
// Reads a file through the platform's file-read handles, so the installed file-access
// table (mounts, archives) resolves the path. Used by the font loader.
#include <cstdint>
#include <string>

namespace Velmora {

class CReadFile {
public:
    explicit CReadFile(const char16_t* path);
    virtual ~CReadFile();
    CReadFile(const CReadFile&) = delete;
    CReadFile& operator=(const CReadFile&) = delete;

    virtual uint32_t Read(void* buffer, uint32_t bytes);
    virtual bool Seek(int64_t offset, bool fromCurrent);
    virtual int64_t GetSize() { return m_size; }
    virtual bool IsOpen() { return m_handle != 0; }
    virtual int64_t Tell();
    virtual const char16_t* GetName() { return m_name.c_str(); }
    virtual bool IsReady() { return IsOpen(); }

private:
    int32_t m_handle = 0;
    int64_t m_size = -1;
    std::u16string m_name;
};

}  // namespace Velmora
