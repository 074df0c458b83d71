// A fighting boss's share of a frame: its collision step (the shot test over the whole shot
// ring) and its HUD, with 300 live shots,
//   none of them touching the boss: goal <= 0.01 of the 16.67 ms frame;
//   all of them touching it (each used up with its sound and sparks): goal <= 0.05.
//
// The world-1 boss's showcase stage (3_1 of the demo data, variant 1) on the headless back end
// with rasterising off: UpdateStageScene (its draw included) over 1000 frames of the fight,
// goal <= 0.10 of the frame; the same frames with the boss's slot emptied at the fight's start
// (same run), whose difference is the boss's share, goal <= 0.01.
//
// The first stage boss in its demo arena 1-2 (the generated data, the game's own classes),
// whole stage frames (UpdateStageScene) as fractions of the 16.67 ms frame:
//   the fight's first 1,000 frames: goal <= 0.10;
//   a variant-5 frame that fires a ring into a bullet ring of 600 live bullets: goal <= 0.10;
// and for each the boss's share, the same frames of the same run with its slot emptied
// subtracted: goal <= 0.01.
//
// The fourth stage boss in its arena 1-5, the first 1,800 frames of its flowers of bullets
// (the ring's 600 records at most), and the second in its arena 1-3, the fight's first 1,000
// frames: whole stage frames goal <= 0.10 each, the boss's share <= 0.01.
//
// The last boss in its showcase 3-7, one whole stage frame (UpdateStageScene) each, goal
// <= 0.10 of the frame, and the boss's share (the same frame with its slot counted empty,
// same run), goal <= 0.01:
//   its breakup's frame 110 (57 new effects over 2,000 live ones);
//   a frame of its pinned fight among 600 live enemy bullets.
//
// The seventh stage boss in its arena 1-7: 600 frames of its second phase's beams and top
// curtain (from the fight's frame 1,000); a variant-4 ring frame (the box leaving the view in
// its last phase) into a ring of 600 live bullets; and the fifth in its arena 1-6 swollen to
// radius 550 under 300 live shots, all touching it. Whole stage frames goal <= 0.10 each, the
// boss's share (same frames, slot emptied, same run) <= 0.01.
//
// The world-3 boss's showcase 3_3 (variant 2, its mirror's beam), the fight's first 1,000
// frames: goal <= 0.10 of the frame, and the boss's and mirror's share (both removed by
// emptying the boss's slot when the fight starts), goal <= 0.01. The mirror's collision step
// with 300 live shots against an ordinary object's shot test over the same shots: goal
// <= 1.5 times.
//
// The crystal showcases 2_3 (the third crystal's rain) and 2_5 (the fifth crystal's aimed
// shots), the same way: the fight's first 1,000 frames, goal <= 0.10, and the crystal's share
// with its slot emptied when the fight starts, goal <= 0.01.
//
// The world-5 boss's inhale over 300 listed objects, 100 of them placed blocks it pulls:
// goal <= 0.01 of the frame. The world-6 boss's endless stream (variant 3 past its timeline)
// in its showcase 3_6 with 600 live bullets and 300 objects: whole stage frames goal <= 0.10,
// the boss's share (the same frames of the same run with its slot emptied) <= 0.01.
//
// The world-2 boss's Update among 600 live bullets all old enough to be absorbed: none of them
// touching it, goal <= 0.01 of the frame; all of them touching it (each absorbed with its
// flash), goal <= 0.02.
//
// The world-4 boss's showcase 3_4: its variant-0 frame 830, a ring of 46 bullets fired into a
// ring of 600 live bullets, whole stage frames goal <= 0.10, and the boss's share (the same
// frame with its slot emptied, same run) goal <= 0.01.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bosses/Boss1stStage.h"
#include "bosses/Boss2World.h"
#include "bosses/Boss3World.h"
#include "bosses/Boss4World.h"
#include "bosses/Boss5thStage.h"
#include "bosses/Boss5World.h"
#include "bosses/Boss6World.h"
#include "bosses/Boss7World.h"
#include "bosses/Boss7thStage.h"
#include "bosses/RegisterBosses.h"
#include "engine/core/GameState.h"
#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/files/OpenFile.h"
#include "engine/math/Random.h"
#include "objects/RegisterStageObjects.h"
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
        invincible = false;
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
        for (int i = 0; i < kShots; ++i)
            hits += g_CharacterManager.playerShots[static_cast<size_t>(i)].active ? 0 : 1;
        benchmark::DoNotOptimize(boss.hp);
    }
    state.counters["frame_fraction"] = seconds / static_cast<double>(state.iterations()) / kFrameSeconds;
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    ResetAllState();
}

