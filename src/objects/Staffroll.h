#pragma once
// The staff-roll plates: name plates that drift through the stage and fight back like
// enemies. `mode` (0..19) picks both the picture and the attack; `heading` and `speed` the
// drift, `direction` the gun angle of modes 0, 2, 3 and 11, `param4` the ring offset that
// modes 5, 6, 15 and 16 turn each time they fire.
#include "stage/DrawLayers.h"
#include "stage/EnemyObjectBase.h"

constexpr int kStaffrollKind = 138;

class StaffrollObj : public cEnemyObjectBase {
public:
    StaffrollObj();
    void Update() override;
    void Draw() override;
};

bool RegisterStaffRoll();
