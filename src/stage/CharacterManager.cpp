/*
 * Runs fixed-size ring pools of effects, enemy bullets, player shots and gems, plus the map
 * objects and tile hit chips. Each spawn function starts at its ring's cursor, steps past a few
 * active slots, fills the slot it lands on and moves the cursor on. Every spawn returns early
 * while its pool is empty, so the matching Create function must run first. Bullets and gems are
 * built by replaceable factory functions. The registered reset empties every pool, resets every
 * cursor and reinstalls the default factories.
 */
#include "stage/CharacterManager.h"

#include "engine/math/Convert.h"
#include "engine/math/Random.h"
#include "engine/sound/SoundHandles.h"
#include "platform/StateReset.h"
#include "stage/BossBase.h"
#include "stage/StageStatus.h"

CharacterManager g_CharacterManager;

namespace {

EnemyBullet* MakePlainEnemyBullet() {
    return new EnemyBullet();
}

// The gem record as the gem class builds it: small radius, the gem kind, nothing solid.
cEnemyObjectBase* MakePlainJem() {
    auto* gem = new cEnemyObjectBase();
    gem->radius = 17;
    gem->kind = 17;
    gem->solid = false;
    gem->stickHittable = false;
    return gem;
}

// Create*Ring builds its pool through these. A replacement must be installed before that call to
// affect the pool, and passing null to the setters restores the default.
EnemyBulletMaker g_enemyBulletMaker = &MakePlainEnemyBullet;
JemMaker g_jemMaker = &MakePlainJem;

// Wraps against the ring's stored size, not the vector's size: with size 4, cursor 3 becomes 0.
void Advance(stRingCursor& ring) {
    ++ring.cursor;
    if (ring.cursor >= ring.size) ring.cursor = 0;
}

// A random draw as the behaviours use it: the generator's value without its low bit.
uint32_t Rand() {
    return GenRand() >> 1;
}

// Kinds whose ring-A effect slot is flagged as protected; StartEffect steps past a flagged slot
// once before taking one.
bool IsProtectedKindA(int kind) {
    switch (kind) {
        case 3:
        case 7:
        case 14:
        case 59:
        case 85:
        case 100:
        case 110:
        case 111:
        case 116:
        case 117:
        case 120:
            return true;
        default:
            return false;
    }
}

// SpawnEffectB always passes kind 98, which is listed here, so every ring-B effect is flagged.
bool IsProtectedKindB(int kind) {
    switch (kind) {
        case 3:
        case 7:
        case 14:
        case 85:
        case 98:
        case 100:
        case 110:
        case 111:
        case 120:
            return true;
        default:
            return false;
    }
}

// Up to four checks step past active slots, then one more step skips a protected slot, and the
// slot at the cursor is taken whatever its state. For example, with cursor 5, slots 5 and 6 active
// and slot 7 free, the effect lands in slot 7 and the cursor ends at 8.
void StartEffect(std::vector<cEffectObject>& records, stRingCursor& ring, bool (*isProtected)(int), float x,
                 float y, int kind, float speed, float angle, float param1, float param2, float param3) {
    if (records.empty()) return;
    for (int i = 0; i < 4; ++i) {
        if (records[ring.cursor].active) Advance(ring);
    }
    if (records[ring.cursor].isProtected) Advance(ring);
    cEffectObject& e = records[ring.cursor];
    e.frame = 0;
    e.frame2 = 0;
    e.alpha = 255;
    e.spin = 0;
    e.width = 40;
    e.height = 40;
    e.active = 1;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.speed = speed;
    e.angle = angle;
    e.param1 = param1;
    e.param2 = param2;
    e.param3 = param3;
    // The flag comes from the new kind, so a slot is protected only while it holds one of the
    // listed kinds.
    e.isProtected = isProtected(kind) ? 1 : 0;
    Advance(ring);
}

// Besides emptying the pools, this sets spawning to a no-op until the Create functions run again.
void ResetCharacterManager() {
    DeleteMapObjects();
    CharacterManager& m = g_CharacterManager;
    m.effectsA.clear();
    m.effectsB.clear();
    m.enemyBullets.clear();
    m.playerShots.clear();
    m.gems.clear();
    m.chipGrid.Clear();
    m.solidObjectBoxes.clear();
    m.bulletPassIndexed = false;
    m.passIndex.Clear();
    m.spareCounter = 0;
    m.serialCounter = 0;
    m.ringA = {0, kEffectRingASize};
    m.ringB = {0, kEffectRingBSize};
    m.bulletRing = {0, kEnemyBulletRingSize};
    m.shotRing = {0, kPlayerShotRingSize};
    m.jemRing = {0, kJemRingSize};
    g_enemyBulletMaker = &MakePlainEnemyBullet;
    g_jemMaker = &MakePlainJem;
}
REGISTER_STATE_RESET(ResetCharacterManager);

}  // namespace

