// Start-up to the first presented frame on the generated demo data, headless: command
// line, mounts, window settings, fonts, images, key map and the first two scene passes
// (the start-up scene hands over without drawing; the title presents the first frame).
// The time per iteration is the time per start; later work compares against this figure.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/text/CharCode.h"
#include "platform/DxHeadless.h"
#include "platform/DxSystem.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "shell/AppMain.h"

namespace fs = std::filesystem;

namespace {

void BM_StartUpToFirstFrame(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / "bench_startup_game";
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::create_directory_symlink(fs::path(GAME_BINARY_DIR) / "data", folder / "data");
    SetLogLevel(eLogLevel::Warning);
    for (auto _ : state) {
        ResetAllState();
        DxOverrideModulePath(Utf8ToUtf16((folder / "game").string()));
        DxHeadlessUseRealClock(true);
        DxHeadlessCloseWindowAfter(2);
        RunApplication({}, eDxBackend::Headless);
        if (DxHeadlessPresentCount() != 1) state.SkipWithError("the title did not present its first frame");
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
