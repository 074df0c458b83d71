/*
 * Drives the mixer through its public calls on the headless back end: each test creates voices,
 * submits 16-bit PCM built by Pcm16 and Ramp, starts them and pulls output with MixFrames, then
 * reads the left channel back as integers with Left16 so every frame can be compared exactly. The
 * fixture creates an engine before each test, and table tests call ResetAllStateForCase so no case
 * inherits another's voices. cRecordingCallback and cRecordingEffect keep what the mixer hands
 * them, so the tests can check when buffers start and in what order parameter blocks arrive. The
 * last two tests check who pulls Mix: a device thread, or only the caller.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/DxAudio.h"
#include "platform/DxCore.h"
#include "platform/Mixer.h"
#include "platform/StateReset.h"
#include "support/HeadlessTest.h"

namespace {

// 16-bit little-endian bytes of the given sample values.
std::vector<uint8_t> Pcm16(const std::vector<int>& samples) {
    std::vector<uint8_t> out;
    // Low byte first: 1000 (0x03E8) becomes 0xE8, 0x03.
    for (int s : samples) {
        out.push_back(static_cast<uint8_t>(s & 0xFF));
        out.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
    }
    return out;
}

// Mono ramp 1, 2, 3, ... so that any skipped or repeated frame shows.
std::vector<int> Ramp(int frames, int first = 1) {
    std::vector<int> v(static_cast<size_t>(frames));
    // Ramp(3, 100) gives 100, 101, 102; with first left at 1, frame n holds n + 1, so a frame's
    // value names its position.
    for (int i = 0; i < frames; ++i) v[static_cast<size_t>(i)] = first + i;
    return v;
}

std::vector<float> MixFrames(uint32_t frames) {
    // The output is interleaved stereo, two floats a frame, so frames * 2 floats are needed.
    std::vector<float> out(frames * 2);
    Mixer::Mix(out.data(), frames);
    return out;
}

// The left channel back as 16-bit sample values.
std::vector<int> Left16(const std::vector<float>& out) {
    std::vector<int> v;
    // Even indices are the left channel; scaling by 32768 and rounding undoes the 16-bit decode,
    // so a source sample of 1000 played at volume 1 comes back as 1000.
    for (size_t i = 0; i < out.size(); i += 2) v.push_back(static_cast<int>(std::lround(out[i] * 32768.0f)));
    return v;
}

// Only flags, size and data are set; every play and loop field keeps stBuffer's default, which the
// tests use as "the whole buffer, no loop".
Mixer::stBuffer Whole(const std::vector<uint8_t>& bytes, uint32_t flags = Mixer::kEndOfStream) {
    Mixer::stBuffer b;
    b.flags = flags;
    b.audioBytes = static_cast<uint32_t>(bytes.size());
    b.audioData = bytes.data();
    return b;
}

class cRecordingCallback : public Mixer::IVoiceCallback {
public:
    // Contexts are kept in start order, so a test can tell which buffer began during which Mix
    // call.
    void OnBufferStart(void* context) override { starts.push_back(context); }
    std::vector<void*> starts;
};

class cRecordingEffect : public Mixer::IEffect {
public:
    void LockForProcess(int channels, int sampleRate) override {
        lockedChannels = channels;
        lockedRate = sampleRate;
    }
    // Only a four-byte block is read as a float; any other size records 0 and sets the gain to 0,
    // which silences the voice.
    void SetParameters(const void* data, uint32_t size) override {
        float v = 0.0f;
        if (size == sizeof v) std::memcpy(&v, data, sizeof v);
        received.push_back(v);
        gain = v;
    }
    // Multiplying by the last gain received makes each parameter block visible in the mixed
    // output.
    void Process(float* samples, uint32_t frames, int channels, int) override {
        for (uint32_t i = 0; i < frames * static_cast<uint32_t>(channels); ++i) samples[i] *= gain;
    }
    int lockedChannels = 0, lockedRate = 0;
    float gain = 1.0f;
    std::vector<float> received;
};

class MixerTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // An ASSERT in SetUp ends the test before its body runs if the engine cannot be created.
        ASSERT_EQ(Mixer::CreateEngine(), 0);
    }
    // Each case of a table starts from a fresh engine.
    void ResetAllStateForCase() {
        // The engine is created again after the reset, since the cases below need one just as
        // SetUp provides.
        ResetAllState();
        ASSERT_EQ(Mixer::CreateEngine(), 0);
    }
    int MonoVoice16(int rate = Mixer::kOutputRate, Mixer::IVoiceCallback* callback = nullptr) {
        return Mixer::CreateVoice({1, rate, 16}, callback);
    }
};

TEST_F(MixerTest, WithoutEngineMixIsSilentAndCallsFail) {
    const int voice = MonoVoice16();
    ASSERT_GE(voice, 0);
    Mixer::DestroyEngine();
    std::vector<float> out(64, 1.0f);
    Mixer::Mix(out.data(), 32);
    // Mix overwrites the 1.0 prefill with zeros even though no engine exists.
    for (float s : out) EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(Mixer::CreateVoice({1, 48000, 16}, nullptr), -1);
    // A handle kept past the engine only makes calls fail.
    EXPECT_EQ(Mixer::Start(voice, 0, 0), -1);
    EXPECT_EQ(Mixer::DestroyVoice(voice), -1);
    // A new engine never hands out the old handle again.
    ASSERT_EQ(Mixer::CreateEngine(), 0);
    // The handle from the destroyed engine stays invalid, so a stale handle cannot reach a voice
    // of the new engine.
    EXPECT_NE(MonoVoice16(), voice);
    EXPECT_EQ(Mixer::Start(voice, 0, 0), -1);
}

TEST_F(MixerTest, RejectsFormatsAndBuffersItCannotPlay) {
    EXPECT_EQ(Mixer::CreateVoice({0, 48000, 16}, nullptr), -1);
    EXPECT_EQ(Mixer::CreateVoice({9, 48000, 16}, nullptr), -1);
    EXPECT_EQ(Mixer::CreateVoice({2, 0, 16}, nullptr), -1);
    EXPECT_EQ(Mixer::CreateVoice({2, 48000, 12}, nullptr), -1);
    const int voice = Mixer::CreateVoice({2, 48000, 16}, nullptr);
    ASSERT_GE(voice, 0);
    const auto bytes = Pcm16(Ramp(8));
    Mixer::stBuffer b = Whole(bytes);
    // A stereo 16-bit frame is 4 bytes, so 6 bytes is one and a half frames.
    b.audioBytes = 6;  // not whole frames
    EXPECT_EQ(Mixer::SubmitBuffer(voice, b), -1);
    b = Whole(bytes);
    // Eight 16-bit stereo samples make 4 frames; starting at frame 4 leaves nothing to play.
    b.playBegin = 4;  // four frames only
    EXPECT_EQ(Mixer::SubmitBuffer(voice, b), -1);
    b = Whole(bytes);
    b.loopCount = 1;
    b.loopBegin = 2;
    // loopBegin 2 plus loopLength 3 reaches frame 5 of 4.
    b.loopLength = 3;  // past the end
    EXPECT_EQ(Mixer::SubmitBuffer(voice, b), -1);
    // The region is now valid (frame 2, one frame), so only the count of 300 causes the rejection:
    // finite loop counts are capped below it.
    b.loopCount = 300;
    b.loopLength = 1;
    EXPECT_EQ(Mixer::SubmitBuffer(voice, b), -1);
    b = Whole(bytes);
    b.audioBytes = 0;
    EXPECT_EQ(Mixer::SubmitBuffer(voice, b), -1);
}

TEST_F(MixerTest, DecodesEverySampleFormatToTheOutputExactly) {
    struct stCase {
        int channels, bits;
        std::vector<uint8_t> frame;
        float left, right;
    };
    const float k = 0.70710678f;
    // 8-bit is unsigned around 128 ((0xC0 - 128) / 128 = 0.5, 0x00 gives -1); the wider formats
    // are signed little-endian (0xC00000 as 24 bits is -0.5, 0x40000000 as 32 bits is 0.5). In the
    // 5.1 row front left, centre and LFE hold 0.5: left is FL + k·C, right is k·C, and the LFE
    // adds nothing.
    const std::vector<stCase> cases = {
        {1, 8, {0xC0}, 0.5f, 0.5f},
        {1, 8, {0x00}, -1.0f, -1.0f},
        {2, 16, {0x00, 0x40, 0x00, 0xC0}, 0.5f, -0.5f},
        {1, 24, {0x00, 0x00, 0xC0}, -0.5f, -0.5f},
        {1, 32, {0x00, 0x00, 0x00, 0x40}, 0.5f, 0.5f},
        // 5.1: front left, front right, centre, LFE (dropped), back left, back right
        {6, 16, {0, 0x40, 0, 0, 0, 0x40, 0, 0x40, 0, 0, 0, 0}, 0.5f + 0.5f * k, 0.5f * k},
    };
    for (const auto& c : cases) {
        ResetAllStateForCase();
        const int voice = Mixer::CreateVoice({c.channels, 48000, c.bits}, nullptr);
        ASSERT_GE(voice, 0);
        ASSERT_EQ(Mixer::SubmitBuffer(voice, Whole(c.frame)), 0);
        ASSERT_EQ(Mixer::Start(voice, 0, 0), 0);
        const auto out = MixFrames(2);
        EXPECT_FLOAT_EQ(out[0], c.left) << c.channels << " channels, " << c.bits << " bits";
        EXPECT_FLOAT_EQ(out[1], c.right) << c.channels << " channels, " << c.bits << " bits";
        // out[2] is the second frame's left sample; the buffer had one frame.
        EXPECT_EQ(out[2], 0.0f);  // one frame only
    }
}

TEST_F(MixerTest, ResamplesOtherRatesSmoothly) {
    // One second of a 1 kHz sine at 22050 Hz.
    const int rate = 22050;
    std::vector<int> sine;
    for (int i = 0; i < rate; ++i)
        sine.push_back(static_cast<int>(std::lround(16000.0 * std::sin(2.0 * M_PI * 1000.0 * i / rate))));
    const auto bytes = Pcm16(sine);
    const int voice = MonoVoice16(rate);
    ASSERT_GE(voice, 0);
    ASSERT_EQ(Mixer::SubmitBuffer(voice, Whole(bytes)), 0);
    ASSERT_EQ(Mixer::Start(voice, 0, 0), 0);
    std::vector<float> left;
    // 60 blocks of 960 frames (57600) leave room after the 48000 frames that one second becomes at
    // the output rate.
    for (int block = 0; block < 60; ++block) {
        const auto out = MixFrames(960);
        for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
    }
    // The whole second comes out (give or take the converter's edges), then silence.
    size_t last = 0;
    for (size_t i = 0; i < left.size(); ++i)
        if (std::fabs(left[i]) > 1e-4f) last = i;
    // 22050 source frames stretched to the output rate should end near frame 48000.
    EXPECT_NEAR(static_cast<double>(last), 48000.0, 200.0);
    // In the steady middle: 1 kHz (zero crossings) and the source's amplitude, and every
    // output sample close to the ideal sine (no stair steps of a nearest-neighbour copy).
    int crossings = 0;
    double peak = 0.0, worst = 0.0;
    // 24000 frames is half a second, hence the 1000 crossings expected below.
    const size_t from = 12000, to = 36000;
    for (size_t i = from; i < to; ++i) {
        if ((left[i - 1] < 0.0f) != (left[i] < 0.0f)) ++crossings;
        peak = std::max(peak, static_cast<double>(std::fabs(left[i])));
    }
    EXPECT_NEAR(crossings, 1000, 4);  // 0.5 s of 1 kHz: two crossings a period
    EXPECT_NEAR(peak, 16000.0 / 32768.0, 0.02);
    // Fit the phase at `from` and compare sample by sample.
    double bestPhase = 0.0, bestError = 1e9;
    // 3600 phase steps of a tenth of a degree, each scored over 48 samples, one 1 kHz period at 48
    // kHz.
    for (int p = 0; p < 3600; ++p) {
        const double phase = p * M_PI / 1800.0;
        double e = 0.0;
        for (size_t i = from; i < from + 48; ++i)
            e += std::fabs(left[i] -
                           16000.0 / 32768.0 * std::sin(2.0 * M_PI * 1000.0 * (i - from) / 48000.0 + phase));
        if (e < bestError) bestError = e, bestPhase = phase;
    }
    for (size_t i = from; i < to; ++i) {
        const double ideal =
            16000.0 / 32768.0 * std::sin(2.0 * M_PI * 1000.0 * (i - from) / 48000.0 + bestPhase);
        worst = std::max(worst, std::fabs(left[i] - ideal));
    }
    // The sine moves by up to about 0.04 per output sample; a held source sample would miss the
    // curve by far more than 0.01.
    EXPECT_LT(worst, 0.01);
}

TEST_F(MixerTest, PlaysPlayAndLoopRegionsFrameByFrame) {
    const auto bytes = Pcm16(Ramp(10));  // frames hold 1..10
    struct stCase {
        uint32_t playBegin, playLength, loopBegin, loopLength, loopCount;
        std::vector<int> expected;
    };
    // In the third row frames 1..5 play, the loop 4,5 repeats twice, then 6 ends the play region
    // and silence follows; in the fourth, a zero loop length loops 4,5 once up to the play end of
    // 5.
    const std::vector<stCase> cases = {
        {0, 0, 0, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}},
        {2, 3, 0, 0, 0, {3, 4, 5, 0}},
        {0, 6, 3, 2, 2, {1, 2, 3, 4, 5, 4, 5, 4, 5, 6, 0}},
        {0, 5, 3, 0, 1, {1, 2, 3, 4, 5, 4, 5, 0}},  // loop length 0: to the play end
    };
    for (const auto& c : cases) {
        ResetAllStateForCase();
        const int voice = MonoVoice16();
        Mixer::stBuffer b = Whole(bytes);
        b.playBegin = c.playBegin;
        b.playLength = c.playLength;
        b.loopBegin = c.loopBegin;
        b.loopLength = c.loopLength;
        b.loopCount = c.loopCount;
        ASSERT_EQ(Mixer::SubmitBuffer(voice, b), 0);
        ASSERT_EQ(Mixer::Start(voice, 0, 0), 0);
        EXPECT_EQ(Left16(MixFrames(static_cast<uint32_t>(c.expected.size()))), c.expected);
    }
}

TEST_F(MixerTest, InfiniteLoopNeverEnds) {
    const auto bytes = Pcm16(Ramp(3));
    const int voice = MonoVoice16();
    Mixer::stBuffer b = Whole(bytes);
    b.loopCount = Mixer::kLoopInfinite;
    ASSERT_EQ(Mixer::SubmitBuffer(voice, b), 0);
    ASSERT_EQ(Mixer::Start(voice, 0, 0), 0);
    for (int i = 0; i < 100; ++i) MixFrames(1001);
    // 100100 frames played: the next frame is frame 100100 mod 3 = 2 of the loop.
    EXPECT_EQ(Left16(MixFrames(4)), (std::vector<int>{3, 1, 2, 3}));
    Mixer::stVoiceState state;
    ASSERT_EQ(Mixer::GetState(voice, &state), 0);
    // A buffer that loops forever never leaves the queue.
    EXPECT_EQ(state.buffersQueued, 1u);
}

TEST_F(MixerTest, QueuePlaysInOrderAndAnnouncesEachBufferFromMix) {
    cRecordingCallback callback;
    const int voice = MonoVoice16(Mixer::kOutputRate, &callback);
    const auto a = Pcm16(Ramp(3, 1));
    const auto b = Pcm16(Ramp(3, 100));
    int ca = 0, cb = 0;
    // Flags of 0 leave end-of-stream off the first buffer; only the second marks the end.
    Mixer::stBuffer first = Whole(a, 0);
    first.context = &ca;
    Mixer::stBuffer second = Whole(b);
    second.context = &cb;
    ASSERT_EQ(Mixer::SubmitBuffer(voice, first), 0);
    ASSERT_EQ(Mixer::SubmitBuffer(voice, second), 0);
    Mixer::stVoiceState state;
    Mixer::GetState(voice, &state);
    EXPECT_EQ(state.buffersQueued, 2u);
    EXPECT_TRUE(callback.starts.empty());  // nothing starts before the voice runs
    ASSERT_EQ(Mixer::Start(voice, 0, 0), 0);
    EXPECT_EQ(Left16(MixFrames(2)), (std::vector<int>{1, 2}));
    // The start is announced during Mix, once the first buffer actually begins, not at submission
    // or Start.
    EXPECT_EQ(callback.starts, (std::vector<void*>{&ca}));
    // Frame 3 of the first buffer, then the second buffer follows with no gap, then silence after
    // end-of-stream.
    EXPECT_EQ(Left16(MixFrames(5)), (std::vector<int>{3, 100, 101, 102, 0}));
    EXPECT_EQ(callback.starts, (std::vector<void*>{&ca, &cb}));
    Mixer::GetState(voice, &state);
    EXPECT_EQ(state.buffersQueued, 0u);
    // samplesPlayed counts the six source frames of both buffers, not the silent frame after them.
    EXPECT_EQ(state.samplesPlayed, 6u);
}

TEST_F(MixerTest, FlushKeepsTheCurrentBufferOfARunningVoiceOnly) {
    const auto a = Pcm16(Ramp(4, 1));
    const auto b = Pcm16(Ramp(4, 100));
    const int voice = MonoVoice16();
    ASSERT_EQ(Mixer::SubmitBuffer(voice, Whole(a, 0)), 0);
    ASSERT_EQ(Mixer::SubmitBuffer(voice, Whole(b)), 0);
    ASSERT_EQ(Mixer::Start(voice, 0, 0), 0);
    MixFrames(2);
    // The voice is inside buffer a (frames 1 and 2 played), so only the queued buffer b is
    // dropped.
    ASSERT_EQ(Mixer::FlushBuffers(voice), 0);
    Mixer::stVoiceState state;
    Mixer::GetState(voice, &state);
    EXPECT_EQ(state.buffersQueued, 1u);
    // a's last two frames, then silence: b is gone.
    EXPECT_EQ(Left16(MixFrames(4)), (std::vector<int>{3, 4, 0, 0}));

    ASSERT_EQ(Mixer::SubmitBuffer(voice, Whole(b)), 0);
    MixFrames(1);
    ASSERT_EQ(Mixer::Stop(voice, 0, 0), 0);
    // Once stopped, a flush drops the current buffer too.
    ASSERT_EQ(Mixer::FlushBuffers(voice), 0);
    Mixer::GetState(voice, &state);
    EXPECT_EQ(state.buffersQueued, 0u);
    ASSERT_EQ(Mixer::Start(voice, 0, 0), 0);
    EXPECT_EQ(Left16(MixFrames(2)), (std::vector<int>{0, 0}));
}

TEST_F(MixerTest, StopHoldsThePositionAndVolumeScalesLinearly) {
    const auto bytes = Pcm16(Ramp(6, 1000));
    const int voice = MonoVoice16();
    ASSERT_EQ(Mixer::SubmitBuffer(voice, Whole(bytes)), 0);
    ASSERT_EQ(Mixer::Start(voice, 0, 0), 0);
    EXPECT_EQ(Left16(MixFrames(2)), (std::vector<int>{1000, 1001}));
    ASSERT_EQ(Mixer::Stop(voice, 0, 0), 0);
    EXPECT_EQ(Left16(MixFrames(2)), (std::vector<int>{0, 0}));
    ASSERT_EQ(Mixer::SetVolume(voice, 2.5f, 0), 0);
    ASSERT_EQ(Mixer::Start(voice, 0, 0), 0);
    // 1002 × 2.5 = 2505 and 1003 × 2.5 = 2507.5, which rounds to 2508; volumes above 1 are
    // accepted.
    EXPECT_EQ(Left16(MixFrames(2)), (std::vector<int>{2505, 2508}));
    // A NaN volume is refused.
    EXPECT_EQ(Mixer::SetVolume(voice, NAN, 0), -1);
}

TEST_F(MixerTest, OperationSetsWaitForTheirCommitAndLandInOneBlock) {
    const auto bytes = Pcm16(Ramp(100, 1));
    const int a = MonoVoice16();
    const int b = MonoVoice16();
    ASSERT_EQ(Mixer::SubmitBuffer(a, Whole(bytes)), 0);
    ASSERT_EQ(Mixer::SubmitBuffer(b, Whole(bytes)), 0);
    // Set 0 acts at once, as elsewhere; sets 7 and 8 wait for their own commit.
    ASSERT_EQ(Mixer::Start(a, 0, 7), 0);
    ASSERT_EQ(Mixer::SetVolume(a, 0.5f, 7), 0);
    ASSERT_EQ(Mixer::Start(b, 0, 8), 0);
    // Nothing is committed yet, so neither voice plays.
    EXPECT_EQ(Left16(MixFrames(3)), (std::vector<int>{0, 0, 0}));
    ASSERT_EQ(Mixer::CommitChanges(7), 0);
    float volume = 0.0f;
    // The committed volume is readable right after CommitChanges, before any Mix.
    Mixer::GetVolume(a, &volume);
    EXPECT_EQ(volume, 0.5f);
    const auto out = MixFrames(3);
    EXPECT_FLOAT_EQ(out[0], 0.5f / 32768.0f);  // a alone, from its first frame, at 0.5
    // out[2] is a's second frame: 2 × 0.5 = 1.0 sample units.
    EXPECT_FLOAT_EQ(out[2], 1.0f / 32768.0f);
    ASSERT_EQ(Mixer::CommitChanges(8), 0);
    // b starts at its first frame; a is at its fourth.
    EXPECT_EQ(Left16(MixFrames(1)), (std::vector<int>{static_cast<int>(std::lround(4 * 0.5 + 1))}));
}

TEST_F(MixerTest, CallsAfterACommitComeAfterTheCommittedSet) {
    const auto bytes = Pcm16(Ramp(100, 1));
    const int voice = MonoVoice16();
    auto effect = std::make_shared<cRecordingEffect>();
    ASSERT_EQ(Mixer::SetEffect(voice, effect), 0);
    ASSERT_EQ(Mixer::SubmitBuffer(voice, Whole(bytes)), 0);
    ASSERT_EQ(Mixer::Start(voice, 0, 0), 0);
    EXPECT_EQ(Left16(MixFrames(2)), (std::vector<int>{1, 2}));
    // A committed stop, volume and parameter block, then the same calls made at once:
    // the later calls win, as they were made last.
    const float quarter = 0.25f, one = 1.0f;
    // Stop, volume 3 and gain 0.25 all wait in set 4 until the commit below.
    ASSERT_EQ(Mixer::Stop(voice, 0, 4), 0);
    ASSERT_EQ(Mixer::SetVolume(voice, 3.0f, 4), 0);
    ASSERT_EQ(Mixer::SetEffectParameters(voice, &quarter, sizeof quarter, 4), 0);
    ASSERT_EQ(Mixer::CommitChanges(4), 0);
    ASSERT_EQ(Mixer::Start(voice, 0, 0), 0);
    ASSERT_EQ(Mixer::SetVolume(voice, 2.0f, 0), 0);
    ASSERT_EQ(Mixer::SetEffectParameters(voice, &one, sizeof one, 0), 0);
    // Frames 3 and 4 at volume 2 give 6 and 8: the later Start and volume won, and the effect's
    // final gain is 1.
    EXPECT_EQ(Left16(MixFrames(2)), (std::vector<int>{6, 8}));
    // Both blocks arrive, the committed one first.
    EXPECT_EQ(effect->received, (std::vector<float>{0.25f, 1.0f}));
}

TEST_F(MixerTest, EffectSeesEveryParameterBlockInOrderAtTheOutputRate) {
    const auto bytes = Pcm16(Ramp(10, 100));
    const int voice = MonoVoice16(24000);
    auto effect = std::make_shared<cRecordingEffect>();
    ASSERT_EQ(Mixer::SetEffect(voice, effect), 0);
    // The effect is locked to the output rate and two channels, not the voice's 24 kHz mono, so it
    // runs after conversion.
    EXPECT_EQ(effect->lockedRate, Mixer::kOutputRate);
    EXPECT_EQ(effect->lockedChannels, 2);
    const float zero = 0.0f, half = 0.5f, two = 2.0f;
    ASSERT_EQ(Mixer::SetEffectParameters(voice, &zero, sizeof zero, 0), 0);
    ASSERT_EQ(Mixer::SetEffectParameters(voice, &half, sizeof half, 3), 0);
    ASSERT_EQ(Mixer::SetEffectParameters(voice, &two, sizeof two, 0), 0);
    EXPECT_TRUE(effect->received.empty());  // handed over on the mixing side only
    MixFrames(1);
    // Only the immediate blocks arrive, in call order; the set-3 block waits.
    EXPECT_EQ(effect->received, (std::vector<float>{0.0f, 2.0f}));
    Mixer::CommitChanges(3);
    MixFrames(1);
    EXPECT_EQ(effect->received, (std::vector<float>{0.0f, 2.0f, 0.5f}));
    const int bare = MonoVoice16();
    // A voice without an effect refuses parameter blocks.
    EXPECT_EQ(Mixer::SetEffectParameters(bare, &half, sizeof half, 0), -1);
}

TEST_F(MixerTest, DestroyingAVoiceDropsItsPendingOperations) {
    const auto bytes = Pcm16(Ramp(4, 1));
    const int a = MonoVoice16();
    const int b = MonoVoice16();
    ASSERT_EQ(Mixer::SubmitBuffer(b, Whole(bytes)), 0);
    ASSERT_EQ(Mixer::Start(a, 0, 5), 0);
    ASSERT_EQ(Mixer::Start(b, 0, 5), 0);
    // a's start is still pending in set 5 when a is destroyed; the commit must not touch it.
    ASSERT_EQ(Mixer::DestroyVoice(a), 0);
    ASSERT_EQ(Mixer::CommitChanges(5), 0);
    // b's start from the same set still applies.
    EXPECT_EQ(Left16(MixFrames(2)), (std::vector<int>{1, 2}));
}

TEST_F(MixerTest, TheAudioDevicePullsTheMixerFromItsOwnThread) {
    ASSERT_EQ(DxAudioSelectOutput(eDxAudioOutput::Device), 0);
    if (DxAudioOpen() != 0) GTEST_SKIP() << "no audio driver on this machine";
    EXPECT_TRUE(DxAudioIsDeviceOpen());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls for up to five seconds until the device thread has mixed at least one block.
    while (Mixer::BlocksMixed() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(Mixer::BlocksMixed(), 0u);
    EXPECT_EQ(DxAudioClose(), 0);
    EXPECT_FALSE(DxAudioIsDeviceOpen());
}

TEST_F(MixerTest, WithoutAnOutputNothingButTheCallerPullsTheMixer) {
    // The headless back end (the tests') opens no device by default.
    EXPECT_EQ(DxAudioGetOutput(), eDxAudioOutput::Auto);
    EXPECT_EQ(DxGetBackend(), eDxBackend::Headless);
    EXPECT_EQ(DxAudioOpen(), 0);
    EXPECT_FALSE(DxAudioIsDeviceOpen());
    // No device thread exists, so after 50 ms no block has been mixed.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Mixer::BlocksMixed(), 0u);
}

}  // namespace
