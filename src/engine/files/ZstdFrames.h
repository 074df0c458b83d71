#pragma once
// ".zst" data files: a sequence of frame pairs, the last ending exactly at the end of the
// file (the layout of zstd's parallel compressor), all little-endian:
//
//   offset  size  field
//   0       4     skippable-frame magic 0x184D2A50
//   4       4     skippable-frame content size, always 4
//   8       4     size in bytes of the zstd frame that follows
//   12      that  one zstd frame (RFC 8878) whose header declares its content size
//
// Each frame decompresses into its own slice of the output, so the frames of one file
// run in parallel on the decompression pool.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace pzstd {
class ThreadPool;
}

// The first error of one decompression call; later ones are dropped.
class ErrorRecord {
public:
    void Set(std::string message);
    bool HasError() const { return m_error.load(); }
    // Clears the flag and hands the message over.
    std::string Take();

private:
    std::atomic<bool> m_error{false};
    std::mutex m_mutex;
    std::string m_message;
};

constexpr uint32_t kZstdPairMagic = 0x184D2A50;
constexpr uint32_t kZstdPairHeaderSize = 12;
// No zstd frame expands one byte into more than this many (an RLE block of 4 bytes holds
// at most 128 KiB); a declared size beyond it is a lie that must not drive an allocation.
constexpr uint64_t kZstdMaxExpansion = 32768;

// Total content size of all frames; 0 when the layout is broken, a frame does not
// declare its size, or the total does not fit 32 bits.
uint32_t GetZstdDecompressedSize(const uint8_t* data, uint32_t size);

// Decompresses every frame of src into dst (frame slices in file order) on the pool;
// waits for every task it submitted before returning. A null pool means the shared
// decompression pool, or this thread when the file system is not mounted.
bool DecompressZstdParallel(const uint8_t* src, uint32_t srcSize, uint8_t* dst, uint32_t dstSize,
                            pzstd::ThreadPool* pool = nullptr, std::string* error = nullptr);
