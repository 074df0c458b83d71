#include "platform/DxRaw.h"

#include <sys/stat.h>

#include <cstdio>
#include <new>
#include <string>

#include "platform/DxFilePath.h"

namespace {
// Large enough that the many small reads of a parser cost a memcpy, not a system call.
constexpr size_t kStreamBufferSize = 64 * 1024;
}  // namespace

struct DxRawStream {
    FILE* file;
};

DxRawStream* DxRawOpen(const char16_t* path, int /*cache*/, int /*blockRead*/, int /*asyncRead*/) {
    if (!path || !*path) return nullptr;
    const std::string osPath = DxPathToUtf8(path);
    FILE* f = std::fopen(osPath.c_str(), "rb");
    if (!f) return nullptr;
    // fopen succeeds on a folder here; a folder is not a file of the game.
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return nullptr;
    }
    std::setvbuf(f, nullptr, _IOFBF, kStreamBufferSize);
    auto* stream = new (std::nothrow) DxRawStream{f};
    if (!stream) std::fclose(f);
    return stream;
}

size_t DxRawRead(void* buffer, size_t size, size_t count, DxRawStream* stream) {
    if (!stream || !buffer || size == 0 || count == 0) return 0;
    return std::fread(buffer, size, count, stream->file);
}

int DxRawSeek(DxRawStream* stream, int64_t offset, int origin) {
    if (!stream) return -1;
    int whence;
    switch (origin) {
        case 0: whence = SEEK_SET; break;
        case 1: whence = SEEK_CUR; break;
        case 2: whence = SEEK_END; break;
        default: return -1;
    }
    return fseeko(stream->file, static_cast<off_t>(offset), whence) == 0 ? 0 : -1;
}

int64_t DxRawTell(DxRawStream* stream) {
    if (!stream) return -1;
    return static_cast<int64_t>(ftello(stream->file));
}

int DxRawClose(DxRawStream* stream) {
    if (!stream) return -1;
    std::fclose(stream->file);
    delete stream;
    return 0;
}
