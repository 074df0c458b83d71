// The heavy and pushing enemies, rocks, balls, crates and turrets in one frame:
//   the four object passes with 500 of them in view and 300 live shots, against 500 walking
//   enemies in the same run and layout: goal <= 1.3x;
//   the collision pass with 40 beam turrets firing over 3,000 solid chips and 200 solid
//   objects, as a fraction of the 16.67 ms frame (goal <= 0.02), and against the same field
//   without the turrets.
#include <benchmark/benchmark.h>

#include <chrono>
#include <utility>
#include <vector>

#include "EnemyFrameBench.h"
#include "objects/RocksAndTurrets.h"
#include "platform/StateReset.h"

namespace {

using namespace enemybench;

constexpr int kObjects = 500;
constexpr int kShots = 300;
constexpr int kTurrets = 40;
constexpr int kSolidObjects = 200;
constexpr int kChipColumns = 100, kChipRows = 30;

// Every class of the family; the mid-boss ball only in programmes that make nothing at the
// benchmark's fixed timer.
std::pair<int, int> HeavyKind(int i) {
    const int kinds[] = {147, 155, 125, 148, 149, 109, 110, 111, 85, 86, 87, 120, 91, 160, 180, 10};
    const int modes[] = {0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 2, 0, 0, 0, 0, 0};
    const int k = i % 16;
    return {kinds[k], kinds[k] == 147 ? (i / 16) % 3 * 2 : modes[k]};
}

std::pair<int, int> WalkingKind(int i) {
    const int kinds[] = {42, 420, 62, 43, 29, 31, 145, 51};
    const int kind = i < 100 ? 59 : kinds[i % 8];
    return {kind, kind == 29 ? 2 : 0};
}

// What a frame changed beyond the position: the crusher and the icicle keep their state in
// `mode` and start waiting or hanging again; balls stop rolling faster.
void ResetHeavy(cEnemyObjectBase& o) {
    o.state = 0;
    if (o.factoryKind == 155 || o.factoryKind == 125) o.mode = 0;
    o.speed = 1.0f;
    o.fparam2 = 0.0f;
}

void BM_HeavyFrame(benchmark::State& state) {
    Setup();
    const std::vector<stPlace> places = Places(kObjects);
    ObjectList heavy = MakeObjects(places, HeavyKind);
    ObjectList walking = MakeObjects(places, WalkingKind);
    double heavySeconds = 0, walkingSeconds = 0;
    for (auto _ : state) {
        heavySeconds += TimeFrame(heavy, places, kShots, ResetHeavy);
        walkingSeconds += TimeFrame(walking, places, kShots);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_fraction"] = heavySeconds / n / kFrameSeconds;
    state.counters["ratio_vs_walking"] = heavySeconds / walkingSeconds;
    heavy.clear();
    walking.clear();
    ResetAllState();
}
BENCHMARK(BM_HeavyFrame)->Unit(benchmark::kMicrosecond);

// The field: chips on every fourth row, rock blocks (solid) scattered over it, and the
// turrets, which fire without pause (no off or firing time), in the four directions.
void BuildTurretField(bool withTurrets) {
    for (int row = 0; row < kChipRows; ++row)
        for (int column = 0; column < kChipColumns; ++column) CreateMapHitObject(column, 4 * row + 2, 1);
    for (const stPlace& p : Places(kSolidObjects)) {
        cEnemyObjectBase* o =
            g_CharacterManager.CreateMapObject(p.x, p.y, 111, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
        o->age = 200;
    }
    if (!withTurrets) return;
    const std::vector<stPlace> places = Places(kTurrets + kSolidObjects);
    for (int i = 0; i < kTurrets; ++i) {
        const stPlace& p = places[static_cast<size_t>(kSolidObjects + i)];
        cEnemyObjectBase* o = g_CharacterManager.CreateMapObject(p.x, p.y, 160, (i % 4) * 0x4000, 0, 0, 0, 0,
                                                                 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
        o->age = 200;
    }
}

double TimeCollisionPass(benchmark::State& state, bool withTurrets) {
    Setup();
    BuildTurretField(withTurrets);
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        g_CharacterManager.CollideMapObjects();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    ResetAllState();
    return seconds / static_cast<double>(state.iterations());
}

double g_noTurretSeconds = 0.0;

void BM_SolidFieldCollisionWithoutTurrets(benchmark::State& state) {
    g_noTurretSeconds = TimeCollisionPass(state, false);
    state.counters["frame_fraction"] = g_noTurretSeconds / kFrameSeconds;
}
BENCHMARK(BM_SolidFieldCollisionWithoutTurrets)->Unit(benchmark::kMicrosecond);

// Runs after the field without turrets, whose time it is measured against.
void BM_TurretsFiringOverSolidField(benchmark::State& state) {
    const double seconds = TimeCollisionPass(state, true);
    state.counters["frame_fraction"] = seconds / kFrameSeconds;
    if (g_noTurretSeconds > 0.0) state.counters["ratio_vs_no_turrets"] = seconds / g_noTurretSeconds;
}
BENCHMARK(BM_TurretsFiringOverSolidField)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
