// The staff-roll plates as the showcase lays them out (twenty, modes 0-19 in four rows of five,
// every one awake) over 1,000 frames: the 99th-percentile frame of the plates' update pass,
// the bullet pass and the bullet drawing as a fraction of the 16.67 ms frame (goal <= 5%).
// One talking information object (its collision and drawing) with the talk banner, as a
// fraction of the frame (goal <= 0.5%).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/math/Random.h"
#include "objects/Information.h"
#include "objects/RegisterStageObjects.h"
#include "objects/Staffroll.h"
#include "platform/StateReset.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "stage/StageDraw.h"
#include "stage/StageStatus.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kFrames = 1000;

void Arena() {
    ResetAllState();
    g_ImageGroupCount = kImageGroupSlotCount;
    ResizeImageGroupTable();
    for (ImageGroup& group : g_ImageSlots) group.handles = {1};
    CreateEffectRings();
    CreateEnemyBulletRing();
    CreatePlayerBulletRing();
    CreateJemRing();
    RegisterStageObjects();
    g_Camera.mapWidth = 2040;
    g_Camera.mapHeight = 2040;
    g_Camera.scrollX = 485.0f;
    g_Camera.scrollY = 660.0f;
    g_Player.SetPosition(1020, 1020);
    InitGenRand(1);
    g_DrawCommands.reserve(8192);
}

void PlacePlates() {
    const float guns[20] = {16384, 0, 16384, -16384, 0, 0, 0, 0, 0, 0, 0, 8192};
    int mode = 0;
    for (int row : {6, 14, 22, 30}) {
        for (int column : {5, 15, 25, 35, 45}) {
            cEnemyObjectBase* o = g_CharacterManager.CreateMapObject(
                static_cast<float>(column * 40 + 20), static_cast<float>(row * 40 + 20), kStaffrollKind, mode,
                0, 0, guns[mode], 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1);
            o->age = kObjectActAge;
            ++mode;
        }
    }
}

double Percentile99(std::vector<double>& seconds) {
    std::sort(seconds.begin(), seconds.end());
    return seconds[static_cast<size_t>(static_cast<double>(seconds.size()) * 0.99)];
}

void BM_StaffRollPlates(benchmark::State& state) {
    double p99 = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Arena();
        PlacePlates();
        state.ResumeTiming();
        std::vector<double> frames;
        frames.reserve(kFrames);
        for (int f = 0; f < kFrames; ++f) {
            // The timers count in the ageing pass, which is not part of the measured work.
            for (auto& o : g_CharacterManager.mapObjects) ++o->timer;
            g_DrawCommands.clear();
            const auto t0 = std::chrono::steady_clock::now();
            g_CharacterManager.UpdateMapObjectsAI();
            g_CharacterManager.CollideEnemyBullets();
            DrawEnemyBullets();
            frames.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        p99 = std::max(p99, Percentile99(frames));
    }
    state.counters["p99_frame_fraction"] = p99 / kFrameSeconds;
    ResetAllState();
}
BENCHMARK(BM_StaffRollPlates)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TalkingInformation(benchmark::State& state) {
    Arena();
    auto* o = dynamic_cast<InformationObj*>(g_CharacterManager.CreateMapObject(
        1020, 1020, kInformationObjKind, 16, 0, 0, 0, 200, 0, 0, 200, 0, 0, 0, 0, 0, 1, 1));
    o->age = kObjectActAge;
    double seconds = 0;
    for (auto _ : state) {
        g_DrawCommands.clear();
        const auto t0 = std::chrono::steady_clock::now();
        ++o->timer;
        o->Collide();
        o->Draw();
        DrawTalkBanner();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // A conversation that ends starts again, so every frame measured talks.
        if (o->state == 2) {
            o->state = 0;
            o->pageIndex = 0;
        }
    }
    state.counters["frame_fraction"] = seconds / static_cast<double>(state.iterations()) / kFrameSeconds;
    ResetAllState();
}
BENCHMARK(BM_TalkingInformation)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
