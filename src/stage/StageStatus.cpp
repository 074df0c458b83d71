/*
 * Holds the stage record, preload list, score and sound cooldowns; AddScore clamps awards into the
 * 32-bit target, PlaySeLimited gates sounds by cooldown, and the registered reset restores all
 * four.
 */
#include "stage/StageStatus.h"

#include "engine/sound/SoundHandles.h"
#include "platform/StateReset.h"

stStageStatus g_StageStatus;
Velmora::Resource::AsyncLoadResourceList g_StagePreloadList;
stScore g_Score;
int g_SeCooldown[kSeCooldownCount] = {};

void ResetGameState() {
    g_StageStatus = stStageStatus{};
    g_Score = stScore{};
}

void AddScore(int64_t points) {
    // Summed in 64 bits so no award wraps; for example, target 10 plus −25 gives 0.
    int64_t total = static_cast<int64_t>(g_Score.target) + points;
    if (total < 0) total = 0;
    if (total > 0xFFFFFFFFll) total = 0xFFFFFFFFll;
    g_Score.target = static_cast<uint32_t>(total);
}

bool PlaySeLimited(SoundPlayer::ISoundPlayer* sound, int limiter, int add) {
    if (limiter < 0 || limiter >= kSeCooldownCount) return false;
    if (g_SeCooldown[limiter] >= 1) return false;
    PlaySe(sound);
    g_SeCooldown[limiter] += add;
    return true;
}

namespace {
void ResetStageStatus() {
    ResetGameState();
    g_StagePreloadList.Clear();
    for (int& c : g_SeCooldown) c = 0;
}
REGISTER_STATE_RESET(ResetStageStatus);
}  // namespace
