#pragma once
// Heavy and mechanical stage objects: rolling and falling rocks, the rolling ball that shots
// set going, the rotating bar, the shot-pushed crate, the beam and shot turrets and the
// switch that only shows. Rocks, balls and crates draw from the enemy sheet (group 33), the
// turrets, the bar and the switch from the gimmick sheet (group 36), beams and overlays from
// the additive effects (group 56).
#include <cstdint>

#include "stage/EnemyObjectBase.h"

// Rocks by variant: 0 moves along its heading, 1 aims at the heroine after the delay in
// `heading`, 2 falls (`fparam2` the fall speed), 10 (the big rock only) moves and shoots on
// the period. The big and normal rocks spin by their speed (`moveAngle`).
class Rock_big : public cEnemyObjectBase {
public:
    Rock_big();
    void Update() override;
    void Draw() override;
};

class Rock_normal : public cEnemyObjectBase {
public:
    Rock_normal();
    void Update() override;
    void Draw() override;
};

// A solid block of rock that neither falls nor spins nor takes damage.
class Rock_block : public cEnemyObjectBase {
public:
    Rock_block();
    void Update() override;
    void Draw() override;
};

// A shielded rolling ball. `direction` is its start delay; variant 1 waits untouched until a
// shot reaches it, then rolls at the heroine, faster and faster; variant 2 is solid.
class BigBall : public cEnemyObjectBase {
public:
    BigBall();
    void Update() override;
    void Draw() override;
};

// A rotating bar; its half sizes become `param4` x `param1` once it is drawn.
class AngleBlock : public cEnemyObjectBase {
public:
    AngleBlock();
    void Update() override;
    void Draw() override;
};

// A crate that falls, slides and spins when shot near a side edge.
class ShotPushBox : public cEnemyObjectBase {
public:
    ShotPushBox();
    void Update() override;
    void Collide() override;
    void Draw() override;

    int32_t spinRate = 0;
};

// A fixed turret whose beam warns, fires and rests, and stops at the first solid thing ahead.
// `param4` is its timer, `heading` the off time, `direction` the firing time; its direction
// is its variant read as an angle (0 right, 0x4000 down, 0x8000 left, 0xC000 up; any other
// value has no beam).
class LaserHoudai : public cEnemyObjectBase {
public:
    LaserHoudai();
    void Collide() override;
    void Draw() override;
    // Shortens the beam to the nearest solid object or chip ahead; hurts her while firing.
    void CastBeam();

    int32_t beamLength = 100;
    int32_t beamState = 0;  // 0 off, 1 warning, 2 firing
};

// A shielded turret that fires along `direction` every period (`param4`, 180 when 0) while
// its shots fired are at most `param5` (always when 0); `param1` shifts the phase once.
class ShotHoudai : public cEnemyObjectBase {
public:
    ShotHoudai();
    void Collide() override;
    void Draw() override;

    int32_t shotsFired = 0;
};

// A switch that only shows.
class PositionChangeSwitch : public cEnemyObjectBase {
public:
    PositionChangeSwitch();
    void Collide() override;
    void Draw() override;
};

constexpr int kLaserBeamWarningFrames = 30;
constexpr int kLaserHorizontalReach = 1280;
constexpr int kLaserVerticalReach = 720;

bool RegisterRocksAndBalls();
bool RegisterTurrets();
