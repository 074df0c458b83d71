#pragma once
// Little helpers the file writers share: a growing byte buffer with little-endian
// appends, and whole-file writes.
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

using Bytes = std::vector<uint8_t>;

void AppendU8(Bytes& out, uint8_t v);
void AppendU16(Bytes& out, uint16_t v);
void AppendU32(Bytes& out, uint32_t v);
void AppendU64(Bytes& out, uint64_t v);
void AppendBytes(Bytes& out, const void* data, size_t size);
void AppendString(Bytes& out, const std::string& s);

// Writes the bytes to path, creating parent folders; false with a message on stderr on failure.
bool WriteFileBytes(const std::string& path, const Bytes& bytes);
bool ReadFileBytes(const std::string& path, Bytes& out);

}  // namespace datagen
