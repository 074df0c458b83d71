#pragma once
// The gain stage every player's voice carries: multiplies the samples by a gain that can
// ramp linearly to a target over a given time, after an optional delay. Fades are
// parameter blocks sent through the mixer, so they run sample-accurately on the mixing
// thread and can join an operation set.
#include <cstdint>
#include <memory>

#include "platform/Mixer.h"

namespace SoundPlayer {

struct FadeEffectParams {
    int32_t mode = 0;     // 0 start a fade, 1 set the gain at once; others are ignored
    float target = 1.0f;  // mode 0: gain to reach
    float length = 0.0f;  // mode 0: ramp seconds
    float delay = 0.0f;   // mode 0: seconds before the ramp starts
    float gain = 1.0f;    // mode 1: the gain to set
};
static_assert(sizeof(FadeEffectParams) == 20, "the parameter block is 20 bytes");

class CXAudioFadeEffect : public Mixer::IEffect {
public:
    void LockForProcess(int channels, int sampleRate) override;
    void SetParameters(const void* data, uint32_t size) override;
    void Process(float* samples, uint32_t frames, int channels, int sampleRate) override;

    float CurrentGain() const { return m_currentGain; }
    bool IsFading() const { return m_fading; }

private:
    int m_sampleRate = Mixer::kOutputRate;
    bool m_fading = false;
    float m_startGain = 1.0f;
    float m_targetGain = 0.0f;
    float m_currentGain = 1.0f;
    uint32_t m_rampPosition = 0;
    uint32_t m_rampLength = 0;
    uint32_t m_delayRemaining = 0;
};

// 0 on success; the effect is then in *out.
int CreateFadeEffect(std::shared_ptr<CXAudioFadeEffect>* out);

}  // namespace SoundPlayer
