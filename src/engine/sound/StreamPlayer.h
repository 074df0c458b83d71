#pragma once
// Music: decoded ahead into two 128 KB buffers by a worker thread that the voice wakes
// each time it starts a buffer. The part before the loop start plays once, then the loop
// range repeats.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/sound/SoundPlayerBase.h"
#include "platform/RateConvert.h"

namespace SoundPlayer {

constexpr uint32_t kStreamBufferBytes = 0x20000;

// The worker's two wake-up reasons, as auto-reset flags.
class cStreamSignals {
public:
    void SignalBufferStart();
    void SignalQuit();
    // Blocks until a signal; true for a buffer start, false for quit.
    bool Wait();
    // The worker finished the wake-up it took.
    void Served();
    // Until every buffer start so far has been served; false on time-out.
    bool WaitUntilServed(int milliseconds);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bufferStart = false;
    bool m_quit = false;
    uint64_t m_signalled = 0;
    uint64_t m_served = 0;
};

class StreamingVoiceContext : public Mixer::IVoiceCallback {
public:
    explicit StreamingVoiceContext(cStreamSignals& signals) : m_signals(signals) {}
    void OnBufferStart(void*) override { m_signals.SignalBufferStart(); }

private:
    cStreamSignals& m_signals;
};

class CStreamPlayer : public CSoundPlayerBase {
public:
    // Raises on any failure; no thread is left behind then.
    CStreamPlayer(IPlayerGroupe* group, std::unique_ptr<CDecoder> decoder);
    ~CStreamPlayer() override;

    // The worker reads the loop range while it decodes.
    void SetLoopRange(unsigned int start, unsigned int length) override;

    // Fills `size` bytes at the decoder position, following the loop range. Returns the
    // bytes delivered; endOfStream tells that nothing follows them.
    uint32_t DecodeBuffer(uint8_t* destination, uint32_t size, bool& endOfStream);

    // Waits until the worker has answered every buffer start so far (tests pull the mixer
    // by hand and must not outrun it); false on time-out.
    bool WaitForRefill(int milliseconds = 2000) { return m_signals.WaitUntilServed(milliseconds); }

protected:
    bool PrepareSource() override;
    void OnStopped() override;
    void HaltFeeding() override;

private:
    // Joins on destruction, so the worker never outlives its player.
    class cWorker {
    public:
        cWorker(CStreamPlayer& player);
        ~cWorker();

    private:
        CStreamPlayer& m_player;
        std::thread m_thread;
    };

    void ThreadProc();
    // With the mutex held.
    void SetNextBuffer(bool onlyWhenShort);

    uint8_t m_buffers[2][kStreamBufferBytes];
    // A stream at another rate is converted here, on the worker, ahead of the mixer; the
    // voice plays the converted buffers.
    std::unique_ptr<Mixer::cRateConverter> m_converter;
    std::vector<uint8_t> m_converted[2];
    int m_nextBuffer = 0;
    uint64_t m_position = 0;
    uint32_t m_blockAlign = 0;
    // Refills are wanted: set by a start, cleared by a halt or the end of the stream.
    bool m_feeding = false;
    cStreamSignals m_signals;
    StreamingVoiceContext m_context{m_signals};
    std::mutex m_mutex;
    std::unique_ptr<cWorker> m_worker;
};

}  // namespace SoundPlayer
