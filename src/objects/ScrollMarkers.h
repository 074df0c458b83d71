#pragma once
// Markers a stage file places to steer the forced scroll. They carry data only; the camera
// (stage/CameraRoute.h) reads them.
#include "stage/EnemyObjectBase.h"

// A way point of a scroll route: `mode` its index, `heading` its route number, `speed` the
// drift from it on, `param4` the scroll mode. Never drawn, never hit.
class ScrollPoint : public cEnemyObjectBase {
public:
    ScrollPoint();
};
