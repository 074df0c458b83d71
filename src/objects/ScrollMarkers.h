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

// A branch point: touching it switches the scroll to route `heading` and uses up every branch
// point then on screen (so of two alternatives shown together only one can be taken); used
// ones fade out over 40 frames. `fparam4` non-zero hides it. `speed` is its sprite's alpha.
class ScrollBunki : public cEnemyObjectBase {
public:
    ScrollBunki();
    void Collide() override;
    void Draw() override;
};

// Switches placed by stage files that do nothing: no collision step, no sprite.
class ScrollSwitch : public cEnemyObjectBase {
public:
    ScrollSwitch();
    void Collide() override;
};

class GravityChangeSwitch : public cEnemyObjectBase {
public:
    GravityChangeSwitch();
    void Collide() override;
};

bool RegisterScrollMarkers();
