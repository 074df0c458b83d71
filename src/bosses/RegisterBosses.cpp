#include "bosses/RegisterBosses.h"

#include "platform/Log.h"
#include "stage/CharacterManager.h"
#include "stage/ObjectMaker.h"

namespace {
// Registers one boss class for a kind; false (and logged) when the factory refuses it.
template <class T>
[[maybe_unused]] bool RegisterBossKind(int kind) {
    if (RegisterObjectKind(kind, &MakeBoss<T>)) return true;
    LogError("boss kind %d was not registered", kind);
    return false;
}
}  // namespace

// No boss class has joined yet: every boss kind still makes nothing.
void RegisterBosses() {}
