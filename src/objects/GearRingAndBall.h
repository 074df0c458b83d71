#pragma once
// Three hazards: the gear that crawls along walls and floors, the shrinking ring whose rim
// hurts the stick while it tours four way points before it bursts, and the small invincible
// ball that drifts, hunts her once a shot wakes it, or bounces between walls.
#include <cstdint>

#include "stage/EnemyObjectBase.h"

// `heading` 0 or 1 the side it keeps to the surface (and the way it spins), `direction` the
// numpad way it sets out, `speed` pixels a frame. The stick strikes it; shots pass through.
class Haguruma : public cEnemyObjectBase {
public:
    Haguruma();
    void Update() override;
    void Collide() override;
    void Draw() override;
};

// Shrinks from 640 to 149; tours its way points from its 1400th count and bursts at 2200.
class Crea_Wakka : public cEnemyObjectBase {
public:
    Crea_Wakka();
    void Update() override;
    void Collide() override;
    void Draw() override;
};

// `mode` 0 drifts along `heading` after a delay of `direction` counts; 1 waits the same delay,
// then the first shot that comes within reach is stopped and sends it after her, ever faster
// (`state` 1); 2 bounces off walls and blocks and is solid. Never destroyed.
class MutekiBall_Mini : public cEnemyObjectBase {
public:
    MutekiBall_Mini();
    void Update() override;
    void Draw() override;

    int32_t glowAngle = 0;

private:
    // Stops every live shot within reach; true when there was one.
    bool StopShotsInReach();
};

// Source x of a small ball's cell: 154 a variant, clamped so a far variant stays defined and
// lands just outside the sheet.
float SmallBallCellX(int variant);

bool RegisterGearRingAndBall();
