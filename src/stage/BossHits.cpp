// A boss meets the heroine's shots: at most one damaging hit a frame, damage scaled by the
// boss's factor, shots against an invincible boss only spark.
#include "engine/math/Convert.h"
#include "engine/sound/SoundHandles.h"
#include "stage/BossBase.h"
#include "stage/CharacterManager.h"
#include "stage/ObjectHits.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"

namespace {
constexpr int kSeCooldownShield = 3;
constexpr int kSeCooldownShotHit = 4;
constexpr int kSeCooldownAdd = 3;
constexpr int kLaserDrainPerHit = 3;
}  // namespace

void cBossBase::KnockBack() {
    prevX = x;
    prevY = y;
}

void cBossBase::Collide() {
    if (invulnerableFrames > 0) invulnerableFrames -= 1;
    UpdateHitBox();
    if (hp >= 0.0f && bossState != eBossState::Defeated) HitByPlayerShots();
}

void cBossBase::Damage(float amount) {
    if (invulnerableFrames > 0 || invincible) return;
    const float d = damageFactor * amount;
    lastDamage = FloatToInt(d);
    invulnerableFrames += 1;
    hp -= d;
}

// Every shot of the ring that touches is used up; the cooldown that the first damaging hit
// sets makes Damage ignore the rest of the frame's hits.
void cBossBase::HitByPlayerShots() {
    shotHitThisFrame = false;
    strongHit = false;
    auto& shots = g_CharacterManager.playerShots;
    for (size_t i = 0; i < shots.size(); ++i) {
        cPlayerBullet& shot = shots[i];
        if (!shot.active || !ShotHits(*this, shot)) continue;
        shotHitThisFrame = true;
        lastShotX = shot.x;
        lastShotY = shot.y;
        const float sx = shot.x;
        const float sy = shot.y;
        if (invincible) {
            PlaySeLimited(g_SeEnemybullethit_muteki, kSeCooldownShield, kSeCooldownAdd);
            shot.Retire();
            shot.SpawnDeflectSparks();
            ShotSparks(sx, sy, true);
            continue;
        }
        if (shot.strong) {
            strongHit = true;
            g_Player.laserDrainCount += kLaserDrainPerHit;
        } else {
            strongHit = false;
        }
        PlaySeLimited(g_SeEnemybullethit_s, kSeCooldownShotHit, kSeCooldownAdd);
        Damage(shot.power);
        shot.SpawnDeflectSparks();
        shot.Retire();
        ShotSparks(sx, sy, false);
    }
}

void cBossBase::ShotSparks(float x, float y, bool blocked) {
    const int n = sparkCount;
    if (blocked) {
        Sparks(n, x, y, 91, 5, 2, hitAngle + 24768, 16001);
        Sparks(n + 2, x, y, 24, 3, 4, 0, 65537);
        Sparks(n, x, y, 24, 4, 5, hitAngle + 28768, 8001);
        return;
    }
    g_CharacterManager.CreateEffect(x, y, 81, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    Sparks(n + 1, x, y, 91, 5, 6, hitAngle + 24768, 16001);
    Sparks(n + 2, x, y, 27, 3, 4, 0, 65537);
    Sparks(n + 1, x, y, 24, 5, 9, hitAngle - 4000, 8001);
    Sparks(n + 1, x, y, 13, 5, 6, hitAngle - 4000, 8001);
}
