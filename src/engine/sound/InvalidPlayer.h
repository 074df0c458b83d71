#pragma once
// The silent player a failed load gives: it joins its group like any player, and every
// operation does nothing.
#include "engine/sound/Sound.h"

namespace SoundPlayer {

class CInvalidPlayer : public ISoundPlayer, public CSound {
public:
    explicit CInvalidPlayer(IPlayerGroupe* group) : CSound(group) {}

    void Release() override { delete this; }
    bool IsInvalid() override { return true; }
    void Play() override {}
    void Loop() override {}
    void Stop() override {}
    void Pause() override {}
    void Resume() override {}
    void FadeInLoop(float) override {}
    void FadeInPlay(float) override {}
    void FadeOut(float) override {}
    void Fade(float, float, float) override {}
    void SetVolume(float) override {}
    void SetFadeGain(float) override {}
    int GetLoadState() override { return 1; }

    int GetPlayState() override { return 0; }
    void SetLoopRange(unsigned int, unsigned int) override {}
    void SetLoopRangeSeconds(double, double) override {}
    ISoundPlayer* Clone() override { return nullptr; }
    double GetLength() override { return 0.0; }
};

}  // namespace SoundPlayer
