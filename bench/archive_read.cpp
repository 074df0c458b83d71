// Reading a 16 MB archive entry through OpenFile in 4-byte, 4 KB and 1 MB reads, each
// against std::fread of the same bytes in the same read size.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FilesBenchRatio.h"
#include "datagen/writers/PackWriter.h"
#include "engine/files/OpenFile.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"

namespace {

// 16 << 20 is 16,777,216 bytes, so every benchmark pass reads exactly this many bytes.
constexpr size_t kEntrySize = 16u << 20;
constexpr size_t kLeading = 1000;  // bytes of another entry before ours

const std::filesystem::path& GameFolder() {
    // The archive is written and mounted once, on the first call from either benchmark. Both
    // benchmarks call this function, so neither depends on which one runs first.
    static const std::filesystem::path folder = [] {
        std::vector<datagen::stPackInput> entries = {{"FIRST", datagen::Bytes(kLeading, 1)},
                                                     {"BIG.BIN", datagen::Bytes(kEntrySize)}};
        // Each byte is the low 8 bits of i*31; for example, byte 9 holds 279 mod 256 = 23.
        for (size_t i = 0; i < kEntrySize; ++i) entries[1].data[i] = static_cast<uint8_t>(i * 31);
        const auto dir = filesbench::MountBenchArchive("bench_archive_read", entries);
        return dir;
    }();
    return folder;
}

void BM_OpenFileRead(benchmark::State& state) {
    GameFolder();
    const size_t chunk = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> buffer(chunk);
    for (auto _ : state) {
        std::unique_ptr<Velmora::File::IReadFile> f(OpenFile(u"big.bin"));
        size_t total = 0;
        while (const uint32_t n = f->Read(buffer.data(), static_cast<uint32_t>(chunk))) total += n;
        if (total != kEntrySize) state.SkipWithError("short");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kEntrySize));
}

void BM_Fread(benchmark::State& state) {
    const std::string path = (GameFolder() / "data.bin").string();
    const size_t chunk = static_cast<size_t>(state.range(0));
    // This is the offset of BIG.BIN's bytes inside data.bin: 8 + 160 + 1000 = 1168. It has to
    // change whenever the pack layout changes.
    const long start = static_cast<long>(8 + 2 * 80 + kLeading);
    std::vector<uint8_t> buffer(chunk);
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "rb");
        std::fseek(f, start, SEEK_SET);
        size_t total = 0;
        while (total < kEntrySize) {
            // This caps the last read at the bytes still left. With 1 MB chunks that gives exactly
            // 16 reads; with 4-byte chunks, 4,194,304 reads.
            const size_t want = std::min(chunk, kEntrySize - total);
            const size_t n = std::fread(buffer.data(), 1, want, f);
            // A zero-byte read (end of file or an error) ends the loop early. The total is then
            // short and gets reported.
            if (n == 0) break;
            total += n;
        }
        std::fclose(f);
        if (total != kEntrySize) state.SkipWithError("short");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kEntrySize));
}

BENCHMARK(BM_OpenFileRead)->Arg(4)->Arg(4096)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fread)->Arg(4)->Arg(4096)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Each ratio divides the second name's time by the first's. The last pair measures OpenFile's
    // 4-byte reads against its own 1 MB reads.
    return filesbench::RunWithRatios(argc, argv,
                                     {{"BM_OpenFileRead/4", "BM_Fread/4"},
                                      {"BM_OpenFileRead/4096", "BM_Fread/4096"},
                                      {"BM_OpenFileRead/1048576", "BM_Fread/1048576"},
                                      {"BM_OpenFileRead/4", "BM_OpenFileRead/1048576"}});
}
