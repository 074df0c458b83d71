// The plant, dark and shooting enemies in one frame:
//   the four object passes with 500 of them in view (100 dark mists, 100 open roses, the
//   rest a mix of the other kinds), 300 live shots and her stick in reach of the mists,
//   against 500 walking enemies in the same run and layout: goal <= 1.3x;
//   50 flowers bursting into nine seeds each in one frame, as a fraction of the 16.67 ms
//   frame: goal <= 0.02.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "EnemyFrameBench.h"
#include "platform/StateReset.h"
#include "stage/Player.h"

namespace {

using namespace enemybench;

constexpr int kObjects = 500;
constexpr int kShots = 300;
constexpr int kFlowers = 50;

std::pair<int, int> PlantShooterKind(int i) {
    if (i < 100) return {141, 0};
    if (i < 200) return {131, i % 3};
    const int kinds[] = {128, 130, 134, 133, 140, 48, 68, 54, 94, 26, 27, 30};
    const int modes[] = {0, 0, 0, 0, 0, 0, 13, 1, 0, 0, 0, 0};
    return {kinds[i % 12], modes[i % 12]};
}

std::pair<int, int> WalkingKind(int i) {
    const int kinds[] = {42, 420, 62, 43, 29, 31, 145, 51};
    const int kind = i < 100 ? 59 : kinds[i % 8];
    return {kind, kind == 29 ? 2 : 0};
}

// Her stick's first seven points over the first mists.
void StickOverMists(const std::vector<stPlace>& places) {
    for (int i = 0; i < 7; ++i) {
        g_Player.stickPointX[i] = places[static_cast<size_t>(i)].x;
        g_Player.stickPointY[i] = places[static_cast<size_t>(i)].y;
    }
}

// What a frame changed beyond the position: the mists stop fading, the roses stay open.
void ResetPlantShooter(cEnemyObjectBase& o) {
    if (o.factoryKind == 141) o.state = 0;
    if (o.factoryKind == 131) {
        o.state = 1;
        o.subKind = 1;
    }
}

void BM_PlantShooterFrame(benchmark::State& state) {
    Setup();
    const std::vector<stPlace> places = Places(kObjects);
    ObjectList enemies = MakeObjects(places, PlantShooterKind);
    for (auto& o : enemies) ResetPlantShooter(*o);
    ObjectList walking = MakeObjects(places, WalkingKind);
    double enemySeconds = 0, walkingSeconds = 0;
    for (auto _ : state) {
        StickOverMists(places);
        enemySeconds += TimeFrame(enemies, places, kShots, ResetPlantShooter);
        StickOverMists(places);
        walkingSeconds += TimeFrame(walking, places, kShots);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_fraction"] = enemySeconds / n / kFrameSeconds;
    state.counters["ratio_vs_walking"] = enemySeconds / walkingSeconds;
    enemies.clear();
    walking.clear();
    ResetAllState();
}
BENCHMARK(BM_PlantShooterFrame)->Unit(benchmark::kMicrosecond);

void BM_FlowersBurstInOneFrame(benchmark::State& state) {
    Setup();
    const std::vector<stPlace> places = Places(kFlowers);
    std::vector<cEnemyObjectBase*> flowers;
    for (const stPlace& p : places) {
        cEnemyObjectBase* o = g_CharacterManager.CreateMapObject(p.x, p.y, 136, 0, 0.0f, 0.0f, 0, 3, 0, 0, 0,
                                                                 0, 0, 0, 0, 0, 0, 1);
        o->age = 200;
        flowers.push_back(o);
    }
    double seconds = 0;
    for (auto _ : state) {
        for (cEnemyObjectBase* o : flowers) {
            o->hp = 0.0f;
            o->state = 0;
            o->defeatFrames = 0;
            o->finished = false;
        }
        g_DrawCommands.clear();
        const auto t0 = std::chrono::steady_clock::now();
        CharacterManager& m = g_CharacterManager;
        m.UpdateMapObjectsAI();
        m.CollideMapObjects();
        m.StepMapObjects();
        DrawMapObjects(false);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // The seeds go again, so each round bursts the same field.
        m.mapObjects.resize(flowers.size());
    }
    state.counters["frame_fraction"] = seconds / static_cast<double>(state.iterations()) / kFrameSeconds;
    ResetAllState();
}
BENCHMARK(BM_FlowersBurstInOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
