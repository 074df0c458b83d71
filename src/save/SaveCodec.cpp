/*
 * Encodes save records as msgpack and decodes them within size limits. cSavePacker writes a
 * version number and values; PackField walks a field's fixed-size array by recursion over its
 * dimensions, packing row-major cells straight from memory. ParseSaveFile checks the size, then
 * reads the leading version and the body array into one reused zone. ReadField decodes a member
 * back into memory, checking each value's type and range; an array shorter than its dimension
 * fills only its leading cells and leaves the rest as they were, while a longer one fails with a
 * reason.
 */
#include "save/SaveCodec.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {
// Limits on the items of any array, the bytes of any string and the nesting depth; input beyond
// them makes unpack throw, reported as not msgpack within the limits.
constexpr size_t kMaxArrayItems = 1000;
constexpr size_t kMaxStringBytes = 4096;
constexpr size_t kMaxDepth = 5;
// The decoded "save.dat" takes about 150 KiB of msgpack objects.
constexpr size_t kParseZoneBytes = 256 * 1024;

// Int and Uint cells take four bytes; strings never get here, because PackField and ReadField
// handle them before any level is walked.
size_t ElementSize(eSaveFieldKind kind) {
    return kind == eSaveFieldKind::Float ? sizeof(float) : sizeof(int32_t);
}

bool ReadInt(const msgpack::object& o, int32_t& out) {
    // Only integers that fit int32 pass: 2147483648 as a positive integer or -2147483649 as a
    // negative one fails.
    if (o.type == msgpack::type::POSITIVE_INTEGER && o.via.u64 <= static_cast<uint64_t>(INT32_MAX)) {
        out = static_cast<int32_t>(o.via.u64);
        return true;
    }
    if (o.type == msgpack::type::NEGATIVE_INTEGER && o.via.i64 >= INT32_MIN) {
        out = static_cast<int32_t>(o.via.i64);
        return true;
    }
    return false;
}

bool ReadUint(const msgpack::object& o, uint32_t& out) {
    // Negative integers are refused outright, and so are positive ones above 4294967295.
    if (o.type != msgpack::type::POSITIVE_INTEGER || o.via.u64 > UINT32_MAX) return false;
    out = static_cast<uint32_t>(o.via.u64);
    return true;
}

// Integers are accepted as floats too, converted through double.
bool ReadFloat(const msgpack::object& o, float& out) {
    double value = 0.0;
    if (o.type == msgpack::type::FLOAT32 || o.type == msgpack::type::FLOAT64) {
        value = o.via.f64;
    } else if (o.type == msgpack::type::POSITIVE_INTEGER) {
        value = static_cast<double>(o.via.u64);
    } else if (o.type == msgpack::type::NEGATIVE_INTEGER) {
        value = static_cast<double>(o.via.i64);
    } else {
        return false;
    }
    // A position or speed that is not a finite float would wreck play, not just a number.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(value);
    return true;
}

bool ReadScalar(const msgpack::object& o, eSaveFieldKind kind, void* at) {
    switch (kind) {
        case eSaveFieldKind::Int:
            return ReadInt(o, *static_cast<int32_t*>(at));
        case eSaveFieldKind::Uint:
            return ReadUint(o, *static_cast<uint32_t*>(at));
        case eSaveFieldKind::Float:
            return ReadFloat(o, *static_cast<float*>(at));
        // Strings are not scalar cells, so this kind fails here.
        case eSaveFieldKind::String:
            break;
    }
    return false;
}

const char* KindName(eSaveFieldKind kind) {
    switch (kind) {
        case eSaveFieldKind::Int:
            return "an int32";
        case eSaveFieldKind::Uint:
            return "a uint32";
        case eSaveFieldKind::Float:
            return "a finite float";
        case eSaveFieldKind::String:
            return "a string";
    }
    return "?";
}

// Product of the first rank dimensions, 1 for rank 0; dims {10, 100} at rank 2 give 1000 cells.
size_t CellCount(int rank, const int* dims) {
    size_t n = 1;
    for (int d = 0; d < rank; ++d) n *= static_cast<size_t>(dims[d]);
    return n;
}

