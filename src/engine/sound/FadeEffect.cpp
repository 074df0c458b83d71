/*
 * Applies a gain to interleaved float samples, either steady or moving linearly from the gain in
 * force to a target. SetParameters takes a 20-byte FadeEffectParams block and converts its seconds
 * into frames at the rate LockForProcess stored, so a fade uses that rate only if the lock came
 * first. Process then spends the delay frames, steps the ramp one frame at a time and leaves the
 * gain at the target when the ramp ends.
 */
#include "engine/sound/FadeEffect.h"

#include <cmath>
#include <cstring>
#include <new>

namespace SoundPlayer {

namespace {
// Seconds to frames, truncated; negative, NaN or absurd values give 0 or a cap, since the
// parameters may come from data.
uint32_t SecondsToFrames(float seconds, int sampleRate) {
    // In float, as the ramp itself is computed.
    const float frames = seconds * static_cast<float>(sampleRate);
    // The negated test also sends NaN to 0, since every comparison with NaN is false.
    if (!(frames > 0.0f)) return 0;
    // 4294967040 is the largest float below 2^32, so the cast below stays in range.
    if (frames >= 4294967040.0f) return 4294967040u;
    return static_cast<uint32_t>(frames);
}
}  // namespace

void CXAudioFadeEffect::LockForProcess(int /*channels*/, int sampleRate) {
    m_sampleRate = sampleRate;
}

void CXAudioFadeEffect::SetParameters(const void* data, uint32_t size) {
    if (size != sizeof(FadeEffectParams)) return;
    FadeEffectParams p;
    std::memcpy(&p, data, sizeof p);
    if (p.mode == 1) {
        m_currentGain = p.gain;
        m_fading = false;
    } else if (p.mode == 0) {
        // A fade starts from the gain in force now, so a fade begun mid-ramp carries on without a
        // jump.
        m_startGain = m_currentGain;
        m_fading = true;
        m_targetGain = p.target;
        m_rampPosition = 0;
        m_delayRemaining = SecondsToFrames(p.delay, m_sampleRate);
        m_rampLength = SecondsToFrames(p.length, m_sampleRate);
        // A zero-frame ramp sets the target at once and ends the fade.
        if (m_rampLength == 0) {
            m_currentGain = m_targetGain;
            m_fading = false;
        }
    }
}

void CXAudioFadeEffect::Process(float* samples, uint32_t frames, int channels, int /*sampleRate*/) {
    const size_t count = static_cast<size_t>(frames) * channels;
    if (!m_fading) {
        if (m_currentGain == 1.0f) return;
        const float g = m_currentGain;
        for (size_t i = 0; i < count; ++i) samples[i] *= g;
        return;
    }
    // Frame by frame, so that the ramp begins on the very frame the delay ends.
    for (uint32_t f = 0; f < frames; ++f) {
        float* frame = samples + static_cast<size_t>(f) * channels;
        // Delay frames are scaled by the start gain, which is still the current gain.
        if (m_fading && m_delayRemaining > 0) {
            --m_delayRemaining;
        } else if (m_fading) {
            // Worked example: start 1, target 0, length 4 gives 0.75, 0.5 and 0.25 on the first
            // three frames, and exactly the target on the fourth, where i reaches the length.
            const uint32_t i = m_rampPosition + 1;
            m_currentGain = i < m_rampLength ? (static_cast<float>(i) / static_cast<float>(m_rampLength)) *
                                                       (m_targetGain - m_startGain) +
                                                   m_startGain
                                             : m_targetGain;
            if (++m_rampPosition >= m_rampLength) m_fading = false;
        }
        for (int c = 0; c < channels; ++c) frame[c] *= m_currentGain;
    }
}

int CreateFadeEffect(std::shared_ptr<CXAudioFadeEffect>* out) {
    if (!out) return -1;
    *out = std::shared_ptr<CXAudioFadeEffect>(new (std::nothrow) CXAudioFadeEffect());
    return *out ? 0 : -1;
}

}  // namespace SoundPlayer
