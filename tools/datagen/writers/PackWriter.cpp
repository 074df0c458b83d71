/*
 * Builds a PACK archive in memory: an 8-byte header of a magic word and the entry count, one
 * 80-byte table record per entry (a 72-byte zero-padded name, then the data offset and size as
 * uint32), then the entries' data back to back in table order.
 */
#include "datagen/writers/PackWriter.h"

#include <cstdint>

namespace datagen {

// Only ASCII a to z are raised and only '/' is replaced, so "ui/title.png" becomes "UI\TITLE.PNG";
// other bytes pass unchanged.
std::string PackEntryName(const std::string& relativePath) {
    std::string name = relativePath;
    for (auto& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == '/') c = '\\';
    }
    return name;
}

bool WritePackArchive(const std::vector<stPackInput>& entries, Bytes& out, std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    // Names are checked and the total size summed before anything is written: entries of 100 and
    // 50 bytes give 8 + 160 + 150 = 318.
    uint64_t offset = 8 + 80ull * entries.size();
    for (const auto& e : entries) {
        if (e.name.empty() || e.name.size() > 71) return fail("entry name must be 1 to 71 bytes: " + e.name);
        offset += e.data.size();
    }
    if (offset > UINT32_MAX) return fail("archive would pass 4 GiB");

    out.clear();
    out.reserve(static_cast<size_t>(offset));
    AppendU32(out, 0x4B434150);
    AppendU32(out, static_cast<uint32_t>(entries.size()));
    uint32_t dataOffset = static_cast<uint32_t>(8 + 80ull * entries.size());
    for (const auto& e : entries) {
        char name[72] = {};
        // At most 71 bytes go into 72, so every stored name ends with a zero byte.
        e.name.copy(name, 71);
        AppendBytes(out, name, sizeof name);
        AppendU32(out, dataOffset);
        AppendU32(out, static_cast<uint32_t>(e.data.size()));
        dataOffset += static_cast<uint32_t>(e.data.size());
    }
    for (const auto& e : entries) AppendBytes(out, e.data.data(), e.data.size());
    return true;
}

}  // namespace datagen
