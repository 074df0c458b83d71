#pragma once
// Walls whose size comes from the placement rather than the class, and the circular field that
// slows or quickens everything inside it. A wall reads its half sizes on its first collision
// step (`state` 0 -> 1) and keeps them.
#include "stage/EnemyObjectBase.h"

// A standing wall the heroine's shots wear down: half sizes `heading` x `direction`, HP `mode`;
// `fparam0` 0 shows its HP gauge. It stops nothing (not solid).
class World5_Kabe : public cEnemyObjectBase {
public:
    World5_Kabe();
    void Collide() override;
    void Draw() override;
};

// The world-5 boss's block: half sizes `param4` x `param5`, HP `mode`, travelling along
// `heading` at `speed`. `state` is the boss's hold on it: 1 placed, 2 captured, 3 broken while
// captured (it then leaves a bullet or a dark mist behind).
class World5_Block : public cEnemyObjectBase {
public:
    World5_Block();
    void Collide() override;
    void Draw() override;
    // The gauge (when `fparam0` is 0), the frame and the face of a world-5 wall.
    static void Draw(cEnemyObjectBase& o, bool gauge);
};

// A solid wall that waits for the view, then after `param6` frames runs along `param4` at
// `speed` for `param5` frames (`mode` 0) or back and forth (`mode` 1); it shoves what it
// touches, through chips too.
class Kabe_Move : public cEnemyObjectBase {
public:
    Kabe_Move();
    void Update() override;
    void Collide() override;
    void Draw() override;
    // The travel of both travelling walls; `shoves` adds the push on touching objects.
    static void Travel(cEnemyObjectBase& o, bool shoves);
};

// A round travelling wall the stick can strike (HP 100 once sized); it shoves nothing.
class Kabe_Circle : public cEnemyObjectBase {
public:
    Kabe_Circle();
    void Update() override;
    void Collide() override;
    void Draw() override;
};

// Radius `heading`: `mode` 0 slows the heroine, objects, bullets and shots inside to half
// (bullets 0.4), every other mode quickens them; only modes 0 and 1 touch her or are drawn.
// It drifts along `heading` at `speed` (the radius doubles as the angle).
class SpeedField : public cEnemyObjectBase {
public:
    SpeedField();
    void Update() override;
    void Collide() override;
    void Draw() override;
};

bool RegisterWalls();
