// The mixer's cost per 10 ms block at 48 kHz: 64 looping sound effects (mono and stereo, at
// 22.05, 44.1 and 48 kHz) and two looping Ogg music streams at 44.1 kHz, as a fraction of
// the block's own duration (goal: at most 0.5 %), per voice and output sample, and as a
// ratio against the same voices already at 48 kHz in the same run. Static sounds are converted when loaded
// and the streams' workers convert ahead of the mixer, so Mix itself should cost what it costs at 48 kHz.
// Only Mix is timed (the audio thread's work); between blocks the streams' workers refill
// as a device's pace would let them, on their own threads.
#include "platform/Mixer.h"

#include <benchmark/benchmark.h>

#include <chrono>

#include <cmath>
#include <memory>
#include <vector>

#include "FilesBenchRatio.h"
#include "datagen/writers/OggWriter.h"
#include "datagen/writers/WavWriter.h"
#include "engine/files/MemoryReadFile.h"
#include "engine/sound/SoundEngine.h"
#include "engine/sound/StreamPlayer.h"
#include "platform/StateReset.h"

namespace {

constexpr uint32_t kBlockFrames = Mixer::kOutputRate / 100;

std::vector<uint8_t> Effect(int channels, int rate, int seed) {
    std::vector<int32_t> s;
    const int frames = rate / 2;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s.push_back(
                static_cast<int32_t>(8000.0 * std::sin((i + seed * 97) * (0.01 + 0.001 * (seed + c)))));
    return datagen::MakeWav({channels, rate, 16}, s);
}

std::vector<uint8_t> Music(int rate) {
    std::vector<float> s;
    for (int i = 0; i < rate * 10; ++i) {
        const float v = 0.3f * static_cast<float>(std::sin(i * 0.03) * std::sin(i * 0.0003));
        s.push_back(v);
        s.push_back(-v);
    }
    datagen::Bytes ogg;
    datagen::stOggSpec spec;
    spec.sampleRate = rate;
    datagen::MakeOggVorbis(spec, s, ogg);
    return ogg;
}

constexpr int kStaticVoices = 64;
constexpr int kStreams = 2;

void MixBlocks(benchmark::State& state, bool mixedRates) {
    ResetAllState();
    InitSound();
    std::vector<SoundPlayer::ISoundPlayer*> players;
    std::vector<SoundPlayer::CStreamPlayer*> streams;
    std::vector<std::vector<uint8_t>> files;  // the readers do not own their bytes
    files.reserve(kStaticVoices + kStreams);
    auto reader = [&files](std::vector<uint8_t> bytes) {
        files.push_back(std::move(bytes));
        return std::make_shared<Velmora::File::MemoryReadFile>(files.back().data(),
                                                               static_cast<int64_t>(files.back().size()));
    };
    const int rates[] = {48000, 44100, 22050, 44100};
    for (int i = 0; i < kStaticVoices; ++i) {
        const int rate = mixedRates ? rates[i % 4] : Mixer::kOutputRate;
        auto* p = CreateSoundFromReader(nullptr, u"SE/bench.wav", reader(Effect(1 + i % 2, rate, i)), nullptr,
                                        false);
        p->SetVolume(0.1f);
        p->Loop();
        players.push_back(p);
    }
    for (int i = 0; i < kStreams; ++i) {
        auto* stream = dynamic_cast<SoundPlayer::CStreamPlayer*>(
            CreateSoundFromReader(nullptr, u"BGM/bench.ogg",
                                  reader(Music(mixedRates ? 44100 : Mixer::kOutputRate)), nullptr, true));
        stream->Loop();
        players.push_back(stream);
        streams.push_back(stream);
    }
    std::vector<float> out(kBlockFrames * 2);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Mixer::Mix(out.data(), kBlockFrames);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        for (auto* stream : streams)
            if (!stream->WaitForRefill()) state.SkipWithError("a stream's worker did not refill");
        benchmark::DoNotOptimize(out.data());
    }
    // Time per block over the block's 10 ms: the goal is at most 0.005.
    state.counters["fraction_of_block"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 0.010,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Nanoseconds per voice and output sample (two a frame).
    state.counters["ns_per_voice_sample"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * (kStaticVoices + kStreams) * kBlockFrames * 2 * 1e-9,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (auto* p : players) p->Release();
    ResetAllState();
}

void BM_Mix64StaticAnd2StreamsMixedRates(benchmark::State& state) {
    MixBlocks(state, true);
}
void BM_Mix64StaticAnd2StreamsAt48k(benchmark::State& state) {
    MixBlocks(state, false);
}
BENCHMARK(BM_Mix64StaticAnd2StreamsMixedRates)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_Mix64StaticAnd2StreamsAt48k)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    // Below 1 the mixed rates cost more than the same voices at 48 kHz.
    return filesbench::RunWithRatios(
        argc, argv,
        {{"BM_Mix64StaticAnd2StreamsMixedRates/manual_time", "BM_Mix64StaticAnd2StreamsAt48k/manual_time"}});
}
