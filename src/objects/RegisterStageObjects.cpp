#include "objects/RegisterStageObjects.h"

#include "objects/EnemyBulletObject.h"
#include "objects/MapGimmicks.h"
#include "stage/ObjectMaker.h"
#include "objects/ScrollMarkers.h"
#include "objects/WalkingEnemies.h"
#include "stage/CameraRoute.h"
#include "stage/CharacterManager.h"

// One call per file of classes; each registers the kinds its classes make.
void RegisterStageObjects() {
    RegisterObjectKind(kScrollPointKind, &MakeObject<ScrollPoint>);
    RegisterWalkingEnemies();
    RegisterGimmickKinds();
    RegisterEnemyBulletRecords();
}
