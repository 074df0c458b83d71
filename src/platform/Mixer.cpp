#include "platform/Mixer.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/Log.h"
#include "platform/StateReset.h"
#include "platform/internal/PcmSample.h"

namespace Mixer {
namespace {

// Mix renders in chunks of this many output frames so that scratch space stays fixed.
constexpr uint32_t kChunkFrames = 1024;

struct stQueuedBuffer {
    stBuffer desc;
    uint32_t playEnd = 0;
    uint32_t loopEnd = 0;
    uint32_t loopsLeft = 0;
    uint32_t position = 0;
    bool started = false;
};

struct cVoice {
    stPcmFormat format;
    int blockAlign = 0;
    // Channels carried from the source to the output stage: mono stays mono (resampling
    // one channel costs half of two), everything else is folded down to stereo at once.
    int mixChannels = 2;
    IVoiceCallback* callback = nullptr;
    std::deque<stQueuedBuffer> queue;
    bool running = false;
    float volume = 1.0f;
    std::shared_ptr<IEffect> effect;
    std::deque<std::vector<uint8_t>> mailbox;
    // Only for rates other than the output's. It keeps its phase across calls, so a
    // stream fed block by block neither drifts nor clicks.
    SRC_STATE* resampler = nullptr;
    double ratio = 1.0;
    // An end-of-stream buffer finished: the resampler must hand out what it holds back.
    bool drainResampler = false;
    uint64_t samplesPlayed = 0;
    std::vector<float> source;  // frames of mixChannels at the source rate, before resampling
    uint32_t sourceFill = 0;
    uint32_t sourceUsed = 0;

