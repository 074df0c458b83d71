// A fighting boss's share of a frame: its collision step (the shot test over the whole shot
// ring) and its HUD, with 300 live shots,
//   none of them touching the boss: goal <= 0.01 of the 16.67 ms frame;
//   all of them touching it (each used up with its sound and sparks): goal <= 0.05.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/math/Random.h"
#include "platform/StateReset.h"
#include "stage/BossBase.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kShots = 300;
constexpr float kBossX = 600.0f, kBossY = 360.0f;

// A stage boss in its fight: two stocks, radius 100, never beaten during the run.
class BenchBoss : public cBossBase {
public:
    BenchBoss() {
        radius = 100;
        halfWidth = halfHeight = 100;
        stickHittable = true;
        stockCount = 2;
        hp = maxHp = 1e9f;
        bossState = eBossState::Fighting;
        active = true;
        SetPosition(kBossX, kBossY);
    }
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
    g_Camera.mapWidth = 2040;
    g_Camera.mapHeight = 2040;
    g_Player.SetPosition(1000, 650);
    InitGenRand(1);
    g_DrawCommands.reserve(8192);
}

// Shots spread over the view, all within reach of the boss or all clear of it.
void ArmShots(bool onBoss, std::mt19937& rng) {
    for (int i = 0; i < kShots; ++i) {
        cPlayerBullet& shot = g_CharacterManager.playerShots[static_cast<size_t>(i)];
        shot.active = 1;
        shot.power = 1.0f;
        shot.radius = 15;
        if (onBoss) {
            shot.x = kBossX - 60.0f + static_cast<float>(rng() % 120);
            shot.y = kBossY - 60.0f + static_cast<float>(rng() % 120);
        } else {
            shot.x = static_cast<float>(rng() % 300);
            shot.y = static_cast<float>(rng() % 720);
        }
    }
}

void BossFrame(benchmark::State& state, bool onBoss) {
    Setup();
    BenchBoss boss;
    std::mt19937 rng(5);
    double seconds = 0.0;
    long hits = 0;
    for (auto _ : state) {
        ArmShots(onBoss, rng);
        g_DrawCommands.clear();
        const auto t0 = std::chrono::steady_clock::now();
        boss.Collide();
        boss.DrawHud();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        boss.invulnerableFrames = 0;
        for (int i = 0; i < kShots; ++i) hits += g_CharacterManager.playerShots[static_cast<size_t>(i)].active ? 0 : 1;
        benchmark::DoNotOptimize(boss.hp);
    }
    state.counters["frame_fraction"] = seconds / static_cast<double>(state.iterations()) / kFrameSeconds;
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    ResetAllState();
}

void BM_BossNoHit(benchmark::State& state) { BossFrame(state, false); }
void BM_BossAllHitting(benchmark::State& state) { BossFrame(state, true); }
BENCHMARK(BM_BossNoHit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BossAllHitting)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
