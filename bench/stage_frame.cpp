// The heaviest stage frame: level 120, 500 objects of the game's own classes (walking and
// flying enemies, springs, spikes and spiked balls, as the factory makes them), 600 enemy
// bullets of the game's bullet class, 300 shots, 300 gems and 2,400 effects; UpdateStageScene
// with DrawStageScene, the queue's sort and its issue on the headless back end with
// rasterising off. Mean and 99th percentile of the CPU time per frame as fractions of the
// 16.67 ms frame on one core (goals: mean <= 0.05, p99 <= 0.08).
//
// The second row scales the crowd to 2,000 objects and 2,400 bullets: its mean against the
// first row's, measured in the same run (goal <= 4.5: the passes grow with the crowd, not
// with its square).
//
// BM_StageAtFileLimits: a stage file as large as the reader takes (a 512 x 512 map, every
// cell a solid chip but a room around the start, and the most objects a file may place, all
// walkers on one spot in the room), written, read back and placed as a stage load does (the
// placing, behind the loading screen, reported apart), then played: every frame against the
// 16.67 ms budget (goal: the slowest <= 1); the first, which wakes every object, apart too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <random>
#include <vector>

#include "engine/core/GameState.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/math/Random.h"
#include "objects/RegisterStageObjects.h"
#include "platform/DxCore.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "platform/StateReset.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "datagen/writers/StageWriter.h"
#include "stage/StageDraw.h"
#include "stage/StageFile.h"
#include "stage/StageLoad.h"
#include "stage/StageScene.h"
#include "stage/StageStatus.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kDrawnGroups[] = {10, 11, 13, 18, 20, 21, 27, 28, 33, 34,
                                36, 37, 40, 41, 42, 55, 56, 58, 60, 65};

// The crowd's kinds, as the waves and stage files bring them: walkers, fliers, a firing sheep,
// slimes, runners, and one gimmick in ten (springs, spikes of two facings, spiked
// balls), which are the solid objects of the crowd.
struct stCrowdKind {
    int kind, mode;
    float p1, p2;
};
constexpr stCrowdKind kWalkers[] = {{42, 0, 0, 0},  {420, 0, 0, 0}, {62, 1, 2, 120},
                                    {43, 90, 2, 0}, {29, 2, 0, 0},  {31, 0, 1, 0},
                                    {145, 0, 0, 0}, {44, 0, 0, 0},  {59, 0, 1, 32768}};
constexpr stCrowdKind kGimmicks[] = {{61, 0, 12, 8}, {65, 8, 0, 0}, {66, 2, 0, 0}, {36, 0, 0, 0}};
std::mt19937 g_rng(7);

float Around(float centre, int spread) {
    return centre +
           static_cast<float>(static_cast<int>(g_rng() % static_cast<unsigned>(2 * spread)) - spread);
}

// Tops up whatever the frame retired, so every measured frame carries the full load.
void Refill() {
    auto& m = g_CharacterManager;
    const float cx = g_Camera.scrollX + 540.0f;
    const float cy = g_Camera.scrollY + 360.0f;
    for (auto& b : m.enemyBullets) {
        if (b->active) continue;
        b->active = true;
        b->age = 60;
        b->radius = 8;
        b->speed = 2.0f;
        b->SetPosition(Around(cx, 500), Around(cy, 340));
    }
    for (cPlayerBullet& s : m.playerShots) {
        if (s.active) continue;
        s.active = 1;
        s.radius = 10;
        s.power = 0.0f;
        s.speed = 6.0f;
        s.angle = static_cast<int>(g_rng() % 65536);
        s.x = Around(cx, 500);
        s.y = Around(cy, 340);
    }
    for (auto& g : m.gems) {
        if (g->active) continue;
        g->active = true;
        g->age = 60;
        g->SetPosition(Around(cx, 500), Around(cy, 340));
    }
    const int kinds[] = {4, 9, 12, 13, 15, 21, 24, 27, 33, 43, 47, 57, 62, 72, 77, 81, 83, 91};
    int k = 0;
    for (cEffectObject& e : m.effectsA) {
        if (e.active) continue;
        e = cEffectObject{};
        e.active = 1;
        e.kind = kinds[k++ % static_cast<int>(std::size(kinds))];
        e.alpha = 255;
        e.x = Around(cx, 500);
        e.y = Around(cy, 340);
        e.speed = 2.0f;
    }
    g_Player.invincibleTimer = 1000000;
    g_StageStatus.hitStop = 0;
    g_StageStatus.spawnBudget = 1000000;
    g_StageStatus.state = StageStateNum::Play;
}

