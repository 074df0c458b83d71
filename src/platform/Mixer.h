#pragma once
// Our software mixer: one engine with a fixed output (48 kHz, interleaved float stereo)
// and source voices that play queued PCM buffers through a per-voice effect stage and
// gain. Nothing drives it by itself: Mix is the pull call; the audio device's callback
// (DxAudio.h) calls it, and tests call it directly, block by block.
//
// Sources at other rates go through libsamplerate's sinc converter, which keeps its
// phase from block to block, so streamed audio neither drifts nor clicks at block edges.
//
// Voices are int handles (-1 on failure; calls return 0 on success, -1 on failure).
// Handles are never reused within a process, so a stale handle kept after its voice or
// the whole engine is gone only makes calls fail.
//
// Operations that take an operation set id (start, stop, volume, effect parameters) are
// applied at once with id 0; with another id they wait until Commit(id), which applies them
// all at once, in the order they were made: they take effect together from the next Mix
// block, and calls made after the commit come after them.
//
// Threads: every call may come from any thread. Buffer-start callbacks and effect
// processing run inside Mix, with the engine locked: a callback must not call back into
// the mixer (signal another thread instead).
#include <cstdint>
#include <memory>

namespace Mixer {

constexpr int kOutputRate = 48000;
constexpr int kOutputChannels = 2;
constexpr int kMaxChannels = 8;
constexpr int kMinSourceRate = 1000;
constexpr int kMaxSourceRate = 384000;

// Buffer flag: no further buffers follow; the resampler is drained when it ends.
constexpr uint32_t kEndOfStream = 0x40;
// Stop flag: let effect tails ring out (this mixer's effects have none).
constexpr uint32_t kPlayTails = 0x20;
constexpr uint32_t kLoopInfinite = 255;
constexpr uint32_t kMaxLoopCount = 254;

// Integer PCM, interleaved, little-endian; 8-bit samples are unsigned.
struct stPcmFormat {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
};

// One queued buffer. The mixer does not copy the audio bytes: they must stay valid until
// the buffer has finished playing or was flushed. Positions and lengths are in frames.
// playLength 0 plays to the end of the data. loopCount 0 plays once; otherwise the region
// [loopBegin, loopBegin + loopLength) (loopLength 0: up to the play end) repeats
// loopCount more times, or for ever with kLoopInfinite.
struct stBuffer {
    uint32_t flags = 0;
    uint32_t audioBytes = 0;
    const uint8_t* audioData = nullptr;
    uint32_t playBegin = 0;
    uint32_t playLength = 0;
    uint32_t loopBegin = 0;
    uint32_t loopLength = 0;
    uint32_t loopCount = 0;
    void* context = nullptr;
};

struct stVoiceState {
    // Buffers not yet finished, the one playing included.
    uint32_t buffersQueued = 0;
    // Source frames consumed since the voice was created.
    uint64_t samplesPlayed = 0;
};

class IVoiceCallback {
public:
    virtual ~IVoiceCallback() = default;
    // Called from Mix when the voice starts reading a buffer.
    virtual void OnBufferStart(void* bufferContext) = 0;
};

// The per-voice DSP stage. Parameter blocks given to SetEffectParameters are queued in the
// voice's mailbox and handed over, in order, on the mixing thread at the start of a block;
// Process then works in place on the voice's audio at the output rate.
class IEffect {
public:
    virtual ~IEffect() = default;
    // Called once when the effect is installed on a voice, before any parameters.
    virtual void LockForProcess(int channels, int sampleRate) = 0;
    virtual void SetParameters(const void* data, uint32_t size) = 0;
    virtual void Process(float* samples, uint32_t frames, int channels, int sampleRate) = 0;
};

int CreateEngine();
// Destroys every voice with the engine. Handles held elsewhere stay harmless.
void DestroyEngine();
bool IsEngineCreated();

int CreateVoice(const stPcmFormat& format, IVoiceCallback* callback);
int DestroyVoice(int voice);
int Start(int voice, uint32_t flags, uint32_t operationSet);
int Stop(int voice, uint32_t flags, uint32_t operationSet);
int SubmitBuffer(int voice, const stBuffer& buffer);
// A running voice keeps the buffer it is playing; a stopped one drops everything.
int FlushBuffers(int voice);
int GetState(int voice, stVoiceState* state);
// Linear gain applied after the effect stage; may exceed 1.
int SetVolume(int voice, float volume, uint32_t operationSet);
int GetVolume(int voice, float* volume);
// The voice's one effect slot (null clears it).
int SetEffect(int voice, std::shared_ptr<IEffect> effect);
int SetEffectParameters(int voice, const void* data, uint32_t size, uint32_t operationSet);
int CommitChanges(uint32_t operationSet);

// Renders the next `frames` frames of every running voice into out (frames x 2 floats,
// overwritten). Without an engine the output is silence.
void Mix(float* out, uint32_t frames);
// Number of Mix blocks rendered since the engine was created.
uint64_t BlocksMixed();

}  // namespace Mixer
