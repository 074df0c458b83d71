/*
 * Decodes a whole sound into a shared byte vector and converts it to the mixer's output rate. It
 * then creates a voice without a callback, builds one end-of-stream buffer over the bytes and
 * drops the decoder. PrepareSource resubmits that buffer at each start with the current loop
 * fields. Copies made by Clone share the vector and get their own voice, and loop ranges in file
 * frames are scaled to output frames.
 */
#include "engine/sound/StaticPlayer.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "platform/Log.h"
#include "platform/RateConvert.h"

namespace SoundPlayer {

namespace {
const char* const kCreateFailed = "Failed: CStaticPlayerの作成に失敗しました。";
constexpr uint64_t kDecodeStep = 1u << 20;
}  // namespace

CStaticPlayer::CStaticPlayer(IPlayerGroupe* group, std::unique_ptr<CDecoder> decoder)
    : CSoundPlayerBase(group, std::move(decoder)) {
    Init();
}

void CStaticPlayer::Init() {
    uint64_t length = m_decoder->GetLength();
    if (length > kMaxStaticBytes) throw std::runtime_error("サイズが大きすぎます");
    CheckFormat(kCreateFailed);
    // The buffer grows with what the decoder really delivers, so a damaged file that
    // announces far more than it holds costs no more memory than it decodes to, and a
    // short read leaves no stale bytes: the sound is shortened to what came.
    const uint32_t blockAlign = m_format.blockAlign;
    // Each read is a whole number of frames: with 6-byte frames, 1048576 − 4 = 1048572 bytes.
    const uint64_t wholeStep = kDecodeStep - kDecodeStep % blockAlign;
    m_sound = std::make_shared<std::vector<uint8_t>>();
    uint64_t decoded = 0;
    while (decoded < length) {
        const uint64_t step = std::min<uint64_t>(length - decoded, wholeStep);
        m_sound->resize(static_cast<size_t>(decoded + step));
        const uint32_t got = m_decoder->Read(m_sound->data() + decoded, static_cast<uint32_t>(step));
        decoded += got;
        // A short read ends decoding, and only delivered bytes are counted.
        if (got < step) break;
    }
    // A partial trailing frame is dropped: 1003 bytes with 4-byte frames keep 1000.
    decoded -= decoded % blockAlign;
    m_sound->resize(static_cast<size_t>(decoded));
    m_sound->shrink_to_fit();
    // Only a shortened sound recomputes frames and length; otherwise the figures from the base
    // constructor stand.
    if (decoded < length) {
        m_totalFrames = static_cast<unsigned int>(decoded / blockAlign);
        m_length = static_cast<double>(decoded) / m_format.avgBytesPerSec;
    }
    // Conversion comes before CreateVoice, whose format is read from m_format as conversion leaves
    // it.
    ConvertToOutputRate();
    CreateVoice(nullptr, kCreateFailed);
    length = m_sound->size();
    m_bufferDesc = Mixer::stBuffer{};
    m_bufferDesc.flags = Mixer::kEndOfStream;
    m_bufferDesc.audioBytes = static_cast<uint32_t>(length);
    m_bufferDesc.audioData = m_sound->data();
    m_bufferDesc.playLength = static_cast<uint32_t>(length / m_format.blockAlign);
    m_bufferDesc.loopBegin = m_loopStart;
    // Loop fields here are provisional; PrepareSource sets them again at every start.
    m_bufferDesc.loopLength = m_bufferDesc.playLength - m_loopStart;
    m_decoder.reset();
}

// Resampling costs far more than mixing: done once here, the mixer only copies this sound.
void CStaticPlayer::ConvertToOutputRate() {
    // The file's rate is kept so that later loop ranges in file frames can be scaled.
    m_sourceRate = static_cast<int>(std::min<uint32_t>(m_format.samplesPerSec, 0x7FFFFFFF));
    // An empty sound is not converted and keeps the file's rate for its voice.
    if (m_sourceRate == Mixer::kOutputRate || m_sound->empty()) return;
    const Mixer::stPcmFormat source = PcmFormat();
    auto converted = std::make_shared<std::vector<uint8_t>>();
    if (!Mixer::ConvertToOutputRate(source, m_sound->data(),
                                    static_cast<uint32_t>(m_sound->size() / m_format.blockAlign), *converted))
        throw std::runtime_error(kCreateFailed);
    const Mixer::stPcmFormat output = Mixer::OutputRateFormat(source);
    // m_format now describes the converted bytes, so the frame counts below divide by the new
    // blockAlign.
    m_format.samplesPerSec = Mixer::kOutputRate;
    m_format.bitsPerSample = static_cast<uint16_t>(output.bitsPerSample);
    m_format.blockAlign = static_cast<uint16_t>(output.channels * output.bitsPerSample / 8);
    m_format.avgBytesPerSec = Mixer::kOutputRate * m_format.blockAlign;
    converted->shrink_to_fit();
    m_sound = std::move(converted);
    m_totalFrames = static_cast<unsigned int>(m_sound->size() / m_format.blockAlign);
    // Loop bounds are scaled to output frames and clamped so that the start and start + length
    // stay within the sound.
    m_loopStart = std::min<unsigned int>(Mixer::FramesAtOutputRate(m_loopStart, m_sourceRate), m_totalFrames);
    m_loopLength = std::min<unsigned int>(Mixer::FramesAtOutputRate(m_loopLength, m_sourceRate),
                                          m_totalFrames - m_loopStart);
}

void CStaticPlayer::SetLoopRange(unsigned int start, unsigned int length) {
    // The game gives frames of the file; the sound plays at the output rate.
    CSoundPlayerBase::SetLoopRange(Mixer::FramesAtOutputRate(start, m_sourceRate),
                                   Mixer::FramesAtOutputRate(length, m_sourceRate));
}

void CStaticPlayer::SetLoopRangeSeconds(double start, double length) {
    // Seconds do not depend on the rate, so they convert straight at the output rate, unlike the
    // file frames of SetLoopRange.
    const double rate = Mixer::kOutputRate;
    CSoundPlayerBase::SetLoopRange(ClampToFrames(start * rate), ClampToFrames(length * rate));
}

CStaticPlayer::CStaticPlayer(const CStaticPlayer& source)
    : CSoundPlayerBase(nullptr, source.m_format), m_sound(source.m_sound), m_sourceRate(source.m_sourceRate) {
    m_bufferDesc = source.m_bufferDesc;
    m_fadeGain = source.m_fadeGain;
    m_volume = source.m_volume;
    m_loopStart = source.m_loopStart;
    m_loopLength = source.m_loopLength;
    m_totalFrames = source.m_totalFrames;
    m_length = source.m_length;
    CreateVoice(nullptr, kCreateFailed);
    // The copy sounds at the volume it reports.
    Mixer::SetVolume(m_voice, m_volume, 0);
}

ISoundPlayer* CStaticPlayer::Clone() {
    try {
        return new CStaticPlayer(*this);
    } catch (const std::exception& e) {
        LogError("%s", e.what());
        return nullptr;
    }
}

bool CStaticPlayer::PrepareSource() {
    // Loop fields follow the current range at every start: an endless loop for Loop, none for
    // Play.
    if (m_looping) {
        m_bufferDesc.loopBegin = m_loopStart;
        m_bufferDesc.loopLength = m_loopLength;
        m_bufferDesc.loopCount = Mixer::kLoopInfinite;
    } else {
        m_bufferDesc.loopBegin = 0;
        m_bufferDesc.loopLength = 0;
        m_bufferDesc.loopCount = 0;
    }
    // An empty sound plays as silence.
    if (m_bufferDesc.audioBytes == 0) return true;
    if (Mixer::SubmitBuffer(m_voice, m_bufferDesc) != 0) return false;
    // Set only after a submit, so an empty sound leaves nothing for WaitZeroBuffer to drain.
    m_prepared = true;
    return true;
}

}  // namespace SoundPlayer
