#pragma once
// The block gimmicks: blocks that crumble once she touches them, blocks she pushes, plain
// solid blocks with their own look, a block she bumps from below, fake blocks drawn with
// map-chip art, and the switch that reprograms every object of one kind. The solid ones stop
// her, objects and bullets through the shared collision code; most need no step of their own.
#include <cstdint>

#include "stage/EnemyObjectBase.h"

// Crumbles `heading` counts after her touch (90 when `heading` is 5 or less); its timer runs
// at twice the frame rate, since the manager counts it too.
class TouchBrakeBlock : public cEnemyObjectBase {
public:
    TouchBrakeBlock();
    void Collide() override;
    void Draw() override;
};

// Falls, and slides when she walks into it from either side.
class PushBlock : public cEnemyObjectBase {
public:
    PushBlock();
    void Update() override;
    void Collide() override;
    void Draw() override;
};

// A solid block whose `mode` picks one of five looks.
class SlipBlock : public cEnemyObjectBase {
public:
    SlipBlock();
    void Collide() override;
    void Draw() override;
};

class BrakeBlock : public cEnemyObjectBase {
public:
    BrakeBlock();
    void Collide() override;
    void Draw() override;

    int32_t brightness = 255;  // grey level of the sprite
};

// Solid and never drawn.
class BeltConvear : public cEnemyObjectBase {
public:
    BeltConvear();
    void Collide() override;
};

// Changes its look for good when her head strikes it from below.
class ItemBlock : public cEnemyObjectBase {
public:
    ItemBlock();
    void Collide() override;
    void Draw() override;
};

// A chip look (`mode`) that fades while she is within `heading` pixels and comes back after.
class FakeBlock : public cEnemyObjectBase {
public:
    FakeBlock();
    void Collide() override;
    void Draw() override;

    int32_t alpha = 255;
};

// A solid block with a chip look; it stays where it was placed.
class FakeBlock_Move : public cEnemyObjectBase {
public:
    FakeBlock_Move();
    void Update() override;
    void Collide() override;
    void Draw() override;

    int32_t liftSpeed = 0;
};

// Pressed once when she comes near: every object whose `kind` is `param6` takes the switch's
// `mode`, `speed`, `heading`, `direction`, `param4` and `param1`.
class ChangeOtherObjectSwitch : public cEnemyObjectBase {
public:
    ChangeOtherObjectSwitch();
    void Collide() override;
    void Draw() override;

    uint8_t pressed = 0;
};

bool RegisterGimmickBlocks();
