#pragma once
// How a boss file joins the factory: RegisterBossKind<Class>(kind), from the registration
// function that RegisterBosses calls.
#include "platform/Log.h"
#include "stage/CharacterManager.h"
#include "stage/ObjectMaker.h"

// Registers one boss class for a kind; false (and logged) when the factory refuses it.
template <class T>
bool RegisterBossKind(int kind) {
    if (RegisterObjectKind(kind, &MakeBoss<T>)) return true;
    LogError("boss kind %d was not registered", kind);
    return false;
}
