/*
 * Encodes and decodes a MessagePack subset: nil, booleans, integers, 32- and 64-bit floats,
 * strings and arrays, with no maps or binary. Encode walks a stMsgNode tree, picking the shortest
 * integer, string and array headers and writing fields big-endian. cReader decodes from a moving
 * position with bounds checks, recursing into array items under a depth limit. DecodeMsgSequence
 * reads back-to-back values to the end, and SaveFileBytes prefixes a body with a version.
 */
#include "datagen/writers/MsgTree.h"

#include <cstring>

namespace datagen {
namespace {

// Writes the tag byte, then the low bytes of value, most significant first: tag 0xCD with 300
// gives CD 01 2C.
void Put(std::string& out, uint8_t tag, uint64_t value, int bytes) {
    out += static_cast<char>(tag);
    for (int b = bytes - 1; b >= 0; --b) out += static_cast<char>((value >> (8 * b)) & 0xFF);
}

// Non-negative values below 128 and negatives down to -32 are stored as the byte itself, so -1 is
// FF. -200 becomes D1 FF 38.
void EncodeInt(std::string& out, int64_t v) {
    if (v >= 0) {
        if (v < 128)
            out += static_cast<char>(v);
        else if (v < 0x100)
            Put(out, 0xCC, v, 1);
        else if (v < 0x10000)
            Put(out, 0xCD, v, 2);
        else if (v < 0x100000000LL)
            Put(out, 0xCE, v, 4);
        else
            Put(out, 0xCF, v, 8);
    } else {
        if (v >= -32)
            out += static_cast<char>(v);
        else if (v >= -128)
            Put(out, 0xD0, static_cast<uint64_t>(v), 1);
        else if (v >= -32768)
            Put(out, 0xD1, static_cast<uint64_t>(v), 2);
        else if (v >= INT32_MIN)
            Put(out, 0xD2, static_cast<uint64_t>(v), 4);
        else
            Put(out, 0xD3, static_cast<uint64_t>(v), 8);
    }
}

void Encode(std::string& out, const stMsgNode& n) {
    using K = stMsgNode::eKind;
    switch (n.kind) {
        case K::Nil:
            out += static_cast<char>(0xC0);
            break;
        case K::Bool:
            out += static_cast<char>(n.i ? 0xC3 : 0xC2);
            break;
        case K::Int:
            EncodeInt(out, n.i);
            break;
        case K::Float32: {
            // Float32 nodes keep their value in the double f and are narrowed back to float here.
            const float f = static_cast<float>(n.f);
            uint32_t bits;
            std::memcpy(&bits, &f, 4);
            Put(out, 0xCA, bits, 4);
            break;
        }
        case K::Float64: {
            uint64_t bits;
            std::memcpy(&bits, &n.f, 8);
            Put(out, 0xCB, bits, 8);
            break;
        }
        case K::Str: {
            const uint64_t len = n.s.size();
            // Strings of 0..31 bytes use the one-byte fixstr header; longer lengths get 8-, 16- or
            // 32-bit size fields.
            if (len < 32)
                out += static_cast<char>(0xA0 | len);
            else if (len < 0x100)
                Put(out, 0xD9, len, 1);
            else if (len < 0x10000)
                Put(out, 0xDA, len, 2);
            else
                Put(out, 0xDB, len, 4);
            out += n.s;
            break;
        }
        case K::Array: {
            const uint64_t len = n.items.size();
            // Arrays below 16 items use fixarray. There is no 8-bit array size, so the next step
            // is the 16-bit form.
            if (len < 16)
                out += static_cast<char>(0x90 | len);
            else if (len < 0x10000)
                Put(out, 0xDC, len, 2);
            else
                Put(out, 0xDD, len, 4);
            for (const auto& item : n.items) Encode(out, item);
            break;
        }
    }
}

struct cReader {
    // Refers to the caller's bytes, so the string must outlive the reader; pos only moves forward.
    const std::string& bytes;
    size_t pos = 0;

