#pragma once
// The factory's maker for one object class.
#include "stage/EnemyObjectBase.h"

template <class T>
cEnemyObjectBase* MakeObject() {
    return new T();
}