// Each level packs all dims[0] elements, whatever they hold, so a written field always has its
// full shape.
void PackLevel(cSavePacker& packer, eSaveFieldKind kind, int rank, const int* dims,
               const unsigned char* data) {
    if (rank == 0) {
        switch (kind) {
            case eSaveFieldKind::Int: {
                int32_t v;
                std::memcpy(&v, data, sizeof v);
                packer.Int(v);
                break;
            }
            case eSaveFieldKind::Uint: {
                uint32_t v;
                std::memcpy(&v, data, sizeof v);
                packer.Uint(v);
                break;
            }
            case eSaveFieldKind::Float: {
                float v;
                std::memcpy(&v, data, sizeof v);
                packer.Float(v);
                break;
            }
            case eSaveFieldKind::String:
                break;
        }
        return;
    }
    packer.Array(static_cast<uint32_t>(dims[0]));
    // Stride is the byte size of one sub-array: for an Int field with dims {10, 100} at rank 2,
    // each of the 10 outer rows spans 100 × 4 = 400 bytes.
    const size_t stride = CellCount(rank - 1, dims + 1) * ElementSize(kind);
    for (int i = 0; i < dims[0]; ++i) PackLevel(packer, kind, rank - 1, dims + 1, data + i * stride);
}

bool ReadLevel(const msgpack::object& o, eSaveFieldKind kind, int rank, const int* dims, unsigned char* data,
               std::string& reason) {
    if (rank == 0) {
        if (ReadScalar(o, kind, data)) return true;
        reason = std::string("not ") + KindName(kind);
        return false;
    }
    if (o.type != msgpack::type::ARRAY) {
        reason = "not an array";
        return false;
    }
    // Shorter arrays are allowed and fill only the leading cells, so the remaining cells keep what
    // the target record held before the decode.
    if (o.via.array.size > static_cast<uint32_t>(dims[0])) {
        reason =
            "an array of " + std::to_string(o.via.array.size) + " where " + std::to_string(dims[0]) + " fit";
        return false;
    }
    const msgpack::object* items = o.via.array.ptr;
    const uint32_t count = o.via.array.size;
    // Fails at the first bad cell; the cells before it are already written.
    if (rank == 1) {
        // The innermost rows hold nearly every cell of a file: one tight loop per kind.
        bool ok = true;
        if (kind == eSaveFieldKind::Int) {
            int32_t* cells = reinterpret_cast<int32_t*>(data);
            for (uint32_t i = 0; i < count && ok; ++i) ok = ReadInt(items[i], cells[i]);
        } else if (kind == eSaveFieldKind::Uint) {
            uint32_t* cells = reinterpret_cast<uint32_t*>(data);
            for (uint32_t i = 0; i < count && ok; ++i) ok = ReadUint(items[i], cells[i]);
        } else {
            float* cells = reinterpret_cast<float*>(data);
            for (uint32_t i = 0; i < count && ok; ++i) ok = ReadFloat(items[i], cells[i]);
        }
        if (!ok) reason = std::string("not ") + KindName(kind);
        return ok;
    }
    const size_t stride = CellCount(rank - 1, dims + 1) * ElementSize(kind);
    for (uint32_t i = 0; i < count; ++i)
        if (!ReadLevel(items[i], kind, rank - 1, dims + 1, data + i * stride, reason)) return false;
    return true;
}
}  // namespace

// m_packer appends to m_buffer, so every packed value ends up in what Bytes() returns.
cSavePacker::cSavePacker() : m_packer(m_buffer) {}

void cSavePacker::Version() {
    // Every file starts with kSaveFileVersion as an unsigned integer, which ParseSaveFile checks
    // first.
    m_packer.pack_uint32(kSaveFileVersion);
}
void cSavePacker::Array(uint32_t count) {
    m_packer.pack_array(count);
}
void cSavePacker::Int(int32_t value) {
    m_packer.pack_int32(value);
}
void cSavePacker::Uint(uint32_t value) {
    m_packer.pack_uint32(value);
}

// Always emits the five-byte msgpack float32 form: the marker byte, then the float's bits in
// big-endian order, written straight to the buffer.
void cSavePacker::Float(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const char bytes[5] = {static_cast<char>(0xCA), static_cast<char>(bits >> 24),
                           static_cast<char>(bits >> 16), static_cast<char>(bits >> 8),
                           static_cast<char>(bits)};
    m_buffer.write(bytes, sizeof bytes);
}