// A world-boss showcase (3_1 unless said) loaded from the demo data and run until the boss
// fights; false when it cannot be.
bool StartShowcase(int stage = 1) {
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
    g_StageSelect.stage = stage;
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
double ShowcaseFrames(int frames, bool emptySlot, int stage = 1) {
    if (!StartShowcase(stage)) return -1.0;
    if (emptySlot) g_CurrentBoss.reset();
    const std::clock_t t0 = std::clock();
    for (int i = 0; i < frames; ++i) {
        g_Player.invincibleTimer = 1000000;
        UpdateStageScene();
        // The headless recorder's list of draw calls is the harness's, not the game's: left to
        // grow over the run, its reallocations would be counted against whoever draws more.
        DxHeadlessClearDrawCalls();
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

// The world-3 boss's showcase (variant 2: the tour, the bullets, the mirror and from the phase's
// frame 700 the beam): the fight's first 1000 frames, and the same with the boss's slot emptied
// when the fight starts (its mirror, made on the phase's first frame, never comes).
void BM_World3BossShowcase(benchmark::State& state) {
    constexpr int kFightFrames = 1000;
    double withBoss = 0.0, without = 0.0;
    for (auto _ : state) {
        withBoss = ShowcaseFrames(kFightFrames, false, 3);
        without = ShowcaseFrames(kFightFrames, true, 3);
        if (withBoss < 0.0 || without < 0.0) {
            state.SkipWithError("the demo data's stage 3_3 did not reach the fight");
            return;
        }
    }
    state.counters["frame_fraction"] = withBoss / kFrameSeconds;
    state.counters["boss_fraction"] = (withBoss - without) / kFrameSeconds;
}
BENCHMARK(BM_World3BossShowcase)->Unit(benchmark::kMillisecond)->Iterations(1);

// The mirror's collision step against an ordinary object's shot test, over the same 300 live
// shots in the same run (a third of them within reach): goal mirror / object <= 1.5. Each
// shot that reaches is used up (with its sparks) in both, and the mirror's reflection hurts a
// boss in the first slot.
void BM_MirrorCollide(benchmark::State& state) {
    Setup();
    ReplaceBoss(g_CurrentBoss, std::make_unique<BenchBoss>());
    World3Boss_Mirror mirror;
    cEnemyObjectBase plain;
    for (cEnemyObjectBase* o : {static_cast<cEnemyObjectBase*>(&mirror), &plain}) {
        o->radius = 60;
        o->hp = o->maxHp = 1e9f;
        o->active = true;
        o->SetPosition(kBossX, kBossY);
    }
    plain.damageable = true;
    plain.knockByShots = false;
    std::mt19937 rng(9);
    auto arm = [](std::mt19937 shotRng) {
        for (int i = 0; i < kShots; ++i) {
            cPlayerBullet& shot = g_CharacterManager.playerShots[static_cast<size_t>(i)];
            shot.active = 1;
            shot.power = 1.0f;
            shot.radius = 15;
            shot.x = kBossX - 200.0f + static_cast<float>(shotRng() % 400);
            shot.y = kBossY - 200.0f + static_cast<float>(shotRng() % 400);
        }
    };
    double mirrorSeconds = 0.0, plainSeconds = 0.0;
    for (auto _ : state) {
        // Both meet the same shots.
        const std::mt19937 shots(static_cast<uint32_t>(rng()));
        for (const bool isMirror : {true, false}) {
            arm(shots);
            for (int& c : g_SeCooldown) c = 0;
            g_CurrentBoss->invulnerableFrames = 0;
            const auto t0 = std::chrono::steady_clock::now();
            if (isMirror) {
                mirror.Collide();
            } else {
                plain.HitByPlayerShots();
            }
            (isMirror ? mirrorSeconds : plainSeconds) +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
        benchmark::DoNotOptimize(g_CurrentBoss->hp);
    }
    state.counters["mirror_vs_object"] = plainSeconds > 0.0 ? mirrorSeconds / plainSeconds : 0.0;
    state.counters["mirror_us"] = mirrorSeconds / static_cast<double>(state.iterations()) * 1e6;
    ResetAllState();
}
BENCHMARK(BM_MirrorCollide)->Unit(benchmark::kMicrosecond);

void BM_BossNoHit(benchmark::State& state) {
    BossFrame(state, false);
}
void BM_BossAllHitting(benchmark::State& state) {
    BossFrame(state, true);
}
BENCHMARK(BM_BossNoHit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BossAllHitting)->Unit(benchmark::kMicrosecond);

constexpr int kEntryFrames = 260;
constexpr int kArenaFightFrames = 1000;

// A demo boss stage (the arena 1-2 unless said) started as the game starts a stage, on the
// headless back end without rasterising; false when the generated data are missing.
bool StartArena(int stage = 2, int world = 1) {
    ResetAllState();
    DxSelectBackend(eDxBackend::Headless);
    DxSetScreenMode(1280, 720, 32, 60);
    if (DxInitLibrary() != 0) return false;
    DxHeadlessSetRasterize(false);
    DxSetAsyncLoading(0);
    if (DxSetCurrentDir(DxPathFromUtf8(GAME_BINARY_DIR).c_str()) != 0) return false;
    SetMountSlot(15, u"data", u"data.bin");
    MountFileSystem();
    if (!RegisterStageObjects() || !RegisterBosses()) return false;
    CreateEffectRings();
    CreateEnemyBulletRing();
    CreatePlayerBulletRing();
    CreateJemRing();
    InitGenRand(1);
    g_SceneId = eSceneId::Stage;
    g_StageSelect.world = world;
    g_StageSelect.stage = stage;
    StartStage();
    g_StageStatus.preloadDone = 1;
    g_StageStatus.state = StageStateNum::Play;
    return g_CurrentBoss != nullptr;
}

void EndArena() {
    UnmountFileSystem();
    ResetAllState();
    DxShutdownLibrary();
}

// One stage frame's CPU time; she stays alive and the draw recorder is emptied.
double TimedStageFrame() {
    g_Player.hp = 3;
    const std::clock_t c0 = std::clock();
    UpdateStageScene();
    const double seconds = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
    DxHeadlessClearDrawCalls();
    return seconds;
}

// The fight's first frames after the entry in arena 1-`stage` (or those after `lead` more
// untimed frames), with the boss or with its slot emptied when the timing starts.
double FightSeconds(bool withBoss, int stage = 2, int frames = kArenaFightFrames, int lead = 0) {
    if (!StartArena(stage)) return -1.0;
    for (int i = 0; i < kEntryFrames + lead; ++i) TimedStageFrame();
    if (!withBoss) ClearBossSlots();
    double seconds = 0;
    for (int i = 0; i < frames; ++i) seconds += TimedStageFrame();
    EndArena();
    return seconds;
}

// Whole frames of a stage boss's arena and the boss's share of them.
void StageBossArenaFight(benchmark::State& state, int stage, int frames, int lead = 0) {
    double with = 0, without = 0;
    for (auto _ : state) {
        with += FightSeconds(true, stage, frames, lead);
        without += FightSeconds(false, stage, frames, lead);
        if (with < 0 || without < 0) {
            state.SkipWithError("the demo arena did not start (build demo_data)");
            return;
        }
    }
    const double n = static_cast<double>(state.iterations()) * frames;
    state.counters["frame_fraction"] = with / n / kFrameSeconds;
    state.counters["boss_share"] = (with - without) / n / kFrameSeconds;
}

void BM_FourthBossFlowerFight(benchmark::State& state) {
    StageBossArenaFight(state, 5, 1800);
}
BENCHMARK(BM_FourthBossFlowerFight)->Unit(benchmark::kMillisecond)->Iterations(1);

// Phases 0 and 1 take the fight's first 1,000 frames.
void BM_SeventhBossCurtainPhase(benchmark::State& state) {
    StageBossArenaFight(state, 7, 600, 1000);
}
BENCHMARK(BM_SeventhBossCurtainPhase)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SecondBossArenaFight(benchmark::State& state) {
    StageBossArenaFight(state, 3, kArenaFightFrames);
}
BENCHMARK(BM_SecondBossArenaFight)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FirstBossArenaFight(benchmark::State& state) {
    double with = 0, without = 0;
    for (auto _ : state) {
        with += FightSeconds(true);
        without += FightSeconds(false);
        if (with < 0 || without < 0) {
            state.SkipWithError("the demo arena 1-2 did not start (build demo_data)");
            return;
        }
    }
    const double frames = static_cast<double>(state.iterations()) * kArenaFightFrames;
    state.counters["frame_fraction"] = with / frames / kFrameSeconds;
    state.counters["boss_share"] = (with - without) / frames / kFrameSeconds;
}
BENCHMARK(BM_FirstBossArenaFight)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first 1,000 frames of a crystal showcase's fight, with the crystal or with its slot
// emptied when the fight starts; -1 when the stage or the fight does not come.
double CrystalFightSeconds(int stage, bool withBoss) {
    if (!StartArena(stage, 2)) return -1.0;
    for (int i = 0; i < 400 && g_CurrentBoss->bossState != eBossState::Fighting; ++i) TimedStageFrame();
    const bool fighting = g_CurrentBoss->bossState == eBossState::Fighting;
    if (!withBoss) ClearBossSlots();
    double seconds = 0;
    for (int i = 0; fighting && i < kArenaFightFrames; ++i) seconds += TimedStageFrame();
    EndArena();
    return fighting ? seconds : -1.0;
}

void BM_CrystalShowcaseFight(benchmark::State& state) {
    const int stage = static_cast<int>(state.range(0));
    double with = 0, without = 0;
    for (auto _ : state) {
        const double a = CrystalFightSeconds(stage, true), b = CrystalFightSeconds(stage, false);
        if (a < 0 || b < 0) {
            state.SkipWithError("the crystal showcase did not reach its fight (build demo_data)");
            return;
        }
        with += a;
        without += b;
    }
    const double frames = static_cast<double>(state.iterations()) * kArenaFightFrames;
    state.counters["frame_fraction"] = with / frames / kFrameSeconds;
    state.counters["boss_share"] = (with - without) / frames / kFrameSeconds;
}
BENCHMARK(BM_CrystalShowcaseFight)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first `count` bullet records free again and the ring's cursor on the first of them: a ring
// the frame fires then takes exactly those.
void FreeRingRecords(int count) {
    for (int i = 0; i < count; ++i) g_CharacterManager.enemyBullets[static_cast<size_t>(i)]->active = false;
    g_CharacterManager.bulletRing.cursor = 0;
}

// Times the stage frame with the boss in its slot and with the slot empty (HP 0 keeps the stage
// from waking the boss), `prepare` setting the scene untimed before each, and reports the frame
// with the boss and the boss's share of it; the arena ends.
template <class Prepare>
void TimeWithAndWithoutBoss(benchmark::State& state, cEnemyObjectBase& boss, Prepare prepare) {
    double with = 0, without = 0;
    for (auto _ : state) {
        for (const bool withBoss : {true, false}) {
            state.PauseTiming();
            prepare();
            boss.hp = withBoss ? boss.maxHp : 0.0f;
            boss.active = withBoss;
            state.ResumeTiming();
            (withBoss ? with : without) += TimedStageFrame();
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_fraction"] = with / n / kFrameSeconds;
    state.counters["boss_share"] = (with - without) / n / kFrameSeconds;
    EndArena();
}

// Every free bullet record live again, spread over the view and drifting slowly.
void FillBullets(std::mt19937& rng) {
    const float cx = g_Camera.scrollX + 540.0f, cy = g_Camera.scrollY + 360.0f;
    for (auto& b : g_CharacterManager.enemyBullets) {
        if (b->active) continue;
        b->active = true;
        b->state = 1;
        b->subKind = 7;
        b->speed = 0.5f;
        b->angle = static_cast<int>(rng() % 65536);
        b->SetPosition(cx - 500.0f + static_cast<float>(rng() % 1000),
                       cy - 340.0f + static_cast<float>(rng() % 680));
    }
}

void BM_FirstBossRingFrame(benchmark::State& state) {
    if (!StartArena()) {
        state.SkipWithError("the demo arena 1-2 did not start (build demo_data)");
        return;
    }
    g_CharacterManager.CreateMapObject(1000, 1935, 250, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1);
    auto& boss = static_cast<Boss_1stStage&>(*g_CurrentBoss);
    boss.Init();
    boss.bossState = eBossState::Fighting;
    boss.Bind(&Boss_1stStage::Attack5);
    std::mt19937 rng(3);
    TimeWithAndWithoutBoss(state, boss, [&] {
        FillBullets(rng);
        boss.x = boss.prevX = 1000.0f;
        boss.y = boss.prevY = 1935.0f;
        boss.direction = 0.0f;
        boss.stockTimer = 3600;
        FreeRingRecords(70);
    });
}
BENCHMARK(BM_FirstBossRingFrame)->Unit(benchmark::kMicrosecond);

void BM_World5Inhale(benchmark::State& state) {
    Setup();
    constexpr int kObjects = 300, kBlocks = 100;
    std::mt19937 rng(9);
    std::vector<std::pair<float, float>> places;
    for (int i = 0; i < kObjects; ++i) {
        auto o = std::make_unique<cEnemyObjectBase>();
        o->active = true;
        o->kind = i % 3 == 0 && i / 3 < kBlocks ? 424 : 42;
        o->state = 1;
        // Out of the boss's reach, so every call pulls the same blocks.
        const float x = 200.0f + static_cast<float>(rng() % 1600), y = static_cast<float>(rng() % 300);
        o->SetPosition(x, y);
        places.emplace_back(x, y);
        g_CharacterManager.mapObjects.push_back(std::move(o));
    }
    Boss_5World boss;
    boss.SetPosition(1000.0f, 1500.0f);
    double seconds = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        boss.Inhale(0);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        for (size_t i = 0; i < places.size(); ++i)
            g_CharacterManager.mapObjects[i]->SetPosition(places[i].first, places[i].second);
        g_Player.SetPosition(1000, 650);
    }
    state.counters["frame_fraction"] = seconds / static_cast<double>(state.iterations()) / kFrameSeconds;
    ResetAllState();
}
BENCHMARK(BM_World5Inhale)->Unit(benchmark::kMicrosecond);

// Standing walkers spread over the view until 300 objects are listed.
void TopUpObjects(std::mt19937& rng) {
    const float cx = g_Camera.scrollX, cy = g_Camera.scrollY;
    while (g_CharacterManager.mapObjects.size() < 300) {
        const float x = cx + 100.0f + static_cast<float>(rng() % 900),
                    y = cy + 60.0f + static_cast<float>(rng() % 600);
        g_CharacterManager.CreateMapObject(x, y, 42, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    }
}

void BM_World6EndlessFrame(benchmark::State& state) {
    if (!StartArena(6, 3)) {
        state.SkipWithError("the demo showcase 3_6 did not start (build demo_data)");
        return;
    }
    g_CharacterManager.CreateMapObject(1700, 1020, 261, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    auto& boss = static_cast<Boss_6World&>(*g_CurrentBoss);
    boss.Init();
    boss.StartStock(0);
    boss.bossState = eBossState::Fighting;
    boss.state = 4;
    boss.timer = 2400;
    boss.Bind(&Boss_6World::Phase3);
    std::mt19937 rng(4);
    TimeWithAndWithoutBoss(state, boss, [&] {
        TopUpObjects(rng);
        FillBullets(rng);
        boss.stockTimer = 6000;
    });
}
BENCHMARK(BM_World6EndlessFrame)->Unit(benchmark::kMicrosecond);

// Live effects of the breakup's kinds in the first 2,000 records of the ring, spread over the view.
void FillEffects(std::mt19937& rng) {
    const float cx = g_Camera.scrollX + 540.0f, cy = g_Camera.scrollY + 360.0f;
    auto& ring = g_CharacterManager.effectsA;
    for (size_t i = 0; i < ring.size(); ++i) {
        cEffectObject& e = ring[i];
        e.Init();
        if (i >= 2000) continue;
        e.active = 1;
        e.kind = i % 2 == 0 ? 72 : 77;
        e.alpha = 255;
        e.speed = 3.0f;
        e.angle = static_cast<float>(rng() % 65536);
        e.x = cx - 500.0f + static_cast<float>(rng() % 1000);
        e.y = cy - 340.0f + static_cast<float>(rng() % 680);
    }
    g_CharacterManager.ringA.cursor = 2000;
}

// One frame of the last boss's step `step` at frame `f`, with `fill` run before each frame
// (untimed), against the same frame with its slot counted empty.
void LastBossFrame(benchmark::State& state, cBossBase::Action step, int f, void (*fill)(std::mt19937&)) {
    if (!StartArena(7, 3)) {
        state.SkipWithError("the demo stage 3-7 did not start (build demo_data)");
        return;
    }
    auto& boss = static_cast<Boss_7World&>(*g_CurrentBoss);
    boss.Init();
    boss.bossState = eBossState::Fighting;
    boss.stickHittable = false;
    boss.StartStock(0);
    std::mt19937 rng(7);
    TimeWithAndWithoutBoss(state, boss, [&] {
        fill(rng);
        boss.Bind(step);
        boss.timer = f - 1;
        boss.x = boss.prevX = g_Camera.scrollX + 535.0f;
        boss.y = boss.prevY = g_Camera.scrollY + 360.0f;
    });
}

void BM_LastBossBreakupFrame(benchmark::State& state) {
    LastBossFrame(state, cBossBase::ActionOf(&Boss_7World::Breakup), 110, &FillEffects);
}
BENCHMARK(BM_LastBossBreakupFrame)->Unit(benchmark::kMicrosecond);

void BM_LastBossBattleFrame(benchmark::State& state) {
    LastBossFrame(state, cBossBase::ActionOf(&Boss_7World::Battle), 100, &FillBullets);
}
BENCHMARK(BM_LastBossBattleFrame)->Unit(benchmark::kMicrosecond);

// Every bullet record live and old enough to be absorbed: on the boss at (x, y) or far from it.
void ArmOldBullets(bool touching, float x, float y, std::mt19937& rng) {
    for (auto& b : g_CharacterManager.enemyBullets) {
        b->active = true;
        b->state = 1;
        b->subKind = 35;
        b->radius = 10;
        b->timer = 150 + static_cast<int>(rng() % 100);
        const float bx =
            touching ? x - 70.0f + static_cast<float>(rng() % 140) : static_cast<float>(rng() % 300);
        const float by =
            touching ? y - 70.0f + static_cast<float>(rng() % 140) : static_cast<float>(rng() % 720);
        b->SetPosition(bx, by);
    }
}

void World2Absorbing(benchmark::State& state, bool touching) {
    Setup();
    Boss_2World boss;
    boss.SetPosition(900.0f, 360.0f);
    boss.active = true;
    boss.Init();
    boss.bossState = eBossState::Fighting;
    boss.StartStock(0);
    boss.Bind(&Boss_2World::Phase0);
    std::mt19937 rng(7);
    double seconds = 0.0;
    long absorbed = 0;
    ArmOldBullets(touching, boss.prevX, boss.prevY, rng);
    for (auto _ : state) {
        if (touching) ArmOldBullets(true, boss.prevX, boss.prevY, rng);
        const auto t0 = std::chrono::steady_clock::now();
        boss.Update();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        for (const auto& b : g_CharacterManager.enemyBullets) absorbed += b->active ? 0 : 1;
        boss.timer = 1;
        boss.stockTimer = 3600;
        boss.x = boss.prevX;
        boss.y = boss.prevY;
    }
    state.counters["frame_fraction"] = seconds / static_cast<double>(state.iterations()) / kFrameSeconds;
    state.counters["absorbed"] = static_cast<double>(absorbed) / static_cast<double>(state.iterations());
    ResetAllState();
}
void BM_World2AbsorbNoneTouching(benchmark::State& state) {
    World2Absorbing(state, false);
}
void BM_World2AbsorbAllTouching(benchmark::State& state) {
    World2Absorbing(state, true);
}
BENCHMARK(BM_World2AbsorbNoneTouching)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_World2AbsorbAllTouching)->Unit(benchmark::kMicrosecond);

void BM_World4RingFrame(benchmark::State& state) {
    constexpr int kVolleyFrame = 830;
    constexpr int kVolleyBullets = 46;
    if (!StartArena(4, 3)) {
        state.SkipWithError("the demo showcase 3_4 did not start (build demo_data)");
        return;
    }
    auto* boss = dynamic_cast<Boss_4World*>(g_CurrentBoss.get());
    if (!boss) {
        state.SkipWithError("the showcase 3_4 holds no world-4 boss");
        EndArena();
        return;
    }
    boss->Init();
    boss->bossState = eBossState::Fighting;
    boss->StartStock(0);
    boss->Bind(&Boss_4World::Phase0);
    const float restX = boss->x, restY = boss->y;
    std::mt19937 rng(3);
    TimeWithAndWithoutBoss(state, *boss, [&] {
        FillBullets(rng);
        boss->x = boss->prevX = restX;
        boss->y = boss->prevY = restY;
        boss->timer = kVolleyFrame - 1;
        boss->stockTimer = 5400;
        FreeRingRecords(kVolleyBullets);
    });
}
BENCHMARK(BM_World4RingFrame)->Unit(benchmark::kMicrosecond);

// The box in its last phase, put just beyond the view box's right edge before each frame, so
// the frame's dash ends in a ring of 70 turning bullets among 530 live ones.
void BM_SeventhBoxRingFrame(benchmark::State& state) {
    if (!StartArena(7)) {
        state.SkipWithError("the demo arena 1-7 did not start (build demo_data)");
        return;
    }
    g_CharacterManager.CreateMapObject(980, 380, 262, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1);
    auto& boss = static_cast<Boss_7thStage&>(*g_CurrentBoss);
    boss.Init();
    boss.bossState = eBossState::Fighting;
    boss.Bind(&Boss_7thStage::Attack4);
    std::mt19937 rng(3);
    TimeWithAndWithoutBoss(state, boss, [&] {
        FillBullets(rng);
        boss.x = boss.prevX = g_Camera.scrollX + 1010.0f;
        boss.y = boss.prevY = g_Camera.scrollY + 360.0f;
        boss.work13 = 3;
        boss.work1 = 0;
        boss.timer = 100;
        boss.stockTimer = 59940;
        FreeRingRecords(70);
    });
}
BENCHMARK(BM_SeventhBoxRingFrame)->Unit(benchmark::kMicrosecond);

// The ball swollen to radius 550 with 300 of her shots on it (each used up with its sound and
// sparks); its hit count is held below the answer, so no walkers pile up over the run.
void BM_FifthBossSwollenFrame(benchmark::State& state) {
    if (!StartArena(6)) {
        state.SkipWithError("the demo arena 1-6 did not start (build demo_data)");
        return;
    }
    auto& boss = static_cast<Boss_5thStage&>(*g_CurrentBoss);
    boss.Init();
    boss.fparam0 = 1.0f;
    boss.bossState = eBossState::Fighting;
    boss.Bind(&Boss_5thStage::Attack0);
    std::mt19937 rng(4);
    TimeWithAndWithoutBoss(state, boss, [&] {
        boss.x = boss.prevX = g_Camera.scrollX + 540.0f;
        boss.y = boss.prevY = g_Camera.scrollY + 360.0f;
        boss.radius = 550;
        boss.work13 = 0;
        boss.direction = 0.0f;
        boss.stockTimer = 12000;
        for (int i = 0; i < kShots; ++i) {
            cPlayerBullet& shot = g_CharacterManager.playerShots[static_cast<size_t>(i)];
            shot.active = 1;
            shot.power = 1.0f;
            shot.radius = 15;
            shot.x = boss.x - 300.0f + static_cast<float>(rng() % 600);
            shot.y = boss.y - 300.0f + static_cast<float>(rng() % 600);
        }
    });
}
BENCHMARK(BM_FifthBossSwollenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
