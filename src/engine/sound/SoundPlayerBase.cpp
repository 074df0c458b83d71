/*
 * Drives one mixer voice per player. Construction turns the decoder's format and size into frames
 * and seconds, and CreateVoice opens the voice with the fade effect installed. Start, Stop, Pause
 * and Resume move m_state between 0 (stopped), 1 (set by Start) and 2 (set by Pause). Subclasses
 * join in through PrepareSource, OnStopped and HaltFeeding. Mixer failures during play are logged,
 * not thrown.
 */
#include "engine/sound/SoundPlayerBase.h"

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>

#include "engine/sound/SoundEngine.h"
#include "platform/Log.h"

namespace SoundPlayer {

namespace {
// A halted voice normally empties at once; this only bounds the wait if it does not.
constexpr auto kDrainLimit = std::chrono::milliseconds(500);
}  // namespace

// NaN fails the comparison and gives 0; 1.5 s × 44100 = 66150.0 gives 66150.
unsigned int ClampToFrames(double frames) {
    if (!(frames > 0.0)) return 0;
    if (frames >= 4294967295.0) return 4294967295u;
    return static_cast<unsigned int>(frames);
}

// 100^log10(100x) equals 10000·x², so v is x² and the result is x⁴: x = 0.5 gives a = 50,
// 100^log10(50) = 2500, v = 0.25 and a result of 0.0625. NaN and values outside (0, 1) pass
// through unchanged.
float SoundVolumeCurve(float x) {
    if (!(x > 0.0f && x < 1.0f)) return x;
    const double a = (1.0 - static_cast<double>(x)) * 100.0;
    const double v = std::pow(100.0, std::log10(100.0 - a)) / 10000.0;
    return static_cast<float>(v * v);
}

CSoundPlayerBase::CSoundPlayerBase(IPlayerGroupe* group, std::unique_ptr<CDecoder> decoder)
    : CSound(group), m_decoder(std::move(decoder)) {
    if (!m_decoder) throw std::runtime_error("デコーダはnullptr以外である必要があります。");
    m_format = *m_decoder->GetFormat();
    const uint64_t bytes = m_decoder->GetLength();
    // Bytes per frame come from the two rates, e.g. 176400 / 44100 = 4; then 1,764,000 bytes give
    // 441000 frames and 10.0 s. A zero rate leaves every count at 0.
    const uint32_t blockAlign = m_format.samplesPerSec ? m_format.avgBytesPerSec / m_format.samplesPerSec : 0;
    m_totalFrames =
        blockAlign ? static_cast<unsigned int>(std::min<uint64_t>(bytes / blockAlign, 0xFFFFFFFFu)) : 0;
    m_length = m_format.avgBytesPerSec ? static_cast<double>(bytes) / m_format.avgBytesPerSec : 0.0;
}

CSoundPlayerBase::CSoundPlayerBase(IPlayerGroupe* group, const stWaveFormat& format)
    : CSound(group), m_format(format) {}

CSoundPlayerBase::~CSoundPlayerBase() {
    DestroyVoice();
}

// Only PCM whose block size equals channels × bits / 8 passes, e.g. 2 × 16 / 8 = 4.
void CSoundPlayerBase::CheckFormat(const char* failText) const {
    if (m_format.formatTag != kWaveFormatPcm || m_format.blockAlign == 0 ||
        m_format.blockAlign != static_cast<uint32_t>(m_format.channels) * m_format.bitsPerSample / 8)
        throw std::runtime_error(failText);
}

Mixer::stPcmFormat CSoundPlayerBase::PcmFormat() const {
    Mixer::stPcmFormat format;
    format.channels = m_format.channels;
    format.sampleRate = static_cast<int>(std::min<uint32_t>(m_format.samplesPerSec, 0x7FFFFFFF));
    format.bitsPerSample = m_format.bitsPerSample;
    return format;
}

void CSoundPlayerBase::CreateVoice(Mixer::IVoiceCallback* callback, const char* failText) {
    CreateVoice(callback, failText, PcmFormat());
}

void CSoundPlayerBase::CreateVoice(Mixer::IVoiceCallback* callback, const char* failText,
                                   const Mixer::stPcmFormat& format) {
    CheckFormat(failText);
    const int voice = Mixer::CreateVoice(format, callback);
    if (voice < 0) throw std::runtime_error(failText);
    // The new voice is created before the old one goes, so a mixer refusal leaves the current
    // voice in place.
    DestroyVoice();
    m_voice = voice;
    std::shared_ptr<CXAudioFadeEffect> effect;
    if (CreateFadeEffect(&effect) != 0) throw std::runtime_error(failText);
    if (Mixer::SetEffect(m_voice, effect) != 0)
        throw std::runtime_error("Failed: CXAudioFadeEffect::Initが失敗しました。");
}

void CSoundPlayerBase::DestroyVoice() {
    // Resetting to -1 lets CreateVoice and the destructor both call this.
    if (m_voice < 0) return;
    Mixer::Stop(m_voice, 0, 0);
    Mixer::FlushBuffers(m_voice);
    Mixer::DestroyVoice(m_voice);
    m_voice = -1;
}

bool CSoundPlayerBase::SendFade(const FadeEffectParams& params, uint32_t operationSet) {
    return Mixer::SetEffectParameters(m_voice, &params, sizeof params, operationSet) == 0;
}

bool CSoundPlayerBase::WaitZeroBuffer() {
    // Nothing submitted since the last drain means nothing to wait for. Otherwise the queue is
    // polled each millisecond for up to kDrainLimit, and a failing GetState counts as drained.
    // m_prepared clears only on success, and Start gives up when this returns false.
    if (!m_prepared) return true;
    HaltFeeding();
    Mixer::Stop(m_voice, 0, 0);
    if (Mixer::FlushBuffers(m_voice) != 0) {
        LogError("Failed: CSoundPlayerBase::WaitZeroBufferに失敗しました。");
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + kDrainLimit;
    Mixer::stVoiceState state;
    while (Mixer::GetState(m_voice, &state) == 0 && state.buffersQueued > 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            LogError("Failed: CSoundPlayerBase::WaitZeroBufferに失敗しました。");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_prepared = false;
    return true;
}

void CSoundPlayerBase::Start(bool looping, bool fadeIn, float fadeSeconds, const char* failText) {
    if (m_invalid) return;
    // Stopping first brings m_state to 0, which SetFadeGain requires.
    if (m_state != 0) Stop();
    m_looping = looping;
    // Without a set length the loop runs to the end: 441000 frames from start 0 give a length of
    // 441000.
    if (looping && m_loopLength == 0) m_loopLength = m_totalFrames - m_loopStart;
    if (!WaitZeroBuffer()) return;
    // A fade-in starts the fade stage at gain 0 and ramps to m_volume; otherwise the last accepted
    // fade gain is reapplied.
    if (fadeIn) {
        SetFadeGain(0.0f);
        Fade(0.0f, fadeSeconds, m_volume);
    } else {
        SetFadeGain(m_fadeGain);
    }
    const bool prepared = PrepareSource();
    m_state = 1;
    if (!prepared || Mixer::Start(m_voice, 0, CurrentSoundOperationSet()) != 0) LogError("%s", failText);
}

void CSoundPlayerBase::Play() {
    Start(false, false, 0.0f, "Failed: CSoundPlayerBase::Playに失敗しました。");
}

void CSoundPlayerBase::Loop() {
    Start(true, false, 0.0f, "Failed: CSoundPlayerBase::Loopに失敗しました。");
}

void CSoundPlayerBase::FadeInLoop(float seconds) {
    Start(true, true, seconds, "Failed: CSoundPlayerBase::Loopに失敗しました。");
}

void CSoundPlayerBase::FadeInPlay(float seconds) {
    Start(false, true, seconds, "Failed: CSoundPlayerBase::Playに失敗しました。");
}

void CSoundPlayerBase::Stop() {
    if (m_invalid) return;
    m_state = 0;
    // OnStopped runs whatever the stop and flush returned, and one log line covers both failures.
    const bool stopped = Mixer::Stop(m_voice, Mixer::kPlayTails, CurrentSoundOperationSet()) == 0;
    const bool flushed = Mixer::FlushBuffers(m_voice) == 0;
    OnStopped();
    if (!stopped || !flushed) LogError("Failed: CSoundPlayerBase::Stopに失敗しました。");
}

void CSoundPlayerBase::Pause() {
    // Only a playing sound pauses and only a paused one resumes; other states make these calls do
    // nothing.
    if (m_invalid || m_state != 1) return;
    m_state = 2;
    Mixer::Stop(m_voice, 0, CurrentSoundOperationSet());
}

void CSoundPlayerBase::Resume() {
    if (m_invalid || m_state != 2) return;
    m_state = 1;
    Mixer::Start(m_voice, 0, CurrentSoundOperationSet());
}

void CSoundPlayerBase::FadeOut(float seconds) {
    Fade(0.0f, seconds, 0.0f);
}

void CSoundPlayerBase::Fade(float delaySeconds, float seconds, float targetGain) {
    if (m_invalid) return;
    FadeEffectParams params;
    // Mode 0 is a timed ramp to the target; FadeOut is this ramp to 0 with no delay.
    params.mode = 0;
    params.target = targetGain;
    params.length = seconds;
    params.delay = delaySeconds;
    params.gain = 1.0f;
    SendFade(params, CurrentSoundOperationSet());
}

void CSoundPlayerBase::SetVolume(float volume) {
    if (m_invalid) return;
    const float v = SoundVolumeCurve(volume);
    // The curved value is stored: a request of 0.5 leaves m_volume at 0.0625.
    m_volume = v;
    if (Mixer::SetVolume(m_voice, v, CurrentSoundOperationSet()) != 0)
        LogError("Failed: CSoundPlayerBase::SetVolumeに失敗しました。");
}

void CSoundPlayerBase::SetFadeGain(float gain) {
    // Mode 1 sets the gain at once and only while stopped; m_fadeGain follows only when the mixer
    // accepted it.
    if (m_invalid || m_state != 0) return;
    FadeEffectParams params;
    params.mode = 1;
    params.gain = gain;
    if (!SendFade(params, 0)) {
        LogError("Failed: CSoundPlayerBase::SetFadeGainに失敗しました。");
        return;
    }
    m_fadeGain = gain;
}

void CSoundPlayerBase::SetLoopRange(unsigned int start, unsigned int length) {
    if (m_invalid) return;
    // With 1000 frames, start 1200 becomes 0, length 0 becomes the rest, and start 900 with length
    // 300 is cut to 100; the 64-bit sum keeps the test from wrapping.
    const unsigned int total = m_totalFrames;
    if (start > total) start = 0;
    if (length > total) length = total;
    if (length == 0) length = total - start;
    if (static_cast<uint64_t>(start) + length > total) length = total - start;
    m_loopStart = start;
    m_loopLength = length;
}

void CSoundPlayerBase::SetLoopRangeSeconds(double start, double length) {
    const double rate = m_format.samplesPerSec;
    SetLoopRange(ClampToFrames(start * rate), ClampToFrames(length * rate));
}

ISoundPlayer* CSoundPlayerBase::Clone() {
    // The base has no shared data to copy, so it refuses; CStaticPlayer overrides this.
    LogError("コピーに対応していません。");
    return nullptr;
}

}  // namespace SoundPlayer
