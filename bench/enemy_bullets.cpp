// Enemy bullets and map chips per frame. 600 mixed bullets against 2,000 solid chips and
// 200 solid objects: CollideEnemyBullets plus DrawEnemyBullets as a fraction of the
// 16.67 ms frame (goal <= 5%), and against the same pass with the stop test left out (every
// bullet still inside its free travel). 3,000 visible chips: DrawTileHitObjects as a
// fraction of the frame (goal <= 1%).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>

#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "objects/EnemyBulletObject.h"
#include "objects/RegisterStageObjects.h"
#include "platform/StateReset.h"
#include "stage/CharacterManager.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

void Arena() {
    ResetAllState();
    g_ImageGroupCount = kImageGroupSlotCount;
    ResizeImageGroupTable();
    for (int slot : {20, 37, 56}) g_ImageSlots[slot].handles = {1};
    RegisterStageObjects();
    CreateEffectRings();
    CreateEnemyBulletRing();
}

void FillChipsAndObjects(std::mt19937& rng) {
    // 2,000 chips strewn over a 4,000-pixel map (a fifth of its cells), slopes among the full
    // chips; the bullets fly over the same map, so about as many start inside a chip.
    const int ids[] = {1, 1, 1, 188, 228, 248, 268};
    for (int i = 0; i < 2000; ++i) {
        CreateMapHitObject(static_cast<int>(rng() % 100), static_cast<int>(rng() % 100), ids[rng() % 7]);
    }
    for (int i = 0; i < 200; ++i) {
        auto o = std::make_unique<cEnemyObjectBase>();
        o->solid = true;
        o->active = true;
        o->SetPosition(static_cast<float>(rng() % 4000), static_cast<float>(rng() % 4000));
        g_CharacterManager.mapObjects.push_back(std::move(o));
    }
}

void FireMixed(std::mt19937& rng, bool stopTest) {
    CharacterManager& m = g_CharacterManager;
    m.ClearEnemyBullets();
    const int modes[] = {1, 7, 12};
    for (int i = 0; i < kEnemyBulletRingSize; ++i) {
        m.FireEnemyBullet(static_cast<float>(rng() % 4000), static_cast<float>(rng() % 4000), modes[i % 3],
                          1 + i % 38, 3.0f, static_cast<float>(rng() % 65536), 0.01f, 0.0f);
        EnemyBullet& b = *m.enemyBullets[static_cast<size_t>(i)];
        b.travelledDistance = stopTest ? kEnemyBulletFreeTravel : -1000.0f;
    }
}

double TimeBulletFrame(std::mt19937& rng, bool stopTest) {
    FireMixed(rng, stopTest);
    ResetEffects();
    g_DrawCommands.clear();
    const auto t0 = std::chrono::steady_clock::now();
    g_CharacterManager.CollideEnemyBullets();
    DrawEnemyBullets();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_EnemyBulletsAgainstChips(benchmark::State& state) {
    Arena();
    std::mt19937 rng(7);
    FillChipsAndObjects(rng);
    double with = 0, without = 0, stopped = 0;
    for (auto _ : state) {
        with += TimeBulletFrame(rng, true);
        for (const auto& b : g_CharacterManager.enemyBullets) stopped += b->active ? 0 : 1;
        without += TimeBulletFrame(rng, false);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["stopped_share"] = stopped / n / kEnemyBulletRingSize;
    state.counters["frame_fraction"] = with / n / kFrameSeconds;
    state.counters["without_stop_fraction"] = without / n / kFrameSeconds;
    state.counters["ratio_to_without_stop"] = with / without;
    ResetAllState();
}
BENCHMARK(BM_EnemyBulletsAgainstChips)->Unit(benchmark::kMicrosecond);

void BM_DrawVisibleChips(benchmark::State& state) {
    Arena();
    for (int i = 0; i < 3000; ++i) {
        CreateMapHitObject(i % 60, i / 60, i % 3 == 0 ? 60 : 1 + i % 50);
        g_CharacterManager.tileHitObjects.back()->visible = true;
    }
    double seconds = 0;
    for (auto _ : state) {
        g_DrawCommands.clear();
        const auto t0 = std::chrono::steady_clock::now();
        DrawTileHitObjects();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["frame_fraction"] = seconds / static_cast<double>(state.iterations()) / kFrameSeconds;
    ResetAllState();
}
BENCHMARK(BM_DrawVisibleChips)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
