/*
 * Reads a pack archive's entry table and looks entries up by name. The constructor opens the
 * archive, parses the 8-byte header and 80-byte records through ReadPackTable, then maps each
 * ASCII stored name to its index; m_loaded is set only when all of that succeeded. Find and
 * FindLinear normalise the asked name the same way, then use the map or a scan of the table.
 */
#include "engine/files/ArchiveFileList.h"

#include <cstring>

#include "engine/files/IReadFile.h"
#include "engine/files/SyncDirectReadFile.h"
#include "platform/DxFilePath.h"
#include "platform/DxRaw.h"
#include "platform/Log.h"

namespace {

// Little-endian whatever the host order: bytes 01 02 03 04 give 0x04030201.
uint32_t ReadLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The stored form of a game name: 'a'..'z' upper-cased, '/' as '\'. False when the name
// holds a character no stored name can match.
bool NormaliseName(const std::u16string& name, std::string& out) {
    out.clear();
    out.reserve(name.size());
    for (char16_t c : name) {
        // A NUL or non-ASCII unit rejects the name; otherwise u"data/a.png" becomes "DATA\A.PNG".
        if (c == 0 || c >= 0x80) return false;
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
        if (c == u'/') c = u'\\';
        out.push_back(static_cast<char>(c));
    }
    return true;
}

bool IsAsciiName(const char* name) {
    for (const char* p = name; *p; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80) return false;
    return true;
}

}  // namespace

bool ReadPackTable(Velmora::File::IReadFile& file, std::vector<PackEntry>& out) {
    out.clear();
    const int64_t fileSize = file.GetSize();
    uint8_t header[8];
    // The header holds the magic and then the entry count, each a little-endian 32-bit value.
    if (fileSize < 8 || !file.Seek(0, 0) || file.Read(header, 8) != 8) return false;
    if (ReadLe32(header) != kPackMagic) return false;
    const uint64_t count = ReadLe32(header + 4);
    // Checked in 64 bits so a large count cannot wrap, and before allocating so a bogus count
    // cannot request a huge vector; 3 entries need at least 248 bytes.
    if (8 + 80 * count > static_cast<uint64_t>(fileSize)) return false;

    std::vector<PackEntry> entries(static_cast<size_t>(count));
    for (auto& e : entries) {
        uint8_t record[80];
        if (file.Read(record, 80) != 80) return false;
        // The 72-byte name field must hold a NUL, so each stored name is a terminated string; one
        // bad record fails the whole table.
        if (std::memchr(record, 0, 72) == nullptr) return false;
        std::memcpy(e.name, record, 72);
        e.offset = ReadLe32(record + 72);
        e.size = ReadLe32(record + 76);
        // Each entry must end inside the file; the 64-bit sum keeps offset plus size from
        // wrapping.
        if (static_cast<uint64_t>(e.offset) + e.size > static_cast<uint64_t>(fileSize)) return false;
    }
    // out is filled only on full success; any earlier failure leaves it empty from the clear at
    // the top.
    out.swap(entries);
    return true;
}

CMoraArchiveFileList::CMoraArchiveFileList(std::u16string archivePath, std::u16string folder)
    : m_archivePath(std::move(archivePath)), m_folder(std::move(folder)) {
    DxRawStream* stream = DxRawOpen(m_archivePath.c_str(), 0, 0, 0);
    if (!stream) return;
    Velmora::File::SyncDirectReadFile file(stream, m_archivePath);
    // A failed table leaves m_entries empty and m_loaded false; files under 4 bytes, such as an
    // empty one, fail without the warning.
    if (!ReadPackTable(file, m_entries)) {
        if (file.GetSize() >= 4)
            LogWarning("archive %s is damaged; using its folder", DxPathToUtf8(m_archivePath).c_str());
        return;
    }
    m_index.reserve(m_entries.size());
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // emplace keeps the first index of a repeated name, the same entry FindLinear returns;
        // non-ASCII stored names stay out, as no normalised name could equal them.
        if (IsAsciiName(m_entries[i].name)) m_index.emplace(m_entries[i].name, static_cast<int32_t>(i));
    }
    m_loaded = true;
}

const std::u16string& CMoraArchiveFileList::GetEntryArchive(uint32_t index) const {
    static const std::u16string kEmpty;
    // Every entry lives in this one archive; an out-of-range index gets a static empty string that
    // stays valid for the program's lifetime.
    return index < GetCount() ? m_archivePath : kEmpty;
}

int32_t CMoraArchiveFileList::Find(const std::u16string& name) const {
    std::string key;
    // Empty or rejected names return -1 without touching the map.
    if (name.empty() || !NormaliseName(name, key)) return -1;
    auto it = m_index.find(key);
    return it == m_index.end() ? -1 : it->second;
}

int32_t CMoraArchiveFileList::FindLinear(const std::u16string& name) const {
    std::string key;
    if (name.empty() || !NormaliseName(name, key)) return -1;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // Byte-for-byte comparison, so only names stored upper-case with backslashes can match.
        if (std::strcmp(m_entries[i].name, key.c_str()) == 0) return static_cast<int32_t>(i);
    }
    return -1;
}
