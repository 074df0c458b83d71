// The moving shooters, spawners and racket balls in one frame:
//   the four object passes with 300 shooters of every variant and 40 spawners in view and 300
//   live shots, as a fraction of the 16.67 ms frame: goal <= 0.03; against as many plain base
//   objects in the same run and layout: goal <= 2x;
//   the collision pass with 20 struck balls among 5,000 visible chips and 1,000 objects: the
//   balls' share (the pass against the same field without them, in the same run) as a fraction
//   of the frame: goal <= 0.02. Timed are the frames after the balls smashed what they overlap
//   (each chip and object is smashed once, then it is gone); the plain objects' own collision
//   steps against the chips are the rest of the pass.
#include <benchmark/benchmark.h>

#include <chrono>
#include <utility>
#include <vector>

#include "EnemyFrameBench.h"
#include "platform/StateReset.h"

namespace {

using namespace enemybench;

constexpr int kShooters = 300;
constexpr int kSpawners = 40;
constexpr int kShots = 300;
constexpr int kBalls = 20;
constexpr int kChipColumns = 100, kChipRows = 50;
constexpr int kCrowd = 1000;

std::pair<int, int> ShooterKind(int i) {
    if (i >= kShooters) return {81 + i % 4, i % 10};
    static const std::pair<int, int> kinds[] = {{20, 0}, {21, 1}, {22, 2}, {20, 3}, {23, 0},
                                                {23, 1}, {24, 2}, {24, 3}, {25, 4}, {25, 5}};
    return kinds[i % 10];
}

// Spawners make children on a short clock and shooters keep firing; the children are dropped
// after each frame, so every frame starts from the same field.
void ArmShooters(cEnemyObjectBase& o) {
    if (o.factoryKind >= 81 && o.factoryKind <= 84) {
        o.fparam0 = 42.0f;
        o.fparam1 = 3.0f;
        o.fparam4 = 1.0f;
    }
    o.param4 = 1000;
    o.param6 = 12;
    o.param5 = 5;
}

void BM_ShootersAndSpawnersFrame(benchmark::State& state) {
    Setup();
    const std::vector<stPlace> places = Places(kShooters + kSpawners);
    ObjectList enemies = MakeObjects(places, ShooterKind);
    for (auto& o : enemies) ArmShooters(*o);
    ObjectList plain = MakePlain(places);
    double enemySeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        enemySeconds += TimeFrame(enemies, places, kShots);
        enemies.resize(places.size());
        plainSeconds += TimeFrame(plain, places, kShots);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_fraction"] = enemySeconds / n / kFrameSeconds;
    state.counters["ratio_vs_plain"] = enemySeconds / plainSeconds;
    enemies.clear();
    plain.clear();
    ResetAllState();
}
BENCHMARK(BM_ShootersAndSpawnersFrame)->Unit(benchmark::kMicrosecond);

void BM_StruckBallsAmongChips(benchmark::State& state) {
    Setup();
    for (int row = 0; row < kChipRows; ++row)
        for (int column = 0; column < kChipColumns; ++column) CreateMapHitObject(column, row, 1);
    for (auto& chip : g_CharacterManager.tileHitObjects) chip->visible = true;
    const std::vector<stPlace> crowd = Places(kCrowd);
    ObjectList objects = MakePlain(crowd);
    std::swap(objects, g_CharacterManager.mapObjects);
    std::vector<cEnemyObjectBase*> balls;
    for (const stPlace& p : Places(kBalls)) {
        cEnemyObjectBase* ball = g_CharacterManager.CreateMapObject(p.x, p.y, 121, 0, 0.0f, 0.0f, 0, 0, 0, 0,
                                                                    0, 0, 0, 0, 0, 0, 0, 1);
        ball->age = 200;
        ball->state = 1;
        balls.push_back(ball);
    }
    CharacterManager& m = g_CharacterManager;
    // The first pass smashes what the balls overlap; the timed passes are the steady frames
    // after it, in which the balls test every chip and object again (what they smash is gone).
    m.CollideMapObjects();
    auto timedPass = [&m, &balls](bool ballsOn, double& seconds) {
        for (cEnemyObjectBase* ball : balls) ball->active = ballsOn;
        const auto t0 = std::chrono::steady_clock::now();
        m.CollideMapObjects();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    double withBalls = 0, withoutBalls = 0;
    for (auto _ : state) {
        timedPass(true, withBalls);
        timedPass(false, withoutBalls);
    }
    const double n = static_cast<double>(state.iterations());
    // The balls' own share, against the same field without them in the same run.
    state.counters["balls_frame_fraction"] = (withBalls - withoutBalls) / n / kFrameSeconds;
    state.counters["pass_frame_fraction"] = withBalls / n / kFrameSeconds;
    ResetAllState();
}
BENCHMARK(BM_StruckBallsAmongChips)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
