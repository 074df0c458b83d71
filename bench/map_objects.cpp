// The stage's per-frame object work: UpdateMapObjects and CompactMapObjects over 5,000 map
// objects as a fraction of the 16.67 ms frame, and CreateEffect on a crowded effect ring
// against an empty one (the ratio of the two costs per effect).
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include "platform/StateReset.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

cEnemyObjectBase* MakePlain() {
    return new cEnemyObjectBase();
}

void BM_UpdateAndCompactMapObjects(benchmark::State& state) {
    ResetAllState();
    CreateEffectRings();
    CreateEnemyBulletRing();
    CreatePlayerBulletRing();
    CreateJemRing();
    RegisterObjectKind(42, &MakePlain);
    std::mt19937 rng(99);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(rng() % 2400) - 100.0f;
        const float y = static_cast<float>(rng() % 2400) - 100.0f;
        g_CharacterManager.CreateMapObject(x, y, 42, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    }
    g_Camera.scrollX = 600.0f;
    g_Camera.scrollY = 600.0f;
    double seconds = 0;
    for (auto _ : state) {
        // Keep the list at its size: what retired last frame comes back.
        for (auto& o : g_CharacterManager.mapObjects) o->offScreenFrames = 0;
        const auto t0 = std::chrono::steady_clock::now();
        UpdateMapObjects();
        CompactMapObjects();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["frame_fraction"] = seconds / static_cast<double>(state.iterations()) / kFrameSeconds;
    state.counters["objects"] = static_cast<double>(g_CharacterManager.mapObjects.size());
    ResetAllState();
}
BENCHMARK(BM_UpdateAndCompactMapObjects)->Arg(5000)->Unit(benchmark::kMicrosecond);

double TimeEffects(bool crowded, int calls) {
    if (crowded) {
        for (auto& e : g_CharacterManager.effectsA) e.active = 1;
    } else {
        ResetEffects();
    }
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) g_CharacterManager.CreateEffect(10.0f, 20.0f, 4, 3.0f, 100.0f, 0, 0, 0);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_CreateEffectCrowdedAgainstEmpty(benchmark::State& state) {
    ResetAllState();
    CreateEffectRings();
    constexpr int kCalls = 1000;  // below the ring size: the empty ring stays mostly free
    double crowded = 0, empty = 0;
    for (auto _ : state) {
        empty += TimeEffects(false, kCalls);
        crowded += TimeEffects(true, kCalls);
    }
    const double n = static_cast<double>(state.iterations()) * kCalls;
    state.counters["empty_ns"] = empty / n * 1e9;
    state.counters["crowded_ns"] = crowded / n * 1e9;
    state.counters["ratio"] = crowded / empty;
    ResetAllState();
}
BENCHMARK(BM_CreateEffectCrowdedAgainstEmpty)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
