#include "objects/ScrollMarkers.h"

#include "stage/CameraRoute.h"

ScrollPoint::ScrollPoint() {
    kind = kScrollPointKind;
    radius = 20;
    hp = 999999.0f;
    maxHp = 999999.0f;
    noObjectCollision = true;
    spareFlag0 = true;
    spareFlag1 = false;
    solid = false;
    stickHittable = false;
    damageable = false;
}
