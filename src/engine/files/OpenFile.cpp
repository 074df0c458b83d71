/*
 * Keeps the mount table and resolves game names to readers. SetMountSlot records folder/archive
 * pairs while unmounted; MountFileSystem takes the current folder as base, installs the
 * file-access table, starts the decompression pool and turns slots into MountRecords with their
 * compression lists. OpenFile checks a name, strips the base from absolute names and tries each
 * record in order before opening the name directly. Through the table, every platform file handle
 * is an IReadFile pointer made by OpenFile and freed by FileAccessClose.
 */
#include "engine/files/OpenFile.h"

#include <limits>

#include "engine/files/ArchiveFileList.h"
#include "engine/files/DecompressPool.h"
#include "engine/files/SyncDirectReadFile.h"
#include "engine/files/SyncLimitDirectReadFile.h"
#include "engine/files/SyncZStandardReadFile.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"
#include "platform/DxRaw.h"
#include "platform/Log.h"
#include "platform/StateReset.h"

using Velmora::File::IReadFile;

std::array<MountSlot, kMountSlotCount> g_MountSlots;
std::vector<MountRecord> g_Mounts;
std::u16string g_BaseDirectory;

namespace {

bool g_mounted = false;

bool IsSeparator(char16_t c) {
    return c == u'/' || c == u'\\';
}

std::u16string Slashed(std::u16string s) {
    for (auto& c : s)
        if (c == u'\\') c = u'/';
    return s;
}

// Splits on either separator and also checks the last (possibly empty) segment: "a/../b" and
// "a\.." are refused, "..." and "a..b" are not.
bool HasParentSegment(const std::u16string& name) {
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        if (end - start == 2 && name[start] == u'.' && name[start + 1] == u'.') return true;
        start = end + 1;
    }
    return false;
}

bool IsAbsoluteName(const std::u16string& name) {
    // A leading separator or a ':' anywhere (a drive letter) makes a name absolute.
    return !name.empty() && (IsSeparator(name[0]) || name.find(u':') != std::u16string::npos);
}

// A name inside the base folder, relative to it. The base must be followed by a separator
// (or end the name): "/game2/x" is not inside "/game".
bool RelativePart(const std::u16string& name, std::u16string& out) {
    const std::u16string& base = g_BaseDirectory;
    if (base.empty()) {
        out = name;
        return true;
    }
    // With base "/game": "/game/x" gives "x", "/game" gives "", and "/game2/x" fails at the
    // separator check.
    if (name.size() < base.size() || name.compare(0, base.size(), base) != 0) return false;
    size_t start = base.size();
    if (start < name.size()) {
        if (!IsSeparator(name[start])) return false;
        ++start;
    }
    out = name.substr(start);
    return true;
}

std::u16string InsideBase(const std::u16string& path) {
    // Absolute paths pass unchanged; relative ones are joined under the base.
    if (g_BaseDirectory.empty() || IsAbsoluteName(path)) return path;
    return g_BaseDirectory + u"/" + path;
}

void MountOne(const MountSlot& slot) {
    if (!slot.archive.empty()) {
        // The archive name is always joined to the base folder, whatever its form.
        auto list =
            std::make_shared<CMoraArchiveFileList>(g_BaseDirectory + u"/" + slot.archive, slot.folder);
        // An archive that fails to load falls through to a folder-only mount when the slot has a
        // folder.
        if (list->IsLoaded()) {
            MountRecord record;
            // An archive mount takes its compression list only from the archive.
            record.compression = ReadCompressionList(std::u16string(), list.get());
            record.archive = std::move(list);
            record.folder = slot.folder;
            record.folderPath = slot.folder.empty() ? std::u16string() : InsideBase(slot.folder);
            g_Mounts.push_back(std::move(record));
            return;
        }
    }
    // A slot with neither a loaded archive nor a folder adds no record, so g_Mounts can be shorter
    // than the slot array.
    if (!slot.folder.empty()) {
        MountRecord record;
        record.folder = slot.folder;
        record.folderPath = InsideBase(slot.folder);
        record.compression = ReadCompressionList(record.folderPath, nullptr);
        g_Mounts.push_back(std::move(record));
    }
}

