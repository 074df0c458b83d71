#include "objects/MapGimmicks.h"
#include "stage/ObjectMaker.h"
#include "stage/CharacterManager.h"

bool RegisterGimmickKinds() {
    bool ok = RegisterObjectKind(61, &MakeObject<Bane>);
    for (int kind = 65; kind <= 67; ++kind) ok &= RegisterObjectKind(kind, &MakeObject<Toge_Normal>);
    ok &= RegisterObjectKind(37, &MakeObject<Toge_Move>);
    ok &= RegisterObjectKind(36, &MakeObject<TogeBall>);
    ok &= RegisterObjectKind(166, &MakeObject<Bomb>);
    return ok;
}
