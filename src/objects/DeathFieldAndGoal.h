#pragma once
// The two objects that decide a stage: the death field, a spinning square that waits, then
// slides one way and wipes out whatever it covers, and the goal disc, which clears the stage
// when she stands level with its bottom.
#include <cstdint>

#include "stage/EnemyObjectBase.h"

// `mode` the numpad way it slides (2, 4, 6, 8; anything else stays), `speed` pixels a frame,
// `param1` the start delay on its own clock, which runs at two counts a frame. Slimes and
// other fields are spared; every other object inside goes without a defeat, and chips break.
class DeathField : public cEnemyObjectBase {
public:
    DeathField();
    void Update() override;
    void Collide() override;
    void Draw() override;
};

// Placed 30 pixels below its chip. `mode` 1 once reached.
class GoalDisc : public cEnemyObjectBase {
public:
    GoalDisc();
    void Collide() override;
    void Draw() override;
    // The goal's fireworks at the disc.
    void Celebrate();
};

// The death field's inside: strictly between its hit box edges.
bool InsideDeathField(const cEnemyObjectBase& field, float x, float y);

bool RegisterDeathFieldAndGoal();
