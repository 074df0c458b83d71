/*
 * Streams a sound through two alternating buffers. Each time the voice starts a buffer, its
 * callback wakes the worker thread. The worker decodes the next chunk with the loop range applied,
 * converts its rate when it differs from the output rate, and submits it. m_mutex guards the
 * decoder position, loop range and feeding flag between the game thread and the worker. The voice
 * is created before the worker starts and destroyed before the worker is joined.
 */
#include "engine/sound/StreamPlayer.h"

#include <chrono>
#include <cstring>
#include <stdexcept>

#include "platform/Log.h"

namespace SoundPlayer {

// Starts that arrive before the worker wakes merge into one wake-up, but each one raises
// m_signalled, so Served can cover all of them at once.
void cStreamSignals::SignalBufferStart() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bufferStart = true;
    ++m_signalled;
    m_changed.notify_all();
}

void cStreamSignals::SignalQuit() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_quit = true;
    m_changed.notify_all();
}

bool cStreamSignals::Wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Quit wins over a pending buffer start.
    m_changed.wait(lock, [this] { return m_bufferStart || m_quit; });
    if (m_quit) {
        m_quit = false;
        return false;
    }
    m_bufferStart = false;
    return true;
}

void cStreamSignals::Served() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // WaitUntilServed also needs the flag clear, so a start that arrived during the refill still
    // counts as pending.
    m_served = m_signalled;
    m_changed.notify_all();
}

bool cStreamSignals::WaitUntilServed(int milliseconds) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                              [this] { return !m_bufferStart && m_served == m_signalled; });
}

CStreamPlayer::cWorker::cWorker(CStreamPlayer& player) : m_player(player) {
    m_thread = std::thread([this] { m_player.ThreadProc(); });
}

CStreamPlayer::cWorker::~cWorker() {
    // Quit is signalled first so that a blocked Wait returns false and the thread ends.
    m_player.m_signals.SignalQuit();
    if (m_thread.joinable()) m_thread.join();
}

CStreamPlayer::CStreamPlayer(IPlayerGroupe* group, std::unique_ptr<CDecoder> decoder)
    : CSoundPlayerBase(group, std::move(decoder)) {
    if (!m_decoder->IsSeekable())
        throw std::runtime_error("CStreamPlayerに渡すデコーダーはシーク可能である必要があります");
    m_blockAlign = m_format.samplesPerSec ? m_format.avgBytesPerSec / m_format.samplesPerSec : 0;
    const char* const createFailed = "Failed: CStreamPlayerの作成に失敗しました。";
    CheckFormat(createFailed);
    // At another rate the voice is created with the converter's output format, since it plays the
    // converted buffers.
    if (m_format.samplesPerSec != static_cast<uint32_t>(Mixer::kOutputRate)) {
        m_converter = std::make_unique<Mixer::cRateConverter>(PcmFormat());
        if (!m_converter->IsValid()) throw std::runtime_error(createFailed);
        CreateVoice(&m_context, createFailed, m_converter->OutputFormat());
    } else {
        CreateVoice(&m_context, createFailed);
    }
    // Last, so that a failure above leaves no thread to join.
    m_worker = std::make_unique<cWorker>(*this);
}

CStreamPlayer::~CStreamPlayer() {
    // Feeding stops first, then the voice goes: once it is destroyed the mixer calls back
    // no more, so nothing can signal the worker while it is being shut down.
    HaltFeeding();
    DestroyVoice();
    m_worker.reset();
}

void CStreamPlayer::SetLoopRange(unsigned int start, unsigned int length) {
    std::lock_guard<std::mutex> lock(m_mutex);
    CSoundPlayerBase::SetLoopRange(start, length);
}

void CStreamPlayer::ThreadProc() {
    while (m_signals.Wait()) {
        try {
            std::lock_guard<std::mutex> lock(m_mutex);
            // An exception ends the thread after Served, so WaitForRefill callers are released
            // rather than left to time out.
            SetNextBuffer(true);
        } catch (const std::exception& e) {
            LogError("%s", e.what());
            m_signals.Served();
            return;
        }
        m_signals.Served();
    }
}

