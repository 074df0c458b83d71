#pragma once
// The map gimmicks that hurt, throw or blast the heroine: springs, fixed spikes, the
// spiked ball, the rolling spike ball that smashes chips, and the timed bomb. They act in
// their collision step and read and write the heroine's record directly.
#include "stage/DrawLayers.h"
#include "stage/EnemyObjectBase.h"

// `heading` its facing (numpad 8 or 0 up, 2 down, 4 left, 6 right), `speed` its power,
// `mode` its look (0 or 1 throw; other looks only bounce).
class Bane : public cEnemyObjectBase {
public:
    Bane();
    void Collide() override;
    void Draw() override;
    void PlayBounce();
};

// `mode` its facing (8, 2, 4, 6), `heading` 2 its second look.
class Toge_Normal : public cEnemyObjectBase {
public:
    Toge_Normal();
    void Collide() override;
    void Draw() override;
};

// `mode` its look.
class TogeBall : public cEnemyObjectBase {
public:
    TogeBall();
    void Collide() override;
    void Draw() override;
};

// Rolls along `heading` at `speed`, breaking the chips it runs into; `mode` 2 hurts.
class Toge_Move : public cEnemyObjectBase {
public:
    Toge_Move();
    void Update() override;
    void Collide() override;
    void Draw() override;
};

// `heading` a start delay in frames; travels along `heading` at `speed`.
class Bomb : public cEnemyObjectBase {
public:
    Bomb();
    void Update() override;
    void Collide() override;
    void Draw() override;

private:
    void Explode();
};

bool RegisterGimmickKinds();
