#pragma once
// Plant enemies: the strawberry that drops seeds, the seed itself, the rose that opens when
// hurt, the small flower that bursts into a last attack, and the ivy that grows from a fixed
// base and shrinks back when shot. They draw from the world-1 enemy sheet (group 34).
// Variant = `mode`.
#include "stage/EnemyObjectBase.h"

// Flies (variant 0 straight, 1 turning onto `direction` after `param4` frames, 2 homing,
// 3 looping) and drops a still seed every period while near the view.
class Ichigo : public cEnemyObjectBase {
public:
    Ichigo();
    void Update() override;
    void Draw() override;
};

// A seed: slides along its heading (dropped seeds have speed 0 and lie still).
class Tane : public cEnemyObjectBase {
public:
    Tane();
    void Update() override;
    void Draw() override;
};

// Closed until first hurt, then open for good, firing by variant; variant 10 opens into a
// giant that keeps near the top of the view and sends strawberries.
class Bara : public cEnemyObjectBase {
public:
    Bara();
    void Update() override;
    void Collide() override;
    void Draw() override;
};

// Moves as a small crystal; bursts once when its HP runs out and makes its last attack by
// `param4` (1 a bullet at `param1`, 2 an aimed bullet, 3 a ring of nine seeds). The defeat
// that follows is the default one.
class Flower_Small : public cEnemyObjectBase {
public:
    Flower_Small();
    void Update() override;
    void Collide() override;
    void Draw() override;
};

// Grows from its base up to a half height of `param4` (512 when 0) along its angle less a
// quarter turn, and retracts while shot. Shots cannot end it in practice (99999 HP).
class Tsuta : public cEnemyObjectBase {
public:
    Tsuta();
    void Update() override;
    void Collide() override;
    void Draw() override;
};

void RegisterPlantEnemies();
