#include "objects/RegisterStageObjects.h"

#include "objects/EnemyBulletObject.h"
#include "objects/MapGimmicks.h"
#include "objects/ScrollMarkers.h"
#include "stage/CameraRoute.h"
#include "stage/CharacterManager.h"

namespace {
template <class T>
cEnemyObjectBase* Make() {
    return new T();
}
}  // namespace

void RegisterStageObjects() {
    RegisterObjectKind(kScrollPointKind, &Make<ScrollPoint>);
    RegisterGimmickKinds();
    RegisterEnemyBulletRecords();
}
