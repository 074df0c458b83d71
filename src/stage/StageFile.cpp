// Stage files ("stage/%d_%d.dsm"): one msgpack value, every record an array read element by
// element. A record shorter than listed leaves its remaining members at 0 / empty; elements
// past the listed ones may be anything and are skipped.
//
//   stage      [maps: [map...], P: int, B: str, A: str, Q: int]
//   map        [S2: str, I1: int, I2 background: int, I8 height: int, I3 layer: int,
//               chips: [chip...], I4: int, S1: str, objects: [object...], I5: int, I6: int,
//               I7: int, I9 width: int]
//   chip       [id: int]                       (an empty chip is id 0)
//   object     [e0, e1, e2, kind, e4, e5, e6, e7, e8: int, e9, e10, e11, e12: float,
//               e13, e14, e15, column, row: int]
//
// int: a msgpack integer within int32. str: str or bin, bytes kept as they are. float: a
// msgpack float or integer, held as a 32-bit float. Anything else rejects the whole file.
//
// Limits, each rejecting the file: at most kMaxStageFileBytes; arrays of at most
// kMaxStageArrayItems (and never more than the bytes left could hold); str/bin of at most
// kMaxStageStringBytes; no non-empty msgpack map; nesting at most kMaxStageDepth; map widths
// and heights 0 … kMaxStageMapSide, and at least 1 for the main map (the first of layer 0); a map's width ×
// height and its chip count at most kMaxStageMapCells; at most kMaxStageObjects objects in all maps together;
// every float finite; every object column and row small enough that its pixel centre (× 40 + 20) stays an
// int32.
#include "stage/StageFile.h"

#include <msgpack.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/files/SyncReadFile.h"
#include "engine/text/CharCode.h"
#include "platform/Log.h"

namespace {

class cStageConverter {
public:
    bool Stage(const msgpack::object& o, CStageModel& out) {
        const msgpack::object* e = nullptr;
        uint32_t n = 0;
        if (!Array(o, "stage", e, n)) return false;
        if (n > 0) {
            const msgpack::object* maps = nullptr;
            uint32_t count = 0;
            if (!Array(e[0], "map list", maps, count)) return false;
            out.maps.resize(count);
            for (uint32_t i = 0; i < count; ++i)
                if (!Map(maps[i], out.maps[i])) return Where("map " + std::to_string(i));
        }
        return (n <= 1 || Int(e[1], out.P)) && (n <= 2 || Str(e[2], out.B)) && (n <= 3 || Str(e[3], out.A)) &&
               (n <= 4 || Int(e[4], out.Q));
    }

    std::string error;

private:
    bool Fail(const std::string& why) {
        error = why;
        return false;
    }
    bool Where(const std::string& where) {
        error = where + ": " + error;
        return false;
    }

    bool Array(const msgpack::object& o, const char* what, const msgpack::object*& items, uint32_t& count) {
        if (o.type != msgpack::type::ARRAY) return Fail(std::string(what) + " is not an array");
        items = o.via.array.ptr;
        count = o.via.array.size;
        return true;
    }

    bool Int(const msgpack::object& o, int& out) {
        if (o.type == msgpack::type::POSITIVE_INTEGER && o.via.u64 <= INT32_MAX) {
            out = static_cast<int>(o.via.u64);
            return true;
        }
        if (o.type == msgpack::type::NEGATIVE_INTEGER && o.via.i64 >= INT32_MIN) {
            out = static_cast<int>(o.via.i64);
            return true;
        }
        return Fail(o.type == msgpack::type::POSITIVE_INTEGER || o.type == msgpack::type::NEGATIVE_INTEGER
                        ? "integer outside int32"
                        : "integer expected");
    }

