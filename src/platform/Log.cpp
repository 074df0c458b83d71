#include "platform/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/DxFilePath.h"
#include "platform/StateReset.h"

namespace {
// A run that logs in a loop must not fill the player's disk.
constexpr long kMaxLogFileBytes = 1024 * 1024;

std::mutex g_logMutex;
LogSink g_logSink;
std::atomic<eLogLevel> g_logLevel{eLogLevel::Info};
std::FILE* g_logFile = nullptr;
long g_logFileBytes = 0;
const char* const kLevelNames[] = {"info", "warning", "error"};

void CloseLogFileLocked() {
    if (g_logFile) std::fclose(g_logFile);
    g_logFile = nullptr;
    g_logFileBytes = 0;
}

void WriteToFileLocked(const char* line, int length) {
    if (!g_logFile || length <= 0) return;
    if (g_logFileBytes + length > kMaxLogFileBytes) {
        std::fputs("[warning] the log reached 1 MiB; later lines go to stderr only\n", g_logFile);
        CloseLogFileLocked();
        return;
    }
    std::fwrite(line, 1, static_cast<size_t>(length), g_logFile);
    // Flushed at once: the lines a crash leaves behind are the ones a bug report needs.
    std::fflush(g_logFile);
    g_logFileBytes += length;
}

void ResetLog() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    CloseLogFileLocked();
    g_logSink = nullptr;
    g_logLevel = eLogLevel::Info;
}
REGISTER_STATE_RESET(ResetLog);
}  // namespace

void LogMessage(eLogLevel level, const char* format, ...) {
    if (level < g_logLevel.load(std::memory_order_relaxed)) return;
    char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    char line[2100];
    const int length =
        std::snprintf(line, sizeof line, "[%s] %s\n", kLevelNames[static_cast<int>(level)], buffer);
    std::lock_guard<std::mutex> lock(g_logMutex);
    std::fputs(line, stderr);
    WriteToFileLocked(line, std::min<int>(length, static_cast<int>(sizeof line) - 1));
    if (g_logSink) g_logSink(level, buffer);
}

LogSink SetLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    std::swap(g_logSink, sink);
    return sink;
}

void SetLogLevel(eLogLevel level) {
    g_logLevel = level;
}

namespace {
// A fresh, empty file put in place of `os` by a rename, as the saves are written: the name is
// taken over while whatever else shares the old file keeps it as it was. -1 on failure.
int ReplaceWithNewFileLocked(const std::string& os) {
    std::string temporary = os + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    if (rename(temporary.c_str(), os.c_str()) != 0) {
        const int error = errno;
        close(fd);
        unlink(temporary.c_str());
        errno = error;
        return -1;
    }
    return fd;
}

// Why the log file at `os` cannot be used, for the player reading the warning: what stands at
// the name when it is not a plain file, else the system's own reason for `error`.
std::string DescribeOpenFailure(const std::string& os, int error) {
    struct stat st;
    if (lstat(os.c_str(), &st) != 0)
        return std::string("it could not be created in its folder: ") + std::strerror(error);
    if (S_ISLNK(st.st_mode)) return "it is a symbolic link, which is not followed";
    if (S_ISFIFO(st.st_mode)) return "it is a pipe";
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    if (!S_ISREG(st.st_mode)) return "it is not a plain file";
    return std::string("it could not be opened for writing: ") + std::strerror(error);
}
}  // namespace

bool OpenLogFile(const std::u16string& path, std::string* why) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    CloseLogFileLocked();
    const std::string os = DxPathToUtf8(path);
    const auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    // A link there is not followed (it could point anywhere the player may write), a pipe does not
    // block the start, and anything but a plain file is left alone; truncated only once known.
    int fd = open(os.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return fail(DescribeOpenFailure(os, errno));
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = errno;
        close(fd);
        return fail(DescribeOpenFailure(os, error));
    }
    // A second hard link makes the file someone else's as well: emptying it would empty theirs.
    if (st.st_nlink > 1) {
        close(fd);
        fd = ReplaceWithNewFileLocked(os);
        const int error = errno;
        std::fprintf(stderr,
                     "[warning] the log file %s has other links; it is left as it is and a new one %s\n",
                     os.c_str(), fd < 0 ? "could not be started" : "is started in its place");
        if (fd < 0)
            return fail(std::string("it has other links and no new file could take its name: ") +
                        std::strerror(error));
    }
    if (ftruncate(fd, 0) != 0 || fchmod(fd, 0600) != 0 ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        const int error = errno;
        close(fd);
        return fail(std::string("it could not be emptied: ") + std::strerror(error));
    }
    g_logFile = fdopen(fd, "w");
    if (!g_logFile) {
        const int error = errno;
        close(fd);
        return fail(std::string("it could not be opened as a stream: ") + std::strerror(error));
    }
    return true;
}

void CloseLogFile() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    CloseLogFileLocked();
}
