#include "bosses/RegisterBosses.h"

#include "bosses/Boss1World.h"

bool RegisterBosses() {
    bool ok = RegisterWorld1Boss();
    return ok;
}
