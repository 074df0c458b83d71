/*
 * Supplies the talk layer's stage hooks: a StageHooks made on first use, whose every call goes
 * straight to the stage's global functions or to g_CharacterManager, unless SetTalkStageHooks has
 * installed other hooks in its place.
 */
#include "talk/TalkStageHooks.h"

#include "platform/StateReset.h"
#include "stage/CharacterManager.h"
#include "stage/StageMusic.h"

namespace {

class StageHooks : public ITalkStageHooks {
public:
    void UpdateMapObjects() override { ::UpdateMapObjects(); }
    void UpdateAndDrawEffects() override { ::UpdateAndDrawEffects(); }
    void ResetEffects() override { ::ResetEffects(); }
    void PlayBgm(int kind) override { ::PlayBgm(kind); }
    // The stage's effect dispatch refuses kinds it does not know.
    void CreateEffect(float x, float y, int kind, float speed, float angle, float param1, float param2,
                      float param3) override {
        g_CharacterManager.CreateEffect(x, y, kind, speed, angle, param1, param2, param3);
    }
};

std::shared_ptr<ITalkStageHooks> g_TalkStageHooks;

void ResetTalkStageHooks() {
    g_TalkStageHooks.reset();
}
// The reset drops whatever hooks are installed, so the next TalkStageHooks call makes a fresh
// StageHooks.
REGISTER_STATE_RESET(ResetTalkStageHooks);

}  // namespace

ITalkStageHooks& TalkStageHooks() {
    // Made lazily here, so a null from SetTalkStageHooks or a reset also leads back to the stage's
    // own hooks.
    if (!g_TalkStageHooks) g_TalkStageHooks = std::make_shared<StageHooks>();
    return *g_TalkStageHooks;
}

void SetTalkStageHooks(std::shared_ptr<ITalkStageHooks> hooks) {
    g_TalkStageHooks = std::move(hooks);
}
