#include "stage/ObjectMaker.h"
#include "objects/WalkingEnemies.h"
#include "stage/CharacterManager.h"

bool RegisterWalkingEnemies() {
    bool ok = true;
    for (int kind : {42, 44}) ok &= RegisterObjectKind(kind, &MakeObject<NormalEnemy>);
    ok &= RegisterObjectKind(420, &MakeObject<NormalEnemy_Small>);
    for (int kind : {62, 63, 64}) ok &= RegisterObjectKind(kind, &MakeObject<NormalEnemy_Middle>);
    ok &= RegisterObjectKind(43, &MakeObject<TargetplayerMoveEnemy>);
    ok &= RegisterObjectKind(29, &MakeObject<Enemy_Sheep>);
    ok &= RegisterObjectKind(31, &MakeObject<Slime>);
    ok &= RegisterObjectKind(145, &MakeObject<Patainu>);
    ok &= RegisterObjectKind(59, &MakeObject<MoonShieldEnemy>);
    for (int kind : {51, 52, 53}) ok &= RegisterObjectKind(kind, &MakeObject<StagePanel>);
    return ok;
}
