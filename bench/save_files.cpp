// The save files: packing and decoding all three in memory as a fraction of the 16.67 ms
// frame (goal below 2%), the whole WriteSaveData with its fsyncs beside it (it runs at scene
// changes, not every frame), and the "save.dat" reader against a bare msgpack::unpack of
// the same bytes (goal: the checks cost at most 2x).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <msgpack.hpp>

#include "FilesBenchRatio.h"
#include "engine/core/GameState.h"
#include "engine/core/ResultRanking.h"
#include "engine/core/SaveData.h"
#include "engine/text/CharCode.h"
#include "platform/StateReset.h"
#include "save/GlobalSaveFile.h"
#include "save/ResultSaveFile.h"
#include "save/SaveDataFile.h"

namespace {
// The counters divide seconds per iteration by this one 60 Hz frame, so 333 µs per iteration reads
// as 0.02.
constexpr double kFrameSeconds = 1.0 / 60.0;

// Progress in every slot, so that integers take their longer forms.
void FillRecords() {
    // Reset first and then fill, so every benchmark that calls this packs the same records
    // whatever ran before it.
    ResetAllState();
    for (int s = 0; s < kSaveSlotCount; ++s) {
        g_SaveData.m_Used[s] = 1;
        for (int w = 0; w < kSaveWorldCount; ++w)
            for (int t = 0; t < kSaveStageCount; ++t) {
                // The product is computed in uint32_t: w = 1, t = 2 gives 1234567 * 4 = 4938268,
                // and a factor above 3478 would wrap modulo 2^32.
                g_SaveData.m_StageBestScore[s][w][t] = 1234567u * static_cast<uint32_t>(w + t + 1);
                g_SaveData.m_StageStarts[s][w][t] = 300 + w;
            }
    }
    for (int i = 0; i < kRankingEntries; ++i)
        g_ResultRanking.m_Score[i] = 9000000u - static_cast<uint32_t>(i);
    g_ResultRanking.m_PlayerId = std::string(36, 'f');
}

void ReportFrameFraction(benchmark::State& state, double seconds) {
    state.counters["frame_fraction"] = seconds / static_cast<double>(state.iterations()) / kFrameSeconds;
}

void BM_PackAndDecodeThreeFiles(benchmark::State& state) {
    FillRecords();
    std::string reason;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // All three files are packed again in each iteration, so packing and decoding are timed
        // together.
        const std::string save = PackSaveData(), global = PackGlobalSave(), result = PackResultSave();
        bool ok = ApplySaveDataBytes(save, reason);
        // The apply call sits left of the && so it still runs when an earlier file has already
        // failed.
        ok = ApplyGlobalSaveBytes(global, reason) && ok;
        ok = ApplyResultSaveBytes(result, reason) && ok;
        // One failed decode stops the benchmark and reports the shared reason text.
        if (!ok) state.SkipWithError(reason.c_str());
        benchmark::DoNotOptimize(ok);
    }
    ReportFrameFraction(state,
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // Cleared after the run so the filled records do not reach the next benchmark.
    ResetAllState();
}
BENCHMARK(BM_PackAndDecodeThreeFiles)->Unit(benchmark::kMicrosecond);

void BM_WriteSaveDataToDisk(benchmark::State& state) {
    FillRecords();
    const auto dir = std::filesystem::temp_directory_path() / "bench_save_files";
    std::filesystem::create_directories(dir);
    // The save folder is set to the temporary directory, given as UTF-16 with a trailing
    // separator, before the loop starts.
    g_SaveFolder = Utf8ToUtf16(dir.string() + "/");
    const auto start = std::chrono::steady_clock::now();
    // Each iteration writes the same filled records into the same directory again.
    for (auto _ : state) WriteSaveData();
    ReportFrameFraction(state,
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // Deletes the directory and everything written into it.
    std::filesystem::remove_all(dir);
    ResetAllState();
}
// Real time picks the iteration count and the reported time, since time spent waiting on the disk
// does not show up as CPU time.
BENCHMARK(BM_WriteSaveDataToDisk)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveDataReader(benchmark::State& state) {
    FillRecords();
    // Packed once outside the loop, so only the reading is timed; BM_BareUnpack decodes these same
    // bytes.
    const std::string bytes = PackSaveData();
    std::string reason;
    for (auto _ : state) {
        const bool ok = ApplySaveDataBytes(bytes, reason);
        benchmark::DoNotOptimize(ok);
    }
    ResetAllState();
}
BENCHMARK(BM_SaveDataReader)->Unit(benchmark::kMicrosecond);

void BM_BareUnpack(benchmark::State& state) {
    FillRecords();
    const std::string bytes = PackSaveData();
    for (auto _ : state) {
        size_t offset = 0;
        // Each unpack reads one object and moves offset past it, so the second call starts where
        // the first one ended.
        msgpack::object_handle version = msgpack::unpack(bytes.data(), bytes.size(), offset);
        msgpack::object_handle body = msgpack::unpack(bytes.data(), bytes.size(), offset);
        // Reading the body's size keeps the compiler from dropping the unpack.
        benchmark::DoNotOptimize(body.get().via.array.size);
    }
    ResetAllState();
}
BENCHMARK(BM_BareUnpack)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Names the reader benchmark and the bare unpack of the same bytes as one pair.
    return filesbench::RunWithRatios(argc, argv, {{"BM_SaveDataReader", "BM_BareUnpack"}});
}
