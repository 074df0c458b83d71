#pragma once
// The frame shared by "save.dat", "globalsave.dat" and "resultsave2.dat": the version
// 20161202 as a msgpack uint 32 (CE 01 33 A2 B2), then one msgpack array whose members are
// the record's fields in the file's member order. Each field is nested arrays, outermost
// index first, of integers (shortest msgpack form), floats (CA + 4 big-endian bytes) or, for
// the player id, one string.
//
// Reading is strict so that the tables never hold half a file: the whole file is decoded
// into a copy and committed only when every member it carries fits. A member array may be
// shorter than its field (the rest keeps its value) but not longer; an integer must fit the
// field (int32, or uint32 for scores); a float also takes an integer; members past the
// field list and bytes after the array are ignored.
#include <cstdint>
#include <msgpack.hpp>
#include <string>
#include <vector>

constexpr uint32_t kSaveFileVersion = 20161202;
// Larger files are damaged: the biggest file the game writes is about 7 KiB.
constexpr size_t kMaxSaveFileBytes = 1024 * 1024;

enum class eSaveFieldKind { Int, Uint, Float, String };

// One member of a file: its kind, its shape (up to three dimensions, outermost first) and
// where it lives in the record.
template <typename Record>
struct stSaveField {
    eSaveFieldKind kind;
    int rank;  // 0: a single value
    int dims[3];
    void* (*locate)(Record& record);
};

// Packs the version and the record's members with the shortest integer and string forms.
class cSavePacker {
public:
    cSavePacker();
    void Version();
    void Array(uint32_t count);
    void Int(int32_t value);
    void Uint(uint32_t value);
    // msgpack-cxx packs an integral float as an integer; the files keep the float form.
    void Float(float value);
    void String(const std::string& bytes);
    std::string Bytes() const;
    size_t Size() const { return m_buffer.size(); }

private:
    msgpack::sbuffer m_buffer;
    msgpack::packer<msgpack::sbuffer> m_packer;
};

// Why a file was not applied, for the log and the maintainers' dump. Empty when it was.
struct stSaveParse {
    bool otherVersion = false;
    std::string reason;
    // The member array when reason is empty; valid until the next ParseSaveFile.
    msgpack::object body;
};

// Splits a file into its version and its member array, within the unpack limits the
// formats need (arrays of 1000, no maps, strings of 4 KiB, no bin or ext, depth 5). Main
// thread only: the objects live in one zone that every call reuses.
stSaveParse ParseSaveFile(const std::string& bytes);

namespace save_codec_detail {
void PackField(cSavePacker& packer, eSaveFieldKind kind, int rank, const int* dims, const void* data);
// False with a reason when the member does not fit its field; `data` may be partly written.
bool ReadField(const msgpack::object& member, eSaveFieldKind kind, int rank, const int* dims, void* data,
               std::string& reason);
}  // namespace save_codec_detail

template <typename Record>
std::string PackSaveRecord(const Record& record, const std::vector<stSaveField<Record>>& fields) {
    cSavePacker packer;
    packer.Version();
    packer.Array(static_cast<uint32_t>(fields.size()));
    Record& mutableRecord = const_cast<Record&>(record);
    for (const auto& f : fields)
        save_codec_detail::PackField(packer, f.kind, f.rank, f.dims, f.locate(mutableRecord));
    return packer.Bytes();
}

// Applies the member array onto `into` (a copy the caller commits only on success).
template <typename Record>
bool ReadSaveRecord(const msgpack::object& body, Record& into, const std::vector<stSaveField<Record>>& fields,
                    std::string& reason) {
    const uint32_t count = body.via.array.size;
    for (uint32_t i = 0; i < count && i < fields.size(); ++i) {
        const auto& f = fields[i];
        if (!save_codec_detail::ReadField(body.via.array.ptr[i], f.kind, f.rank, f.dims, f.locate(into),
                                          reason)) {
            reason = "member " + std::to_string(i + 1) + ": " + reason;
            return false;
        }
    }
    return true;
}

// A whole file onto `into` (a copy the caller commits only on success): false with the reason
// when it is of another version, damaged, or a member does not fit.
template <typename Record>
bool DecodeSaveRecord(const std::string& bytes, Record& into, const std::vector<stSaveField<Record>>& fields,
                      std::string& reason) {
    const stSaveParse parse = ParseSaveFile(bytes);
    if (!parse.reason.empty()) {
        reason = parse.reason;
        return false;
    }
    return ReadSaveRecord(parse.body, into, fields, reason);
}