    ~cVoice() {
        if (resampler) src_delete(resampler);
    }
    void ClearResampler() {
        drainResampler = false;
        sourceFill = sourceUsed = 0;
        if (resampler) src_reset(resampler);
    }
};

enum class eOpKind { Start, Stop, Volume, EffectParameters };

struct stPendingOp {
    uint32_t set = 0;
    int voice = -1;
    eOpKind kind = eOpKind::Start;
    float volume = 0.0f;
    std::vector<uint8_t> params;
};

struct cEngine {
    std::unordered_map<int, std::unique_ptr<cVoice>> voices;
    std::vector<int> order;  // creation order, so mixing order does not depend on hashing
    std::vector<stPendingOp> pending;
    uint64_t blocks = 0;
    std::vector<float> voiceOut;
    std::vector<float> monoOut;  // a mono voice's chunk before it is spread to both sides
};

std::mutex g_mutex;
// Never destroyed: the audio thread may still be mixing while exit() runs.
std::unique_ptr<cEngine>& g_engine = *new std::unique_ptr<cEngine>;
// Never reset: handles stay unique for the whole process (see the header).
int g_nextVoiceId = 1;

cVoice* FindVoice(int id) {
    if (!g_engine) return nullptr;
    auto it = g_engine->voices.find(id);
    return it == g_engine->voices.end() ? nullptr : it->second.get();
}

// Gains of each source channel into the left and right output, by channel count, in the
// usual WAVE channel order (front L/R, centre, LFE, back, side). The LFE is dropped.
constexpr float kHalf = 0.70710678f;
const float kDownmix[kMaxChannels + 1][kMaxChannels][2] = {
    {},
    {{1, 1}},
    {{1, 0}, {0, 1}},
    {{1, 0}, {0, 1}, {kHalf, kHalf}},
    {{1, 0}, {0, 1}, {kHalf, 0}, {0, kHalf}},
    {{1, 0}, {0, 1}, {kHalf, kHalf}, {kHalf, 0}, {0, kHalf}},
    {{1, 0}, {0, 1}, {kHalf, kHalf}, {0, 0}, {kHalf, 0}, {0, kHalf}},
    {{1, 0}, {0, 1}, {kHalf, kHalf}, {0, 0}, {0.5f, 0.5f}, {kHalf, 0}, {0, kHalf}},
    {{1, 0}, {0, 1}, {kHalf, kHalf}, {0, 0}, {kHalf, 0}, {0, kHalf}, {kHalf, 0}, {0, kHalf}},
};

// One sample of the given width as a float in [-1, 1) (the same values as ReadSample). The
// width is a template argument, so the conversion loops below carry no per-sample branch and
// the compiler vectorises them.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "16- and 32-bit samples are read in place");
template <int Bits>
float SampleAs(const uint8_t* p) {
    if constexpr (Bits == 8) {
        return (static_cast<int>(p[0]) - 128) * (1.0f / 128.0f);
    } else if constexpr (Bits == 16) {
        int16_t v;
        std::memcpy(&v, p, sizeof v);
        return v * (1.0f / 32768.0f);
    } else if constexpr (Bits == 24) {
        return ReadSample(p, 24);
    } else {
        int32_t v;
        std::memcpy(&v, p, sizeof v);
        return static_cast<float>(v) * (1.0f / 2147483648.0f);
    }
}

template <int Bits>
void ConvertFramesAs(const uint8_t* src, int channels, uint32_t frames, float* __restrict dst) {
    constexpr int kBytes = Bits / 8;
    // Mono stays mono and stereo stereo: one float per sample.
    if (channels <= 2) {
        const uint32_t samples = frames * static_cast<uint32_t>(channels);
        for (uint32_t i = 0; i < samples; ++i) dst[i] = SampleAs<Bits>(src + static_cast<size_t>(i) * kBytes);
        return;
    }
    const auto& gains = kDownmix[channels];
    for (uint32_t i = 0; i < frames; ++i) {
        float l = 0.0f, r = 0.0f;
        for (int c = 0; c < channels; ++c) {
            const float s = SampleAs<Bits>(src);
            l += s * gains[c][0];
            r += s * gains[c][1];
            src += kBytes;
        }
        dst[2 * i] = l;
        dst[2 * i + 1] = r;
    }
}

void ConvertFrames(const cVoice& v, const uint8_t* src, uint32_t frames, float* dst) {
    const int channels = v.format.channels;
    switch (v.format.bitsPerSample) {
        case 8:
            return ConvertFramesAs<8>(src, channels, frames, dst);
        case 16:
            return ConvertFramesAs<16>(src, channels, frames, dst);
        case 24:
            return ConvertFramesAs<24>(src, channels, frames, dst);
        default:
            return ConvertFramesAs<32>(src, channels, frames, dst);
    }
}

// Reads up to maxFrames source frames from the buffer queue as floats of mixChannels: follows loop
// regions, retires finished buffers and announces each buffer as it starts.
uint32_t PullSource(cVoice& v, float* dst, uint32_t maxFrames) {
    uint32_t n = 0;
    while (n < maxFrames && !v.queue.empty()) {
        stQueuedBuffer& b = v.queue.front();
        if (!b.started) {
            b.started = true;
            if (v.callback) v.callback->OnBufferStart(b.desc.context);
        }
        const uint32_t end = b.loopsLeft > 0 ? b.loopEnd : b.playEnd;
        if (b.position >= end) {
            if (b.loopsLeft > 0) {
                b.position = b.desc.loopBegin;
                if (b.loopsLeft != kLoopInfinite) --b.loopsLeft;
                continue;
            }
            if (b.desc.flags & kEndOfStream) v.drainResampler = true;
            v.queue.pop_front();
            continue;
        }
        const uint32_t take = std::min(maxFrames - n, end - b.position);
        ConvertFrames(v, b.desc.audioData + static_cast<size_t>(b.position) * v.blockAlign, take,
                      dst + static_cast<size_t>(v.mixChannels) * n);
        b.position += take;
        n += take;
        v.samplesPlayed += take;
    }
    return n;
}

// Fills `frames` output frames (mixChannels each, output rate) of one running voice;
// returns how many came from the source, the rest is left to the caller.
uint32_t RenderVoice(cVoice& v, float* out, uint32_t frames) {
    if (!v.resampler) return PullSource(v, out, frames);
    uint32_t produced = 0;
    while (produced < frames) {
        if (v.sourceUsed == v.sourceFill) {
            v.sourceUsed = 0;
            v.sourceFill =
                PullSource(v, v.source.data(), static_cast<uint32_t>(v.source.size()) / v.mixChannels);
        }
        const bool endOfInput = v.sourceFill == 0 && v.drainResampler;
        if (v.sourceFill == 0 && !endOfInput) break;  // starved: the converter keeps its state
        SRC_DATA d{};
        d.data_in = v.source.data() + static_cast<size_t>(v.mixChannels) * v.sourceUsed;
        d.input_frames = static_cast<long>(v.sourceFill - v.sourceUsed);
        d.data_out = out + static_cast<size_t>(v.mixChannels) * produced;
        d.output_frames = static_cast<long>(frames - produced);
        d.src_ratio = v.ratio;
        d.end_of_input = endOfInput ? 1 : 0;
        if (src_process(v.resampler, &d) != 0) {
            v.ClearResampler();
            break;
        }
        v.sourceUsed += static_cast<uint32_t>(d.input_frames_used);
        produced += static_cast<uint32_t>(d.output_frames_gen);
        if (endOfInput && d.output_frames_gen == 0) {
            // Drained: the next stream on this voice starts from a clean converter.
            v.ClearResampler();
            break;
        }
        // The converter always takes or gives something; never spin on the audio thread.
        if (d.input_frames_used == 0 && d.output_frames_gen == 0) break;
    }
    return produced;
}

// The loops every voice-sample goes through: the voice's chunk times its gain, added to the
// output. The pointers never alias (the chunk is the engine's scratch), which lets them
// vectorise.
void AddScaled(float* __restrict out, const float* __restrict in, uint32_t samples, float gain) {
    for (uint32_t i = 0; i < samples; ++i) out[i] += in[i] * gain;
}

void AddScaledMono(float* __restrict out, const float* __restrict in, uint32_t frames, float gain) {
    for (size_t i = 0; i < frames; ++i) {
        const float s = in[i] * gain;
        out[2 * i] += s;
        out[2 * i + 1] += s;
    }
}

void SpreadMono(float* __restrict out, const float* __restrict in, uint32_t frames) {
    for (size_t i = 0; i < frames; ++i) out[2 * i] = out[2 * i + 1] = in[i];
}

void ApplyOp(const stPendingOp& op) {
    cVoice* v = FindVoice(op.voice);
    if (!v) return;
    switch (op.kind) {
        case eOpKind::Start:
            v->running = true;
            break;
        case eOpKind::Stop:
            v->running = false;
            break;
        case eOpKind::Volume:
            v->volume = op.volume;
            break;
        case eOpKind::EffectParameters:
            v->mailbox.push_back(op.params);
            break;
    }
}

int QueueOrApply(stPendingOp op) {
    if (!FindVoice(op.voice)) return -1;
    if (op.set == 0)
        ApplyOp(op);
    else
        g_engine->pending.push_back(std::move(op));
    return 0;
}

void ResetMixer() {
    DestroyEngine();
}
REGISTER_STATE_RESET(ResetMixer);

}  // namespace

int CreateEngine() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_engine) return 0;
    g_engine = std::make_unique<cEngine>();
    g_engine->voiceOut.resize(kChunkFrames * kOutputChannels);
    g_engine->monoOut.resize(kChunkFrames);
    return 0;
}

