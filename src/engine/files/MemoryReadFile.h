#pragma once
// A reader over a block of memory that someone else owns. Seeks are clamped to the
// block, and a read never passes its end.
#include <cstdint>

#include "engine/files/IReadFile.h"

namespace Velmora {
namespace File {

class MemoryReadFile : public IReadFile {
public:
    MemoryReadFile(const void* data, int64_t size);

    uint32_t Read(void* buffer, uint32_t bytes) override;
    bool Seek(int64_t offset, int32_t origin) override;
    int64_t GetSize() override { return m_size; }
    bool IsOpen() override { return m_data != nullptr; }
    int64_t Tell() override { return m_position; }
    const char16_t* GetName() override { return u""; }
    bool IsEof() override { return m_eof; }
    bool IsMemoryFile() override { return true; }

protected:
    bool m_eof = false;
    const uint8_t* m_data;
    int64_t m_size;
    int64_t m_position = 0;
};

}  // namespace File
}  // namespace Velmora
