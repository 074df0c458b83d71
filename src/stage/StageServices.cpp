#include "stage/StageServices.h"

#include "engine/sound/ISound.h"
#include "platform/StateReset.h"

SoundPlayer::ISoundPlayer* g_Bgm = nullptr;

namespace {
void ResetStageServices() {
    // Tests release their players themselves; the pointer only forgets it.
    g_Bgm = nullptr;
}
REGISTER_STATE_RESET(ResetStageServices);
}  // namespace

void InitStageList() {}
void LoadStageList() {}
void CreateEffectRings() {}
void CreatePlayerBulletRing() {}
void CreateEnemyBulletRing() {}
void CreateJemRing() {}
void ResetPlayerForRun() {}
void DeleteMapObjects() {}
void DeleteEffectRing() {}
