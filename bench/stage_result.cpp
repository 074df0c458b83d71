// Per-frame costs of the survival director and the stage's end screens, as a fraction of the
// 16.67 ms frame (the baseline every goal is measured against):
//   the director with the factory in a fan frame (17 spawns, random patterns 10 and 15, plain
//   stand-in objects for every kind): goal <= 0.01;
//   a stage clear frame at result frame 60 (emblem drawn, 100 sparks made and drawn): goal <= 0.02;
//   a result frame (decide window, board and rank title queued): goal <= 0.02.
// Text is queued only when a font is loaded; the headless arena has none, so the board figures
// count the sprites and the title choice (font cost: bench_font_draw).
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/math/Random.h"
#include "platform/StateReset.h"
#include "stage/CharacterManager.h"
#include "stage/ObjectKinds.h"
#include "stage/StageStates.h"
#include "stage/StageStatus.h"
#include "stage/SurvivalWaves.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

cEnemyObjectBase* MakePlainObject() {
    return new cEnemyObjectBase();
}

void Setup() {
    ResetAllState();
    g_ImageGroupCount = kImageGroupSlotCount;
    ResizeImageGroupTable();
    for (int slot : {10, 21, 28, 34, 36, 40, 52, 53, 55, 56, 58, 60, 65}) g_ImageSlots[slot].handles = {1};
    CreateEffectRings();
    CreatePlayerBulletRing();
    CreateEnemyBulletRing();
    CreateJemRing();
    for (int k = 1; k < 250; ++k)
        if (ObjectKindInfo(k).listed) RegisterObjectKind(k, &MakePlainObject);
    InitGenRand(1);
}

// One director frame at the pattern's fan step, from a generator state whose roll picks a
// 17-spawn fan.
void BM_DirectorFanFrame(benchmark::State& state) {
    Setup();
    const int pattern = static_cast<int>(state.range(0));
    const int fanFrame = pattern == 10 ? 120 : 240;
    stStageStatus& s = g_StageStatus;
    stMtState start{};
    for (uint32_t seed = 1; seed < 1000; ++seed) {
        InitGenRand(seed);
        start = g_MtState;
        s.level = 41;
        s.wavePattern = pattern;
        s.directorCounter = fanFrame - 1;
        s.spawnBudget = 1000000;
        g_CharacterManager.mapObjects.clear();
        UpdateSurvivalWaves();
        if (g_CharacterManager.mapObjects.size() == 17) break;
    }
    if (g_CharacterManager.mapObjects.size() != 17) {
        state.SkipWithError("no seed rolls a 17-spawn fan");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        g_CharacterManager.mapObjects.clear();
        g_MtState = start;
        s.wavePattern = pattern;
        s.directorCounter = fanFrame - 1;
        s.spawnBudget = 1000000;
        const auto t0 = std::chrono::steady_clock::now();
        UpdateSurvivalWaves();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(g_CharacterManager.mapObjects.size());
    }
    state.counters["frame_fraction"] = seconds / static_cast<double>(state.iterations()) / kFrameSeconds;
    ResetAllState();
}
BENCHMARK(BM_DirectorFanFrame)->Arg(10)->Arg(15)->Unit(benchmark::kMicrosecond);

void BM_StageClearFrame(benchmark::State& state) {
    Setup();
    stStageStatus& s = g_StageStatus;
    s.state = StageStateNum::StageClear;
    UpdateStageClear();
    DrawStageResult();
    double seconds = 0;
    for (auto _ : state) {
        ResetEffects();
        g_DrawCommands.clear();
        s.clearStep = 1;
        s.resultFrames = 59;
        const auto t0 = std::chrono::steady_clock::now();
        UpdateStageClear();
        DrawStageResult();
        UpdateAndDrawEffects();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(g_DrawCommands.size());
    }
    state.counters["frame_fraction"] = seconds / static_cast<double>(state.iterations()) / kFrameSeconds;
    ResetAllState();
}
BENCHMARK(BM_StageClearFrame)->Unit(benchmark::kMicrosecond);

void BM_ResultFrame(benchmark::State& state) {
    Setup();
    stStageStatus& s = g_StageStatus;
    s.state = StageStateNum::Result;
    g_Score.target = 123456789u;
    double seconds = 0;
    for (auto _ : state) {
        g_DrawCommands.clear();
        s.resultFrames = 150;
        const auto t0 = std::chrono::steady_clock::now();
        UpdateStageResult();
        DrawRankTitle();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(g_DrawCommands.size());
    }
    state.counters["frame_fraction"] = seconds / static_cast<double>(state.iterations()) / kFrameSeconds;
    ResetAllState();
}
BENCHMARK(BM_ResultFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
