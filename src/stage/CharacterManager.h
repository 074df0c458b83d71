#pragma once
// Everything on a stage besides the heroine: the map objects the factory makes, the boxes
// of the solid map chips, and five fixed rings of reusable records (two effect rings,
// enemy bullets, player shots, gems), with the per-frame passes over them.
//
// Passes walk their list by index and re-read its length at every step, so an object
// created during a pass is visited by the same pass.
#include <cstdint>
#include <memory>
#include <vector>

#include "stage/ChipGrid.h"
#include "stage/CreateParams.h"
#include "stage/EffectObject.h"
#include "stage/EnemyBullet.h"
#include "stage/EnemyObjectBase.h"
#include "stage/MapHitObject.h"
#include "stage/ObjectPassIndex.h"
#include "stage/PlayerBullet.h"

class cBossBase;

constexpr int kMapObjectKindNum = 508;  // kinds 0 .. 507
constexpr int kEffectRingASize = 2400;
constexpr int kEffectRingBSize = 300;
constexpr int kEnemyBulletRingSize = 600;
constexpr int kPlayerShotRingSize = 300;
constexpr int kJemRingSize = 300;
// Objects aged this many frames take part in the update, collision and knock-back passes.
constexpr int kObjectActAge = 60;

struct stRingCursor {
    int cursor = 0;
    int size = 0;
};

class CharacterManager {
public:
    CharacterManager();
    ~CharacterManager();
    CharacterManager(const CharacterManager&) = delete;
    CharacterManager& operator=(const CharacterManager&) = delete;

    // The object factory: the appear effects, the kind's class, the parameters, the
    // position; the object goes to the map-object list (a boss to its slot). Null when
    // nothing is made.
    cEnemyObjectBase* CreateMapObject(float x, float y, int kind, int mode, float p1, float p2, float p3,
                                      float p4, float p5, float p6, float p7, float p8, float p9, float p10,
                                      float p11, float p12, float p13, float p14);
    // The same call with its parameters named.
    cEnemyObjectBase* CreateMapObject(float x, float y, int kind, int mode, const stCreateParams& p) {
        return CreateMapObject(x, y, kind, mode, p.speed, p.heading, p.direction, p.param4, p.param5,
                               p.param6, p.param1, p.param2, p.param3, p.fparam0, p.fparam1, p.fparam2,
                               p.fparam3, p.fparam4);
    }

    void CreateEffect(float x, float y, int kind, float speed, float angle, float param1, float param2,
                      float param3);
    // Always an effect of kind 98, in ring B; the kind argument is ignored.
    void SpawnEffectB(float x, float y, int kind, float speed, float angle, float param1, float param2,
                      float param3);
    // True when a record was free to fire (it skips at most two records that are in flight).
    bool FireEnemyBullet(float x, float y, int pattern, int bulletKind, float speed, float angle,
                         float extra0, float extra1);
    void FirePlayerShot(float x, float y, int shotType, float speed, float angle, float turn);
    void DropJem(float x, float y, int variant, float speed, float heading);

    void ClearEnemyBullets();
    void ResetPlayerBullets();
    void ResetJems();

    // Per-frame passes.
    void UpdateMapObjectsAI();
    void CollideMapObjects();
    void StepMapObjects();
    void CollideEnemyBullets();
    void CollideJems();
    void MovePlayerBullets();
    void UpdatePlayerBullets();

    // The live map object with this serial, or null.
    cEnemyObjectBase* FindMapObjectBySerial(int serial) const;

    int32_t spareCounter = 0;
    int32_t serialCounter = 0;
    stRingCursor ringA{0, kEffectRingASize};
    stRingCursor ringB{0, kEffectRingBSize};
    stRingCursor bulletRing{0, kEnemyBulletRingSize};
    stRingCursor shotRing{0, kPlayerShotRingSize};
    stRingCursor jemRing{0, kJemRingSize};

