/*
 * Builds a callout table with every entry a do-nothing lambda, converted to the table's plain
 * function pointers, and installs it as the global table. The registered state reset puts these
 * defaults back, dropping whatever the shell or a test had filled in.
 */
#include "stage/StageCallouts.h"

#include "platform/StateReset.h"

stStageCallouts DefaultStageCallouts() {
    stStageCallouts c;
    c.advCreate = [] {};
    c.advUpdate = [] {};
    c.advIsFinished = [] { return true; };
    c.advReset = [] {};
    c.advDraw = [] {};
    c.advStartScenario = [](uint32_t) {};
    c.writeSaveData = [] {};
    c.enterStageSelect = [] {};
    c.resetTitle = [] {};
    c.sortLocalRanking = [] {};
    c.insertLocalRanking = [](uint32_t, int, int, int, int) { return -1; };
    c.writeResultSave = [] {};
    c.updateShopStock = [](int) {};
    c.postShareMessage = [] {};
    c.applyKeyConfig = [] {};
    c.bossStockEnded = [](const stBossStockEnd&) {};
    return c;
}

stStageCallouts g_StageCallouts = DefaultStageCallouts();

namespace {
void ResetStageCallouts() {
    g_StageCallouts = DefaultStageCallouts();
}
REGISTER_STATE_RESET(ResetStageCallouts);
}  // namespace
