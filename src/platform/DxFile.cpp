/*
 * Maps small integer handles to pairs of table and table handle, so that the platform's loaders
 * read through whichever file-access table is current. Opening reads the current table under the
 * mutex, calls its Open without the lock, and then files the result under a fresh id. Every later
 * call looks up the pair and goes to the table that opened it, so installing another table leaves
 * earlier handles working. Installed tables are copied into a list whose elements never move and
 * are never removed, and a table equal to one already installed reuses that copy. The state reset
 * closes leftover handles, restores the plain table and returns to the starting folder.
 */
#include "platform/DxFile.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/DxFilePath.h"
#include "platform/DxRaw.h"
#include "platform/StateReset.h"

namespace {

// Plain-file table: used until the game installs its own.
struct stPlainHandle {
    // The stream belongs to this handle and is closed with it.
    DxRawStream* stream;
    // Set once a read returns fewer items than asked and cleared by every seek; the raw stream's
    // own end state is never consulted.
    bool eof;
};

// When the handle cannot be allocated, the stream just opened is closed again and null reports the
// failure.
void* PlainOpen(const char16_t* path, int cache, int blockRead, int asyncRead) {
    DxRawStream* s = DxRawOpen(path, cache, blockRead, asyncRead);
    if (!s) return nullptr;
    auto* h = new (std::nothrow) stPlainHandle{s, false};
    if (!h) DxRawClose(s);
    return h;
}
int PlainClose(void* handle) {
    auto* h = static_cast<stPlainHandle*>(handle);
    if (!h) return -1;
    DxRawClose(h->stream);
    delete h;
    return 0;
}
int64_t PlainTell(void* handle) {
    return handle ? DxRawTell(static_cast<stPlainHandle*>(handle)->stream) : -1;
}
int PlainSeek(void* handle, int64_t offset, int origin) {
    auto* h = static_cast<stPlainHandle*>(handle);
    if (!h) return -1;
    h->eof = false;
    return DxRawSeek(h->stream, offset, origin);
}
size_t PlainRead(void* buffer, size_t size, size_t count, void* handle) {
    auto* h = static_cast<stPlainHandle*>(handle);
    if (!h) return 0;
    // Example: with 10 bytes left, a read of 10 returns 10 and leaves eof false; only the next
    // read, which returns 0, sets it.
    const size_t n = DxRawRead(buffer, size, count, h->stream);
    if (n < count) h->eof = true;
    return n;
}
int PlainEof(void* handle) {
    // Gives -1 both at the end and for a null handle, and 0 otherwise; DxFileHandleEof turns any
    // non-zero answer into 1.
    return !handle || static_cast<stPlainHandle*>(handle)->eof ? -1 : 0;
}
int PlainIdle() {
    return 1;
}
int PlainGetDir(char16_t* buffer, size_t capacity) {
    return DxGetCurrentDir(buffer, capacity);
}
// The plain table offers no file search: each of the three find entries answers -1.
int64_t NoFindFirst(const char16_t*, void*) {
    return -1;
}
int NoFindNext(int64_t, void*) {
    return -1;
}
int NoFindClose(int64_t) {
    return -1;
}

// The order must match the struct's 13 fields. GetDir and GetDirSized share PlainGetDir, and
// ChangeDir is DxSetCurrentDir itself.
const stDxFileAccessTable kPlainTable = {PlainOpen,   PlainClose, PlainTell,       PlainSeek,   PlainRead,
                                         PlainEof,    PlainIdle,  DxSetCurrentDir, PlainGetDir, PlainGetDir,
                                         NoFindFirst, NoFindNext, NoFindClose};

struct stOpenHandle {
    const stDxFileAccessTable* table;
    void* handle;
};

// Tables stay alive for the whole process: open handles point at the one that made them.
std::mutex g_fileMutex;
// A std::list, because push_back never moves existing elements, so g_table and the table pointers
// of open handles stay valid.
std::list<stDxFileAccessTable> g_installedTables;
const stDxFileAccessTable* g_table = &kPlainTable;
std::map<int, stOpenHandle> g_handles;
int g_nextHandle = 1;

// Read during static initialisation, before any DxSetCurrentDir. It is empty when getcwd fails,
// and the reset then leaves the current folder as it is.
const std::string g_startDir = [] {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}();

bool FindHandle(int handle, stOpenHandle& out) {
    // The pair is copied out under the lock, so the table's own call can run without the mutex
    // held.
    std::lock_guard<std::mutex> lock(g_fileMutex);
    auto it = g_handles.find(handle);
    if (it == g_handles.end()) return false;
    out = it->second;
    return true;
}

void ResetDxFile() {
    std::map<int, stOpenHandle> open;
    {
        std::lock_guard<std::mutex> lock(g_fileMutex);
        open.swap(g_handles);
        g_table = &kPlainTable;
        g_nextHandle = 1;
    }
    // The handles were swapped out under the lock and are closed only after it is released, so
    // each table's Close runs without the mutex held.
    for (auto& [id, h] : open) h.table->Close(h.handle);
    if (!g_startDir.empty() && chdir(g_startDir.c_str()) != 0) {
        // The folder the process started in is gone; nothing better to return to.
    }
}
REGISTER_STATE_RESET(ResetDxFile);

}  // namespace

