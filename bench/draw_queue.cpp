// Cost of one frame's FlushDrawQueue (sort and draw) on the headless back end, as a
// fraction of the 16.67 ms frame. "record" only records the draw calls (the queue's and
// the layer's own cost); "raster" also renders them in software into a 1280x720 target.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/draw/Screen.h"
#include "platform/DxCore.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "platform/StateReset.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

std::vector<DrawCommand> MakeFrame(int count) {
    std::mt19937 rng(1234);
    // Depth bands the game uses, with many commands sharing a depth.
    const uint16_t bands[] = {42767, 40767, 40270, 39760, 39765, 38767, 33265, 32767};
    std::vector<DrawCommand> frame;
    g_DrawCommands.clear();
    for (int i = 0; i < count; ++i) {
        const int slot = static_cast<int>(rng() % 4);
        const float x = static_cast<float>(rng() % 1240), y = static_cast<float>(rng() % 680);
        const uint32_t alpha = rng() % 3 == 0 ? 0x80u : 0xFFu;
        EnqueueSpriteEx(slot, {0, 0, 32, 32}, {x, y, 32, 32}, bands[rng() % 8], rng() % 4 == 0 ? rng() : 0,
                        0.5f, 0.5f, (alpha << 24) | 0xFFFFFFu, 0);
    }
    frame = g_DrawCommands;
    return frame;
}

void Setup(bool rasterize) {
    ResetAllState();
    g_LogicalWidth = 1280;
    g_LogicalHeight = 720;
    g_ScreenConfig.windowWidth = 1280;
    g_ScreenConfig.windowHeight = 720;
    UpdateScreenScale();
    DxSetScreenMode(1280, 720, 32, 60);
    DxInitLibrary();
    DxHeadlessSetRasterize(rasterize);
    InitDrawQueue();
    std::vector<uint8_t> px(32 * 32 * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7);
    for (int slot = 0; slot < 4; ++slot) {
        g_ImageSlots[slot].handles = {DxCreateImageFromPixels(32, 32, px.data())};
        g_ImageSlots[slot].blendId = slot;
    }
}

void BM_FlushDrawQueue(benchmark::State& state) {
    const bool rasterize = state.range(1) != 0;
    Setup(rasterize);
    const auto frame = MakeFrame(static_cast<int>(state.range(0)));
    double seconds = 0;
    for (auto _ : state) {
        g_DrawCommands = frame;
        DxHeadlessClearDrawCalls();
        const auto t0 = std::chrono::steady_clock::now();
        FlushDrawQueue();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["frame_fraction"] = seconds / static_cast<double>(state.iterations()) / kFrameSeconds;
    state.SetLabel(rasterize ? "raster" : "record");
    ResetAllState();
}
BENCHMARK(BM_FlushDrawQueue)
    ->Args({1000, 0})
    ->Args({5000, 0})
    ->Args({1000, 1})
    ->Args({5000, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
