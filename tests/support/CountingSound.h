#pragma once
// A sound player that only counts how often it was started, for tests that check which
// sound a step plays. The test owns it (Release does nothing).
#include "engine/sound/ISound.h"

class CountingSound final : public SoundPlayer::ISoundPlayer {
public:
    int plays = 0;

    void Release() override {}
    bool IsInvalid() override { return false; }
    void Play() override { ++plays; }
    void Loop() override { ++plays; }
    void Stop() override {}
    void Pause() override {}
    void Resume() override {}
    void FadeInLoop(float) override { ++plays; }
    void FadeInPlay(float) override { ++plays; }
    void FadeOut(float) override {}
    void Fade(float, float, float) override {}
    void SetVolume(float) override {}
    void SetFadeGain(float) override {}
    int GetLoadState() override { return 1; }
    int GetPlayState() override { return 0; }
    void SetLoopRange(unsigned int, unsigned int) override {}
    void SetLoopRangeSeconds(double, double) override {}
    SoundPlayer::ISoundPlayer* Clone() override { return nullptr; }
    double GetLength() override { return 0.0; }
};
