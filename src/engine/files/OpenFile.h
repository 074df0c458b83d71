#pragma once
// Mounts and the opening of game files by name.
//
// A mount is a PACK archive, a folder, or an archive with a folder behind it; a mount's
// "compression.dat" lists files stored as NAME.zst. OpenFile looks through the mounts in
// slot order (compressed form, then the archive entry, then the folder file), then opens
// the name itself inside the base folder. Names never leave the base folder: a name
// with a ".." segment is refused, and so is an absolute path outside the base folder
// while the file system is mounted.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/CompressionList.h"
#include "engine/files/IReadFile.h"
#include "platform/DxFile.h"

class CMoraArchiveFileList;

struct MountSlot {
    std::u16string folder;   // '/' separators, ending in '/' when not empty
    std::u16string archive;  // '/' separators
};

struct MountRecord {
    std::shared_ptr<CMoraArchiveFileList> archive;  // null for a folder-only mount
    std::u16string folder;                          // as in the slot
    std::u16string folderPath;                      // folder inside the base folder, as opened
    CompressionMap compression;
};

constexpr int kMountSlotCount = 16;

extern std::array<MountSlot, kMountSlotCount> g_MountSlots;
extern std::vector<MountRecord> g_Mounts;
// The current folder at mount time, without a trailing separator; empty when unmounted.
extern std::u16string g_BaseDirectory;

// Ignored while the file system is mounted, and for an index outside 0..15.
void SetMountSlot(int index, const char16_t* folder, const char16_t* archive);
// Takes the current folder as the base, installs the file-access table, starts the
// decompression pool and mounts slots 0..15 in order.
void MountFileSystem();
// Drops every mount and stops the decompression pool; the slots keep their strings.
void UnmountFileSystem();
bool IsFileSystemMounted();

// A new reader owned by the caller, or null when nothing was found or the name is refused.
Velmora::File::IReadFile* OpenFile(const char16_t* name, int cache = 0, int blockRead = 1, int asyncRead = 0);
// A reader over entry index of the archive on its own stream; null when it cannot be opened.
Velmora::File::IReadFile* OpenArchiveEntry(const CMoraArchiveFileList& list, int cache, int blockRead,
                                           int asyncRead, int32_t index);

// The table MountFileSystem installs: the platform's file handles are OpenFile readers.
const stDxFileAccessTable& FileAccessTable();

// The last '.' after the last '\' or '/', or null when that part has none (or path is null).
const char16_t* GetFileExtension(const char16_t* path);
