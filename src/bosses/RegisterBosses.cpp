#include "bosses/RegisterBosses.h"

#include "bosses/Boss1World.h"
#include "bosses/Boss1stStage.h"
#include "bosses/CrystalBosses.h"

bool RegisterBosses() {
    bool ok = RegisterWorld1Boss();
    ok = RegisterFirstStageBoss() && ok;
    ok = RegisterCrystalBosses() && ok;
    return ok;
}