// A str header with the length, then the raw bytes, with no check of their encoding.
void cSavePacker::String(const std::string& bytes) {
    m_packer.pack_str(static_cast<uint32_t>(bytes.size()));
    m_packer.pack_str_body(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

std::string cSavePacker::Bytes() const {
    return std::string(m_buffer.data(), m_buffer.size());
}

stSaveParse ParseSaveFile(const std::string& bytes) {
    stSaveParse parse;
    // Oversized input is refused before any parsing.
    if (bytes.size() > kMaxSaveFileBytes) {
        parse.reason = "larger than " + std::to_string(kMaxSaveFileBytes) + " bytes";
        return parse;
    }
    // One zone for every read, kept between reads: its first chunk holds the largest file the
    // game writes, so reading allocates nothing. A zone freed after each read returns its
    // memory to the system every time, which costs more than the whole decode.
    static msgpack::zone zone(kParseZoneBytes);
    // clear() drops the objects of the previous read, so the body of an earlier stSaveParse must
    // not be used after the next call.
    zone.clear();
    // Arrays take at most 1000 items, strings at most 4096 bytes and nesting at most depth 5; the
    // zero arguments are the limits for maps, bin and ext.
    const msgpack::unpack_limit limit(kMaxArrayItems, 0, kMaxStringBytes, 0, 0, kMaxDepth);
    try {
        size_t offset = 0;
        // offset moves past the first object, so the second unpack starts where this one ended.
        const msgpack::object v =
            msgpack::unpack(zone, bytes.data(), bytes.size(), offset, nullptr, nullptr, limit);
        if (v.type != msgpack::type::POSITIVE_INTEGER || v.via.u64 != kSaveFileVersion) {
            // otherVersion is true for any integer in the first place and false when the first
            // object is not an integer at all.
            parse.otherVersion =
                v.type == msgpack::type::POSITIVE_INTEGER || v.type == msgpack::type::NEGATIVE_INTEGER;
            // Positive versions print unsigned: the largest is 18446744073709551615, not -1.
            const std::string version = v.type == msgpack::type::POSITIVE_INTEGER ? std::to_string(v.via.u64)
                                                                                  : std::to_string(v.via.i64);
            parse.reason = parse.otherVersion
                               ? "version " + version + ", not " + std::to_string(kSaveFileVersion)
                               : "the first object is not a version number";
            return parse;
        }
        parse.body = msgpack::unpack(zone, bytes.data(), bytes.size(), offset, nullptr, nullptr, limit);
    } catch (const std::exception& e) {
        parse.reason = std::string("not msgpack within the limits (") + e.what() + ")";
        return parse;
    }
    // A body that is not an array is kept, but a reason is set.
    if (parse.body.type != msgpack::type::ARRAY) parse.reason = "the second object is not an array";
    return parse;
}

namespace save_codec_detail {

// A string field packs as one str whatever its rank and dims; other kinds go through PackLevel
// starting at the field's first byte.
void PackField(cSavePacker& packer, eSaveFieldKind kind, int rank, const int* dims, const void* data) {
    if (kind == eSaveFieldKind::String) {
        packer.String(*static_cast<const std::string*>(data));
        return;
    }
    PackLevel(packer, kind, rank, dims, static_cast<const unsigned char*>(data));
}

bool ReadField(const msgpack::object& member, eSaveFieldKind kind, int rank, const int* dims, void* data,
               std::string& reason) {
    if (kind == eSaveFieldKind::String) {
        if (member.type != msgpack::type::STR) {
            reason = "not a string";
            return false;
        }
        // The bytes are copied out of the zone, so the string outlives the next ParseSaveFile.
        static_cast<std::string*>(data)->assign(member.via.str.ptr, member.via.str.size);
        return true;
    }
    // Numeric fields are checked cell by cell through ReadLevel, which sets the reason on the
    // first failure.
    return ReadLevel(member, kind, rank, dims, static_cast<unsigned char*>(data), reason);
}

}  // namespace save_codec_detail