void DestroyEngine() {
    std::unique_ptr<cEngine> dead;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        dead = std::move(g_engine);
    }
}

bool IsEngineCreated() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_engine != nullptr;
}

int CreateVoice(const stPcmFormat& format, IVoiceCallback* callback) {
    if (format.channels < 1 || format.channels > kMaxChannels) return -1;
    if (format.sampleRate < kMinSourceRate || format.sampleRate > kMaxSourceRate) return -1;
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16 && format.bitsPerSample != 24 &&
        format.bitsPerSample != 32)
        return -1;
    auto voice = std::make_unique<cVoice>();
    voice->format = format;
    voice->blockAlign = format.channels * format.bitsPerSample / 8;
    voice->mixChannels = format.channels == 1 ? 1 : 2;
    voice->callback = callback;
    if (format.sampleRate != kOutputRate) {
        int error = 0;
        voice->resampler = src_new(SRC_SINC_FASTEST, voice->mixChannels, &error);
        if (!voice->resampler) {
            LogError("mixer: no resampler from %d Hz: %s", format.sampleRate, src_strerror(error));
            return -1;
        }
        voice->ratio = static_cast<double>(kOutputRate) / format.sampleRate;
        voice->source.resize(kChunkFrames * static_cast<size_t>(voice->mixChannels));
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_engine) return -1;
    const int id = g_nextVoiceId++;
    g_engine->voices.emplace(id, std::move(voice));
    g_engine->order.push_back(id);
    return id;
}

