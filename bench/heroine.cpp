// The heroine's frame (Move, Update, the three hit steps, PushHistory) with 600 live enemy
// bullets, 3,000 solid chips (about 700 in view) and 500 objects, as a fraction of the
// 16.67 ms frame (goal <= 0.02).
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include "engine/core/GameState.h"
#include "engine/input/Input.h"
#include "platform/StateReset.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

void BuildArena() {
    ResetAllState();
    CreateEffectRings();
    CreateEnemyBulletRing();
    CreatePlayerBulletRing();
    CreateJemRing();
    g_SceneId = eSceneId::Stage;
    std::mt19937 rng(5);
    // 3,000 chips on a 100 x 100 grid of 40-px cells; the 1070 x 720 view sees about 700.
    for (int i = 0; i < 3000; ++i) {
        const int column = static_cast<int>(rng() % 60);
        const int row = static_cast<int>(rng() % 50);
        if (column >= 8 && column <= 18 && row >= 6 && row <= 12) continue;  // her room
        CreateMapHitObject(column, row, 1);
        g_CharacterManager.tileHitObjects.back()->visible = true;
    }
    for (int i = 0; i < 500; ++i) {
        auto o = std::make_unique<cEnemyObjectBase>();
        o->active = true;
        o->age = 200;
        o->stickHittable = (i % 2) == 0;
        o->solid = (i % 5) == 0;
        o->SetPosition(static_cast<float>(rng() % 2400), static_cast<float>(rng() % 2000));
        g_CharacterManager.mapObjects.push_back(std::move(o));
    }
    for (auto& b : g_CharacterManager.enemyBullets) {
        b->active = true;
        b->x = static_cast<float>(rng() % 2400);
        b->y = static_cast<float>(rng() % 2000);
        b->radius = 8;
    }
    ResetPlayerForStage();
    g_Player.SetPosition(520, 360);
    g_Player.invincibleTimer = 0;
    g_Camera.scrollX = 0.0f;
    g_Camera.scrollY = 0.0f;
    g_StageStatus.tension = 10.0f;
}

void BM_HeroineFrame(benchmark::State& state) {
    BuildArena();
    g_InputAngle[0] = -1;
    double seconds = 0;
    for (auto _ : state) {
        // Keep her alive and in place so every frame does the full work.
        g_Player.hp = 3;
        g_Player.hurt = 0;
        g_Player.invincibleTimer = 0;
        g_StageStatus.state = StageStateNum::Play;
        g_Player.SetPosition(520, 360);
        const auto t0 = std::chrono::steady_clock::now();
        g_Player.Move();
        g_Player.Update();
        g_Player.BeginHitFrame();
        g_Player.UpdateHitsAndBounds();
        g_Player.ProcessEnemyBulletContacts();
        g_Player.PushHistory();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["frame_fraction"] = seconds / static_cast<double>(state.iterations()) / kFrameSeconds;
    ResetAllState();
}
BENCHMARK(BM_HeroineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
