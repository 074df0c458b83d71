/*
 * Registers every boss family with the object factory by calling each boss file's own registration
 * function in a fixed order, and returns false when any of them refused a kind.
 */
#include "bosses/RegisterBosses.h"

#include "bosses/Boss1World.h"
#include "bosses/Boss1stStage.h"
#include "bosses/Boss2World.h"
#include "bosses/Boss2ndStage.h"
#include "bosses/Boss3World.h"
#include "bosses/Boss3rdStage.h"
#include "bosses/Boss4World.h"
#include "bosses/Boss4thStage.h"
#include "bosses/Boss5World.h"
#include "bosses/Boss5thStage.h"
#include "bosses/Boss6World.h"
#include "bosses/Boss7World.h"
#include "bosses/Boss7thStage.h"
#include "bosses/CrystalBosses.h"

bool RegisterBosses() {
    bool ok = RegisterWorld1Boss();
    // The call sits before `&& ok` so every registration still runs after an earlier one has
    // failed; `ok && Register...()` would skip all the later families.
    ok = RegisterWorld2Boss() && ok;
    ok = RegisterWorld3Boss() && ok;
    ok = RegisterWorld4Boss() && ok;
    ok = RegisterFirstStageBoss() && ok;
    ok = RegisterSecondStageBoss() && ok;
    ok = RegisterThirdStageBoss() && ok;
    ok = RegisterFourthStageBoss() && ok;
    ok = RegisterFifthStageBoss() && ok;
    ok = RegisterSeventhStageBoss() && ok;
    ok = RegisterCrystalBosses() && ok;
    ok = RegisterWorld5Boss() && ok;
    ok = RegisterWorld6Boss() && ok;
    ok = RegisterWorld7Boss() && ok;
    return ok;
}
