#pragma once
// Writes "compression.dat" (format described at the top of engine/files/CompressionList.h).
#include <cstdint>
#include <string>
#include <vector>

#include "datagen/writers/Bytes.h"

namespace datagen {

struct stCompressionListEntry {
    std::string name;  // relative to the mount, '/' separators, exact case
    uint32_t uncompressedSize = 0;
    uint32_t compressedSize = 0;
};

Bytes WriteCompressionList(const std::vector<stCompressionListEntry>& entries);

}  // namespace datagen
