#include "stage/BossBase.h"

#include <vector>

#include "platform/StateReset.h"
#include "stage/StageStatus.h"

std::unique_ptr<cBossBase> g_CurrentBoss;
std::unique_ptr<cBossBase> g_SecondBoss;

namespace {
std::vector<std::unique_ptr<cBossBase>> g_replacedBosses;

void ResetBossSlots() { ClearBossSlots(); }
REGISTER_STATE_RESET(ResetBossSlots);
}  // namespace

cBossBase::cBossBase() = default;
cBossBase::~cBossBase() = default;

void cBossBase::Init() { g_StageStatus.noDamage = 1; }

void ReplaceBoss(std::unique_ptr<cBossBase>& slot, std::unique_ptr<cBossBase> boss) {
    if (slot) g_replacedBosses.push_back(std::move(slot));
    slot = std::move(boss);
}

void DeleteReplacedBosses() { g_replacedBosses.clear(); }

void ClearBossSlots() {
    g_CurrentBoss.reset();
    g_SecondBoss.reset();
    g_replacedBosses.clear();
}
