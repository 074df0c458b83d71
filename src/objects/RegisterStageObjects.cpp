#include "objects/RegisterStageObjects.h"

#include "objects/EnemyBulletObject.h"
#include "objects/Information.h"
#include "objects/MapGimmicks.h"
#include "objects/ObjectMaker.h"
#include "objects/ScrollMarkers.h"
#include "objects/Staffroll.h"
#include "objects/Tutorial.h"
#include "objects/WalkingEnemies.h"
#include "objects/WorldMapPanels.h"
#include "stage/CameraRoute.h"
#include "stage/CharacterManager.h"

// One call per file of classes; each registers the kinds its classes make.
void RegisterStageObjects() {
    RegisterObjectKind(kScrollPointKind, &MakeObject<ScrollPoint>);
    RegisterWalkingEnemies();
    RegisterGimmickKinds();
    RegisterWorldMapPanels();
    RegisterTutorialSigns();
    RegisterInformationTalk();
    RegisterStaffRoll();
    RegisterEnemyBulletRecords();
}
