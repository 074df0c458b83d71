#include "objects/MapGimmicks.h"
#include "stage/CharacterManager.h"

namespace {
template <class T>
cEnemyObjectBase* Make() {
    return new T();
}
}  // namespace

void RegisterGimmickKinds() {
    RegisterObjectKind(61, &Make<Bane>);
    for (int kind = 65; kind <= 67; ++kind) RegisterObjectKind(kind, &Make<Toge_Normal>);
    RegisterObjectKind(37, &Make<Toge_Move>);
    RegisterObjectKind(36, &Make<TogeBall>);
    RegisterObjectKind(166, &Make<Bomb>);
}