    std::vector<cEffectObject> effectsA;
    std::vector<cEffectObject> effectsB;
    std::vector<std::unique_ptr<cEnemyObjectBase>> mapObjects;
    std::vector<std::unique_ptr<cMapHitObjectBase>> tileHitObjects;
    std::vector<std::unique_ptr<EnemyBullet>> enemyBullets;
    std::vector<cPlayerBullet> playerShots;
    std::vector<std::unique_ptr<cEnemyObjectBase>> gems;
    // The chips by cell, kept from frame to frame and built again when the chip list changes
    // (see ChipsNear); chips never move, and a chip's flags are read where it is visited.
    cChipGrid chipGrid;
    // Indices of the chips whose boxes may touch the rectangle (borders included), in list
    // order; null when the chips cannot be bucketed, and the caller walks the whole list.
    // Valid until the next query.
    const std::vector<uint32_t>* ChipsNear(float left, float top, float right, float bottom);
    void BucketChips() {
        if (!chipGrid.Current(tileHitObjects)) chipGrid.Build(tileHitObjects);
    }
    // Built only while CollideEnemyBullets runs, when no object moves or changes: the boxes of
    // the solid objects in list order.
    struct stBox {
        float left, top, right, bottom;
    };
    std::vector<stBox> solidObjectBoxes;
    bool bulletPassIndexed = false;
    // Candidates of the object collision and shot tests while a pass runs.
    cObjectPassIndex passIndex;
};

extern CharacterManager g_CharacterManager;

// Kind registry: each subsystem's registration function tells the factory which class a
// kind makes. A kind of the table without a maker shows its appear effects and pays its
// cost, then makes nothing.
using ObjectMaker = cEnemyObjectBase* (*)();
using BossMaker = cBossBase* (*)();
// False (and logged) for a kind outside the table or of the other family (boss / object).
bool RegisterObjectKind(int kind, ObjectMaker maker);
bool RegisterObjectKind(int kind, BossMaker maker);
// The kinds that have a class (objects and bosses), ascending.
std::vector<int> RegisteredObjectKinds();

// A factory call as it came in (before the kind is looked up, so kinds with no class yet
// show too). Tests listen to see what an object or a boss asks the factory for; the game
// sets no listener.
struct stCreateRequest {
    int kind = 0;
    int mode = 0;
    float x = 0.0f, y = 0.0f;
    float p[14] = {};  // p1 .. p14
};
using CreateListener = void (*)(const stCreateRequest& request);
// Null removes the listener.
void SetCreateListener(CreateListener listener);

// Makers of the ring records; the objects library installs its classes before the rings
// are built. Null restores the plain records.
using EnemyBulletMaker = EnemyBullet* (*)();
using JemMaker = cEnemyObjectBase* (*)();
void SetEnemyBulletMaker(EnemyBulletMaker maker);
void SetJemMaker(JemMaker maker);

// Ring builders (start-up; a second call rebuilds the ring).
void CreateEffectRings();
void CreateEnemyBulletRing();
void CreatePlayerBulletRing();
void CreateJemRing();

// Every ring-A record cleared (kind 0, inactive, unprotected, frames 0, alpha 255).
void ResetEffects();
// Adds the box of a solid chip; chip id 0 or below adds nothing.
void CreateMapHitObject(int column, int row, int chipId);
// The window around the view (camera scroll cx, cy) in which the ageing pass switches an
// object on, and moves one that follows the scroll.
bool InActivationWindow(const cEnemyObjectBase& o, float cx, float cy, float hudWidth);
// The same around the camera now.
bool InActivationWindow(const cEnemyObjectBase& o);
// Ageing, activation and retirement around the camera, once per stage frame.
void UpdateMapObjects();
// Deletes finished objects, broken chips and replaced bosses, keeping the order of the rest.
void CompactMapObjects();
// Deletes every map object and chip (program exit and stage load).
void DeleteMapObjects();
// Empties the first effect ring (program exit).
void DeleteEffectRing();

// Drawing passes.
void DrawTileHitObjects();
void DrawMapObjects(bool worldMap);
void UpdateAndDrawEffects();
void DrawEnemyBullets();
void DrawJems();
void DrawPlayerBullets();
