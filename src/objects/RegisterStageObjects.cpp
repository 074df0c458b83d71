#include "objects/RegisterStageObjects.h"

#include "objects/DarkEnemies.h"
#include "objects/EnemyBulletObject.h"
#include "objects/Information.h"
#include "objects/MapGimmicks.h"
#include "objects/PlantEnemies.h"
#include "objects/ScrollMarkers.h"
#include "objects/ShootingEnemies.h"
#include "objects/Staffroll.h"
#include "objects/Tutorial.h"
#include "objects/WalkingEnemies.h"
#include "objects/WorldMapPanels.h"
#include "stage/CameraRoute.h"
#include "stage/CharacterManager.h"
#include "stage/ObjectMaker.h"

// One call per file of classes; each registers the kinds its classes make.
void RegisterStageObjects() {
    RegisterObjectKind(kScrollPointKind, &MakeObject<ScrollPoint>);
    RegisterWalkingEnemies();
    RegisterPlantEnemies();
    RegisterDarkEnemies();
    RegisterShootingEnemies();
    RegisterGimmickKinds();
    RegisterWorldMapPanels();
    RegisterTutorialSigns();
    RegisterInformationTalk();
    RegisterStaffRoll();
    RegisterEnemyBulletRecords();
}
