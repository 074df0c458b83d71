#pragma once
// The mid-stage checkpoint, which records where a retry restarts, and the treasure chest that
// she opens by turning her stick the right way while near it.
#include <cstdint>

#include "stage/EnemyObjectBase.h"

// Reached within 120 pixels: the route, her position and (while the route has not moved on)
// the scroll that best centres it become the retry's start.
class ChuukanPoint : public cEnemyObjectBase {
public:
    ChuukanPoint();
    void Update() override;
    void Draw() override;

    float bestDx = 999.0f, bestDy = 999.0f;
};

// `mode` the turn that opens it (0 left, 1 right), `heading` the turns needed, `param4` the
// item (1 life-up, 2 tension-up, 3 extra life). Each full turn drops a gem; opening drops the
// rest, the item and the score.
class Takarabako_Pomepome : public cEnemyObjectBase {
public:
    Takarabako_Pomepome();
    void Update() override;
    void Draw() override;
    void Open();

    int32_t itemCount = 0;
};

bool RegisterCheckpointChest();
