#pragma once
// The set-up the enemy-frame benchmarks share: a headless stage with every group holding a
// stand-in image, the game's kinds registered, the heroine in the view, objects placed at
// fixed random places in view, live shots, and one timed frame of the four object passes
// (Update, collision, knock-back step, drawing) with the objects put back after it.
#include <chrono>
#include <functional>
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

namespace enemybench {

constexpr double kFrameSeconds = 1.0 / 60.0;

using ObjectList = std::vector<std::unique_ptr<cEnemyObjectBase>>;

struct stPlace {
    float x, y;
};

inline void Setup() {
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

inline std::vector<stPlace> Places(int count) {
    std::mt19937 rng(17);
    std::vector<stPlace> places;
    for (int i = 0; i < count; ++i)
        places.push_back({static_cast<float>(100 + rng() % 900), static_cast<float>(100 + rng() % 550)});
    return places;
}

// The objects the factory makes for (kind, mode) of each place, aged and made tough, taken
// out of the map-object list.
inline ObjectList MakeObjects(const std::vector<stPlace>& places, const std::function<std::pair<int, int>(int)>& kindOf) {
    for (size_t i = 0; i < places.size(); ++i) {
        const auto [kind, mode] = kindOf(static_cast<int>(i));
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

inline ObjectList MakePlain(const std::vector<stPlace>& places) {
    ObjectList list;
    for (size_t i = 0; i < places.size(); ++i) {
        auto o = std::make_unique<cEnemyObjectBase>();
        o->serial = static_cast<int>(i);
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

inline void ArmShots(int count) {
    std::mt19937 rng(5);
    for (int i = 0; i < count; ++i) {
        cPlayerBullet& shot = g_CharacterManager.playerShots[static_cast<size_t>(i)];
        shot.active = 1;
        shot.power = 0.0f;
        shot.x = static_cast<float>(rng() % 1070);
        shot.y = static_cast<float>(rng() % 720);
    }
}

// One frame of the four passes on `list` with `shots` live shots; the objects are put back
// where they started after (and `reset` undoes what else the frame changed).
inline double TimeFrame(ObjectList& list, const std::vector<stPlace>& places, int shots,
                        const std::function<void(cEnemyObjectBase&)>& reset = {}) {
    std::swap(list, g_CharacterManager.mapObjects);
    ArmShots(shots);
    g_DrawCommands.clear();
    const auto t0 = std::chrono::steady_clock::now();
    CharacterManager& m = g_CharacterManager;
    m.UpdateMapObjectsAI();
    m.CollideMapObjects();
    m.StepMapObjects();
    DrawMapObjects(false);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (size_t i = 0; i < places.size() && i < m.mapObjects.size(); ++i) {
        cEnemyObjectBase& o = *m.mapObjects[i];
        o.SetPosition(places[i].x, places[i].y);
        o.knockX = o.knockY = o.vy = 0.0f;
        o.timer = 100;
        o.finished = false;
        o.active = true;
        if (reset) reset(o);
    }
    m.ClearEnemyBullets();
    std::swap(list, g_CharacterManager.mapObjects);
    return seconds;
}

}  // namespace enemybench
