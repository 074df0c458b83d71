/*
 * Ties placement kind numbers to the factories of the walking-enemy classes. Several kinds share
 * one class: 42 and 44 both make a NormalEnemy, and 51, 52 and 53 a StagePanel. The placed `mode`
 * then picks the variant.
 */
#include "stage/ObjectMaker.h"
#include "objects/WalkingEnemies.h"
#include "stage/CharacterManager.h"

void RegisterWalkingEnemies() {
    for (int kind : {42, 44}) RegisterObjectKind(kind, &MakeObject<NormalEnemy>);
    RegisterObjectKind(420, &MakeObject<NormalEnemy_Small>);
    // Kinds 62, 63 and 64 all make a NormalEnemy_Middle.
    for (int kind : {62, 63, 64}) RegisterObjectKind(kind, &MakeObject<NormalEnemy_Middle>);
    RegisterObjectKind(43, &MakeObject<TargetplayerMoveEnemy>);
    RegisterObjectKind(29, &MakeObject<Enemy_Sheep>);
    RegisterObjectKind(31, &MakeObject<Slime>);
    RegisterObjectKind(145, &MakeObject<Patainu>);
    RegisterObjectKind(59, &MakeObject<MoonShieldEnemy>);
    for (int kind : {51, 52, 53}) RegisterObjectKind(kind, &MakeObject<StagePanel>);
}
