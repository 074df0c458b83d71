// The title on the generated demo data, headless with rasterising off:
// - BM_TitleFrame: one title frame (update and draw of the ring menu) as a fraction of a
//   16.67 ms frame (goal below 3%).
// - BM_LoadSystemResources: a later LoadSystemResources (images queued again, volumes) against
//   the first of the run (every sound created), both measured in the same run (goal: the
//   later call at most 5% of the first).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/core/GameState.h"
#include "engine/core/Title.h"
#include "menus/TitleServices.h"
#include "platform/DxHeadless.h"
#include "shell/GameMain.h"

#include "DemoGameRun.h"

namespace {
using Clock = std::chrono::steady_clock;

constexpr int kTitleFrames = 2000;
double g_titleFrameSeconds = 0;
double g_firstLoadSeconds = 0;
double g_laterLoadSeconds = 0;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Runs on the title's first pass: measures, then quits.
void MeasuringDispatch(int sceneId) {
    if (sceneId != eSceneId::Title) {
        DispatchScene(sceneId);
        return;
    }
    DxHeadlessSetRasterize(false);
    // The first call of a run creates every sound; release them to time it again.
    ReleaseSystemSoundHandles();
    auto t0 = Clock::now();
    LoadSystemResources();
    auto t1 = Clock::now();
    constexpr int kLater = 20;
    for (int i = 0; i < kLater; ++i) LoadSystemResources();
    auto t2 = Clock::now();
    g_firstLoadSeconds = Seconds(t0, t1);
    g_laterLoadSeconds = Seconds(t1, t2) / kLater;

    while (g_Title.loadedFrames < 60) UpdateTitle();
    t0 = Clock::now();
    for (int i = 0; i < kTitleFrames; ++i) UpdateTitle();
    t1 = Clock::now();
    g_titleFrameSeconds = Seconds(t0, t1) / kTitleFrames;
    g_QuitRequested = 1;
}

void RunMeasuredTitle(benchmark::State& state) {
    RunDemoGame("bench_title_game", MeasuringDispatch);
    if (g_titleFrameSeconds <= 0) state.SkipWithError("the title never ran");
}

void BM_TitleFrame(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        RunMeasuredTitle(state);
        total += g_titleFrameSeconds;
        state.SetIterationTime(g_titleFrameSeconds);
    }
    state.counters["frame_fraction_pct"] =
        100.0 * total / static_cast<double>(state.iterations()) / (1.0 / 60.0);
}
BENCHMARK(BM_TitleFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);

void BM_LoadSystemResources(benchmark::State& state) {
    double first = 0, later = 0;
    for (auto _ : state) {
        RunMeasuredTitle(state);
        first += g_firstLoadSeconds;
        later += g_laterLoadSeconds;
        state.SetIterationTime(g_laterLoadSeconds);
    }
    state.counters["first_ms"] = 1000.0 * first / static_cast<double>(state.iterations());
    state.counters["later_ms"] = 1000.0 * later / static_cast<double>(state.iterations());
    state.counters["later_vs_first_pct"] = first > 0 ? 100.0 * later / first : 0.0;
}
BENCHMARK(BM_LoadSystemResources)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
