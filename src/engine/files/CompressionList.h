#pragma once
// "compression.dat": which files of a mount are stored zstd-compressed under their name
// with ".zst" appended. One msgpack array with one element per file, each itself an array:
//
//   index  type                          meaning
//   0      raw string (code page 932)    name relative to the mount, '/' separators, exact case
//   1      unsigned integer (32-bit)     uncompressed size in bytes
//   2      unsigned integer (32-bit)     compressed size (of the ".zst" file)
//
// Missing sizes count as 0 and extra members are ignored. A name listed twice keeps its
// first entry. A damaged element ends the list; the entries before it stay.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

class CMoraArchiveFileList;

struct CompressionEntry {
    std::string name;
    uint32_t uncompressedSize = 0;
    uint32_t compressedSize = 0;
};

using CompressionMap = std::unordered_map<std::u16string, CompressionEntry>;

// Longest converted name taken; longer ones are skipped.
constexpr size_t kMaxCompressionNameUnits = 513;
// A list larger than this is not read.
constexpr int64_t kMaxCompressionListBytes = 16 * 1024 * 1024;
// Deepest nesting of arrays and maps taken (the list and its elements use two levels).
constexpr size_t kMaxCompressionListDepth = 32;

CompressionMap ParseCompressionList(const uint8_t* data, size_t size);

// Reads "compression.dat" from the archive when there is one, otherwise from the folder
// (a path ending in '/'). Empty when it is missing or unreadable.
CompressionMap ReadCompressionList(const std::u16string& folder, const CMoraArchiveFileList* list);
