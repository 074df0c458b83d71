#pragma once
// Raw byte streams over the OS's buffered files, with 64-bit offsets. The game's readers
// sit on these; game paths may use '\' or '/', and both reach the OS as '/'.
//
// The cache, block-read and asynchronous-read flags are accepted for the callers' sake
// and have no effect: every stream is a buffered, synchronous read of a regular file.
#include <cstddef>
#include <cstdint>

struct DxRawStream;

// Null when the path does not name a readable regular file.
DxRawStream* DxRawOpen(const char16_t* path, int cache, int blockRead, int asyncRead);
// fread semantics: the number of whole elements read.
size_t DxRawRead(void* buffer, size_t size, size_t count, DxRawStream* stream);
// Origin 0 start, 1 current, 2 end. 0 on success, -1 on failure (also a bad origin).
int DxRawSeek(DxRawStream* stream, int64_t offset, int origin);
// -1 on failure.
int64_t DxRawTell(DxRawStream* stream);
// 0 on success, -1 for a null stream.
int DxRawClose(DxRawStream* stream);