    // pos never passes the end, so this subtraction cannot wrap.
    bool Need(size_t n) const { return bytes.size() - pos >= n; }
    uint64_t Take(int n) {
        uint64_t v = 0;
        // Reads big-endian, as MessagePack stores multi-byte fields; callers check Need first.
        for (int b = 0; b < n; ++b) v = (v << 8) | static_cast<uint8_t>(bytes[pos++]);
        return v;
    }
    bool Decode(stMsgNode& n, int depth) {
        using K = stMsgNode::eKind;
        // Fails when nesting goes deeper than 16 levels below the top value, or when no byte is
        // left.
        if (depth > 16 || !Need(1)) return false;
        const uint8_t tag = static_cast<uint8_t>(bytes[pos++]);
        auto sized = [&](int w, uint64_t& len) {
            if (!Need(w)) return false;
            len = Take(w);
            return true;
        };
        uint64_t len = 0;
        // Both fixint ranges read as a signed byte: 0x00..0x7F give 0..127, and 0xE0..0xFF give
        // -32..-1.
        if (tag < 0x80 || tag >= 0xE0) {
            n = stMsgNode::Integer(static_cast<int8_t>(tag));
            return true;
        }
        if ((tag & 0xF0) == 0x90) return Items(n, tag & 0x0F, depth);
        // Mask 0xE0 covers the fixstr tags A0..BF, with lengths 0..31.
        if ((tag & 0xE0) == 0xA0) return Str(n, tag & 0x1F);
        switch (tag) {
            case 0xC0:
                n = stMsgNode{};
                return true;
            case 0xC2:
            case 0xC3:
                n.kind = K::Bool;
                n.i = tag == 0xC3;
                return true;
            case 0xCC:
            case 0xCD:
            case 0xCE:
            case 0xCF: {
                // Tags CC..CF select widths of 1, 2, 4 and 8 bytes.
                const int w = 1 << (tag - 0xCC);
                if (!sized(w, len)) return false;
                n = stMsgNode::Integer(static_cast<int64_t>(len));
                return true;
            }
            case 0xD0:
            case 0xD1:
            case 0xD2:
            case 0xD3: {
                const int w = 1 << (tag - 0xD0);
                if (!sized(w, len)) return false;
                // Moving the field to the top bits and shifting back sign-extends it: a one-byte
                // FF shifts by 56 and returns -1.
                const int shift = 64 - 8 * w;
                n = stMsgNode::Integer(static_cast<int64_t>(len << shift) >> shift);
                return true;
            }
            case 0xCA: {
                if (!sized(4, len)) return false;
                float f;
                const uint32_t bits = static_cast<uint32_t>(len);
                std::memcpy(&f, &bits, 4);
                n = stMsgNode::Float(f);
                return true;
            }
            case 0xCB: {
                if (!sized(8, len)) return false;
                double d;
                std::memcpy(&d, &len, 8);
                n = stMsgNode::Double(d);
                return true;
            }
            case 0xD9:
                return sized(1, len) && Str(n, len);
            case 0xDA:
                return sized(2, len) && Str(n, len);
            case 0xDB:
                return sized(4, len) && Str(n, len);
            case 0xDC:
                return sized(2, len) && Items(n, len, depth);
            case 0xDD:
                return sized(4, len) && Items(n, len, depth);
            default:
                return false;
        }
    }
    bool Str(stMsgNode& n, uint64_t len) {
        if (!Need(len)) return false;
        n = stMsgNode::String(bytes.substr(pos, len));
        pos += len;
        return true;
    }
    bool Items(stMsgNode& n, uint64_t len, int depth) {
        // Checking the count against the bytes left before resizing keeps an oversized count from
        // allocating a huge vector.
        if (!Need(len)) return false;  // every item takes at least a byte
        n = stMsgNode::List({});
        n.items.resize(len);
        for (auto& item : n.items)
            if (!Decode(item, depth + 1)) return false;
        return true;
    }
};

}  // namespace

stMsgNode stMsgNode::Integer(int64_t v) {
    stMsgNode n;
    n.kind = eKind::Int;
    n.i = v;
    return n;
}
stMsgNode stMsgNode::Float(float v) {
    stMsgNode n;
    n.kind = eKind::Float32;
    n.f = v;
    return n;
}
stMsgNode stMsgNode::Double(double v) {
    stMsgNode n;
    n.kind = eKind::Float64;
    n.f = v;
    return n;
}
stMsgNode stMsgNode::String(std::string v) {
    stMsgNode n;
    n.kind = eKind::Str;
    n.s = std::move(v);
    return n;
}
stMsgNode stMsgNode::List(std::vector<stMsgNode> items) {
    stMsgNode n;
    n.kind = eKind::Array;
    n.items = std::move(items);
    return n;
}

std::string EncodeMsg(const stMsgNode& node) {
    std::string out;
    Encode(out, node);
    return out;
}

bool DecodeMsgSequence(const std::string& bytes, std::vector<stMsgNode>& out) {
    out.clear();
    cReader reader{bytes};
    // Stops at the first value that fails, leaving the values decoded before it in out.
    while (reader.pos < bytes.size()) {
        stMsgNode n;
        if (!reader.Decode(n, 0)) return false;
        out.push_back(std::move(n));
    }
    return true;
}

std::string SaveFileBytes(uint32_t version, const stMsgNode& body) {
    std::string out;
    // The version is always written in the full five-byte uint32 form, even when small, so the
    // body starts at byte 5.
    Put(out, 0xCE, version, 4);
    Encode(out, body);
    return out;
}

}  // namespace datagen
