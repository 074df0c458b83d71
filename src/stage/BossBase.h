#pragma once
// What the stage needs of a boss: the base the boss classes derive from and the two slots
// the factory fills. The slots own their bosses; a boss replaced while a frame runs (it
// may be the one whose step asked for the new boss) is deleted after the frame.
#include <memory>

#include "stage/EnemyObjectBase.h"

namespace eBossFightState {
enum : int { Entry = 0, Fighting = 2, Defeated = 4 };
}

class cBossBase : public cEnemyObjectBase {
public:
    cBossBase();
    ~cBossBase() override;

    // Boss start: from here the stage's no-damage bonus counts.
    virtual void Init();

    int fightState = eBossFightState::Entry;
    bool noDamage = false;  // the stick's damage is refused
    int attackCounter = 0;  // the heroine's damage zeroes it while the boss fights
};

extern std::unique_ptr<cBossBase> g_CurrentBoss;  // the first slot
extern std::unique_ptr<cBossBase> g_SecondBoss;

// Puts a boss into a slot (first or second); the boss it replaces is deleted after the frame.
void ReplaceBoss(std::unique_ptr<cBossBase>& slot, std::unique_ptr<cBossBase> boss);
// Deletes the bosses that were replaced (end of the frame).
void DeleteReplacedBosses();
// Empties both slots, deleting their bosses and the replaced ones.
void ClearBossSlots();
