// Items, clouds and snowflakes in one frame:
//   300 homing ring gems of the three kinds and 100 placed items (LifeUP, TensionUP, OneUP,
//   gems) in view, her stick away from them: the gem pass, the collision pass and the two
//   drawing passes as a fraction of the 16.67 ms frame: goal <= 0.02;
//   200 clouds of every class and snowflakes with 300 shots inside them: the four object passes
//   as a fraction of the frame: goal <= 0.03; against as many plain base objects with the same
//   shots in the same run: goal <= 2x.
#include <benchmark/benchmark.h>

#include <chrono>
#include <utility>
#include <vector>

#include "EnemyFrameBench.h"
#include "platform/StateReset.h"

namespace {

using namespace enemybench;

constexpr int kRingGems = 300;
constexpr int kPlacedItems = 100;
constexpr int kClouds = 200;
constexpr int kShots = 300;

// Every kind the placed items come in, as (kind, variant).
std::pair<int, int> ItemKind(int i) {
    static const std::pair<int, int> kinds[] = {{16, 0}, {430, 0}, {14, 0}, {431, 2},
                                                {15, 0}, {17, 0},  {17, 1}, {17, 2}};
    return kinds[i % 8];
}

std::pair<int, int> CloudKind(int i) {
    static const std::pair<int, int> kinds[] = {{100, 0}, {101, 1}, {102, 2}, {103, 0}, {104, 1},
                                                {105, 2}, {106, 0}, {107, 1}, {108, 2}, {115, 0}};
    return kinds[i % 10];
}

void NoStick() {
    for (int i = 0; i < kStickPointCount; ++i) g_Player.stickPointX[i] = g_Player.stickPointY[i] = -100.0f;
}

void BM_ItemsFrame(benchmark::State& state) {
    Setup();
    NoStick();
    const std::vector<stPlace> places = Places(kPlacedItems);
    ObjectList items = MakeObjects(places, ItemKind);
    const std::vector<stPlace> gemPlaces = Places(kRingGems);
    CharacterManager& m = g_CharacterManager;
    auto dropGems = [&m, &gemPlaces] {
        for (int i = 0; i < kRingGems; ++i) {
            cEnemyObjectBase& g = *m.gems[static_cast<size_t>(i)];
            g.mode = i % 3;
            g.active = true;
            g.timer = 100;
            g.speed = 5.0f;
            g.SetPosition(gemPlaces[static_cast<size_t>(i)].x, gemPlaces[static_cast<size_t>(i)].y);
        }
    };
    double seconds = 0;
    for (auto _ : state) {
        dropGems();
        for (size_t i = 0; i < items.size(); ++i) {
            items[i]->SetPosition(places[i].x, places[i].y);
            items[i]->timer = 100;
            items[i]->finished = false;
        }
        std::swap(items, m.mapObjects);
        g_DrawCommands.clear();
        const auto t0 = std::chrono::steady_clock::now();
        m.CollideMapObjects();
        m.CollideJems();
        DrawMapObjects(false);
        DrawJems();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::swap(items, m.mapObjects);
    }
    state.counters["frame_fraction"] = seconds / static_cast<double>(state.iterations()) / kFrameSeconds;
    items.clear();
    ResetAllState();
}
BENCHMARK(BM_ItemsFrame)->Unit(benchmark::kMicrosecond);

// Shots in the middle of the clouds, where every one of them counts as a hit.
void ArmShotsInside(const std::vector<stPlace>& places) {
    for (int i = 0; i < kShots; ++i) {
        cPlayerBullet& shot = g_CharacterManager.playerShots[static_cast<size_t>(i)];
        const stPlace& p = places[static_cast<size_t>(i) % places.size()];
        shot.active = 1;
        shot.power = 0.0f;
        shot.radius = 10;
        shot.x = p.x + 5.0f;
        shot.y = p.y - 5.0f;
    }
}

void BM_CloudsFrame(benchmark::State& state) {
    Setup();
    NoStick();
    const std::vector<stPlace> places = Places(kClouds);
    ObjectList clouds = MakeObjects(places, CloudKind);
    ObjectList plain = MakePlain(places);
    // A shot flake chips off a splinter and locks: unlocked again for the next frame.
    auto unlock = [](cEnemyObjectBase& o) { o.state = 0; };
    double cloudSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        ArmShotsInside(places);
        cloudSeconds += TimeFrame(clouds, places, 0, unlock);
        clouds.resize(places.size());
        ArmShotsInside(places);
        plainSeconds += TimeFrame(plain, places, 0);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_fraction"] = cloudSeconds / n / kFrameSeconds;
    state.counters["ratio_vs_plain"] = cloudSeconds / plainSeconds;
    clouds.clear();
    plain.clear();
    ResetAllState();
}
BENCHMARK(BM_CloudsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
