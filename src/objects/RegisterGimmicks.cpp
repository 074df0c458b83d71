/*
 * Maps each gimmick kind to its class, with kinds 65 to 67 sharing one class; the result of each
 * call is not used here.
 */
#include "objects/MapGimmicks.h"
#include "stage/ObjectMaker.h"
#include "stage/CharacterManager.h"

void RegisterGimmickKinds() {
    RegisterObjectKind(61, &MakeObject<Bane>);
    for (int kind = 65; kind <= 67; ++kind) RegisterObjectKind(kind, &MakeObject<Toge_Normal>);
    RegisterObjectKind(37, &MakeObject<Toge_Move>);
    RegisterObjectKind(36, &MakeObject<TogeBall>);
    RegisterObjectKind(166, &MakeObject<Bomb>);
}
