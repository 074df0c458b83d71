// Decompressing a 64 MB ".zst" file of 32 frames: the seven-worker pool against one
// worker, and against one ZSTD_decompress call over the same file (which walks the frames
// on one thread and skips the pair headers).
#include <zstd.h>

#include <cstdint>
#include <vector>

#include "FilesBenchRatio.h"
#include "datagen/writers/ZstWriter.h"
#include "engine/files/DecompressPool.h"
#include "engine/files/ZstdFrames.h"

namespace {

// 64 MiB of source, split below into 32 frames of 2 MiB each.
constexpr size_t kSize = 64u << 20;
constexpr size_t kFrames = 32;

// The generated input and its compressed form, both built once and shared by all three benchmarks.
struct stData {
    std::vector<uint8_t> source;
    std::vector<uint8_t> zst;
};

const stData& Data() {
    static const stData data = [] {
        stData d;
        // Text-like data from a small vocabulary: about 3:1 under zstd, like scripts and stage files.
        static const char* const kWords[] = {
            "stage", "enemy", "player", "bullet", "gem", "boss", "wave", "talk", "image", "sound", "frame",
            "score", "rank",  "level",  "x=",     "y=",  "0",    "1",    "2",    "3",     "4",     "5",
            "6",     "7",     "8",      "9",      "\n",  ",",    ";",    "(",    ")",     " "};
        d.source.reserve(kSize);
        // A fixed seed with a linear congruential step makes the data the same on every run; bits
        // 16 to 20 pick one of the 32 words.
        uint32_t x = 1;
        while (d.source.size() < kSize) {
            x = x * 1103515245u + 12345u;
            const char* w = kWords[(x >> 16) & 31];
            for (; *w && d.source.size() < kSize; ++w) d.source.push_back(static_cast<uint8_t>(*w));
            // When the top four bits are zero, about one step in 16, a stray byte from bits 8 to
            // 15 is appended.
            if ((x >> 28) == 0) d.source.push_back(static_cast<uint8_t>(x >> 8));
        }
        datagen::stZstOptions options;
        options.frameSize = kSize / kFrames;
        datagen::WriteZstPairs(d.source.data(), d.source.size(), options, d.zst);
        return d;
    }();
    return data;
}

void DecompressOnPool(benchmark::State& state, size_t workers) {
    const stData& d = Data();
    // The pool and output buffer are made once, outside the timed loop.
    pzstd::ThreadPool pool(workers);
    std::vector<uint8_t> out(kSize);
    for (auto _ : state) {
        if (!DecompressZstdParallel(d.zst.data(), d.zst.size(), out.data(), out.size(), &pool))
            state.SkipWithError("failed");
        benchmark::DoNotOptimize(out.data());
    }
    // Only the last iteration's output is compared with the source.
    if (out != d.source) state.SkipWithError("output differs");
    // Throughput counts the full 64 MiB of output for each iteration.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void BM_Pool7(benchmark::State& state) {
    DecompressOnPool(state, 7);
}
void BM_Pool1(benchmark::State& state) {
    DecompressOnPool(state, 1);
}

void BM_ZstdDecompress(benchmark::State& state) {
    const stData& d = Data();
    std::vector<uint8_t> out(kSize);
    for (auto _ : state) {
        // The return value is an error code or the decoded size, so any result other than 64 MiB
        // counts as a failure.
        const size_t n = ZSTD_decompress(out.data(), out.size(), d.zst.data(), d.zst.size());
        if (n != kSize) state.SkipWithError("failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

// Wall time is used because the pool does its work on other threads.
BENCHMARK(BM_Pool7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pool1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZstdDecompress)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Each pair names two runs by their reported names, which carry the /real_time suffix that
    // UseRealTime adds.
    return filesbench::RunWithRatios(argc, argv,
                                     {{"BM_Pool7/real_time", "BM_Pool1/real_time"},
                                      {"BM_Pool7/real_time", "BM_ZstdDecompress/real_time"},
                                      {"BM_Pool1/real_time", "BM_ZstdDecompress/real_time"}});
}