    bool Float(const msgpack::object& o, float& out) {
        switch (o.type) {
            case msgpack::type::FLOAT32:
            case msgpack::type::FLOAT64:
                out = static_cast<float>(o.via.f64);
                break;
            case msgpack::type::POSITIVE_INTEGER:
                out = static_cast<float>(o.via.u64);
                break;
            case msgpack::type::NEGATIVE_INTEGER:
                out = static_cast<float>(o.via.i64);
                break;
            default:
                return Fail("number expected");
        }
        // A NaN or infinity would reach positions and speeds of objects.
        if (!std::isfinite(out)) return Fail("number not finite");
        return true;
    }

    bool Str(const msgpack::object& o, std::string& out) {
        if (o.type == msgpack::type::STR) {
            out.assign(o.via.str.ptr, o.via.str.size);
            return true;
        }
        if (o.type == msgpack::type::BIN) {
            out.assign(o.via.bin.ptr, o.via.bin.size);
            return true;
        }
        return Fail("string expected");
    }

    bool Side(const msgpack::object& o, int& out) {
        if (!Int(o, out)) return false;
        if (out < 0 || out > kMaxStageMapSide)
            return Fail("map side " + std::to_string(out) + " out of range");
        return true;
    }

    bool Map(const msgpack::object& o, CMapModel& m) {
        const msgpack::object* e = nullptr;
        uint32_t n = 0;
        if (!Array(o, "map", e, n)) return false;
        if (!((n <= 0 || Str(e[0], m.S2)) && (n <= 1 || Int(e[1], m.I1)) && (n <= 2 || Int(e[2], m.I2)) &&
              (n <= 3 || Side(e[3], m.I8)) && (n <= 4 || Int(e[4], m.I3))))
            return false;
        if (n > 5) {
            const msgpack::object* chips = nullptr;
            uint32_t count = 0;
            if (!Array(e[5], "chip list", chips, count)) return false;
            if (count > kMaxStageMapCells)
                return Fail(std::to_string(count) + " chips (at most " + std::to_string(kMaxStageMapCells) +
                            ")");
            m.chips.resize(count);
            for (uint32_t i = 0; i < count; ++i) {
                const msgpack::object* c = nullptr;
                uint32_t size = 0;
                if (!Array(chips[i], "chip", c, size) || (size > 0 && !Int(c[0], m.chips[i].id)))
                    return Where("chip " + std::to_string(i));
            }
        }
        if (!((n <= 6 || Int(e[6], m.I4)) && (n <= 7 || Str(e[7], m.S1)))) return false;
        if (n > 8) {
            const msgpack::object* objects = nullptr;
            uint32_t count = 0;
            if (!Array(e[8], "object list", objects, count)) return false;
            m_objects += count;
            if (m_objects > kMaxStageObjects)
                return Fail(std::to_string(m_objects) + " objects in the file (at most " +
                            std::to_string(kMaxStageObjects) + ")");
            m.objects.resize(count);
            for (uint32_t i = 0; i < count; ++i)
                if (!Object(objects[i], m.objects[i])) return Where("object " + std::to_string(i));
        }
        if (!((n <= 9 || Int(e[9], m.I5)) && (n <= 10 || Int(e[10], m.I6)) && (n <= 11 || Int(e[11], m.I7)) &&
              (n <= 12 || Side(e[12], m.I9))))
            return false;
        const int64_t cells = int64_t{m.I8} * m.I9;
        if (cells > kMaxStageMapCells)
            return Fail("map of " + std::to_string(cells) + " cells (at most " +
                        std::to_string(kMaxStageMapCells) + ")");
        return true;
    }

    uint64_t m_objects = 0;