// The file-access table: the platform's file handles are readers from OpenFile.
void* FileAccessOpen(const char16_t* path, int cache, int blockRead, int asyncRead) {
    return OpenFile(path, cache, blockRead, asyncRead);
}
int FileAccessClose(void* handle) {
    // The handle is the reader OpenFile returned; deleting null does nothing.
    delete static_cast<IReadFile*>(handle);
    return 0;
}
int64_t FileAccessTell(void* handle) {
    return handle ? static_cast<IReadFile*>(handle)->Tell() : -1;
}
int FileAccessSeek(void* handle, int64_t offset, int origin) {
    return handle && static_cast<IReadFile*>(handle)->Seek(offset, origin) ? 0 : -1;
}
size_t FileAccessRead(void* buffer, size_t size, size_t count, void* handle) {
    if (!handle || size == 0) return 0;
    // Counts are capped so the byte total fits 32 bits: for size 4 at most 1073741823 elements;
    // the result is whole elements read, a partial one is not counted.
    const uint64_t limit = std::numeric_limits<uint32_t>::max() / size;
    const uint64_t whole = count < limit ? count : limit;
    const uint32_t bytes = static_cast<uint32_t>(whole * size);
    return static_cast<IReadFile*>(handle)->Read(buffer, bytes) / size;
}
int FileAccessEof(void* handle) {
    // Null handles report end of file as well.
    return !handle || static_cast<IReadFile*>(handle)->IsEof() ? -1 : 0;
}
int FileAccessIdle() {
    return 1;
}
int FileAccessChdir(const char16_t* path) {
    return DxSetCurrentDir(path);
}
int FileAccessGetDir(char16_t* buffer, size_t capacity) {
    return DxGetCurrentDir(buffer, capacity);
}
int64_t FileAccessFindFirst(const char16_t*, void*) {
    return -1;
}
int FileAccessFindNext(int64_t, void*) {
    return -1;
}
int FileAccessFindClose(int64_t) {
    return -1;
}

// Entries follow the field order of stDxFileAccessTable; the tenth field is left null.
const stDxFileAccessTable kFileAccessTable = {
    FileAccessOpen,      FileAccessClose,    FileAccessTell,     FileAccessSeek,   FileAccessRead,
    FileAccessEof,       FileAccessIdle,     FileAccessChdir,    FileAccessGetDir, nullptr,
    FileAccessFindFirst, FileAccessFindNext, FileAccessFindClose};

// Runs on a registered state reset: drops mounts, empties every slot and removes the file-access
// table.
void ResetFileSystem() {
    UnmountFileSystem();
    for (auto& slot : g_MountSlots) slot = MountSlot();
    DxSetFileAccessTable(nullptr);
}
REGISTER_STATE_RESET(ResetFileSystem);

}  // namespace

void SetMountSlot(int index, const char16_t* folder, const char16_t* archive) {
    if (g_mounted || index < 0 || index >= kMountSlotCount) return;
    MountSlot& slot = g_MountSlots[index];
    // Null becomes empty and '\' becomes '/'; a folder gets a trailing '/' so names join directly:
    // "data\sub" becomes "data/sub/".
    slot.folder = Slashed(folder ? folder : u"");
    if (!slot.folder.empty() && slot.folder.back() != u'/') slot.folder.push_back(u'/');
    slot.archive = Slashed(archive ? archive : u"");
}

void MountFileSystem() {
    // A remount rereads the base folder and rebuilds every record.
    if (g_mounted) UnmountFileSystem();
    g_BaseDirectory = DxGetCurrentDirString();
    // Dropping a trailing separator keeps the later base + "/" joins from doubling it.
    if (!g_BaseDirectory.empty() && IsSeparator(g_BaseDirectory.back())) g_BaseDirectory.pop_back();
    DxSetFileAccessTable(&kFileAccessTable);
    StartDecompressPool();
    // Records are appended in slot order, so an earlier slot wins in OpenFile.
    for (const auto& slot : g_MountSlots) MountOne(slot);
    g_mounted = true;
}

void UnmountFileSystem() {
    // Clearing the base means RelativePart accepts any name again while unmounted.
    g_BaseDirectory.clear();
    g_Mounts.clear();
    StopDecompressPool();
    g_mounted = false;
}

bool IsFileSystemMounted() {
    return g_mounted;
}

const stDxFileAccessTable& FileAccessTable() {
    return kFileAccessTable;
}

