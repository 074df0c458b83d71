// The title's ranking screen on the generated demo data, headless with rasterising off:
// - BM_RankingFrame/Local: a title frame in the ranking state with five local rows (numbers,
//   Japanese rank titles, stick icons) as a fraction of a 16.67 ms frame (goal below 5%).
// - BM_RankingFrame/Online: the same with five online rows of Japanese names fetched from the
//   local fake score server (goal below 5%).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/core/GameState.h"
#include "engine/core/ResultRanking.h"
#include "engine/core/Title.h"
#include "engine/input/Input.h"
#include "fakescore/FakeScoreServer.h"
#include "menus/TitleServices.h"
#include "online/RankingScreen.h"
#include "platform/DxHeadless.h"
#include "shell/GameMain.h"

#include "DemoGameRun.h"

namespace {
using Clock = std::chrono::steady_clock;

constexpr int kFrames = 2000;
double g_localFrameSeconds = 0;
double g_onlineFrameSeconds = 0;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

double TimeFrames() {
    const auto t0 = Clock::now();
    for (int i = 0; i < kFrames; ++i) UpdateTitle();
    return Seconds(t0, Clock::now()) / kFrames;
}

void FrameWithPress(ButtonMask pressed) {
    g_InputState[0].pressed = pressed;
    UpdateTitle();
    g_InputState[0].pressed = 0;
}

// On the title's first pass: both ranking pages measured, then quit.
void MeasuringDispatch(int sceneId) {
    if (sceneId != eSceneId::Title) {
        DispatchScene(sceneId);
        return;
    }
    DxHeadlessSetRasterize(false);
    g_InputState[0] = {};
    while (g_Title.loadedFrames < 60) UpdateTitle();

    for (int i = 0; i < 5; ++i) {
        auto& r = g_ResultRanking;
        r.m_Score[i] = 98765432u - 1000000u * i;
        r.m_Level[i] = 120 - i;
        r.m_MaxRank[i] = 9;
        r.m_MaxTension[i] = 99;
        r.m_StickStyle[i] = i;
    }
    g_Title.state = eTitleState::Ranking;
    while (g_RankingScreen.listAlpha < 255) UpdateTitle();
    g_localFrameSeconds = TimeFrames();

    FrameWithPress(Button::DECIDE);
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!(g_RankingScreen.getRanking && g_RankingScreen.getRanking->Poll()) && Clock::now() < deadline) {
        UpdateTitle();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const bool fetched = g_RankingScreen.getRanking && g_RankingScreen.getRanking->GetResult() == 0 &&
                         g_RankingScreen.getRanking->GetOutput().m_Rows.size() >= 5;
    g_onlineFrameSeconds = fetched ? TimeFrames() : 0.0;
    g_QuitRequested = 1;
}

void RunMeasuredRanking(benchmark::State& state) {
    fakescore::FakeScoreServer server;
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    if (!server.Start()) {
        state.SkipWithError("no fake server");
        return;
    }
    const char* names[] = {"まほうしょうじょ", "ぱるてぃお", "ほしをおとす", "てんしのはーと",
                           "ゆめみるまじょ"};
    for (uint32_t i = 0; i < 5; ++i)
        server.AddScore({"u" + std::to_string(i), names[i], 90000000u - 1000u * i, 100 + i, 80, i});
    setenv("GAME_SCORE_SERVER_URL", server.BaseUrl().c_str(), 1);

    g_localFrameSeconds = g_onlineFrameSeconds = 0;
    RunDemoGame("bench_ranking_game", MeasuringDispatch);
    server.Stop();
    unsetenv("GAME_SCORE_SERVER_URL");
    if (g_localFrameSeconds <= 0)
        state.SkipWithError("the ranking screen never ran");
    else if (g_onlineFrameSeconds <= 0)
        state.SkipWithError("the online ranking could not be fetched");
}

// page: 0 the local rows, 1 the online rows.
void BM_RankingFrame(benchmark::State& state, int page) {
    double total = 0;
    for (auto _ : state) {
        RunMeasuredRanking(state);
        const double seconds = page == 0 ? g_localFrameSeconds : g_onlineFrameSeconds;
        total += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["frame_fraction_pct"] =
        100.0 * total / static_cast<double>(state.iterations()) / (1.0 / 60.0);
}
BENCHMARK_CAPTURE(BM_RankingFrame, Local, 0)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_RankingFrame, Online, 1)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
