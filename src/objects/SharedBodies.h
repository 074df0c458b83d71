#pragma once
// Steps that several object classes share. Each is written once, under the class that owns
// it, as a static body taking the object it runs on; the owner's override calls it, and so
// does any other class that moves or collides the same way.
#include "stage/EnemyObjectBase.h"

// A fuzzball that slides along its heading.
class PushKedama : public cEnemyObjectBase {
public:
    // One MoveByAngle step and nothing else.
    static void Update(cEnemyObjectBase& o);
    void Update() override;
};

// A small crystal: variant 0 moves along its heading, 1 circles and 2 homes with a step of
// the integer part of `direction`; after 36000 counted frames it is gone (no score).
class CrystalDia_mini : public cEnemyObjectBase {
public:
    static void Update(cEnemyObjectBase& o);
    void Update() override;
};

// A body that reacts to shots: the shot test alone (no object collision, no border bounce);
// a hit restarts `timer` with `state` 1.
class DarkBall : public cEnemyObjectBase {
public:
    static void Collide(cEnemyObjectBase& o);
    void Collide() override;
};

constexpr int kMiniCrystalLifeFrames = 36000;
