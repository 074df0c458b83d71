// Per-frame cost of the objects' default collision, the shot test and the effect pass, as a
// fraction of the 16.67 ms frame (the baseline every goal is measured against):
//   CollideWithObjects for every object of a stage: goal <= 0.05 at 500 objects x 3000 chips;
//   HitByPlayerShots, 300 live shots x 500 damageable objects: goal <= 0.03;
//   UpdateAndDrawEffects with 2700 live records, queueing included: goal <= 0.05.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>

#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/math/Random.h"
#include "platform/StateReset.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

// Reset, then a full-size image table in which only these twelve slots get a handle (value 1),
// then the rings these benchmarks fill.
void Setup() {
    ResetAllState();
    g_ImageGroupCount = kImageGroupSlotCount;
    ResizeImageGroupTable();
    for (int slot : {10, 21, 28, 34, 36, 40, 52, 55, 56, 58, 60, 65}) g_ImageSlots[slot].handles = {1};
    CreateEffectRings();
    CreatePlayerBulletRing();
    CreateEnemyBulletRing();
    CreateJemRing();
    g_Camera.mapWidth = 4000;
    g_Camera.mapHeight = 4000;
    // A fixed game random seed makes every run follow the same sequence.
    InitGenRand(1);
}

// Objects scattered over a 4000 x 4000 map, one in five solid; chips in a ragged layout.
void BuildArena(int objects, int chips) {
    // The fixed seed repeats the layout between runs. Chips draw from the generator first, so the
    // object positions differ between the 500-chip and 3000-chip rows.
    std::mt19937 rng(99);
    for (int i = 0; i < chips; ++i)
        CreateMapHitObject(static_cast<int>(rng() % 100), static_cast<int>(rng() % 100), 1);
    for (int i = 0; i < objects; ++i) {
        auto o = std::make_unique<cEnemyObjectBase>();
        o->serial = i;
        o->active = true;
        o->age = 60;
        // Serials 0, 5, 10 and so on are solid, which is 100 of 500 objects.
        o->solid = i % 5 == 0;
        o->damageable = true;
        o->hp = 1e9f;
        o->maxHp = 1e9f;
        const float x = static_cast<float>(rng() % 4000);
        const float y = static_cast<float>(rng() % 4000);
        o->SetPosition(x, y);
        g_CharacterManager.mapObjects.push_back(std::move(o));
    }
}

void BM_CollideWithObjects(benchmark::State& state) {
    Setup();
    // range(0) is the object count and range(1) is the chip count, as listed in the Args rows.
    BuildArena(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Only this loop is inside the steady_clock span that the counter reports.
        for (auto& o : g_CharacterManager.mapObjects) o->CollideWithObjects();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["frame_fraction"] = seconds / static_cast<double>(state.iterations()) / kFrameSeconds;
    ResetAllState();
}
// Three crowd sizes at each of two chip counts, so growth along each axis can be read separately.
BENCHMARK(BM_CollideWithObjects)
    ->Args({100, 500})
    ->Args({500, 500})
    ->Args({2000, 500})
    ->Args({100, 3000})
    ->Args({500, 3000})
    ->Args({2000, 3000})
    ->Unit(benchmark::kMicrosecond);

void BM_HitByPlayerShots(benchmark::State& state) {
    Setup();
    BuildArena(500, 0);
    std::mt19937 rng(5);
    // The first 300 records of the shot ring, with zero power and a radius of 10, scattered over
    // the whole map.
    for (int i = 0; i < 300; ++i) {
        cPlayerBullet& shot = g_CharacterManager.playerShots[static_cast<size_t>(i)];
        shot.active = 1;
        shot.radius = 10;
        shot.power = 0.0f;
        shot.x = static_cast<float>(rng() % 4000);
        shot.y = static_cast<float>(rng() % 4000);
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (auto& o : g_CharacterManager.mapObjects) o->HitByPlayerShots();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Every shot is made active again outside the timed span, so each iteration starts with
        // all 300 live.
        state.PauseTiming();
        for (int i = 0; i < 300; ++i) g_CharacterManager.playerShots[static_cast<size_t>(i)].active = 1;
        state.ResumeTiming();
    }
    state.counters["frame_fraction"] = seconds / static_cast<double>(state.iterations()) / kFrameSeconds;
    ResetAllState();
}
BENCHMARK(BM_HitByPlayerShots)->Unit(benchmark::kMicrosecond);

// A mix of the common kinds, refilled whenever records end, 2400 in ring A and 300 in B.
void BM_UpdateAndDrawEffects(benchmark::State& state) {
    Setup();
    // Eighteen kinds, cycled in this order.
    const int kinds[] = {4, 9, 12, 13, 15, 21, 24, 27, 33, 43, 47, 57, 62, 72, 77, 81, 83, 91};
    // Only inactive records are touched. k counts refilled records alone, so each refill starts
    // again from kind 4.
    auto refill = [&] {
        int k = 0;
        for (cEffectObject& e : g_CharacterManager.effectsA) {
            if (e.active) continue;
            e.active = 1;
            e.kind = kinds[k++ % static_cast<int>(std::size(kinds))];
            e.frame = 0;
            e.alpha = 255;
            e.x = 640.0f;
            e.y = 360.0f;
            e.speed = 2.0f;
        }
        for (cEffectObject& e : g_CharacterManager.effectsB) {
            if (e.active) continue;
            e.active = 1;
            // Ring B gets a single kind and keeps its alpha and speed from earlier use.
            e.kind = 98;
            e.frame = 0;
            e.x = 640.0f;
            e.y = 360.0f;
        }
    };
    refill();
    // Reserved once; clear() keeps the capacity, so queueing inside the timed span does not
    // reallocate below 8192 commands.
    g_DrawCommands.reserve(8192);
    double seconds = 0;
    for (auto _ : state) {
        g_DrawCommands.clear();
        const auto t0 = std::chrono::steady_clock::now();
        UpdateAndDrawEffects();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        // Refilling happens with timing paused, so each timed call sees the rings full again.
        refill();
        state.ResumeTiming();
    }
    state.counters["frame_fraction"] = seconds / static_cast<double>(state.iterations()) / kFrameSeconds;
    ResetAllState();
}
BENCHMARK(BM_UpdateAndDrawEffects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
