#include "bosses/RegisterBosses.h"

#include "bosses/Boss1World.h"
#include "bosses/Boss1stStage.h"

bool RegisterBosses() {
    bool ok = RegisterWorld1Boss();
    ok = RegisterFirstStageBoss() && ok;
    return ok;
}
