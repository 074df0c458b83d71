#pragma once
// The factory's makers for one class: RegisterObjectKind(kind, &MakeObject<T>) for a stage
// object, RegisterObjectKind(kind, &MakeBoss<T>) for a boss.
#include "stage/BossBase.h"
#include "stage/EnemyObjectBase.h"

template <class T>
cEnemyObjectBase* MakeObject() {
    return new T();
}

template <class T>
cBossBase* MakeBoss() {
    return new T();
}
