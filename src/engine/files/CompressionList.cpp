/*
 * Turns the bytes of "compression.dat" into a map from converted (UTF-16) name to entry.
 * ReadCompressionList pulls the whole list, size-capped, from an archive entry or the mount folder
 * and passes it to ParseCompressionList. The parser unpacks msgpack under limits, walks the
 * elements in order, stops at the first damaged one and skips names that cannot be used.
 */
#include "engine/files/CompressionList.h"

#include <msgpack.hpp>

#include <memory>
#include <string_view>
#include <vector>

#include "engine/files/ArchiveFileList.h"
#include "engine/files/OpenFile.h"
#include "engine/files/SyncDirectReadFile.h"
#include "engine/text/CharCode.h"
#include "platform/DxRaw.h"
#include "platform/Log.h"

namespace {

bool ToUint32(const msgpack::object& o, uint32_t& out) {
    // Negative, floating or wider-than-32-bit values fail, which ends the list at that element.
    if (o.type != msgpack::type::POSITIVE_INTEGER || o.via.u64 > UINT32_MAX) return false;
    out = static_cast<uint32_t>(o.via.u64);
    return true;
}

// Names are code page 932. A name with a NUL byte could never be asked for.
bool NameToWide(std::string_view bytes, std::u16string& out) {
    if (bytes.find('\0') != std::string_view::npos) return false;
    out = ConvertToWString(CHARCODE_SHIFTJIS, bytes);
    // A conversion that yields nothing from non-empty bytes counts as failure; empty bytes give an
    // accepted empty name.
    return !out.empty() || bytes.empty();
}

std::vector<uint8_t> ReadWhole(Velmora::File::IReadFile& file) {
    std::vector<uint8_t> bytes;
    const int64_t size = file.GetSize();
    // A size of 0, or a negative (unknown) one, gives an empty buffer and so an empty map.
    if (size <= 0) return bytes;
    if (size > kMaxCompressionListBytes) {
        LogWarning("compression.dat of %lld bytes is too large; ignored", static_cast<long long>(size));
        return bytes;
    }
    bytes.resize(static_cast<size_t>(size));
    // Trimmed to the bytes actually delivered, so a short read never leaves a zero-filled tail to
    // be parsed.
    bytes.resize(file.Read(bytes.data(), static_cast<uint32_t>(size)));
    return bytes;
}

}  // namespace

CompressionMap ParseCompressionList(const uint8_t* data, size_t size) {
    CompressionMap map;
    if (!data || size == 0) return map;
    // Every element costs at least one byte, so no count or length can exceed the input.
    // Members past the third may be of any kind and are ignored, so only the nesting is
    // capped further.
    const size_t items = size < 0xFFFFFFFFu ? size : 0xFFFFFFFFu;
    // Breaking any of these limits makes unpack throw, and the catch below turns that into an
    // empty map.
    const msgpack::unpack_limit limit(items, items, items, items, items, kMaxCompressionListDepth);
    msgpack::object_handle handle;
    try {
        handle = msgpack::unpack(reinterpret_cast<const char*>(data), size, nullptr, nullptr, limit);
    } catch (const std::exception& e) {
        LogWarning("compression.dat unreadable: %s", e.what());
        return map;
    }
    const msgpack::object& root = handle.get();
    if (root.type != msgpack::type::ARRAY) {
        LogWarning("compression.dat is not a list");
        return map;
    }
    // Entries parsed before a damaged element are kept; the walk only breaks forward.
    for (uint32_t i = 0; i < root.via.array.size; ++i) {
        const msgpack::object& element = root.via.array.ptr[i];
        // An empty element is an entry with an empty name; it is kept like any other.
        if (element.type != msgpack::type::ARRAY ||
            (element.via.array.size > 0 && element.via.array.ptr[0].type != msgpack::type::STR &&
             element.via.array.ptr[0].type != msgpack::type::BIN)) {
            LogWarning("compression.dat: element %u is damaged; the list ends there", i);
            break;
        }
        const msgpack::object* m = element.via.array.ptr;
        CompressionEntry entry;
        // The name stays raw bytes here; conversion happens below so the stored entry keeps the
        // original bytes.
        if (element.via.array.size > 0) entry.name.assign(m[0].via.str.ptr, m[0].via.str.size);
        // Sizes are checked only when present; a missing one keeps its default 0.
        if ((element.via.array.size > 1 && !ToUint32(m[1], entry.uncompressedSize)) ||
            (element.via.array.size > 2 && !ToUint32(m[2], entry.compressedSize))) {
            LogWarning("compression.dat: element %u has a bad size; the list ends there", i);
            break;
        }
        std::u16string wide;
        if (!NameToWide(entry.name, wide) || wide.size() > kMaxCompressionNameUnits) {
            LogWarning("compression.dat: name of element %u cannot be used; skipped", i);
            continue;
        }
        // emplace leaves an existing key untouched, so the first of two equal names is the one
        // kept.
        map.emplace(std::move(wide), std::move(entry));
    }
    return map;
}

CompressionMap ReadCompressionList(const std::u16string& folder, const CMoraArchiveFileList* list) {
    std::vector<uint8_t> bytes;
    if (list) {
        const int32_t index = list->Find(u"compression.dat");
        // An archive without the list means no compressed files; the folder is not consulted.
        if (index < 0) return CompressionMap();
        std::unique_ptr<Velmora::File::IReadFile> entry(OpenArchiveEntry(*list, 0, 1, 0, index));
        if (entry) bytes = ReadWhole(*entry);
    } else {
        // folder is expected to end in '/', so the name joins directly.
        const std::u16string path = folder + u"compression.dat";
        DxRawStream* stream = DxRawOpen(path.c_str(), 0, 1, 0);
        if (!stream) return CompressionMap();
        Velmora::File::SyncDirectReadFile file(stream, path);
        bytes = ReadWhole(file);
    }
    // Empty bytes, from any failed read, reach the early return of the parser.
    return ParseCompressionList(bytes.data(), bytes.size());
}
