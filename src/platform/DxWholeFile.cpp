/*
 * Implements the whole-file helpers with POSIX calls, turning each game path into UTF-8 with
 * DxPathToUtf8 first. A write goes to a temporary made by mkostemp beside the target; it gets the
 * old file's mode, is written in full, fsynced, closed and renamed over the target, and then the
 * folder is fsynced. Both reads share ReadStart, which reads one byte past the limit:
 * DxReadWholeFile refuses a longer file, DxReadFileStart cuts it. DxRemoveStaleTemporaries matches
 * the same temporary-name pattern that writes create.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/DxFilePath.h"
#include "platform/DxSystem.h"
#include "platform/internal/OpenRegular.h"

namespace {

// write may take fewer bytes than asked, hence the loop; EINTR retries, and a result of 0 counts
// as failure so the loop cannot spin.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The rename is only durable once the folder's own entry list reaches the disk.
void SyncFolder(const std::string& folder) {
    // Errors here are ignored: the rename has already happened.
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// "saves/a.dat" gives "saves", "/a.dat" gives "/", a bare "a.dat" gives ".".
std::string FolderOf(const std::string& osPath) {
    const size_t slash = osPath.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : osPath.substr(0, slash);
}

// Reads up to maxBytes + 1 bytes, so a caller can tell a file that fits from a longer one.
eDxFileRead ReadStart(const std::u16string& path, std::string& out, size_t maxBytes, bool& longer) {
    out.clear();
    longer = false;
    const int fd = OpenRegularFileForReading(DxPathToUtf8(path));
    // ENOTDIR also means missing: when a folder part of the path is a file, nothing can have that
    // name.
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? eDxFileRead::Missing : eDxFileRead::Unreadable;
    std::vector<char> buffer(64 * 1024);
    bool ok = true;
    // With maxBytes 10 the loop asks for at most 11 bytes in all; an 11th byte marks the file as
    // longer and is cut afterwards. A read error discards everything read.
    while (out.size() <= maxBytes) {
        const size_t want = std::min(buffer.size(), maxBytes + 1 - out.size());
        const ssize_t n = read(fd, buffer.data(), want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        out.append(buffer.data(), static_cast<size_t>(n));
    }
    close(fd);
    if (!ok) {
        out.clear();
        return eDxFileRead::Unreadable;
    }
    if (out.size() > maxBytes) {
        longer = true;
        out.resize(maxBytes);
    }
    return eDxFileRead::Read;
}

}  // namespace

bool DxWriteFileAtomic(const std::u16string& path, const void* data, size_t size) {
    const std::string target = DxPathToUtf8(path);
    // An empty path or one ending in '/' names no file, so no temporary is created.
    if (target.empty() || target.back() == '/') return false;
    // mkostemp replaces the six X's; DxRemoveStaleTemporaries looks for exactly this shape.
    std::string temp = target + ".tmp.XXXXXX";
    // mkostemp creates the name with O_EXCL: a link or file already there makes it pick another.
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // The new file takes the old one's rights; a new name keeps the temporary's owner-only 0600.
    struct stat old;
    bool ok = true;
    // The mask keeps permission, set-id and sticky bits and drops the file-type bits.
    if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ok = fchmod(fd, old.st_mode & 07777) == 0;
    ok = ok && WriteAll(fd, static_cast<const char*>(data), size);
    ok = ok && fsync(fd) == 0;
    // close runs even after an earlier failure so the descriptor is not left open, and a close
    // error fails the write.
    ok = close(fd) == 0 && ok;
    // On any failure the temporary is unlinked and the target stays as it was.
    if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    SyncFolder(FolderOf(target));
    return true;
}

bool DxReadWholeFile(const std::u16string& path, std::string& out, size_t maxBytes) {
    bool longer = false;
    // out is emptied on failure so a caller never sees part of a file.
    if (ReadStart(path, out, maxBytes, longer) != eDxFileRead::Read || longer) {
        out.clear();
        return false;
    }
    return true;
}

eDxFileRead DxReadFileStart(const std::u16string& path, std::string& out, size_t maxBytes) {
    bool longer = false;
    return ReadStart(path, out, maxBytes, longer);
}

bool DxRenameFile(const std::u16string& from, const std::u16string& to) {
    const std::string target = DxPathToUtf8(to);
    if (std::rename(DxPathToUtf8(from).c_str(), target.c_str()) != 0) return false;
    SyncFolder(FolderOf(target));
    return true;
}

bool DxPathTaken(const std::u16string& path) {
    struct stat st;
    // lstat, so a dangling link still counts as taken.
    return lstat(DxPathToUtf8(path).c_str(), &st) == 0;
}

int64_t DxFileChangeStamp(const std::u16string& path) {
    struct stat st;
    if (lstat(DxPathToUtf8(path).c_str(), &st) != 0) return -1;
    // From lstat, so for a link this is the link's own time, not its target's.
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

int DxRemoveStaleTemporaries(const std::u16string& folder, const std::vector<std::u16string>& names) {
    std::string os = DxPathToUtf8(folder);
    while (os.size() > 1 && os.back() == '/') os.pop_back();
    DIR* dir = opendir(os.c_str());
    if (!dir) return 0;
    // mkstemp's suffix: six letters or digits after ".tmp.".
    auto isTemporaryOf = [](const std::string& entry, const std::string& name) {
        const std::string stem = name + ".tmp.";
        // For "save.dat", "save.dat.tmp.a1B2c3" matches; "save.dat.tmp.a1B2c" (five characters)
        // does not.
        if (entry.size() != stem.size() + 6 || entry.compare(0, stem.size(), stem) != 0) return false;
        return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(stem.size()), entry.end(),
                           [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
    };
    // Matches are gathered first and removed after closedir, so nothing is unlinked while readdir
    // walks the folder.
    std::vector<std::string> stale;
    while (const dirent* e = readdir(dir)) {
        const std::string entry = e->d_name;
        for (const std::u16string& name : names) {
            if (isTemporaryOf(entry, DxPathToUtf8(name))) stale.push_back(entry);
        }
    }
    closedir(dir);
    int removed = 0;
    for (const std::string& entry : stale) {
        struct stat st;
        const std::string full = os + "/" + entry;
        // Only files: a link or folder of that shape was not made by a write here.
        if (lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(full.c_str()) == 0) ++removed;
    }
    return removed;
}
