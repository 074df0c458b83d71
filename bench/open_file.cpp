// Finding names in an archive of 10,000 entries: the name index against the scan of the
// table in order (both keep the first of equal names), and OpenFile as a whole.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FilesBenchRatio.h"
#include "datagen/writers/PackWriter.h"
#include "engine/files/ArchiveFileList.h"
#include "engine/files/OpenFile.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"

namespace {

constexpr int kEntries = 10000;

// Produces the same path that was packed, in the engine's path form, so each query hits an entry.
std::u16string NameOf(int i) {
    return DxPathFromUtf8("img/chara/sprite_" + std::to_string(i) + ".png");
}

const CMoraArchiveFileList& List() {
    // Mounts the archive only on the first call; later calls reuse it.
    static const bool mounted = [] {
        std::vector<datagen::stPackInput> entries;
        for (int i = 0; i < kEntries; ++i)
            entries.push_back({datagen::PackEntryName("img/chara/sprite_" + std::to_string(i) + ".png"),
                               datagen::Bytes(16, 1)});
        filesbench::MountBenchArchive("bench_open_file", entries);
        return true;
    }();
    (void)mounted;
    // Returns the last mount, relying on the bench archive being the last entry in g_Mounts.
    return *g_Mounts.back().archive;
}

// Names spread over the table, so the scan pays its average cost.
std::vector<std::u16string> Queries() {
    std::vector<std::u16string> q;
    // A step of 97 gives indices 0, 97, …, 9991, which is 104 names from start to end.
    for (int i = 0; i < kEntries; i += 97) q.push_back(NameOf(i));
    return q;
}

void BM_FindIndex(benchmark::State& state) {
    const auto& list = List();
    const auto queries = Queries();
    for (auto _ : state)
        for (const auto& name : queries) benchmark::DoNotOptimize(list.Find(name));
    // Counts one item per query, so each iteration adds 104.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * queries.size()));
}

void BM_FindLinear(benchmark::State& state) {
    const auto& list = List();
    const auto queries = Queries();
    for (auto _ : state)
        for (const auto& name : queries) benchmark::DoNotOptimize(list.FindLinear(name));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * queries.size()));
}

void BM_OpenFile(benchmark::State& state) {
    // Mounts before timing starts.
    List();
    const auto queries = Queries();
    for (auto _ : state)
        for (const auto& name : queries) std::unique_ptr<Velmora::File::IReadFile> f(OpenFile(name.c_str()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * queries.size()));
}

BENCHMARK(BM_FindIndex)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindLinear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenFile)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Each pair is reported as a ratio against the linear scan.
    return filesbench::RunWithRatios(argc, argv,
                                     {{"BM_FindIndex", "BM_FindLinear"}, {"BM_OpenFile", "BM_FindLinear"}});
}
