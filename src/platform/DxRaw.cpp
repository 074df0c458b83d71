/*
 * Opens game paths as buffered stdio streams over a checked descriptor. OpenRegularFileForReading
 * refuses anything that is not a regular file, and DxRawOpen wraps the descriptor in a FILE with a
 * 64 KiB buffer. The read, seek, tell and close calls then map onto fread, fseeko, ftello and
 * fclose.
 */
#include "platform/DxRaw.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <string>

#include "platform/DxFilePath.h"
#include "platform/Log.h"
#include "platform/internal/OpenRegular.h"

namespace {
// Large enough that the many small reads of a parser cost a memcpy, not a system call.
constexpr size_t kStreamBufferSize = 64 * 1024;
}  // namespace

int OpenRegularFileForReading(const std::string& osPath) {
    int fd;
    // An open interrupted by a signal is retried.
    do {
        // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; O_NOCTTY keeps a terminal
        // from becoming the controlling one.
        fd = open(osPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat st {};
    // When fstat fails, st stays zeroed, so it counts as not a folder and a warning is logged.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        close(fd);
        // Folders are met on every look-up through a mount; anything else stands where a file
        // should be, and a maintainer wants to know.
        if (!folder) LogWarning("%s is not a regular file; treated as missing", osPath.c_str());
        // Set after close, which may change errno, so callers see EINVAL.
        errno = EINVAL;
        return -1;
    }
    // Blocking is restored, so later reads wait for data as usual.
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

struct DxRawStream {
    FILE* file;
};

DxRawStream* DxRawOpen(const char16_t* path, int /*cache*/, int /*blockRead*/, int /*asyncRead*/) {
    if (!path || !*path) return nullptr;
    const std::string osPath = DxPathToUtf8(path);
    const int fd = OpenRegularFileForReading(osPath);
    if (fd < 0) return nullptr;
    // On success the FILE owns fd, and fclose closes both.
    FILE* f = fdopen(fd, "rb");
    if (!f) {
        close(fd);
        return nullptr;
    }
    // setvbuf must come before any read on the stream.
    std::setvbuf(f, nullptr, _IOFBF, kStreamBufferSize);
    auto* stream = new (std::nothrow) DxRawStream{f};
    if (!stream) std::fclose(f);
    return stream;
}

size_t DxRawRead(void* buffer, size_t size, size_t count, DxRawStream* stream) {
    // A zero size or count returns 0 without touching the stream.
    if (!stream || !buffer || size == 0 || count == 0) return 0;
    return std::fread(buffer, size, count, stream->file);
}

int DxRawSeek(DxRawStream* stream, int64_t offset, int origin) {
    if (!stream) return -1;
    int whence;
    switch (origin) {
        case 0:
            whence = SEEK_SET;
            break;
        case 1:
            whence = SEEK_CUR;
            break;
        case 2:
            whence = SEEK_END;
            break;
        default:
            return -1;
    }
    // A failed seek and a bad origin both give -1.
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
