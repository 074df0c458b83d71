#pragma once
// Steps of the soft enemies (clouds, snowflakes, bubbles, crystals): bodies that the stick
// does not strike, worn down by the stick's trail and by shots, and that swell and shrink.
#include <cstdint>

#include "stage/EnemyObjectBase.h"
#include "stage/PlayerBullet.h"

// How one class takes the heroine's shots. `hits` picks the shots that touch it; `react` is the
// class's own answer to one of them (damage, fading, splitting), called once `strongHit` and the
// laser drain are settled and before the shot is stopped.
struct stSoftShotRules {
    bool (*hits)(const cEnemyObjectBase& o, const cPlayerBullet& shot);
    void (*react)(cEnemyObjectBase& o, const cPlayerBullet& shot);
    int sparkEffect;
    // The sparks' fourth float: the tint of a cloud's puffs (0 plain, 1 thunder, 2 ice).
    float sparkTint;
};

// Every live shot of the ring that the class's test accepts, in ring order: a laser segment sets
// `strongHit` and drains one from the laser, anything else clears `strongHit`; then the class
// reacts, the shot is stopped and `sparkCount` sparks fan out from where it was, around
// `hitAngle` +-5000.
void SoftShotStep(cEnemyObjectBase& o, const stSoftShotRules& rules);

// The shot's centre lies strictly inside the object's hit box (its radius does not count).
bool ShotInsideHitBox(const cEnemyObjectBase& o, const cPlayerBullet& shot);
// The shot's circle reaches the object's drawn position within its radius.
bool ShotWithinRadius(const cEnemyObjectBase& o, const cPlayerBullet& shot);

// The sprite's swell counter `param4` steps toward 70 while `rising`, toward -2 otherwise, and
// turns at either end; a counter placed far outside that range walks back without overflowing.
void Breathe(cEnemyObjectBase& o, uint8_t& rising);
