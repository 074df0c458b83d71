#include "engine/sound/StaticPlayer.h"

#include <new>
#include <stdexcept>

#include "platform/Log.h"

namespace SoundPlayer {

namespace {
const char* const kCreateFailed = "Failed: CStaticPlayerの作成に失敗しました。";
}

CStaticPlayer::CStaticPlayer(IPlayerGroupe* group, std::unique_ptr<CDecoder> decoder)
    : CSoundPlayerBase(group, std::move(decoder)) {
    Init();
}

void CStaticPlayer::Init() {
    const uint64_t length = m_decoder->GetLength();
    if (length > kMaxStaticBytes) throw std::runtime_error("サイズが大きすぎます");
    CreateVoice(nullptr, kCreateFailed);
    // Zero-initialised: a decoder that delivers less than it announced leaves silence,
    // never stale memory.
    m_sound = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(length));
    if (length > 0) m_decoder->Read(m_sound->data(), static_cast<uint32_t>(length));
    const uint32_t blockAlign = m_format.blockAlign;
    m_bufferDesc = Mixer::stBuffer{};
    m_bufferDesc.flags = Mixer::kEndOfStream;
    m_bufferDesc.audioBytes = static_cast<uint32_t>(length);
    m_bufferDesc.audioData = m_sound->data();
    m_bufferDesc.playLength = static_cast<uint32_t>(length / blockAlign);
    m_bufferDesc.loopBegin = m_loopStart;
    m_bufferDesc.loopLength = m_bufferDesc.playLength - m_loopStart;
    m_decoder.reset();
}

CStaticPlayer::CStaticPlayer(const CStaticPlayer& source)
    : CSoundPlayerBase(nullptr, source.m_format), m_sound(source.m_sound) {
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
    m_prepared = true;
    return true;
}

}  // namespace SoundPlayer