IReadFile* OpenArchiveEntry(const CMoraArchiveFileList& list, int cache, int blockRead, int asyncRead,
                            int32_t index) {
    // A negative or past-end index is rejected before any stream is opened.
    if (index < 0 || static_cast<uint32_t>(index) >= list.GetCount()) return nullptr;
    DxRawStream* stream = DxRawOpen(list.GetArchivePath().c_str(), cache, blockRead, asyncRead);
    if (!stream) return nullptr;
    auto* reader = new Velmora::File::SyncLimitDirectReadFile(stream, list.GetArchivePath(),
                                                              list.GetOffset(index), list.GetSize(index));
    // A reader that did not open is freed here, so callers only see null or an open reader.
    if (!reader->IsOpen()) {
        delete reader;
        return nullptr;
    }
    return reader;
}

IReadFile* OpenFile(const char16_t* name, int cache, int blockRead, int asyncRead) {
    if (!name || !*name) return nullptr;
    const std::u16string full(name);
    // Checked first, before any base or mount lookup.
    if (HasParentSegment(full)) {
        LogWarning("refused file name with a parent folder: %s", DxPathToUtf8(full).c_str());
        return nullptr;
    }
    std::u16string relative;
    const bool hasRelative = RelativePart(full, relative);
    const bool absolute = IsAbsoluteName(full);
    // With an empty base RelativePart always succeeds, so absolute names are only refused while
    // mounted.
    if (absolute && !hasRelative) {
        LogWarning("refused file outside the game folder: %s", DxPathToUtf8(full).c_str());
        return nullptr;
    }
    // The name as the mounts know it.
    const std::u16string& local = absolute ? relative : full;
    // The compression map uses '/' and exact case: "bgm\a.ogg" is looked up as "bgm/a.ogg".
    const std::u16string key = Slashed(local);

    for (const MountRecord& mount : g_Mounts) {
        const CompressionEntry* packed = nullptr;
        auto it = mount.compression.find(key);
        if (it != mount.compression.end()) packed = &it->second;
        const std::u16string packedName = packed ? key + u".zst" : std::u16string();

        if (mount.archive) {
            // When the list names a file but its ".zst" entry is missing or fails, the plain entry
            // is not tried in this mount; the search moves on.
            if (packed) {
                // The compressed source is opened with asynchronous reading off.
                const int32_t index = mount.archive->Find(packedName);
                if (index >= 0) {
                    if (IReadFile* inner = OpenArchiveEntry(*mount.archive, cache, blockRead, 0, index)) {
                        return new Velmora::File::SyncZStandardReadFile(inner, packed->uncompressedSize,
                                                                        packed->compressedSize, packedName);
                    }
                }
            } else {
                // Archive lookup takes local as given, since Find accepts either separator and any
                // case.
                const int32_t index = mount.archive->Find(local);
                if (index >= 0) {
                    if (IReadFile* reader =
                            OpenArchiveEntry(*mount.archive, cache, blockRead, asyncRead, index))
                        return reader;
                }
            }
        } else if (!mount.folderPath.empty()) {
            if (packed) {
                const std::u16string path = mount.folderPath + packedName;
                if (DxRawStream* stream = DxRawOpen(path.c_str(), cache, blockRead, 0)) {
                    return new Velmora::File::SyncZStandardReadFile(
                        new Velmora::File::SyncDirectReadFile(stream, path), packed->uncompressedSize,
                        packed->compressedSize, path);
                }
            } else {
                // The folder path joins local unchanged, separators included.
                const std::u16string path = mount.folderPath + local;
                if (DxRawStream* stream = DxRawOpen(path.c_str(), cache, blockRead, asyncRead))
                    return new Velmora::File::SyncDirectReadFile(stream, path);
            }
        }
    }

    // The fallback reader is named by the name as asked, not the joined path.
    const std::u16string direct = absolute ? full : InsideBase(full);
    DxRawStream* stream = DxRawOpen(direct.c_str(), cache, blockRead, asyncRead);
    if (!stream) return nullptr;
    return new Velmora::File::SyncDirectReadFile(stream, full);
}

// "dir/x.tar.gz" gives ".gz", "a.b/c" gives null, and "x." points at the final '.'.
const char16_t* GetFileExtension(const char16_t* path) {
    if (!path) return nullptr;
    const char16_t* dot = nullptr;
    for (const char16_t* p = path; *p; ++p) {
        if (*p == u'.')
            dot = p;
        else if (IsSeparator(*p))
            dot = nullptr;
    }
    return dot;
}