// The headless stage with stand-in images and the game's classes, nothing placed yet.
void StartEmptyStage() {
    ResetAllState();
    DxSelectBackend(eDxBackend::Headless);
    DxSetScreenMode(1280, 720, 32, 60);
    DxInitLibrary();
    DxHeadlessSetRasterize(false);
    g_ImageGroupCount = kImageGroupSlotCount;
    ResizeImageGroupTable();
    const std::vector<uint8_t> pixels(64 * 64 * 4, 0);
    const int image = DxCreateImageFromPixels(64, 64, pixels.data());
    for (int group : kDrawnGroups) {
        g_ImageSlots[group].handles = {image};
        g_ImageSlots[group].blendId = group == 55 || group == 56 ? 2 : 1;
        g_ImageSlots[group].ownsImages = 0;
    }
    RegisterStageObjects();
    CreateEffectRings();
}

void BuildHeaviestFrame(int objects, int bullets) {
    StartEmptyStage();
    // More bullets than one ring holds: rings of the game's bullet class joined.
    std::vector<std::unique_ptr<EnemyBullet>> joined;
    while (static_cast<int>(joined.size()) < bullets) {
        CreateEnemyBulletRing();
        for (auto& b : g_CharacterManager.enemyBullets) {
            if (static_cast<int>(joined.size()) < bullets) joined.push_back(std::move(b));
        }
    }
    g_CharacterManager.enemyBullets = std::move(joined);
    CreatePlayerBulletRing();
    CreateJemRing();
    InitGenRand(1);
    g_SceneId = eSceneId::Stage;
    g_Camera.mapWidth = 4000;
    g_Camera.mapHeight = 4000;
    // The view centred on the wave anchor (1020, 1020), inside the area objects live in.
    g_Camera.scrollX = 481.0f;
    g_Camera.scrollY = 660.0f;
    for (int column = 0; column < 100; ++column) CreateMapHitObject(column, 50, 1);
    g_StageStatus.spawnBudget = 1000000;
    for (int i = 0; i < objects; ++i) {
        const stCrowdKind& k =
            i % 10 == 9 ? kGimmicks[(i / 10) % std::size(kGimmicks)] : kWalkers[i % std::size(kWalkers)];
        const float x = Around(1020.0f, 520);
        const float y = Around(1020.0f, 360);
        cEnemyObjectBase* o = g_CharacterManager.CreateMapObject(x, y, k.kind, k.mode, k.p1, k.p2, 0, 0, 0, 0,
                                                                 0, 0, 0, 0, 0, 0, 0, 1);
        if (!o) continue;
        // Nothing dies, so the load stays the same frame after frame.
        o->age = 60;
        o->hp = 1e9f;
        o->maxHp = 1e9f;
    }
    ResetPlayerForStage();
    g_Player.SetPosition(1020, 1020);
    g_StageStatus.level = 120;
    g_StageStatus.rank = 25;
    g_StageStatus.tension = 20.0f;
    g_StageStatus.preloadDone = 1;
    g_Score.target = 123456789;
    Refill();
}

// The first row's mean, for the scaling row's ratio.
double g_baseMeanFraction = 0.0;

void BM_StageFrame(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    BuildHeaviestFrame(objects, static_cast<int>(state.range(1)));
    // CPU time per frame: on a shared machine the wall clock's tail is other processes' turns.
    std::vector<double> frames;
    frames.reserve(100000);
    double wall = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::clock_t c0 = std::clock();
        UpdateStageScene();
        frames.push_back(static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        DxHeadlessClearDrawCalls();
        Refill();
        state.ResumeTiming();
    }
    if (!frames.empty()) {
        double total = 0;
        for (double f : frames) total += f;
        std::sort(frames.begin(), frames.end());
        const size_t p99 = std::min(frames.size() - 1, frames.size() * 99 / 100);
        const double mean = total / static_cast<double>(frames.size()) / kFrameSeconds;
        state.counters["mean_frame_fraction"] = mean;
        state.counters["p99_frame_fraction"] = frames[p99] / kFrameSeconds;
        state.counters["wall_mean_frame_fraction"] =
            wall / static_cast<double>(frames.size()) / kFrameSeconds;
        state.counters["commands"] = static_cast<double>(g_DrawCommands.size());
        state.counters["objects"] = static_cast<double>(g_CharacterManager.mapObjects.size());
        if (objects == 500) g_baseMeanFraction = mean;
        if (objects != 500 && g_baseMeanFraction > 0.0)
            state.counters["ratio_vs_500"] = mean / g_baseMeanFraction;
    }
    ResetAllState();
    DxShutdownLibrary();
}
BENCHMARK(BM_StageFrame)->Args({500, 600})->Args({2000, 2400})->Unit(benchmark::kMicrosecond);

