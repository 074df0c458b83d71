#pragma once
// What the stream and static players share: one mixer voice fed from a decoder, with the
// fade stage in the voice's effect slot, and every playing operation of the interfaces.
//
// No operation throws: a failure of the mixer is logged with the operation's error text
// and the player carries on. Construction errors are thrown (CreateSound catches them).
#include <memory>

#include "engine/sound/Decoder.h"
#include "engine/sound/FadeEffect.h"
#include "engine/sound/Sound.h"
#include "platform/Mixer.h"

namespace SoundPlayer {

// A frame count from a double: negative and NaN give 0, too large gives the largest.
unsigned int ClampToFrames(double frames);

class CSoundPlayerBase : public ISoundPlayer, public CSound {
public:
    ~CSoundPlayerBase() override;

    void Release() override { delete this; }
    bool IsInvalid() override { return m_invalid; }
    void Play() override;
    void Loop() override;
    void Stop() override;
    void Pause() override;
    void Resume() override;
    void FadeInLoop(float seconds) override;
    void FadeInPlay(float seconds) override;
    void FadeOut(float seconds) override;
    void Fade(float delaySeconds, float seconds, float targetGain) override;
    void SetVolume(float volume) override;
    void SetFadeGain(float gain) override;
    int GetLoadState() override { return 1; }

    int GetPlayState() override { return m_invalid ? 0 : m_state; }
    void SetLoopRange(unsigned int start, unsigned int length) override;
    void SetLoopRangeSeconds(double start, double length) override;
    ISoundPlayer* Clone() override;
    double GetLength() override { return m_length; }

    int GetVoice() const { return m_voice; }
    float GetVolumeField() const { return m_volume; }
    float GetFadeGainField() const { return m_fadeGain; }
    unsigned int GetLoopStart() const { return m_loopStart; }
    unsigned int GetLoopLength() const { return m_loopLength; }
    unsigned int GetTotalFrames() const { return m_totalFrames; }
    const stWaveFormat& GetFormat() const { return m_format; }

protected:
    // Joins the group; raises when the decoder is null.
    CSoundPlayerBase(IPlayerGroupe* group, std::unique_ptr<CDecoder> decoder);
    // For copies that share decoded data and need no decoder.
    CSoundPlayerBase(IPlayerGroupe* group, const stWaveFormat& format);

    // Submits what a start needs; false when the mixer refused.
    virtual bool PrepareSource() = 0;
    virtual void OnStopped() {}
    // Called before the voice is halted and emptied, so that nothing refills it meanwhile.
    virtual void HaltFeeding() {}

    // Raises failText for a format the mixer cannot play.
    void CheckFormat(const char* failText) const;
    Mixer::stPcmFormat PcmFormat() const;
    // Creates the voice for the format (or the one given) with the fade stage installed;
    // raises failText.
    void CreateVoice(Mixer::IVoiceCallback* callback, const char* failText);
    void CreateVoice(Mixer::IVoiceCallback* callback, const char* failText, const Mixer::stPcmFormat& format);
    void DestroyVoice();

    std::unique_ptr<CDecoder> m_decoder;
    Mixer::stBuffer m_bufferDesc;
    bool m_prepared = false;
    stWaveFormat m_format;
    unsigned int m_totalFrames = 0;
    unsigned int m_loopStart = 0;
    unsigned int m_loopLength = 0;
    bool m_looping = false;
    float m_volume = 1.0f;
    float m_fadeGain = 1.0f;
    int m_voice = -1;
    double m_length = 0.0;

private:
    // The shared steps of Play, Loop and the fade-ins.
    void Start(bool looping, bool fadeIn, float fadeSeconds, const char* failText);
    bool WaitZeroBuffer();
    bool SendFade(const FadeEffectParams& params, uint32_t operationSet);

    int m_state = 0;
    bool m_invalid = false;
};

// The volume curve of SetVolume: x to the fourth power inside (0, 1), x elsewhere.
float SoundVolumeCurve(float x);

}  // namespace SoundPlayer