CharacterManager::CharacterManager() = default;
CharacterManager::~CharacterManager() = default;

void SetEnemyBulletMaker(EnemyBulletMaker maker) {
    g_enemyBulletMaker = maker ? maker : &MakePlainEnemyBullet;
}
void SetJemMaker(JemMaker maker) {
    g_jemMaker = maker ? maker : &MakePlainJem;
}

void CreateEffectRings() {
    CharacterManager& m = g_CharacterManager;
    m.effectsA.assign(kEffectRingASize, cEffectObject{});
    m.effectsB.assign(kEffectRingBSize, cEffectObject{});
    m.ringA = {0, kEffectRingASize};
    m.ringB = {0, kEffectRingBSize};
}

// Each slot is a separate object from the current bullet factory.
void CreateEnemyBulletRing() {
    CharacterManager& m = g_CharacterManager;
    m.enemyBullets.clear();
    for (int i = 0; i < kEnemyBulletRingSize; ++i) m.enemyBullets.emplace_back(g_enemyBulletMaker());
    m.bulletRing = {0, kEnemyBulletRingSize};
}

void CreatePlayerBulletRing() {
    CharacterManager& m = g_CharacterManager;
    m.playerShots.assign(kPlayerShotRingSize, cPlayerBullet{});
    m.passIndex.ShotsChanged();
    m.shotRing = {0, kPlayerShotRingSize};
}

void CreateJemRing() {
    CharacterManager& m = g_CharacterManager;
    m.gems.clear();
    for (int i = 0; i < kJemRingSize; ++i) m.gems.emplace_back(g_jemMaker());
    m.jemRing = {0, kJemRingSize};
}

void CharacterManager::CreateEffect(float x, float y, int kind, float speed, float angle, float param1,
                                    float param2, float param3) {
    StartEffect(effectsA, ringA, &IsProtectedKindA, x, y, kind, speed, angle, param1, param2, param3);
}

// The kind argument is ignored; ring B always starts kind 98.
void CharacterManager::SpawnEffectB(float x, float y, int, float speed, float angle, float param1,
                                    float param2, float param3) {
    StartEffect(effectsB, ringB, &IsProtectedKindB, x, y, 98, speed, angle, param1, param2, param3);
}

bool CharacterManager::FireEnemyBullet(float x, float y, int pattern, int bulletKind, float speed,
                                       float angle, float extra0, float extra1) {
    if (enemyBullets.empty()) return false;
    // The cursor moves past the chosen slot before the active check, so a failed attempt still
    // advances the ring. When the third slot in a row is busy, the bullet is dropped and false is
    // returned.
    for (int i = 0; i < 2; ++i) {
        if (enemyBullets[bulletRing.cursor]->active) Advance(bulletRing);
    }
    EnemyBullet& b = *enemyBullets[bulletRing.cursor];
    Advance(bulletRing);
    if (b.active) return false;
    b.state = pattern;
    b.subKind = bulletKind;
    // Kinds outside 1-33 fire without a sound.
    if ((bulletKind >= 1 && bulletKind <= 8) || bulletKind == 33) {
        PlaySeLimited(g_SeShot_s, 0, 2);
    } else if (bulletKind >= 9 && bulletKind <= 20) {
        PlaySeLimited(g_SeShot_m, 1, 2);
    } else if (bulletKind >= 21 && bulletKind <= 32) {
        // The second handle of the same file, so the two groups do not cut each other off.
        PlaySeLimited(g_SeShot_m2, 2, 2);
    }
    b.stickHittable = true;
    b.timer = 0;
    b.drawFrames = 0;
    b.travelledDistance = 0.0f;
    b.moveAngle = 0;
    b.active = true;
    b.prevX = x;
    b.prevY = y;
    b.speed = speed;
    b.angle = FloatToInt(angle);
    b.fparam0 = extra0;
    b.fparam1 = extra1;
    return true;
}

