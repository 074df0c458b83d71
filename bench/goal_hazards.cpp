// The stage's goal hazards:
//   a death field's collision step over 5,000 chips and 2,000 objects (what it covered already
//   wiped out, so every step tests them all again), as a fraction of the 16.67 ms frame:
//   goal <= 0.01;
//   the four object passes with a shrinking ring and 300 small balls that wait for a shot
//   (each frame they scan 300 live shots), as a fraction of the frame: goal <= 0.03; against
//   as many plain base objects in the same run and layout: goal <= 2x.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "EnemyFrameBench.h"
#include "platform/StateReset.h"

namespace {

using namespace enemybench;

constexpr int kChipColumns = 100, kChipRows = 50;
constexpr int kCrowd = 2000;
constexpr int kBalls = 300;
constexpr int kShots = 300;

void BM_DeathFieldOverChipsAndObjects(benchmark::State& state) {
    Setup();
    CharacterManager& m = g_CharacterManager;
    for (int row = 0; row < kChipRows; ++row)
        for (int column = 0; column < kChipColumns; ++column) CreateMapHitObject(column, row, 1);
    ObjectList crowd = MakePlain(Places(kCrowd));
    std::swap(crowd, m.mapObjects);
    cEnemyObjectBase* field =
        m.CreateMapObject(520, 380, 38, 5, 0.0f, 0.0f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1);
    field->age = 200;
    g_Player.SetPosition(1800, 1800);
    g_Player.settledX = g_Player.settledY = 1800.0f;
    // The first step wipes out what the field covers; the timed steps are the steady ones after.
    field->Collide();
    auto& chips = m.tileHitObjects;
    chips.erase(std::remove_if(chips.begin(), chips.end(), [](const auto& c) { return c->broken; }),
                chips.end());
    auto& objects = m.mapObjects;
    objects.erase(std::remove_if(objects.begin(), objects.end(), [](const auto& o) { return o->finished; }),
                  objects.end());
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        field->Collide();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_fraction"] = seconds / n / kFrameSeconds;
    state.counters["chips"] = static_cast<double>(chips.size());
    state.counters["objects"] = static_cast<double>(objects.size());
    ResetAllState();
}
BENCHMARK(BM_DeathFieldOverChipsAndObjects)->Unit(benchmark::kMicrosecond);

void BM_RingAndWaitingBallsFrame(benchmark::State& state) {
    Setup();
    const std::vector<stPlace> places = Places(kBalls + 1);
    ObjectList hazards = MakeObjects(places, [](int i) {
        return i == 0 ? std::pair{504, 0} : std::pair{505, 1};
    });
    ObjectList plain = MakePlain(places);
    // Every frame the balls wait again, so each scans the shot ring.
    auto rewait = [](cEnemyObjectBase& o) {
        if (o.kind != 505) return;
        o.state = 0;
        o.speed = 1.0f;
    };
    double hazardSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        hazardSeconds += TimeFrame(hazards, places, kShots, rewait);
        plainSeconds += TimeFrame(plain, places, kShots);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_fraction"] = hazardSeconds / n / kFrameSeconds;
    state.counters["ratio_vs_plain"] = hazardSeconds / plainSeconds;
    hazards.clear();
    plain.clear();
    ResetAllState();
}
BENCHMARK(BM_RingAndWaitingBallsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
