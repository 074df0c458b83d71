#pragma once
// What the game's talk layer asks of the stage behind a talk: the world keeps moving, the
// stage's effects are stepped and drawn, its music changes, scripts spawn effects. The
// game's hooks call the stage; tests install recorders.
#include <memory>

class ITalkStageHooks {
public:
    virtual ~ITalkStageHooks() = default;
    virtual void UpdateMapObjects() = 0;
    virtual void UpdateAndDrawEffects() = 0;
    virtual void ResetEffects() = 0;
    virtual void PlayBgm(int kind) = 0;
    virtual void CreateEffect(float x, float y, int kind, float speed, float angle, float param1,
                              float param2, float param3) = 0;
};

// The installed hooks: the stage's own unless a test installed others.
ITalkStageHooks& TalkStageHooks();
// Null puts the stage's own back. The state reset does too.
void SetTalkStageHooks(std::shared_ptr<ITalkStageHooks> hooks);