int DestroyVoice(int voice) {
    std::unique_ptr<cVoice> dead;
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!FindVoice(voice)) return -1;
    auto it = g_engine->voices.find(voice);
    dead = std::move(it->second);
    g_engine->voices.erase(it);
    auto& order = g_engine->order;
    order.erase(std::remove(order.begin(), order.end(), voice), order.end());
    auto forVoice = [voice](const stPendingOp& op) { return op.voice == voice; };
    auto& pending = g_engine->pending;
    pending.erase(std::remove_if(pending.begin(), pending.end(), forVoice), pending.end());
    return 0;
}

int Start(int voice, uint32_t /*flags*/, uint32_t operationSet) {
    std::lock_guard<std::mutex> lock(g_mutex);
    stPendingOp op;
    op.set = operationSet;
    op.voice = voice;
    op.kind = eOpKind::Start;
    return QueueOrApply(std::move(op));
}

int Stop(int voice, uint32_t /*flags*/, uint32_t operationSet) {
    std::lock_guard<std::mutex> lock(g_mutex);
    stPendingOp op;
    op.set = operationSet;
    op.voice = voice;
    op.kind = eOpKind::Stop;
    return QueueOrApply(std::move(op));
}

int SubmitBuffer(int voice, const stBuffer& buffer) {
    std::lock_guard<std::mutex> lock(g_mutex);
    cVoice* v = FindVoice(voice);
    if (!v || !buffer.audioData || buffer.audioBytes == 0) return -1;
    if (buffer.audioBytes % static_cast<uint32_t>(v->blockAlign) != 0) return -1;
    const uint32_t totalFrames = buffer.audioBytes / static_cast<uint32_t>(v->blockAlign);
    stQueuedBuffer q;
    q.desc = buffer;
    if (buffer.playBegin >= totalFrames) return -1;
    const uint32_t playLength = buffer.playLength ? buffer.playLength : totalFrames - buffer.playBegin;
    if (playLength > totalFrames - buffer.playBegin) return -1;
    q.playEnd = buffer.playBegin + playLength;
    q.position = buffer.playBegin;
    if (buffer.loopCount > 0) {
        if (buffer.loopCount > kMaxLoopCount && buffer.loopCount != kLoopInfinite) return -1;
        if (buffer.loopBegin >= q.playEnd) return -1;
        const uint32_t loopLength = buffer.loopLength ? buffer.loopLength : q.playEnd - buffer.loopBegin;
        if (loopLength > q.playEnd - buffer.loopBegin) return -1;
        q.loopEnd = buffer.loopBegin + loopLength;
        q.loopsLeft = buffer.loopCount;
    }
    v->queue.push_back(q);
    return 0;
}

int FlushBuffers(int voice) {
    std::lock_guard<std::mutex> lock(g_mutex);
    cVoice* v = FindVoice(voice);
    if (!v) return -1;
    if (v->running && !v->queue.empty() && v->queue.front().started) {
        v->queue.erase(v->queue.begin() + 1, v->queue.end());
    } else {
        v->queue.clear();
        v->ClearResampler();
    }
    return 0;
}

int GetState(int voice, stVoiceState* state) {
    std::lock_guard<std::mutex> lock(g_mutex);
    cVoice* v = FindVoice(voice);
    if (!v || !state) return -1;
    state->buffersQueued = static_cast<uint32_t>(v->queue.size());
    state->samplesPlayed = v->samplesPlayed;
    return 0;
}

int SetVolume(int voice, float volume, uint32_t operationSet) {
    if (!std::isfinite(volume)) return -1;
    std::lock_guard<std::mutex> lock(g_mutex);
    stPendingOp op;
    op.set = operationSet;
    op.voice = voice;
    op.kind = eOpKind::Volume;
    op.volume = std::clamp(volume, -16777216.0f, 16777216.0f);
    return QueueOrApply(std::move(op));
}

