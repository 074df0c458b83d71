// The options and the key configuration on the generated demo data, headless with
// rasterising off: one frame of each screen (the title's update and draw with the screen
// open, no input) as a fraction of a 16.67 ms frame (goal below 2%).
#include <benchmark/benchmark.h>

#include <chrono>

#include "DemoGameRun.h"
#include "engine/core/GameState.h"
#include "engine/core/Title.h"
#include "menus/KeyConfigScreen.h"
#include "menus/OptionsScreen.h"
#include "menus/TitleServices.h"
#include "platform/DxHeadless.h"

namespace {
using Clock = std::chrono::steady_clock;

constexpr int kFrames = 2000;
int g_screen = eTitleState::Options;
double g_frameSeconds = 0;

// Runs on the title's first pass: opens the screen, measures, then quits.
void MeasuringDispatch(int sceneId) {
    if (sceneId != eSceneId::Title) {
        DispatchScene(sceneId);
        return;
    }
    DxHeadlessSetRasterize(false);
    while (!g_TitleImagesLoaded) UpdateTitle();
    g_Title.state = g_screen;
    if (g_screen == eTitleState::Options)
        OpenOptions();
    else
        OpenKeyConfig();
    for (int i = 0; i < 60; ++i) UpdateTitle();
    const auto t0 = Clock::now();
    for (int i = 0; i < kFrames; ++i) UpdateTitle();
    const auto t1 = Clock::now();
    g_frameSeconds = std::chrono::duration<double>(t1 - t0).count() / kFrames;
    g_QuitRequested = 1;
}

void Measure(benchmark::State& state, int screen) {
    double total = 0;
    for (auto _ : state) {
        g_screen = screen;
        g_frameSeconds = 0;
        RunDemoGame("bench_options_game", MeasuringDispatch);
        if (g_frameSeconds <= 0) {
            state.SkipWithError("the title never ran");
            return;
        }
        total += g_frameSeconds;
        state.SetIterationTime(g_frameSeconds);
    }
    state.counters["frame_fraction_pct"] =
        100.0 * total / static_cast<double>(state.iterations()) / (1.0 / 60.0);
}

void BM_OptionsFrame(benchmark::State& state) {
    Measure(state, eTitleState::Options);
}
BENCHMARK(BM_OptionsFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);

void BM_KeyConfigFrame(benchmark::State& state) {
    Measure(state, eTitleState::KeyConfig);
}
BENCHMARK(BM_KeyConfigFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
