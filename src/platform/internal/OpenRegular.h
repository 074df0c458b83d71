#pragma once
// Inside the platform layer only: every read of a game or save file opens it here.
#include <string>

// A read-only descriptor for a regular file, or -1 (errno tells why: ENOENT for nothing by
// that name, EINVAL for a folder, pipe, device or socket). The open never blocks: a named
// pipe put where a data file belongs would otherwise wait for a writer for ever.
int OpenRegularFileForReading(const std::string& osPath);