int GetVolume(int voice, float* volume) {
    std::lock_guard<std::mutex> lock(g_mutex);
    cVoice* v = FindVoice(voice);
    if (!v || !volume) return -1;
    *volume = v->volume;
    return 0;
}

int SetEffect(int voice, std::shared_ptr<IEffect> effect) {
    std::lock_guard<std::mutex> lock(g_mutex);
    cVoice* v = FindVoice(voice);
    if (!v) return -1;
    v->effect = std::move(effect);
    v->mailbox.clear();
    if (v->effect) v->effect->LockForProcess(kOutputChannels, kOutputRate);
    return 0;
}

int SetEffectParameters(int voice, const void* data, uint32_t size, uint32_t operationSet) {
    if (!data || size == 0) return -1;
    std::lock_guard<std::mutex> lock(g_mutex);
    cVoice* v = FindVoice(voice);
    if (!v || !v->effect) return -1;
    stPendingOp op;
    op.set = operationSet;
    op.voice = voice;
    op.kind = eOpKind::EffectParameters;
    const auto* bytes = static_cast<const uint8_t*>(data);
    op.params.assign(bytes, bytes + size);
    return QueueOrApply(std::move(op));
}

int CommitChanges(uint32_t operationSet) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_engine) return -1;
    auto& pending = g_engine->pending;
    auto split = std::stable_partition(pending.begin(), pending.end(), [operationSet](const stPendingOp& op) {
        return op.set != operationSet;
    });
    // Applied here, under the lock that Mix holds, so the whole set lands between two blocks.
    // Holding it back for the next block instead would let it undo calls made after the
    // commit (a committed stop would silence a sound started again right after it).
    for (auto it = split; it != pending.end(); ++it) ApplyOp(*it);
    pending.erase(split, pending.end());
    return 0;
}

namespace {
// Voices add up, and a gain read from a damaged setting may exceed 1: the device never gets
// more than full scale.
void ClampToFullScale(float* out, size_t samples) {
    for (size_t i = 0; i < samples; ++i) out[i] = std::min(1.0f, std::max(-1.0f, out[i]));
}
}  // namespace

void Mix(float* out, uint32_t frames) {
    std::fill(out, out + static_cast<size_t>(frames) * kOutputChannels, 0.0f);
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_engine) return;
    cEngine& e = *g_engine;
    ++e.blocks;
    for (int id : e.order) {
        cVoice& v = *e.voices.at(id);
        if (v.effect) {
            for (const auto& params : v.mailbox)
                v.effect->SetParameters(params.data(), static_cast<uint32_t>(params.size()));
        }
        v.mailbox.clear();
        if (!v.running) continue;
        const float volume = v.volume;
        for (uint32_t done = 0; done < frames;) {
            const uint32_t chunk = std::min(kChunkFrames, frames - done);
            float* work = e.voiceOut.data();
            float* mono = e.monoOut.data();
            float* dst = out + 2 * static_cast<size_t>(done);
            const uint32_t got = RenderVoice(v, v.mixChannels == 1 ? mono : work, chunk);
            done += chunk;
            if (!v.effect) {
                // Frames the source did not fill add nothing.
                if (v.mixChannels == 1) {
                    AddScaledMono(dst, mono, got, volume);
                } else {
                    AddScaled(dst, work, 2 * got, volume);
                }
                continue;
            }
            // The effect works on whole stereo chunks, silence included (a fade keeps counting).
            if (v.mixChannels == 1) SpreadMono(work, mono, got);
            std::fill(work + 2 * got, work + 2 * chunk, 0.0f);
            v.effect->Process(work, chunk, kOutputChannels, kOutputRate);
            AddScaled(dst, work, 2 * chunk, volume);
        }
    }
    ClampToFullScale(out, static_cast<size_t>(frames) * kOutputChannels);
}

uint64_t BlocksMixed() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_engine ? g_engine->blocks : 0;
}

}  // namespace Mixer
