/*
 * Starts programs with posix_spawn and renames a new copy of a file over a target, converting
 * UTF-16 paths and arguments to UTF-8 for the OS. The replacement checks the new copy twice: lstat
 * turns away anything but a regular file, then the descriptor opened without following links is
 * checked for owner and write bits before the rename.
 */
#include "platform/DxProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/DxFilePath.h"
#include "platform/TextCodec.h"

// The started program inherits this process's environment.
extern char** environ;

bool DxSpawnProcess(const std::u16string& absolutePath, const std::vector<std::u16string>& arguments) {
    const std::string path = DxPathToUtf8(absolutePath);
    // A relative or empty path is refused, so the program is never looked up.
    if (path.empty() || path[0] != '/') return false;
    std::vector<std::string> texts;
    texts.reserve(arguments.size() + 1);
    texts.push_back(path);
    for (const auto& argument : arguments) texts.push_back(Utf16ToUtf8(argument));
    std::vector<char*> argv;
    // argv points into texts, which must live until posix_spawn returns.
    for (auto& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    // The child is not waited for; only a failed start returns false.
    return posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
}

eDxReplaceResult DxReplaceFileIfTrusted(const std::u16string& newCopy, const std::u16string& target) {
    const std::string source = DxPathToUtf8(newCopy);
    struct stat st;
    // A missing new copy gives NoNewCopy; any other stat error gives Failed.
    if (lstat(source.c_str(), &st) != 0)
        return errno == ENOENT ? eDxReplaceResult::NoNewCopy : eDxReplaceResult::Failed;
    if (!S_ISREG(st.st_mode)) return eDxReplaceResult::Untrusted;
    // The checks are made on the opened file (no link followed), which is also flushed
    // before it takes the name, so a crash cannot leave a cut program behind.
    const int fd = open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // The open fails when the name became a link after lstat, and that counts as Untrusted.
    if (fd < 0) return eDxReplaceResult::Untrusted;
    const bool trusted = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
                         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    if (trusted) fsync(fd);
    close(fd);
    if (!trusted) return eDxReplaceResult::Untrusted;
    // Renaming fails across file systems, which gives Failed and leaves newCopy where it is.
    return std::rename(source.c_str(), DxPathToUtf8(target).c_str()) == 0 ? eDxReplaceResult::Replaced
                                                                          : eDxReplaceResult::Failed;
}

bool DxIsProcessElevated() {
    return geteuid() == 0;
}
