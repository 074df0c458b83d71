/*
 * Registers every stage-object class by calling each file's registration in a fixed order, then
 * returns whether all of them succeeded. The enemy-bullet records and RegisterJemRecords run last,
 * and neither affects the result.
 */
#include "objects/RegisterStageObjects.h"

#include "objects/Bubbles.h"
#include "objects/CheckpointChest.h"
#include "objects/Clouds.h"
#include "objects/Crystals.h"
#include "objects/DarkEnemies.h"
#include "objects/DeathFieldAndGoal.h"
#include "objects/EnemyBulletObject.h"
#include "objects/HeavyEnemies.h"
#include "objects/EnemySpawners.h"
#include "objects/GearRingAndBall.h"
#include "objects/GimmickBlocks.h"
#include "objects/Information.h"
#include "objects/Items.h"
#include "objects/MapGimmicks.h"
#include "objects/MoveAndShotEnemies.h"
#include "objects/PlantEnemies.h"
#include "objects/RocksAndTurrets.h"
#include "objects/RacketBalls.h"
#include "objects/ScrollMarkers.h"
#include "objects/ShootingEnemies.h"
#include "objects/Staffroll.h"
#include "objects/Tutorial.h"
#include "objects/WalkingEnemies.h"
#include "objects/Walls.h"
#include "objects/WorldMapPanels.h"

// One call per file of classes; each registers the kinds its classes make.
bool RegisterStageObjects() {
    // Unlike &&, &= always evaluates its right side, so a false result from one file still lets
    // every later file register.
    bool ok = RegisterScrollMarkers();
    ok &= RegisterWalkingEnemies();
    ok &= RegisterPlantEnemies();
    ok &= RegisterDarkEnemies();
    ok &= RegisterShootingEnemies();
    ok &= RegisterHeavyEnemies();
    ok &= RegisterRocksAndBalls();
    ok &= RegisterTurrets();
    ok &= RegisterMoveAndShotEnemies();
    ok &= RegisterRacketBalls();
    ok &= RegisterEnemySpawners();
    ok &= RegisterItemKinds();
    ok &= RegisterCloudKinds();
    ok &= RegisterBubbleKinds();
    ok &= RegisterCrystalKinds();
    ok &= RegisterGimmickKinds();
    ok &= RegisterGimmickBlocks();
    ok &= RegisterWalls();
    ok &= RegisterCheckpointChest();
    ok &= RegisterDeathFieldAndGoal();
    ok &= RegisterGearRingAndBall();
    ok &= RegisterWorldMapPanels();
    ok &= RegisterTutorialSigns();
    ok &= RegisterInformationTalk();
    ok &= RegisterStaffRoll();
    // These two calls return nothing that is checked, so the result covers only the calls above.
    RegisterEnemyBulletRecords();
    RegisterJemRecords();
    return ok;
}
