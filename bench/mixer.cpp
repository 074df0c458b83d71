// The mixer's cost per 10 ms block at 48 kHz: 32 looping sound effects (mono and stereo,
// 44.1 and 48 kHz, so most are resampled) and one looping Ogg music stream, against the
// block's own duration. The stream's worker decodes in step with the blocks (each block
// waits for its refill), so its decoding is counted too.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "datagen/writers/OggWriter.h"
#include "datagen/writers/WavWriter.h"
#include "engine/files/IReadFile.h"
#include "engine/sound/SoundEngine.h"
#include "engine/sound/StreamPlayer.h"
#include "platform/Mixer.h"
#include "platform/StateReset.h"

namespace {

constexpr uint32_t kBlockFrames = Mixer::kOutputRate / 100;

class cBytes : public Velmora::File::IReadFile {
public:
    explicit cBytes(std::vector<uint8_t> b) : m_b(std::move(b)) {}
    uint32_t Read(void* out, uint32_t n) override {
        const uint32_t k = static_cast<uint32_t>(std::min<int64_t>(n, static_cast<int64_t>(m_b.size()) - m_at));
        std::copy(m_b.begin() + m_at, m_b.begin() + m_at + k, static_cast<uint8_t*>(out));
        m_at += k;
        return k;
    }
    bool Seek(int64_t o, int32_t w) override {
        const int64_t t = (w == 0 ? 0 : w == 1 ? m_at : static_cast<int64_t>(m_b.size())) + o;
        if (t < 0 || t > static_cast<int64_t>(m_b.size())) return false;
        m_at = t;
        return true;
    }
    int64_t GetSize() override { return static_cast<int64_t>(m_b.size()); }
    bool IsOpen() override { return true; }
    int64_t Tell() override { return m_at; }
    const char16_t* GetName() override { return u"bench"; }
    bool IsEof() override { return m_at >= static_cast<int64_t>(m_b.size()); }

private:
    std::vector<uint8_t> m_b;
    int64_t m_at = 0;
};

std::vector<uint8_t> Effect(int channels, int rate, int seed) {
    std::vector<int32_t> s;
    const int frames = rate / 2;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s.push_back(static_cast<int32_t>(8000.0 * std::sin((i + seed * 97) * (0.01 + 0.001 * (seed + c)))));
    return datagen::MakeWav({channels, rate, 16}, s);
}

std::vector<uint8_t> Music() {
    std::vector<float> s;
    for (int i = 0; i < 44100 * 10; ++i) {
        const float v = 0.3f * static_cast<float>(std::sin(i * 0.03) * std::sin(i * 0.0003));
        s.push_back(v);
        s.push_back(-v);
    }
    datagen::Bytes ogg;
    datagen::MakeOggVorbis(datagen::stOggSpec{}, s, ogg);
    return ogg;
}

void MixBlocks(benchmark::State& state, bool withStream) {
    ResetAllState();
    InitSound();
    std::vector<SoundPlayer::ISoundPlayer*> players;
    for (int i = 0; i < 32; ++i) {
        const int rate = i % 4 == 0 ? 48000 : 44100;
        auto* p = CreateSoundFromReader(nullptr, u"SE/bench.wav", std::make_shared<cBytes>(Effect(1 + i % 2, rate, i)),
                                        nullptr, false);
        p->SetVolume(0.2f);
        p->Loop();
        players.push_back(p);
    }
    SoundPlayer::CStreamPlayer* stream = nullptr;
    if (withStream) {
        stream = dynamic_cast<SoundPlayer::CStreamPlayer*>(
            CreateSoundFromReader(nullptr, u"BGM/bench.ogg", std::make_shared<cBytes>(Music()), nullptr, true));
        stream->Loop();
        players.push_back(stream);
    }
    std::vector<float> out(kBlockFrames * 2);
    for (auto _ : state) {
        Mixer::Mix(out.data(), kBlockFrames);
        if (stream) stream->WaitForRefill();
        benchmark::DoNotOptimize(out.data());
    }
    // Time per block over the block's 10 ms: below 1 keeps up with the device.
    state.counters["fraction_of_block"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 0.010,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (auto* p : players) p->Release();
    ResetAllState();
}

void BM_Mix32StaticAndStream(benchmark::State& state) { MixBlocks(state, true); }
void BM_Mix32Static(benchmark::State& state) { MixBlocks(state, false); }
BENCHMARK(BM_Mix32StaticAndStream)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Mix32Static)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
