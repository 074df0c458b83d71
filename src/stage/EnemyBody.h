#pragma once
// The values every object constructor sets: size, the kind other code reads, HP (hp = maxHp),
// the defeat score, and whether the stick and shots hit it. A constructor calls one of these
// first and then sets only what differs from the base's starting values.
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

// A body nothing hits or pushes: markers, signs and information boards. Neither the stick, the
// shots nor other objects touch it; what the heroine does with it is its own collision step.
inline void SetInertBody(cEnemyObjectBase& o, int radius, int halfWidth, int halfHeight, int kind, float hp,
                         int score) {
    SetBodyWithoutHits(o, radius, halfWidth, halfHeight, kind, hp, score);
    o.noObjectCollision = true;
}
