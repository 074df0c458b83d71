#pragma once
// Writes PACK archives (format described at the top of engine/files/ArchiveFileList.h):
// the table first, then each entry's data in the given order.
#include <string>
#include <vector>

#include "datagen/writers/Bytes.h"

namespace datagen {

struct stPackInput {
    std::string name;  // stored exactly as given (see PackEntryName)
    Bytes data;
};

// The stored form of a relative path: upper case, '\' separators.
std::string PackEntryName(const std::string& relativePath);

// False (with a message in error) when a name is empty or longer than 71 bytes, or the
// archive would pass 4 GiB.
bool WritePackArchive(const std::vector<stPackInput>& entries, Bytes& out, std::string* error = nullptr);

}  // namespace datagen
