#pragma once
// File-read handles of the platform layer and the table through which they reach the
// game's file layer. Image, font and sound loaders of the platform open files only
// through DxFileHandleOpen, so whatever table the game installs (mounts, archives,
// compressed files) applies to them too. Without an installed table the handles read
// plain files.
#include <cstddef>
#include <cstdint>
#include <string>

// The 13 entries of a file-access table, in this order. Handles are the table's own
// pointers; a null handle from Open means failure.
struct stDxFileAccessTable {
    void* (*Open)(const char16_t* path, int cache, int blockRead, int asyncRead);
    int (*Close)(void* handle);
    int64_t (*Tell)(void* handle);
    int (*Seek)(void* handle, int64_t offset, int origin);
    size_t (*Read)(void* buffer, size_t size, size_t count, void* handle);
    int (*Eof)(void* handle);
    int (*IdleCheck)();
    int (*ChangeDir)(const char16_t* path);
    // Copies the current folder with its terminating zero into buffer (capacity units).
    int (*GetDir)(char16_t* buffer, size_t capacity);
    int (*GetDirSized)(char16_t* buffer, size_t capacity);
    int64_t (*FindFirst)(const char16_t* pattern, void* findData);
    int (*FindNext)(int64_t findHandle, void* findData);
    int (*FindClose)(int64_t findHandle);
};

// Installs a table (copied); null puts back the plain-file table. Handles opened
// earlier keep the table that opened them. 0 on success.
int DxSetFileAccessTable(const stDxFileAccessTable* table);

// Handles are >= 1; -1 on failure.
int DxFileHandleOpen(const char16_t* path, int async);
// Bytes read; 0 on failure or at the end.
size_t DxFileHandleRead(void* buffer, size_t bytes, int handle);
// 0 on success, -1 on failure.
int DxFileHandleSeek(int handle, int64_t offset, int origin);
int64_t DxFileHandleTell(int handle);
// 1 at the end of the file, 0 before it, -1 for a bad handle.
int DxFileHandleEof(int handle);
int DxFileHandleClose(int handle);
// Size in bytes of the file the path opens through the table, -1 when it does not open.
int64_t DxGetFileSizeByPath(const char16_t* path);

// The process's current folder. 0 on success, -1 on failure or when it does not fit.
int DxGetCurrentDir(char16_t* buffer, size_t capacity);
std::u16string DxGetCurrentDirString();
int DxSetCurrentDir(const char16_t* path);
