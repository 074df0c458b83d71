// The four object passes (Update, collision, knock-back step, drawing) of one frame with 500
// walking and flying enemies in view (100 of them shield bearers) and 300 live shots:
//   as a fraction of the 16.67 ms frame: goal <= 0.03;
//   against as many plain base objects in the same run and layout: goal <= 1.5x.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/math/Random.h"
#include "objects/RegisterStageObjects.h"
#include "platform/StateReset.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kObjects = 500;
constexpr int kShields = 100;
constexpr int kShots = 300;

using ObjectList = std::vector<std::unique_ptr<cEnemyObjectBase>>;

struct stPlace {
    float x, y;
};

void Setup() {
    ResetAllState();
    g_ImageGroupCount = kImageGroupSlotCount;
    ResizeImageGroupTable();
    for (ImageGroup& group : g_ImageSlots) group.handles = {1};
    CreateEffectRings();
    CreatePlayerBulletRing();
    CreateEnemyBulletRing();
    CreateJemRing();
    RegisterStageObjects();
    g_Camera.mapWidth = 2040;
    g_Camera.mapHeight = 2040;
    g_Player.SetPosition(1000, 650);
    InitGenRand(1);
    g_DrawCommands.reserve(8192);
}

std::vector<stPlace> Places() {
    std::mt19937 rng(17);
    std::vector<stPlace> places;
    for (int i = 0; i < kObjects; ++i)
        places.push_back({static_cast<float>(100 + rng() % 900), static_cast<float>(100 + rng() % 550)});
    return places;
}

// The enemies through the factory: 100 shield bearers, the rest a mix of the other kinds.
ObjectList MakeEnemies(const std::vector<stPlace>& places) {
    const int kinds[] = {42, 420, 62, 43, 29, 31, 145, 51};
    for (int i = 0; i < kObjects; ++i) {
        const int kind = i < kShields ? 59 : kinds[i % 8];
        const int mode = kind == 29 ? 2 : 0;
        cEnemyObjectBase* o = g_CharacterManager.CreateMapObject(places[i].x, places[i].y, kind, mode, 1.0f,
                                                                 static_cast<float>(i * 700), 0, 0, 0, 0, 0, 0, 0,
                                                                 0, 0, 0, 0, 1);
        o->age = 200;
        o->timer = 100;
        o->hp = 1e9f;
        o->maxHp = 1e9f;
    }
    ObjectList list;
    std::swap(list, g_CharacterManager.mapObjects);
    return list;
}

ObjectList MakePlain(const std::vector<stPlace>& places) {
    ObjectList list;
    for (int i = 0; i < kObjects; ++i) {
        auto o = std::make_unique<cEnemyObjectBase>();
        o->serial = i;
        o->active = true;
        o->age = 200;
        o->damageable = true;
        o->stickHittable = true;
        o->hp = 1e9f;
        o->maxHp = 1e9f;
        o->speed = 1.0f;
        o->SetPosition(places[i].x, places[i].y);
        list.push_back(std::move(o));
    }
    return list;
}

void ArmShots() {
    std::mt19937 rng(5);
    for (int i = 0; i < kShots; ++i) {
        cPlayerBullet& shot = g_CharacterManager.playerShots[static_cast<size_t>(i)];
        shot.active = 1;
        shot.power = 0.0f;
        shot.x = static_cast<float>(rng() % 1070);
        shot.y = static_cast<float>(rng() % 720);
    }
}

// One frame of the four passes on `list`, the objects put back where they started after.
double TimeFrame(ObjectList& list, const std::vector<stPlace>& places) {
    std::swap(list, g_CharacterManager.mapObjects);
    ArmShots();
    g_DrawCommands.clear();
    const auto t0 = std::chrono::steady_clock::now();
    CharacterManager& m = g_CharacterManager;
    m.UpdateMapObjectsAI();
    m.CollideMapObjects();
    m.StepMapObjects();
    DrawMapObjects(false);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (size_t i = 0; i < m.mapObjects.size(); ++i) {
        cEnemyObjectBase& o = *m.mapObjects[i];
        o.SetPosition(places[i].x, places[i].y);
        o.knockX = o.knockY = o.vy = 0.0f;
        o.timer = 100;
        o.finished = false;
        o.active = true;
    }
    m.ClearEnemyBullets();
    std::swap(list, g_CharacterManager.mapObjects);
    return seconds;
}

void BM_WalkingEnemiesFrame(benchmark::State& state) {
    Setup();
    const std::vector<stPlace> places = Places();
    ObjectList enemies = MakeEnemies(places);
    ObjectList plain = MakePlain(places);
    double enemySeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        enemySeconds += TimeFrame(enemies, places);
        plainSeconds += TimeFrame(plain, places);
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
