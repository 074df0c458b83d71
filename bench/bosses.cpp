// A fighting boss's share of a frame: its collision step (the shot test over the whole shot
// ring) and its HUD, with 300 live shots,
//   none of them touching the boss: goal <= 0.01 of the 16.67 ms frame;
//   all of them touching it (each used up with its sound and sparks): goal <= 0.05.
//
// The world-1 boss's showcase stage (3_1 of the demo data, variant 1) on the headless back end
// with rasterising off: UpdateStageScene (its draw included) over 1000 frames of the fight,
// goal <= 0.10 of the frame; the same frames with the boss's slot emptied at the fight's start
// (same run), whose difference is the boss's share, goal <= 0.01.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <random>
#include <vector>

#include "engine/core/GameState.h"
#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/files/OpenFile.h"
#include "engine/math/Random.h"
#include "platform/DxCore.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "shell/StartUp.h"
#include "stage/BossBase.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "stage/StageScene.h"
#include "stage/StageStatus.h"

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

// Stage 3_1 loaded from the demo data and run until the boss fights; false when it cannot be.
bool StartShowcase() {
    ResetAllState();
    SetLogLevel(eLogLevel::Warning);
    DxSelectBackend(eDxBackend::Headless);
    DxSetScreenMode(1280, 720, 32, 60);
    if (DxInitLibrary() != 0) return false;
    DxHeadlessSetRasterize(false);
    DxSetAsyncLoading(0);
    const std::string data = (std::filesystem::path(GAME_BINARY_DIR) / "data").string();
    if (DxSetCurrentDir(DxPathFromUtf8(data).c_str()) != 0) return false;
    MountFileSystem();
    g_ImageGroupCount = kImageGroupSlotCount;
    ResizeImageGroupTable();
    if (!RegisterGameClasses()) return false;
    CreateEffectRings();
    CreateEnemyBulletRing();
    CreatePlayerBulletRing();
    CreateJemRing();
    InitGenRand(1);
    g_SceneId = eSceneId::Stage;
    g_CurrentSlot = 0;
    g_StageSelect.world = 3;
    g_StageSelect.stage = 1;
    g_StageSelect.startLevel = 1;
    g_StageStatus.level = 1;
    StartStage();
    if (g_Camera.mapWidth <= 0) return false;
    // Blank stand-ins for every image, as the replay harness draws without pictures.
    g_StagePreloadList.Clear();
    const std::vector<uint8_t> pixels(64 * 64 * 4, 0);
    const int image = DxCreateImageFromPixels(64, 64, pixels.data());
    for (ImageGroup& group : g_ImageSlots) {
        group = ImageGroup{};
        group.handles = {image};
        group.blendId = 1;
        group.ownsImages = 0;
    }
    g_StageStatus.preloadDone = 1;
    for (int i = 0; i < 400; ++i) {
        g_Player.invincibleTimer = 1000000;
        UpdateStageScene();
        if (g_CurrentBoss && g_CurrentBoss->bossState == eBossState::Fighting) return true;
    }
    return false;
}

void StopShowcase() {
    UnmountFileSystem();
    ResetAllState();
    DxShutdownLibrary();
}

// Mean CPU seconds of one stage frame over `frames` frames of the fight (CPU time, so a busy
// machine does not count against the frame).
double ShowcaseFrames(int frames, bool emptySlot) {
    if (!StartShowcase()) return -1.0;
    if (emptySlot) g_CurrentBoss.reset();
    const std::clock_t t0 = std::clock();
    for (int i = 0; i < frames; ++i) {
        g_Player.invincibleTimer = 1000000;
        UpdateStageScene();
    }
    const double seconds = static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC;
    StopShowcase();
    return seconds / frames;
}

void BM_World1BossShowcase(benchmark::State& state) {
    constexpr int kFightFrames = 1000;
    double withBoss = 0.0, without = 0.0;
    for (auto _ : state) {
        withBoss = ShowcaseFrames(kFightFrames, false);
        without = ShowcaseFrames(kFightFrames, true);
        if (withBoss < 0.0 || without < 0.0) {
            state.SkipWithError("the demo data's stage 3_1 did not reach the fight");
            return;
        }
    }
    state.counters["frame_fraction"] = withBoss / kFrameSeconds;
    state.counters["boss_fraction"] = (withBoss - without) / kFrameSeconds;
}
BENCHMARK(BM_World1BossShowcase)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BossNoHit(benchmark::State& state) { BossFrame(state, false); }
void BM_BossAllHitting(benchmark::State& state) { BossFrame(state, true); }
BENCHMARK(BM_BossNoHit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BossAllHitting)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