    bool Object(const msgpack::object& o, CObjectChip& c) {
        const msgpack::object* e = nullptr;
        uint32_t n = 0;
        if (!Array(o, "object", e, n)) return false;
        int* const ints[] = {&c.e0, &c.e1, &c.e2, &c.kind, &c.e4, &c.e5, &c.e6, &c.e7, &c.e8};
        float* const floats[] = {&c.e9, &c.e10, &c.e11, &c.e12};
        int* const tail[] = {&c.e13, &c.e14, &c.e15, &c.column, &c.row};
        for (uint32_t i = 0; i < n && i < 18; ++i) {
            const bool ok = i < 9    ? Int(e[i], *ints[i])
                            : i < 13 ? Float(e[i], *floats[i - 9])
                                     : Int(e[i], *tail[i - 13]);
            if (!ok) return Where("element " + std::to_string(i));
        }
        // Placement puts the object at column × 40 + 20, row × 40 + 20.
        constexpr int kMinCell = (INT32_MIN + 20) / 40 + 1;
        constexpr int kMaxCell = (INT32_MAX - 20) / 40;
        if (c.column < kMinCell || c.column > kMaxCell || c.row < kMinCell || c.row > kMaxCell)
            return Fail("column or row outside the pixel range");
        return true;
    }
};

}  // namespace

bool ParseStageFile(const uint8_t* data, size_t size, CStageModel& out, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!data || size == 0) return fail("empty file");
    if (size > static_cast<uint64_t>(kMaxStageFileBytes)) return fail("file larger than 16 MiB");
    // Every element takes at least one byte, so no honest count exceeds the size: the cap keeps
    // a forged count from reserving memory for elements that are not there.
    const size_t items = std::min<size_t>(kMaxStageArrayItems, size);
    const msgpack::unpack_limit limit(items, 0, kMaxStageStringBytes, kMaxStageStringBytes,
                                      kMaxStageStringBytes, kMaxStageDepth);
    msgpack::object_handle handle;
    try {
        std::size_t offset = 0;
        handle = msgpack::unpack(reinterpret_cast<const char*>(data), size, offset, nullptr, nullptr, limit);
    } catch (const std::exception& e) {
        return fail(std::string("msgpack: ") + e.what());
    }
    cStageConverter converter;
    CStageModel model;
    if (!converter.Stage(handle.get(), model)) return fail(converter.error);
    // A main map with no width or no height converts cleanly but leaves nothing to play on or
    // to scroll through; said here, where the file is named, rather than by a stage that
    // starts and fails for no reason shown.
    const auto main =
        std::find_if(model.maps.begin(), model.maps.end(), [](const CMapModel& m) { return m.I3 == 0; });
    if (main != model.maps.end() && (main->I9 <= 0 || main->I8 <= 0))
        return fail("the main map is " + std::to_string(main->I9) + " x " + std::to_string(main->I8) +
                    " chips (its width and height must be at least 1)");
    out = std::move(model);
    return true;
}

bool ReadStageFile(Velmora::File::IReadFile& file, CStageModel& out) {
    const std::string shown = Utf16ToUtf8(file.GetName() ? file.GetName() : u"");
    const int64_t size = file.GetSize();
    if (size <= 0 || size > kMaxStageFileBytes) {
        LogError("stage file %s: size %lld outside 1 byte to 16 MiB", shown.c_str(),
                 static_cast<long long>(size));
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // The rest of a short read would be zeros that happen to parse; the file is refused.
    if (file.Read(bytes.data(), static_cast<uint32_t>(size)) != static_cast<uint32_t>(size)) {
        LogError("stage file %s: short read", shown.c_str());
        return false;
    }
    std::string error;
    if (!ParseStageFile(bytes.data(), bytes.size(), out, &error)) {
        LogError("stage file %s rejected: %s", shown.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool CStageInfo::Load(const char16_t* name) {
    Velmora::File::SyncReadFile file(name ? name : u"");
    if (!file.IsReady()) {
        LogWarning("stage file %s not found", Utf16ToUtf8(name ? name : u"").c_str());
        return false;
    }
    return ReadStageFile(file, model);
}

const CMapModel* CStageInfo::FindMainMap() const {
    for (const auto& map : model.maps)
        if (map.I3 == 0) return &map;
    return nullptr;
}