namespace {
struct stLadderStep {
    float power;
    int level;
};

// The laser's strength by how full the tension gauge is (t against its maximum T).
stLadderStep TensionLadder(float t, float maxT, const stLadderStep (&steps)[5]) {
    // The thresholds are 90%, 70%, 50% and 20% of maxT. With maxT 100 and t 60, the 50% test picks
    // steps[2], so kLadderL1 gives power 1.5 at level 2.
    if (t >= maxT - 0.1f * maxT) return steps[0];
    if (t >= maxT - 0.3f * maxT) return steps[1];
    if (t >= maxT - 0.5f * maxT) return steps[2];
    if (t >= maxT - 0.8f * maxT) return steps[3];
    return steps[4];
}

constexpr stLadderStep kLadderL1[5] = {{2.0f, 3}, {1.7f, 2}, {1.5f, 2}, {1.2f, 1}, {0.8f, 1}};
constexpr stLadderStep kLadderL8[5] = {{3.0f, 15}, {2.6f, 14}, {2.1f, 14}, {1.8f, 13}, {1.4f, 13}};

int RandomSpin() {
    // The result falls in 0 to 65536 inclusive.
    return static_cast<int>(Rand() % 65537u);
}
}  // namespace

void CharacterManager::FirePlayerShot(float x, float y, int shotType, float speed, float angle, float turn) {
    if (playerShots.empty()) return;
    for (int i = 0; i < 2; ++i) {
        if (playerShots[shotRing.cursor].active) Advance(shotRing);
    }
    cPlayerBullet& s = playerShots[shotRing.cursor];
    Advance(shotRing);
    // As with enemy bullets, a busy third slot drops the shot silently, before passIndex is told
    // anything changed.
    if (s.active) return;
    passIndex.ShotsChanged();
    const float t = g_StageStatus.tension;
    const float maxT = g_StageStatus.tensionScale;
    auto ball = [&s](int radius, float power, int level) {
        s.radius = radius;
        s.strong = 0;
        s.power = power;
        s.level = level;
    };
    auto laser = [&s](int radius, stLadderStep step) {
        s.radius = radius;
        s.strong = 1;
        s.power = step.power;
        s.level = step.level;
    };
    // Only types 9, 10 and 11 write s.type and s.turn; other types keep whatever the slot held,
    // which ResetPlayerBullets clears.
    switch (shotType) {
        case 0:
            ball(10, 1.0f, 0);
            s.spin = RandomSpin();
            break;
        case 1:
            laser(15, TensionLadder(t, maxT, kLadderL1));
            s.spin = FloatToInt(angle);
            break;
        case 3:
            ball(10, 0.9f, 4);
            s.spin = RandomSpin();
            break;
        case 5:
            ball(10, 0.8f, 8);
            s.spin = RandomSpin();
            break;
        case 7:
            ball(10, 1.4f, 0);
            s.spin = RandomSpin();
            break;
        case 8:
            laser(30, TensionLadder(t, maxT, kLadderL8));
            s.spin = FloatToInt(angle);
            break;
        case 9:
            ball(10, 1.0f, 0);
            s.type = 9;
            s.turn = FloatToInt(turn);
            s.spin = RandomSpin();
            break;
        case 10:
            laser(15, TensionLadder(t, maxT, kLadderL1));
            s.type = 10;
            s.turn = FloatToInt(turn);
            s.spin = s.angle;
            break;
        case 11:
            ball(10, 1.2f, 0);
            s.type = 11;
            s.spin = RandomSpin();
            break;
        default:
            break;
    }
    s.moveCount = 0;
    s.animCount = 0;
    s.active = 1;
    s.x = x;
    s.y = y;
    s.speed = speed;
    s.angle = FloatToInt(angle);
}

