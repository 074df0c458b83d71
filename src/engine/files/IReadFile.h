#pragma once
// The one reader interface through which all game data is read.
//
// Common rules of every reader: sizes and positions are signed 64-bit; seek origins are
// 0 start, 1 current, 2 end; a Read that delivers fewer bytes than asked sets the
// end-of-file flag and every Seek on an open reader clears it (even one it then rejects);
// Read and Seek on a reader that is not open return 0 / false and touch nothing.
#include <cstdint>

namespace Velmora {
namespace File {

class IReadFile {
public:
    virtual ~IReadFile() = default;
    virtual uint32_t Read(void* buffer, uint32_t bytes) = 0;
    virtual bool Seek(int64_t offset, int32_t origin) = 0;
    virtual int64_t GetSize() = 0;
    virtual bool IsOpen() = 0;
    virtual bool IsReady() { return IsOpen(); }
    virtual int64_t Tell() = 0;
    virtual const char16_t* GetName() = 0;
    virtual bool IsEof() = 0;
    virtual bool IsMemoryFile() { return false; }

    IReadFile() = default;
    IReadFile(const IReadFile&) = delete;
    IReadFile& operator=(const IReadFile&) = delete;
};

}  // namespace File
}  // namespace Velmora
