#pragma once
// A reader over one entry of an archive file: its own raw stream of the archive, held
// inside the entry's byte range so it can never read a neighbouring entry.
#include <string>

#include "engine/files/IReadFile.h"

struct DxRawStream;

namespace Velmora {
namespace File {

class SyncLimitDirectReadFile : public IReadFile {
public:
    // Takes the stream; when it cannot seek to the entry the stream is closed and the
    // reader is not open.
    SyncLimitDirectReadFile(DxRawStream* stream, std::u16string archivePath, int64_t offset, int64_t size);
    ~SyncLimitDirectReadFile() override;

    uint32_t Read(void* buffer, uint32_t bytes) override;
    bool Seek(int64_t offset, int32_t origin) override;
    int64_t GetSize() override { return m_end - m_start; }
    bool IsOpen() override { return m_stream != nullptr; }
    int64_t Tell() override { return m_position - m_start; }
    const char16_t* GetName() override { return m_name.c_str(); }
    bool IsEof() override { return m_eof; }

private:
    DxRawStream* m_stream;
    std::u16string m_name;
    bool m_eof = false;
    int64_t m_start;
    int64_t m_end;
    int64_t m_position;
};

}  // namespace File
}  // namespace Velmora
