#pragma once
// Enemies whose threat is what they fire or release: turrets and drifters on a firing clock
// (see ShotTimer.h), the walker that shoots or spits small divers, the snowman, the runner
// that turns onto her axis, the one that stops and aims, and the bomb carrier. Variant =
// `mode`; a `direction` of exactly 65536 means "at the heroine".
#include "stage/EnemyObjectBase.h"

// A turret or drifter that fires one bullet on its clock (variants 0-9 at `direction`,
// 10 a scroll follower, 11 a sniper from `timer` 300, 12 a long burst).
class NormalShotEnemy : public cEnemyObjectBase {
public:
    NormalShotEnemy();
    void Update() override;
    void Draw() override;
};

// The large shooter with an HP gauge; variants 11 and 12 home, 13 cycles every 330 frames.
class NormalShotEnemy_Middle : public cEnemyObjectBase {
public:
    NormalShotEnemy_Middle();
    void Update() override;
    void Draw() override;
};

// Walks along x. Variant 0 shoots on its clock; variant 1 stops every period and spits ten
// small divers, and falls.
class Triangle_ShotEnemy : public cEnemyObjectBase {
public:
    Triangle_ShotEnemy();
    void Update() override;
    void Draw() override;
};

// Walks, stops every period and throws snowballs while in view, and falls.
class Yukidaruma : public cEnemyObjectBase {
public:
    Yukidaruma();
    void Update() override;
    void Draw() override;
};

// Runs along one axis and turns once onto her axis when she comes within 80 pixels of it.
// Only the exact axis headings test (0, 32768 horizontal; 16384, -16384, 49152 vertical):
// any other heading runs straight.
class TurnEnemy_Jiku : public cEnemyObjectBase {
public:
    TurnEnemy_Jiku();
    void Update() override;
    void Draw() override;
};

// Runs for 120 frames, then stops for good and turns its sprite onto its heading.
class LaserShotEnemy : public cEnemyObjectBase {
public:
    LaserShotEnemy();
    void Update() override;
    void Draw() override;
};

// Carries a bomb: lit at 15 HP, bursts at 1 HP into a ring of bullets and its gems, then
// flees from her. It is never defeated and scores nothing.
class ShotBombEnemy : public cEnemyObjectBase {
public:
    ShotBombEnemy();
    void Update() override;
    void KnockBack() override;
    void Collide() override;
    void Draw() override;
};

// Steps shared by the classes above.
// `moveAngle` toward the heading (compared as stored, no wrap) by 560 a frame, stopping on it.
void TurnSpriteToHeading(cEnemyObjectBase& o);
// Falling: `vy` + 0.2 a frame while below 8 unless standing, 0 while standing; y + `vy`.
void FallStep(cEnemyObjectBase& o);

void RegisterShootingEnemies();
