// Speed fields, travelling walls and push blocks:
//   the own steps of 20 speed fields (collision) and 20 shuttling walls (update, shoving what
//   they touch) among 500 objects, 600 live enemy bullets and 300 live shots, as a fraction of
//   the 16.67 ms frame: goal <= 0.01;
//   the four object passes with 100 push blocks among 400 plain objects, against 100 solid
//   base objects of their size among the same 400 in the same run and layout: goal <= 1.5x.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <utility>
#include <vector>

#include "EnemyFrameBench.h"
#include "platform/StateReset.h"

namespace {

using namespace enemybench;

constexpr int kObjects = 500;
constexpr int kFields = 20;
constexpr int kWalls = 20;
constexpr int kBullets = 600;
constexpr int kShots = 300;
constexpr int kPushBlocks = 100;

void PlaceBullets(int count) {
    std::mt19937 rng(9);
    CharacterManager& m = g_CharacterManager;
    m.ClearEnemyBullets();
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(rng() % 1070), y = static_cast<float>(rng() % 720);
        m.FireEnemyBullet(x, y, 1, 1, 2.0f, static_cast<float>(rng() % 65536), 0.0f, 0.0f);
    }
}

void ArmMovingShots(int count) {
    ArmShots(count);
    for (int i = 0; i < count; ++i) {
        cPlayerBullet& shot = g_CharacterManager.playerShots[static_cast<size_t>(i)];
        shot.speed = 12.0f;
        shot.angle = i * 2000;
    }
}

void BM_SpeedFieldsAndWallsSteps(benchmark::State& state) {
    Setup();
    const std::vector<stPlace> places = Places(kObjects);
    const std::vector<stPlace> crowdPlaces(places.begin() + kFields + kWalls, places.end());
    ObjectList objects = MakePlain(crowdPlaces);
    std::swap(objects, g_CharacterManager.mapObjects);
    std::vector<cEnemyObjectBase*> fields, walls;
    for (int i = 0; i < kFields; ++i) {
        const stPlace& p = places[static_cast<size_t>(i)];
        cEnemyObjectBase* f = g_CharacterManager.CreateMapObject(p.x, p.y, 428, i % 2, 0.0f, 150.0f, 0, 0, 0,
                                                                 0, 0, 0, 0, 0, 0, 0, 0, 1);
        f->age = 200;
        fields.push_back(f);
    }
    for (int i = 0; i < kWalls; ++i) {
        const stPlace& p = places[static_cast<size_t>(kFields + i)];
        cEnemyObjectBase* w =
            g_CharacterManager.CreateMapObject(p.x, p.y, 142, 1, 2.0f, 40.0f, 40.0f,
                                               static_cast<float>(i * 3000), 30, 0, 0, 0, 0, 0, 0, 0, 0, 1);
        w->age = 200;
        w->Collide();  // sized
        w->state = 3;
        walls.push_back(w);
    }
    auto& list = g_CharacterManager.mapObjects;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < crowdPlaces.size(); ++i)
            list[i]->SetPosition(crowdPlaces[i].x, crowdPlaces[i].y);
        PlaceBullets(kBullets);
        ArmMovingShots(kShots);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (cEnemyObjectBase* f : fields) f->Collide();
        for (cEnemyObjectBase* w : walls) w->Update();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["frame_fraction"] = seconds / static_cast<double>(state.iterations()) / kFrameSeconds;
    ResetAllState();
}
BENCHMARK(BM_SpeedFieldsAndWallsSteps)->Unit(benchmark::kMicrosecond);

void BM_PushBlocksFrame(benchmark::State& state) {
    Setup();
    const std::vector<stPlace> places = Places(kObjects);
    const std::vector<stPlace> blockPlaces(places.begin(), places.begin() + kPushBlocks);
    const std::vector<stPlace> restPlaces(places.begin() + kPushBlocks, places.end());
    ObjectList mixed = MakeObjects(blockPlaces, [](int) { return std::make_pair(33, 0); });
    for (auto& o : MakePlain(restPlaces)) mixed.push_back(std::move(o));
    // The baseline's stand-ins are solid base objects of the block's size, so both runs pay
    // the same for the other objects colliding with them.
    ObjectList plain = MakePlain(blockPlaces);
    for (auto& o : plain) {
        o->halfWidth = 26;
        o->halfHeight = 28;
        o->solid = true;
        o->damageable = o->stickHittable = false;
        o->UpdateHitBox();
    }
    for (auto& o : MakePlain(restPlaces)) plain.push_back(std::move(o));
    double blockSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        blockSeconds += TimeFrame(mixed, places, kShots, [](cEnemyObjectBase& o) {
            if (o.factoryKind == 33) o.speed = 0.0f;
        });
        plainSeconds += TimeFrame(plain, places, kShots);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_fraction"] = blockSeconds / n / kFrameSeconds;
    state.counters["ratio_vs_plain"] = blockSeconds / plainSeconds;
    mixed.clear();
    plain.clear();
    ResetAllState();
}
BENCHMARK(BM_PushBlocksFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