void CStreamPlayer::SetNextBuffer(bool onlyWhenShort) {
    if (!m_feeding) return;
    if (onlyWhenShort) {
        Mixer::stVoiceState state;
        // A wake-up refills only while fewer than two buffers are queued; PrepareSource skips this
        // check after the drain has emptied the queue.
        if (Mixer::GetState(m_voice, &state) != 0 || state.buffersQueued >= 2) return;
    }
    bool endOfStream = false;
    uint8_t* buffer = m_buffers[m_nextBuffer];
    uint32_t n = DecodeBuffer(buffer, kStreamBufferBytes, endOfStream);
    if (m_blockAlign) n -= n % m_blockAlign;
    if (endOfStream) m_feeding = false;
    if (m_converter && m_blockAlign) {
        std::vector<uint8_t>& converted = m_converted[m_nextBuffer];
        converted.clear();
        // The end flag lets the converter hand over what it still holds.
        if (!m_converter->Convert(buffer, n / m_blockAlign, endOfStream, converted)) {
            LogError("Failed: CStreamPlayer::SetNextBufferに失敗しました。");
            return;
        }
        buffer = converted.data();
        n = static_cast<uint32_t>(converted.size());
    }
    // Nothing is submitted for zero bytes, e.g. when conversion yields nothing yet.
    if (n == 0) return;
    Mixer::stBuffer desc;
    desc.flags = endOfStream ? Mixer::kEndOfStream : 0;
    desc.audioBytes = n;
    desc.audioData = buffer;
    if (Mixer::SubmitBuffer(m_voice, desc) != 0) {
        LogError("Failed: CStreamPlayer::SetNextBufferに失敗しました。");
        return;
    }
    // The slot flips only after a successful submit, so a failed one reuses it.
    m_nextBuffer ^= 1;
}

uint32_t CStreamPlayer::DecodeBuffer(uint8_t* destination, uint32_t size, bool& endOfStream) {
    endOfStream = false;
    const uint64_t B = m_blockAlign;
    const uint64_t total = static_cast<uint64_t>(m_totalFrames) * B;
    const uint64_t loopBegin = static_cast<uint64_t>(m_loopStart) * B;
    const uint64_t loopEnd = (static_cast<uint64_t>(m_loopStart) + m_loopLength) * B;
    uint32_t n = 0;
    // Without looping, or with an empty loop range, the decoder is read straight through.
    if (!m_looping || loopEnd <= loopBegin) {
        const uint32_t got = m_decoder->Read(destination, size);
        m_position += got;
        n = got;
        if (n < size) std::memset(destination + n, 0, size - n);
        // A decoder that runs dry early (a truncated file) ends the stream all the same.
        endOfStream = m_position >= total || got < size;
        return n;
    }
    // Example: 4-byte frames, loop start 100 and length 50 (bytes 400 to 600), size 1000, position
    // 550. First 50 bytes reach loopEnd, and a wrap seeks to 400 and marks passStart 50. Then 200
    // bytes complete a pass at n 250. The pass is copied to 450, 650 and 850, plus 150 more to
    // reach 1000, and the position resumes at 550.
    constexpr uint32_t kNone = 0xFFFFFFFFu;
    uint32_t passStart = kNone;  // where in the destination a clean pass from loopBegin began
    uint32_t wrappedAt = kNone;  // n at the last jump back to loopBegin
    while (n < size) {
        // Also when the loop range was moved behind the position.
        if (m_position >= loopEnd) {
            if (wrappedAt == n) {
                // A whole pass delivered nothing: the stream has nothing more to give.
                endOfStream = true;
                break;
            }
            if (passStart != kNone && n - passStart == loopEnd - loopBegin) {
                // A whole pass is in the buffer already: repeat it rather than decode a
                // short loop range again and again.
                const uint32_t pass = n - passStart;
                uint32_t copied = 0;
                while (n < size) {
                    copied = std::min(pass, size - n);
                    std::memmove(destination + n, destination + passStart, copied);
                    n += copied;
                }
                m_position = loopBegin + copied;
                m_decoder->Seek(m_position);
                break;
            }
            m_decoder->Seek(loopBegin);
            m_position = loopBegin;
            passStart = n;
            wrappedAt = n;
            continue;
        }
        // A read never crosses loopEnd.
        const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(size - n, loopEnd - m_position));
        const uint32_t got = m_decoder->Read(destination + n, count);
        m_position += got;
        n += got;
        if (got < count) {
            // The decoder ended inside the loop range: go round without trusting this pass.
            m_position = loopEnd;
            passStart = kNone;
        }
    }
    // The tail is zeroed but not counted in the return value.
    if (n < size) std::memset(destination + n, 0, size - n);
    return n;
}

bool CStreamPlayer::PrepareSource() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Feeding starts and the first buffer goes out at once; refill failures are logged in
    // SetNextBuffer, not reported here.
    m_feeding = true;
    SetNextBuffer(false);
    m_prepared = true;
    return true;
}

void CStreamPlayer::OnStopped() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_feeding = false;
    // The decoder, position and converter are rewound so that the next start begins at the
    // beginning.
    m_decoder->Seek(0);
    m_position = 0;
    if (m_converter) m_converter->Reset();
}

void CStreamPlayer::HaltFeeding() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_feeding = false;
}

}  // namespace SoundPlayer
