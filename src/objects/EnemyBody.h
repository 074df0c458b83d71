#pragma once
// The values every enemy constructor of these files sets: size, the kind other code reads,
// HP (hp = maxHp), the defeat score, and hittable by shots and the stick.
#include "stage/EnemyObjectBase.h"

// The same values with no hit flag set: for bodies that handle shots and the stick in their
// own collision step (or not at all), so neither the stick nor the default hit step touches
// them.
inline void SetBodyWithoutHits(cEnemyObjectBase& o, int radius, int halfWidth, int halfHeight, int kind,
                               float hp, int score) {
    o.radius = radius;
    o.halfWidth = halfWidth;
    o.halfHeight = halfHeight;
    o.kind = kind;
    o.hp = hp;
    o.maxHp = hp;
    o.score = score;
    o.stickHittable = false;
    o.damageable = false;
}

inline void SetEnemyBody(cEnemyObjectBase& o, int radius, int halfWidth, int halfHeight, int kind, float hp,
                         int score) {
    SetBodyWithoutHits(o, radius, halfWidth, halfHeight, kind, hp, score);
    o.stickHittable = true;
    o.damageable = true;
}