// The room: columns 236-275, rows 241-270 (1,600 x 1,200 pixels) open, the rest solid.
bool InRoom(int column, int row) {
    return column >= 236 && column < 276 && row >= 241 && row < 271;
}

CStageModel StageAtLimits() {
    constexpr int kSide = 512;
    static_assert(int64_t{kSide} * kSide == kMaxStageMapCells);
    CStageModel stage;
    CMapModel map;
    map.I8 = kSide;
    map.I9 = kSide;
    map.chips.resize(static_cast<size_t>(kMaxStageMapCells));
    for (int row = 0; row < kSide; ++row)
        for (int column = 0; column < kSide; ++column)
            map.chips[static_cast<size_t>(row) * kSide + static_cast<size_t>(column)].id =
                InRoom(column, row) ? 0 : 1;
    CObjectChip start;
    start.kind = 300;
    start.column = 246;
    start.row = 256;
    map.objects.push_back(start);
    for (uint32_t i = 1; i < kMaxStageObjects; ++i) {
        CObjectChip walker;
        walker.kind = 145;
        walker.column = 256;
        walker.row = 256;
        map.objects.push_back(walker);
    }
    stage.maps.push_back(std::move(map));
    return stage;
}

void BM_StageAtFileLimits(benchmark::State& state) {
    StartEmptyStage();
    CreateEnemyBulletRing();
    CreatePlayerBulletRing();
    CreateJemRing();
    InitGenRand(1);
    g_SceneId = eSceneId::Stage;
    g_StageStatus.level = 1;
    g_StageStatus.preloadDone = 1;
    CStageModel read;
    const datagen::Bytes bytes = datagen::WriteStageFile(StageAtLimits());
    std::string error;
    if (!ParseStageFile(bytes.data(), bytes.size(), read, &error)) {
        state.SkipWithError(("the reader refused the stage at its limits: " + error).c_str());
        return;
    }
    const CMapModel& map = read.maps.front();
    g_Camera.mapWidth = map.I9 * 40;
    g_Camera.mapHeight = map.I8 * 40;
    ResetPlayerForStage();
    const std::clock_t load = std::clock();
    PlaceMapChips(map);
    PlaceStageObjects(map);
    g_CharacterManager.BucketChips();
    state.counters["placing_frame_fraction"] =
        static_cast<double>(std::clock() - load) / CLOCKS_PER_SEC / kFrameSeconds;
    g_Camera.scrollX = g_Player.posX - 540.0f;
    g_Camera.scrollY = g_Player.posY - 360.0f;
    g_Player.invincibleTimer = 1000000;
    std::vector<double> frames;
    for (auto _ : state) {
        const std::clock_t c0 = std::clock();
        UpdateStageScene();
        frames.push_back(static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC);
        state.PauseTiming();
        DxHeadlessClearDrawCalls();
        g_StageStatus.hitStop = 0;
        g_StageStatus.state = StageStateNum::Play;
        state.ResumeTiming();
    }
    if (frames.size() > 1) {
        // The first frame wakes every placed object.
        state.counters["first_frame_fraction"] = frames.front() / kFrameSeconds;
        frames.erase(frames.begin());
        double total = 0;
        for (double f : frames) total += f;
        std::sort(frames.begin(), frames.end());
        state.counters["mean_frame_fraction"] = total / static_cast<double>(frames.size()) / kFrameSeconds;
        state.counters["max_frame_fraction"] = frames.back() / kFrameSeconds;
        state.counters["chips"] = static_cast<double>(g_CharacterManager.tileHitObjects.size());
        state.counters["objects"] = static_cast<double>(g_CharacterManager.mapObjects.size());
        int active = 0;
        for (const auto& o : g_CharacterManager.mapObjects) active += o->active ? 1 : 0;
        state.counters["active"] = active;
    }
    ResetAllState();
    DxShutdownLibrary();
}
BENCHMARK(BM_StageAtFileLimits)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
