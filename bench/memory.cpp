// Memory of the whole headless game on the generated demo data (one process, one run of the
// program): the peak resident memory at the title against the decoded bytes of the images then
// loaded (goal <= 1.3), and the peak after ten stage runs against the peak after one (each run:
// the arena from the title through the hub, 300 frames of play, back through the hub's menu to
// the title; goal <= 1.05). Nothing is rasterised and no draw call is kept: neither is what the
// game holds in memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

#include "DemoGameRun.h"
#include "engine/core/GameState.h"
#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/input/Input.h"
#include "menus/TitleScene.h"
#include "menus/StageSelectScene.h"
#include "menus/TitleServices.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "platform/DxSystem.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"

namespace {

constexpr int kRuns = 10;
constexpr int kPlayFrames = 300;
constexpr double kMegabyte = 1024.0 * 1024.0;

struct stFigures {
    bool ok = false;
    int64_t titlePeak = 0;
    int64_t titleImages = 0;
    int64_t titleImagesOnCpu = 0;
    int64_t oneRunPeak = 0;
    int64_t oneRunImages = 0;
    int64_t tenRunsPeak = 0;
    int64_t tenRunsImages = 0;
    int64_t tenRunsNow = 0;
};
stFigures g_figures;

int64_t Peak() {
    int64_t now = 0, peak = 0;
    return DxGetResidentMemory(now, peak) ? peak : -1;
}

void Pass(ButtonMask pressed = 0) {
    g_InputState[0].pressed = pressed;
    DispatchScene(g_SceneId);
    g_InputState[0].pressed = 0;
}

// From the hub's first frame: she stands on the stage panel and DECIDE starts 1-1 a second later.
bool StartStageFromHub() {
    for (int i = 0; i < 20 * kPlayFrames && g_SceneId == eSceneId::StageSelect && !g_StageSelect.imagesLoaded;
         ++i)
        Pass();
    g_Player.SetPosition(550, 300);
    for (int i = 0; i < 3; ++i) Pass();
    Pass(Button::DECIDE);
    for (int i = 0; i < 120 && g_SceneId == eSceneId::StageSelect; ++i) Pass();
    return g_SceneId == eSceneId::Stage;
}

// One stage run from the title: a game started on slot 1, the stage started from the hub and
// played idle, then back to the hub and through its menu to the title.
bool StageRun() {
    g_CurrentSlot = 0;
    StartGame();
    if (!StartStageFromHub()) {
        std::fprintf(stderr, "the hub did not start the stage (scene %d)\n", g_SceneId);
        return false;
    }
    for (int i = 0;
         i < 20 * kPlayFrames && g_SceneId == eSceneId::Stage && g_StageStatus.playFrames < kPlayFrames; ++i)
        Pass();
    if (g_SceneId != eSceneId::Stage || g_StageStatus.playFrames < kPlayFrames) {
        std::fprintf(stderr, "the stage did not play %d frames (scene %d, state %d, %d frames)\n",
                     kPlayFrames, g_SceneId, g_StageStatus.state, g_StageStatus.playFrames);
        return false;
    }
    g_StageStatus.state = StageStateNum::ToStageSelect;
    for (int i = 0; i < 600 && g_SceneId == eSceneId::Stage; ++i) Pass();
    const auto walking = [] {
        return g_StageSelect.imagesLoaded && g_StageSelectBackgroundList.IsLoaded() &&
               g_StageSelect.frames >= 3;
    };
    for (int i = 0; i < 600 && g_SceneId == eSceneId::StageSelect && !walking(); ++i) Pass();
    Pass(Button::CANCEL);
    for (int i = 0; i < 3; ++i) Pass();
    Pass(Button::DECIDE);
    if (g_SceneId != eSceneId::Title) std::fprintf(stderr, "the hub did not return to the title\n");
    return g_SceneId == eSceneId::Title;
}

void MeasuringDispatch(int sceneId) {
    if (sceneId != eSceneId::Title) {
        DispatchScene(sceneId);
        return;
    }
    DxHeadlessSetRasterize(false);
    while (!g_TitleImagesLoaded) UpdateTitle();
    for (int i = 0; i < 60; ++i) UpdateTitle();
    stFigures f;
    f.titlePeak = Peak();
    const stDxImageBytes images = DxGetImageBytes();
    f.titleImages = images.decoded;
    f.titleImagesOnCpu = images.keptOnCpu;
    bool ok = f.titlePeak > 0;
    for (int run = 1; run <= kRuns && ok; ++run) {
        ok = StageRun();
        if (run == 1) {
            f.oneRunPeak = Peak();
            f.oneRunImages = DxGetImageBytes().decoded;
        }
    }
    f.tenRunsPeak = Peak();
    f.tenRunsImages = DxGetImageBytes().decoded;
    int64_t peak = 0;
    DxGetResidentMemory(f.tenRunsNow, peak);
    f.ok = ok;
    g_figures = f;
    g_QuitRequested = 1;
}

void BM_GameMemory(benchmark::State& state) {
    for (auto _ : state) {
        g_figures = {};
        RunDemoGame("bench_memory_game", MeasuringDispatch);
        if (!g_figures.ok) {
            state.SkipWithError("the title or a stage run did not go through");
            return;
        }
        state.SetIterationTime(1.0);
    }
    const stFigures& f = g_figures;
    state.counters["title_peak_mb"] = static_cast<double>(f.titlePeak) / kMegabyte;
    state.counters["title_images_mb"] = static_cast<double>(f.titleImages) / kMegabyte;
    state.counters["title_images_on_cpu_mb"] = static_cast<double>(f.titleImagesOnCpu) / kMegabyte;
    state.counters["title_ratio"] = static_cast<double>(f.titlePeak) / static_cast<double>(f.titleImages);
    state.counters["one_run_peak_mb"] = static_cast<double>(f.oneRunPeak) / kMegabyte;
    state.counters["one_run_images_mb"] = static_cast<double>(f.oneRunImages) / kMegabyte;
    state.counters["ten_runs_peak_mb"] = static_cast<double>(f.tenRunsPeak) / kMegabyte;
    state.counters["ten_runs_images_mb"] = static_cast<double>(f.tenRunsImages) / kMegabyte;
    state.counters["ten_runs_now_mb"] = static_cast<double>(f.tenRunsNow) / kMegabyte;
    state.counters["runs_ratio"] = static_cast<double>(f.tenRunsPeak) / static_cast<double>(f.oneRunPeak);
}
BENCHMARK(BM_GameMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
