// Reading a 200 x 200-chip stage with 5,000 objects into the stage model, against a bare
// msgpack::unpack of the same bytes (goal: at most 3 times the bare unpack).
#include <msgpack.hpp>

#include "FilesBenchRatio.h"
#include "datagen/writers/StageWriter.h"
#include "stage/StageFile.h"

namespace {

// Builds the stage bytes on the first call only, as a function-local static, so both benchmarks
// read the same buffer and the cost of writing it stays outside every timed loop.
const datagen::Bytes& StageBytes() {
    static const datagen::Bytes bytes = [] {
        CStageModel stage;
        CMapModel map;
        map.I9 = 200;
        map.I8 = 200;
        map.chips.resize(200 * 200);
        // Every 7th chip gets a nonzero id from 1 to 400 and the rest get 0; for example i = 0
        // gives 1 and i = 7 gives 8.
        for (size_t i = 0; i < map.chips.size(); ++i)
            map.chips[i].id = static_cast<int>(i % 7 == 0 ? 1 + i % 400 : 0);
        map.objects.resize(5000);
        for (size_t i = 0; i < map.objects.size(); ++i) {
            CObjectChip& o = map.objects[i];
            o.kind = 1 + static_cast<int>(i % 250);
            o.column = static_cast<int>(i % 200);
            // i / 25 spreads the 5,000 objects over rows 0 to 199 (i = 4999 gives 199), 25 to a
            // row.
            o.row = static_cast<int>(i / 25);
            o.e9 = 1.5f;
            o.e10 = static_cast<float>(i % 4);
            o.e13 = static_cast<int>(i % 3);
        }
        stage.maps.push_back(std::move(map));
        return datagen::WriteStageFile(stage);
    }();
    return bytes;
}

void BM_BareUnpack(benchmark::State& state) {
    const datagen::Bytes& bytes = StageBytes();
    for (auto _ : state) {
        msgpack::object_handle handle =
            msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // Reading the root's type keeps the unpack from being optimised away, and the handle is
        // freed inside the loop, so the timing includes that release.
        benchmark::DoNotOptimize(handle.get().type);
    }
    // Both benchmarks report bytes as iterations times the same buffer size, so their throughputs
    // compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_ReadStage(benchmark::State& state) {
    const datagen::Bytes& bytes = StageBytes();
    for (auto _ : state) {
        // A fresh model each iteration means every parse fills an empty model and its teardown is
        // timed too.
        CStageModel model;
        if (!ParseStageFile(bytes.data(), bytes.size(), model, nullptr)) state.SkipWithError("rejected");
        benchmark::DoNotOptimize(model.maps.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(BM_BareUnpack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadStage)->Unit(benchmark::kMillisecond);

}  // namespace

// The ratio printed is the stage read's time over the bare unpack's.
int main(int argc, char** argv) {
    // The names must match the BENCHMARK registrations above, with the bare unpack first as the
    // baseline.
    return filesbench::RunWithRatios(argc, argv, {{"BM_BareUnpack", "BM_ReadStage"}});
}
