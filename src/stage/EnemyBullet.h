#pragma once
// The record of the enemy-bullet ring. The ring's records come from a maker that the
// objects library may replace with its behaviour class derived from this one.
#include "stage/EnemyObjectBase.h"

class EnemyBullet : public cEnemyObjectBase {
public:
    EnemyBullet();

    int pulseValue = 60;
    bool pulseRising = false;
    int bodyAlpha = 255;
    float travelledDistance = 0.0f;
};
