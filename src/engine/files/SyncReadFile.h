#pragma once
// The game's way to read a file by name: opens it through OpenFile (mounts in slot
// order, then the base folder) and owns the reader it got. IsOpen/IsReady tell whether
// anything was found.
#include <memory>
#include <string>

#include "engine/files/IReadFile.h"

namespace Velmora {
namespace File {

class SyncReadFile : public IReadFile {
public:
    explicit SyncReadFile(const char16_t* name);
    explicit SyncReadFile(const std::u16string& name);

    uint32_t Read(void* buffer, uint32_t bytes) override;
    bool Seek(int64_t offset, int32_t origin) override;
    // The inner reader's size, found once by seeking to its end and back; -1 when not open.
    int64_t GetSize() override;
    bool IsOpen() override { return m_inner != nullptr; }
    int64_t Tell() override { return m_inner ? m_inner->Tell() : -1; }
    const char16_t* GetName() override { return m_name.c_str(); }
    bool IsEof() override { return m_eof; }

private:
    std::unique_ptr<IReadFile> m_inner;
    std::u16string m_name;
    int64_t m_size = -1;
    bool m_eof = false;
};

}  // namespace File
}  // namespace Velmora