// Two checks skip active slots, but no final check follows, so a third busy gem slot is restarted
// in place.
void CharacterManager::DropJem(float x, float y, int variant, float speed, float heading) {
    if (gems.empty()) return;
    for (int i = 0; i < 2; ++i) {
        if (gems[jemRing.cursor]->active) Advance(jemRing);
    }
    cEnemyObjectBase& g = *gems[jemRing.cursor];
    Advance(jemRing);
    g.mode = variant;
    g.timer = 0;
    g.drawFrames = 0;
    // Each gem gets a random moveAngle in 0 to 65536.
    g.moveAngle = static_cast<int>(Rand() % 65537u);
    g.active = true;
    g.SetPosition(x, y);
    g.speed = speed;
    g.heading = heading;
}

// Only ring A is reset, and position, speed and parameters are kept; the next StartEffect
// overwrites them.
void ResetEffects() {
    for (cEffectObject& e : g_CharacterManager.effectsA) {
        e.kind = 0;
        e.active = 0;
        e.isProtected = 0;
        e.frame = 0;
        e.frame2 = 0;
        e.alpha = 255;
    }
}

void CharacterManager::ClearEnemyBullets() {
    for (auto& b : enemyBullets) {
        b->active = false;
        b->timer = 0;
        b->drawFrames = 0;
        b->state = 0;
        b->subKind = 0;
        b->stickHittable = false;
    }
}

// Also clears the turning state, which a later ordinary shot would otherwise inherit.
void CharacterManager::ResetPlayerBullets() {
    for (cPlayerBullet& s : playerShots) {
        s.active = 0;
        s.moveCount = 0;
        s.animCount = 0;
        s.level = 0;
        s.type = 0;
        s.turn = 0;
    }
}

void CharacterManager::ResetJems() {
    for (auto& g : gems) {
        g->active = false;
        g->timer = 0;
        g->drawFrames = 0;
        g->mode = 0;
        g->subKind = 0;
    }
}

// This is a linear search that returns the first match, or nullptr when no map object has the
// serial.
cEnemyObjectBase* CharacterManager::FindMapObjectBySerial(int serial) const {
    for (const auto& o : mapObjects) {
        if (o->serial == serial) return o.get();
    }
    return nullptr;
}

void CreateMapHitObject(int column, int row, int chipId) {
    // Ids of 0 or below create nothing. Listed ranges get halfSize 40, and so does any chip given
    // a slope.
    if (chipId <= 0) return;
    auto chip = std::make_unique<cMapHitObjectBase>();
    chip->solid = true;
    chip->chipId = chipId;
    chip->imageId = chipId;
    if (chipId >= 60 && chipId <= 159) chip->halfSize = 40;
    if (chipId >= 188 && chipId <= 198) chip->slope = 1;
    if (chipId >= 228 && chipId <= 238) chip->slope = 3;
    if (chipId >= 248 && chipId <= 258) chip->slope = 7;
    if (chipId >= 268 && chipId <= 278) chip->slope = 9;
    if (chip->slope != 0) chip->halfSize = 40;
    chip->SetChipPosition(column, row);
    g_CharacterManager.tileHitObjects.push_back(std::move(chip));
    // This runs after every single chip, so a map built chip by chip calls it once per chip.
    ChipListChanged();
}

// Both lists are emptied before one ChipListChanged call.
void DeleteMapObjects() {
    g_CharacterManager.mapObjects.clear();
    g_CharacterManager.tileHitObjects.clear();
    ChipListChanged();
}

// Only ring A is emptied, which makes CreateEffect a no-op until CreateEffectRings runs again.
void DeleteEffectRing() {
    g_CharacterManager.effectsA.clear();
}
