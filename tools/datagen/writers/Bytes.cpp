/*
 * Little-endian byte appenders and whole-file read and write helpers for the writers. Each Append
 * call grows the caller's Bytes buffer in place, and WriteFileBytes creates missing parent folders
 * before it writes.
 */
#include "datagen/writers/Bytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace datagen {

void AppendU8(Bytes& out, uint8_t v) { out.push_back(v); }

// Low byte first: 0x1234 appends 0x34, then 0x12.
void AppendU16(Bytes& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void AppendU32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void AppendU64(Bytes& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void AppendBytes(Bytes& out, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}

void AppendString(Bytes& out, const std::string& s) { AppendBytes(out, s.data(), s.size()); }

bool WriteFileBytes(const std::string& path, const Bytes& bytes) {
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // A folder creation error is ignored here. The open below then fails and reports it.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        std::fprintf(stderr, "datagen: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

// Prints nothing itself; callers print their own message when it returns false.
bool ReadFileBytes(const std::string& path, Bytes& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    // Reads to end of file as raw bytes; an empty file gives an empty out.
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace datagen
