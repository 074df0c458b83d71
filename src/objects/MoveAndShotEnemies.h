#pragma once
// Shooters that fly in, stop, fire volleys and leave: the small form (kinds 20-22) and the
// large one (23-25). The variant (`mode`) picks the volley pattern; `state` is the phase
// (0 approach, 1 volley, 2 leave), or the patrol leg of the large variant 5. `direction` is the
// approach time (and the turning step of the streams and rings), `param4` the volley count,
// `param5` the stream and ring interval, `param6` the bullets of a ring.
#include <cstdint>

#include "stage/EnemyObjectBase.h"

class Move_and_shotEnemy : public cEnemyObjectBase {
public:
    Move_and_shotEnemy();
    void Update() override;
    void Draw() override;
};

class Move_and_shotEnemyMiddle : public cEnemyObjectBase {
public:
    Move_and_shotEnemyMiddle();
    void Update() override;
    void Draw() override;
};

// n bullets of kind 5 at (65536 / n)·i from (x, y). Once a shot finds no record and none of
// the ring's records is free, the shots left could only move the ring's cursor (3 records a
// shot): it is moved that far at once, so a ring of any size costs at most one pass.
void FireBulletRing(float x, float y, int64_t n);

// Source x of the small shooter's cell for a variant (90 pixels a cell from variant 3 on the
// third cell); any variant gives a defined value.
float ShooterCellX(int variant);

bool RegisterMoveAndShotEnemies();
