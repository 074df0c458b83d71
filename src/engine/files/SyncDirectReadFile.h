#pragma once
// A reader over a loose file's raw stream; it owns and closes the stream.
#include <string>

#include "engine/files/IReadFile.h"

struct DxRawStream;

namespace Velmora {
namespace File {

class SyncDirectReadFile : public IReadFile {
public:
    SyncDirectReadFile(DxRawStream* stream, std::u16string name);
    ~SyncDirectReadFile() override;

    uint32_t Read(void* buffer, uint32_t bytes) override;
    bool Seek(int64_t offset, int32_t origin) override;
    int64_t GetSize() override;
    bool IsOpen() override { return m_stream != nullptr; }
    int64_t Tell() override;
    const char16_t* GetName() override { return m_name.c_str(); }
    bool IsEof() override { return m_eof; }

private:
    DxRawStream* m_stream;
    std::u16string m_name;
    int64_t m_size = -1;
    bool m_eof = false;
};

}  // namespace File
}  // namespace Velmora
