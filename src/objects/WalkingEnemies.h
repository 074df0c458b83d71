#pragma once
// Enemies that walk or fly along a heading, home on the heroine, fall or sit still. None
// fires patterns of its own but the sheep, which sprinkles bullets. Variant = `mode`.
#include "stage/EnemyObjectBase.h"

// Flies along its heading. Variant 1 grows stronger once and re-aims when it strays outside
// the arena box; 2 falls; 10 homes and moves twice a frame.
class NormalEnemy : public cEnemyObjectBase {
public:
    NormalEnemy();
    void Update() override;
    void Draw() override;
};

// A small diver: falls while it flies and vanishes on touching a solid (no defeat).
class NormalEnemy_Small : public cEnemyObjectBase {
public:
    NormalEnemy_Small();
    void Update() override;
    void Draw() override;
};

// A large flier with an HP gauge. Variant 1 waits `heading` frames, then aims and flies.
class NormalEnemy_Middle : public cEnemyObjectBase {
public:
    NormalEnemy_Middle();
    // Variant 1's flight, shared with the rocks: `heading` is the start delay until the first
    // aim, then the angle flown.
    static void AimAfterDelay(cEnemyObjectBase& o);
    void Update() override;
    void Draw() override;
};

// Waits (the variant is the delay), aims at the heroine once, then flies straight on.
// `direction` is its launched flag.
class TargetplayerMoveEnemy : public cEnemyObjectBase {
public:
    TargetplayerMoveEnemy();
    void Update() override;
    void Draw() override;
};

// Wobbles along its heading. Variant 1 answers each shot hit with a bullet; variant 2 fires
// a few aimed bullets at a fixed period.
class Enemy_Sheep : public cEnemyObjectBase {
public:
    Enemy_Sheep();
    void Update() override;
    void Draw() override;

    int shotsFired = 0;
};

// Creeps toward the heroine.
class Slime : public cEnemyObjectBase {
public:
    Slime();
    void Update() override;
    void Draw() override;
};

// A runner whose `heading` is a movement mode, not an angle; shots pass through it.
class Patainu : public cEnemyObjectBase {
public:
    Patainu();
    void Update() override;
    void Collide() override;
    void Draw() override;
};

// Carries a shield in front: shots near its centre are stopped, only those that reach its
// back hurt.
class MoonShieldEnemy : public cEnemyObjectBase {
public:
    MoonShieldEnemy();
    void Update() override;
    void Collide() override;
    void Draw() override;
};

// A still panel whose damage is undone during its first 60 counted frames.
class StagePanel : public cEnemyObjectBase {
public:
    StagePanel();
    void Update() override;
    void Draw() override;
};

// Tells the factory the kinds these classes make.
bool RegisterWalkingEnemies();
