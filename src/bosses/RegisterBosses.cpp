#include "bosses/RegisterBosses.h"

#include "bosses/Boss1stStage.h"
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

bool RegisterBosses() {
    bool ok = true;
    ok = RegisterFirstStageBoss() && ok;
    return ok;
}
