// The world-map hub on the generated demo data, headless with rasterising off, entered as a
// game does (StartGame from the title, slot 1):
// - BM_HubWalkingFrame: one walking frame (update and draw) with the four panels, the
//   heroine's stick on the stage panel, as a fraction of a 16.67 ms frame (goal below 3%).
// - BM_EnterStageSelect: one EnterStageSelect (panels placed, the map picture queued again),
//   as a fraction of the frame (goal below 10%).
// - BM_ShopBuyFrame: one hub frame in the shop's order step (panel, rows, prices, the cursor
//   moving), as a fraction of the frame (goal below 3%).
// - BM_CustomizeFrame: one hub frame on the customise screen (a value held changing, the
//   status panel with its gauges), as a fraction of the frame (goal below 3%).
#include <benchmark/benchmark.h>

#include <chrono>

#include "DemoGameRun.h"
#include "engine/core/GameState.h"
#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/input/Input.h"
#include "menus/TitleScene.h"
#include "menus/CustomizeScreen.h"
#include "menus/ShopScreen.h"
#include "menus/TitleServices.h"
#include "platform/DxHeadless.h"
#include "stage/Player.h"

namespace {
using Clock = std::chrono::steady_clock;

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kFrames = 2000;
constexpr int kEntries = 200;

// Every figure comes from one run of the game (starting one costs far more than measuring).
struct stHubFigures {
    bool measured = false;
    double walkingFrame = 0, enter = 0, buyFrame = 0, customizeFrame = 0;
};
stHubFigures g_figures;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void NoInput() {
    g_InputState[0].pressed = 0;
    g_InputState[0].held = 0;
    g_InputAngle[0] = -1;
}

// Frames until the hub's images have loaded and she stands on the stage panel.
bool EnterHub() {
    g_CurrentSlot = 0;
    StartGame();
    NoInput();
    for (int i = 0; i < 600 && !g_StageSelect.imagesLoaded; ++i) UpdateStageSelect();
    if (!g_StageSelect.imagesLoaded) return false;
    g_Player.SetPosition(550, 300);
    for (int i = 0; i < 10; ++i) UpdateStageSelect();
    return g_StageSelect.touchedStagePanel != 0;
}

template <typename Step>
double SecondsPerCall(int calls, Step step) {
    const auto t0 = Clock::now();
    for (int i = 0; i < calls; ++i) step();
    return Seconds(t0, Clock::now()) / calls;
}

// Runs on the title's first pass: enters the hub, measures, then quits.
void MeasuringDispatch(int sceneId) {
    if (sceneId != eSceneId::Title) {
        DispatchScene(sceneId);
        return;
    }
    g_QuitRequested = 1;
    DxHeadlessSetRasterize(false);
    if (!EnterHub()) return;
    stHubFigures& f = g_figures;
    f.walkingFrame = SecondsPerCall(kFrames, [] { UpdateStageSelect(); });
    f.enter = SecondsPerCall(kEntries, [] { EnterStageSelect(); });

    // The shop: stocked from her touch of shop 0, opened, then orders with the cursor moving.
    g_Player.SetPosition(400, 500);
    for (int i = 0; i < 10; ++i) UpdateStageSelect();
    if (!g_StageSelect.touchedShopPanel) return;
    g_StageSelect.state = eStageSelectState::Shop;
    for (int i = 0; i < 40; ++i) UpdateStageSelect();
    int frame = 0;
    f.buyFrame = SecondsPerCall(kFrames, [&frame] {
        g_InputState[0].pressed = ++frame % 8 == 0 ? Button::DOWN : 0;
        UpdateStageSelect();
    });

    // The customise screen with the rotation row held to the right and back.
    NoInput();
    g_StageSelect.state = eStageSelectState::Customize;
    g_CustomizeRow = 0;
    frame = 0;
    f.customizeFrame = SecondsPerCall(kFrames, [&frame] {
        g_InputState[0].held = (++frame / 200) % 2 == 0 ? Button::RIGHT : Button::LEFT;
        UpdateStageSelect();
    });
    f.measured = true;
}

void Report(benchmark::State& state, double stHubFigures::*figure) {
    if (!g_figures.measured) RunDemoGame("bench_hub_game", MeasuringDispatch);
    if (!g_figures.measured) {
        state.SkipWithError("the hub never ran");
        return;
    }
    const double seconds = g_figures.*figure;
    for (auto _ : state) state.SetIterationTime(seconds);
    state.counters["frame_fraction_pct"] = 100.0 * seconds / kFrameSeconds;
}

void BM_HubWalkingFrame(benchmark::State& state) {
    Report(state, &stHubFigures::walkingFrame);
}
BENCHMARK(BM_HubWalkingFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

void BM_EnterStageSelect(benchmark::State& state) {
    Report(state, &stHubFigures::enter);
}
BENCHMARK(BM_EnterStageSelect)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

void BM_ShopBuyFrame(benchmark::State& state) {
    Report(state, &stHubFigures::buyFrame);
}
BENCHMARK(BM_ShopBuyFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

void BM_CustomizeFrame(benchmark::State& state) {
    Report(state, &stHubFigures::customizeFrame);
}
BENCHMARK(BM_CustomizeFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
