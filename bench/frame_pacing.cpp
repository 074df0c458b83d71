// WaitFrame against the real clock: 600 frames at 60 per second with an idle loop. Reports
// the mean slot (the time from one WaitFrame return to the next) and the 99th percentile of
// its distance from the 16,667 us frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/draw/Screen.h"
#include "platform/DxCore.h"
#include "platform/DxHeadless.h"
#include "platform/StateReset.h"
#include "shell/FramePacing.h"

namespace {

void BM_WaitFrameRealClock(benchmark::State& state) {
    constexpr int kFrames = 600;
    for (auto _ : state) {
        ResetAllState();
        DxHeadlessUseRealClock(true);
        DxInitLibrary();
        g_ScreenConfig.fps = 60;
        g_ScreenConfig.vsync = 0;
        g_LoopWorkTime = 0;
        WaitFrame();  // starts pacing
        std::vector<double> slots;
        int64_t previous = DxGetMicroseconds();
        for (int i = 0; i < kFrames; ++i) {
            WaitFrame();
            const int64_t now = DxGetMicroseconds();
            slots.push_back(static_cast<double>(now - previous));
            previous = now;
        }
        double sum = 0;
        std::vector<double> deviation;
        for (double s : slots) {
            sum += s;
            deviation.push_back(std::fabs(s - 16667.0));
        }
        std::sort(deviation.begin(), deviation.end());
        state.counters["mean_slot_us"] = sum / kFrames;
        state.counters["p99_dev_us"] = deviation[static_cast<size_t>(kFrames * 0.99) - 1];
        state.counters["max_dev_us"] = deviation.back();
        state.counters["mean_vs_frame"] = sum / kFrames / (1000000.0 / 60.0);
        ResetAllState();
    }
}
BENCHMARK(BM_WaitFrameRealClock)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
