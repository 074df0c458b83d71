// The four object passes (Update, collision, knock-back step, drawing) of one frame with 500
// walking and flying enemies in view (100 of them shield bearers) and 300 live shots:
//   as a fraction of the 16.67 ms frame: goal <= 0.02;
//   against as many plain base objects in the same run and layout: goal <= 1.5x.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "EnemyFrameBench.h"
#include "platform/StateReset.h"

namespace {

using namespace enemybench;

constexpr int kObjects = 500;
constexpr int kShields = 100;
constexpr int kShots = 300;

// The enemies through the factory: 100 shield bearers, the rest a mix of the other kinds.
std::pair<int, int> WalkingKind(int i) {
    const int kinds[] = {42, 420, 62, 43, 29, 31, 145, 51};
    const int kind = i < kShields ? 59 : kinds[i % 8];
    return {kind, kind == 29 ? 2 : 0};
}

void BM_WalkingEnemiesFrame(benchmark::State& state) {
    Setup();
    const std::vector<stPlace> places = Places(kObjects);
    ObjectList enemies = MakeObjects(places, WalkingKind);
    ObjectList plain = MakePlain(places);
    double enemySeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        enemySeconds += TimeFrame(enemies, places, kShots);
        plainSeconds += TimeFrame(plain, places, kShots);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_fraction"] = enemySeconds / n / kFrameSeconds;
    state.counters["plain_frame_fraction"] = plainSeconds / n / kFrameSeconds;
    state.counters["ratio_vs_plain"] = enemySeconds / plainSeconds;
    enemies.clear();
    plain.clear();
    ResetAllState();
}
BENCHMARK(BM_WalkingEnemiesFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
