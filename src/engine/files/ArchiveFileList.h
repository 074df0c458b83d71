#pragma once
// PACK archives: many game files in one, found by upper-cased name. Little-endian:
//
//   offset  size    field
//   0       4       magic "PACK"
//   4       4       entry count N
//   8       80 x N  table of contents (PackEntry below)
//   after           entry data, anywhere in the file
//
//   PackEntry: 72-byte name (8-bit characters, upper case, '\' separators, zero-terminated
//   inside the field), uint32 offset of the data from the start of the file, uint32 size.
//
// A table is taken only when it is whole: the count fits the file, every name ends inside
// its field and every entry's bytes lie inside the file.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Velmora {
namespace File {
class IReadFile;
}
}  // namespace Velmora

struct PackEntry {
    char name[72];
    uint32_t offset;
    uint32_t size;
};
static_assert(sizeof(PackEntry) == 80, "PackEntry is the 80-byte record of the table");

constexpr uint32_t kPackMagic = 0x4B434150;  // "PACK"

// Reads and checks the table of an archive held by file (positioned anywhere).
// False, with out emptied, for anything but a whole, consistent table.
bool ReadPackTable(Velmora::File::IReadFile& file, std::vector<PackEntry>& out);

class CMoraArchiveFileList {
public:
    CMoraArchiveFileList(std::u16string archivePath, std::u16string folder);
    virtual ~CMoraArchiveFileList() = default;

    virtual uint32_t GetCount() const { return static_cast<uint32_t>(m_entries.size()); }
    virtual const std::u16string& GetEntryArchive(uint32_t index) const;
    virtual uint32_t GetSize(uint32_t index) const { return index < GetCount() ? m_entries[index].size : 0; }
    virtual uint32_t GetOffset(uint32_t index) const {
        return index < GetCount() ? m_entries[index].offset : 0;
    }
    // Index of the entry for a game name ('/' or '\', any case); -1 when absent. Names
    // with a character at or above U+0080 are never found. The first of equal names wins.
    virtual int32_t Find(const std::u16string& name) const;
    virtual const std::u16string& GetArchivePath() const { return m_archivePath; }

    // Find by scanning the table in order, as the index must agree with it.
    int32_t FindLinear(const std::u16string& name) const;

    bool IsLoaded() const { return m_loaded; }

private:
    bool m_loaded = false;
    std::vector<PackEntry> m_entries;
    std::u16string m_archivePath;
    std::u16string m_folder;
    std::unordered_map<std::string, int32_t> m_index;
};
