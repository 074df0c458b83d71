#include "engine/files/ZstdFrames.h"

#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>
#include <zstd_errors.h>

#include <condition_variable>
#include <cstring>
#include <memory>

#include "engine/files/DecompressPool.h"

namespace {

uint32_t ReadLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Size of the frame behind a pair header; 0 when the 12 bytes are not a pair header.
uint32_t PairFrameSize(const uint8_t* header) {
    if (ReadLe32(header) != kZstdPairMagic || ReadLe32(header + 4) != 4) return 0;
    return ReadLe32(header + 8);
}

// The frame's declared content size; false for a frame without one (or not a zstd frame).
bool FrameContentSize(const uint8_t* frame, uint32_t size, uint64_t& contentSize) {
    ZSTD_frameHeader header;
    if (ZSTD_getFrameHeader(&header, frame, size) != 0) return false;
    if (header.frameType != ZSTD_frame || header.frameContentSize == ZSTD_CONTENTSIZE_UNKNOWN) return false;
    contentSize = header.frameContentSize;
    return true;
}

struct stFrameJob {
    ErrorRecord errors;
    std::mutex mutex;
    std::condition_variable cv;
    uint32_t finished = 0;
};

// One context per worker, kept for the thread's life: a frame decodes straight into its
// slice of the final block without a window buffer or an allocation per frame.
ZSTD_DCtx* WorkerContext() {
    thread_local std::unique_ptr<ZSTD_DCtx, size_t (*)(ZSTD_DCtx*)> context(ZSTD_createDCtx(), ZSTD_freeDCtx);
    return context.get();
}

void DecompressFrame(const uint8_t* frame, size_t frameSize, uint8_t* out, size_t outSize, stFrameJob& job) {
    ZSTD_DCtx* context = WorkerContext();
    if (!context) job.errors.Set("Failed to allocate ZSTD_DStream");
    if (!job.errors.HasError()) {
        // Decoding stops at the end of the first frame: bytes the pair holds after it are
        // not a second frame.
        const size_t firstFrame = ZSTD_findFrameCompressedSize(frame, frameSize);
        if (!ZSTD_isError(firstFrame)) frameSize = firstFrame;
        const size_t r = ZSTD_decompressDCtx(context, out, outSize, frame, frameSize);
        if (ZSTD_isError(r) && ZSTD_getErrorCode(r) == ZSTD_error_srcSize_wrong) {
            // The frame ends before its last block: it did not complete.
            job.errors.Set("Invalid Frame data");
        } else if (ZSTD_isError(r)) {
            job.errors.Set(ZSTD_getErrorName(r));
        } else if (r != outSize) {
            job.errors.Set("Invalid Frame data");
        }
    }
    // Notify under the lock: once the count is seen complete the caller returns and job is gone.
    std::lock_guard<std::mutex> lock(job.mutex);
    ++job.finished;
    job.cv.notify_all();
}

}  // namespace

void ErrorRecord::Set(std::string message) {
    bool expected = false;
    if (!m_error.compare_exchange_strong(expected, true)) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_message = std::move(message);
}

std::string ErrorRecord::Take() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_error.store(false);
    return std::move(m_message);
}

uint32_t GetZstdDecompressedSize(const uint8_t* data, uint32_t size) {
    if (!data) return 0;
    uint64_t total = 0;
    uint64_t pos = 0;
    while (size - pos >= kZstdPairHeaderSize) {
        const uint32_t frameSize = PairFrameSize(data + pos);
        const uint64_t frameStart = pos + kZstdPairHeaderSize;
        const uint64_t frameEnd = frameStart + frameSize;
        if (frameSize == 0 || frameEnd > size) return 0;
        uint64_t contentSize;
        if (!FrameContentSize(data + frameStart, frameSize, contentSize)) return 0;
        total += contentSize;
        if (total > UINT32_MAX) return 0;
        pos = frameEnd;
        if (pos == size) return static_cast<uint32_t>(total);
    }
    return 0;
}

bool DecompressZstdParallel(const uint8_t* src, uint32_t srcSize, uint8_t* dst, uint32_t dstSize,
                            pzstd::ThreadPool* pool, std::string* error) {
    if (!src || srcSize < kZstdPairHeaderSize) {
        if (error) *error = "Too small input buffer";
        return false;
    }
    std::shared_ptr<pzstd::ThreadPool> shared;
    if (!pool) {
        shared = GetDecompressPool();
        pool = shared.get();
    }

    stFrameJob job;
    uint32_t submitted = 0;
    uint64_t in = 0;
    uint64_t out = 0;
    for (;;) {
        if (srcSize - in < kZstdPairHeaderSize) {
            job.errors.Set("Too small input buffer");
            break;
        }
        // A header that is not a pair header gives a frame of 0 bytes, whose size zstd cannot tell.
        const uint32_t frameSize = PairFrameSize(src + in);
        const uint64_t frameStart = in + kZstdPairHeaderSize;
        if (frameStart + frameSize > srcSize) {
            job.errors.Set("Too small input buffer");
            break;
        }
        uint64_t contentSize = 0;
        if (!FrameContentSize(src + frameStart, frameSize, contentSize) || contentSize == 0) {
            job.errors.Set("Could not get decompressed size");
            break;
        }
        if (contentSize > dstSize - out) {
            job.errors.Set("Too small output buffer");
            break;
        }
        const uint8_t* frame = src + frameStart;
        uint8_t* slice = dst + out;
        const size_t sliceSize = static_cast<size_t>(contentSize);
        if (pool) {
            bool queued = false;
            try {
                queued = pool->Submit([frame, frameSize, slice, sliceSize, &job] {
                    DecompressFrame(frame, frameSize, slice, sliceSize, job);
                });
            } catch (...) {
                queued = false;
            }
            if (!queued) {
                job.errors.Set("Could not queue a frame");
                break;
            }
        } else {
            DecompressFrame(frame, frameSize, slice, sliceSize, job);
        }
        ++submitted;
        in = frameStart + frameSize;
        out += contentSize;
        if (in == srcSize) break;
    }

    // The tasks point at job: nothing may return before every one of them has finished.
    {
        std::unique_lock<std::mutex> lock(job.mutex);
        job.cv.wait(lock, [&] { return job.finished == submitted; });
    }
    if (job.errors.HasError()) {
        std::string message = job.errors.Take();
        if (error) *error = std::move(message);
        return false;
    }
    return true;
}