// Compares all 13 pointers byte for byte with memcmp; the same set of functions reuses its earlier
// copy, so installing it again and again does not grow the list.
int DxSetFileAccessTable(const stDxFileAccessTable* table) {
    std::lock_guard<std::mutex> lock(g_fileMutex);
    if (!table) {
        g_table = &kPlainTable;
        return 0;
    }
    for (const auto& t : g_installedTables) {
        if (std::memcmp(&t, table, sizeof *table) == 0) {
            g_table = &t;
            return 0;
        }
    }
    g_installedTables.push_back(*table);
    g_table = &g_installedTables.back();
    return 0;
}

int DxFileHandleOpen(const char16_t* path, int async) {
    const stDxFileAccessTable* table;
    {
        std::lock_guard<std::mutex> lock(g_fileMutex);
        table = g_table;
    }
    if (!path || !table->Open) return -1;
    // Open runs outside the lock, with cache 0 and blockRead 1; a table without Open fails before
    // this line.
    void* h = table->Open(path, 0, 1, async);
    if (!h) return -1;
    std::lock_guard<std::mutex> lock(g_fileMutex);
    // Ids wrap from INT_MAX back to 1 and skip any still open, so they stay at least 1 and
    // distinct: after wrapping with 1 and 2 still open, the next id is 3.
    if (g_nextHandle == INT_MAX) g_nextHandle = 1;
    while (g_handles.count(g_nextHandle)) ++g_nextHandle;
    const int id = g_nextHandle++;
    g_handles[id] = {table, h};
    return id;
}

size_t DxFileHandleRead(void* buffer, size_t bytes, int handle) {
    stOpenHandle h;
    // Reads items of 1 byte, so the table's item count is the byte count; a null buffer or zero
    // bytes returns 0 without calling the table.
    if (!buffer || bytes == 0 || !FindHandle(handle, h)) return 0;
    return h.table->Read(buffer, 1, bytes, h.handle);
}

int DxFileHandleSeek(int handle, int64_t offset, int origin) {
    stOpenHandle h;
    if (!FindHandle(handle, h)) return -1;
    // Any non-zero result from the table's Seek becomes -1.
    return h.table->Seek(h.handle, offset, origin) == 0 ? 0 : -1;
}

int64_t DxFileHandleTell(int handle) {
    stOpenHandle h;
    if (!FindHandle(handle, h)) return -1;
    return h.table->Tell(h.handle);
}

int DxFileHandleEof(int handle) {
    stOpenHandle h;
    if (!FindHandle(handle, h)) return -1;
    return h.table->Eof(h.handle) != 0 ? 1 : 0;
}

int DxFileHandleClose(int handle) {
    stOpenHandle h;
    {
        std::lock_guard<std::mutex> lock(g_fileMutex);
        // The entry is erased before Close is called, so the id can no longer be found while the
        // table is closing it.
        auto it = g_handles.find(handle);
        if (it == g_handles.end()) return -1;
        h = it->second;
        g_handles.erase(it);
    }
    h.table->Close(h.handle);
    return 0;
}

int64_t DxGetFileSizeByPath(const char16_t* path) {
    const int h = DxFileHandleOpen(path, 0);
    if (h < 0) return -1;
    int64_t size = -1;
    // Seeks to offset 0 from origin 2, the end, and takes the position as the size; a table that
    // cannot seek gives -1 even though the file opened.
    if (DxFileHandleSeek(h, 0, 2) == 0) size = DxFileHandleTell(h);
    DxFileHandleClose(h);
    return size;
}

int DxGetCurrentDir(char16_t* buffer, size_t capacity) {
    if (!buffer || capacity == 0) return -1;
    const std::u16string dir = DxGetCurrentDirString();
    // An empty string (getcwd failed) and a folder that does not fit with its terminating zero
    // both give -1 and write nothing: 5 units need a capacity of 6.
    if (dir.empty() || dir.size() + 1 > capacity) return -1;
    dir.copy(buffer, dir.size());
    buffer[dir.size()] = 0;
    return 0;
}

std::u16string DxGetCurrentDirString() {
    std::vector<char> buffer(PATH_MAX);
    // Starts at PATH_MAX and doubles on ERANGE, giving up once the buffer is past 1 MiB; any other
    // error returns an empty string.
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE || buffer.size() > (1u << 20)) return std::u16string();
        buffer.resize(buffer.size() * 2);
    }
    return DxPathFromUtf8(buffer.data());
}

int DxSetCurrentDir(const char16_t* path) {
    if (!path || !*path) return -1;
    // The path goes through DxPathToUtf8, so '\' separators and escaped bytes reach chdir in OS
    // form; a null or empty path is refused.
    return chdir(DxPathToUtf8(path).c_str()) == 0 ? 0 : -1;
}
