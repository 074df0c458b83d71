/*
 * Tests static and streamed players end to end through the test mixer. It covers loop ranges that
 * repeat sample-exactly for WAV, Ogg and resampled sources, the volume curve, clamping of loop
 * ranges, pause and resume states, and clones sharing sound data. It also covers limits on size
 * and on short decodes, and how players behave after the sound engine shuts down. Numbered WAV
 * files carry a frame counter in the left channel, so ExpectedLoop can compute the output of any
 * loop and compare it frame by frame. Pull renders output frames in chunks, and stream players are
 * handed to it as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "datagen/writers/OggWriter.h"
#include "engine/sound/OggDecoder.h"
#include "engine/sound/PlayerGroupe.h"
#include "engine/sound/SoundTestSupport.h"
#include "engine/sound/StaticPlayer.h"
#include "platform/Log.h"
#include "platform/RateConvert.h"

using namespace soundtest;

namespace {

// The left channel that a numbered stereo file of `frames` frames gives for frame f.
int Numbered(int f) {
    // Values wrap after 30000 and start at 1, so 0 always means silence and never a frame.
    return f % 30000 + 1;
}

// Gives total values as if frames 0 to frames-1 play once and then loopStart to frames-1 repeat.
// For example, frames 5, loopStart 2 and total 8 give 1 2 3 4 5 3 4 5.
std::vector<int> ExpectedLoop(int frames, int loopStart, size_t total) {
    std::vector<int> v;
    for (int f = 0; v.size() < total; ++f) {
        if (f == frames) f = loopStart;
        v.push_back(Numbered(f));
    }
    return v;
}

class PlayerTest : public SoundTest {};

TEST_F(PlayerTest, StreamPlaysTheIntroOnceThenTheLoopRangeWithoutAGap) {
    const int frames = 40000;  // longer than one stream buffer
    auto* player = MakeStream(NumberedWav(frames));
    ASSERT_NE(player, nullptr);
    // A length of 0 makes the loop run to the end of the sound.
    player->SetLoopRange(1000, 0);
    player->Loop();
    // The intro plays once, then three loops of frames-1000 frames, then 500 more, so the loop
    // point is crossed several times.
    const size_t total = frames + 3 * (frames - 1000) + 500;
    const auto out = Left16(Pull(static_cast<uint32_t>(total), 1024, {player}));
    EXPECT_EQ(out, ExpectedLoop(frames, 1000, total));
    EXPECT_EQ(player->GetPlayState(), 1);
    player->Release();
}

TEST_F(PlayerTest, OggStreamLoopsSampleExactly) {
    const int frames = 30000;
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i) {
        const float s = 0.4f * static_cast<float>(std::sin(i * 0.05) + 0.3 * std::sin(i * 0.0071));
        samples.push_back(s);
        samples.push_back(-s);
    }
    datagen::Bytes ogg;
    datagen::stOggSpec spec;
    spec.sampleRate = Mixer::kOutputRate;
    ASSERT_TRUE(datagen::MakeOggVorbis(spec, samples, ogg));

    // What the decoder gives when read straight through is the reference.
    SoundPlayer::COggDecoder reference(Reader(ogg));
    // Four bytes per stereo 16-bit frame.
    ASSERT_EQ(reference.GetLength(), static_cast<uint64_t>(frames) * 4);
    std::vector<int16_t> pcm(static_cast<size_t>(frames) * 2);
    ASSERT_EQ(reference.Read(pcm.data(), static_cast<uint32_t>(pcm.size() * 2)), pcm.size() * 2);

    auto* player = MakeStream(ogg, u"BGM/tune.ogg");
    ASSERT_NE(player, nullptr);
    player->SetLoopRange(1234, 0);
    player->Loop();
    const size_t total = frames + 2 * (frames - 1234) + 100;
    const auto out = Left16(Pull(static_cast<uint32_t>(total), 1024, {player}));
    size_t mismatches = 0;
    // f follows the reference while i follows the output. f jumps back to 1234 at the end, so
    // every round is compared against the straight read.
    for (size_t i = 0, f = 0; i < total; ++i, ++f) {
        if (f == static_cast<size_t>(frames)) f = 1234;
        if (out[i] != pcm[2 * f]) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0u);
    player->Release();
}

TEST_F(PlayerTest, AResampledStreamLoopsWithoutAClick) {
    // 441 Hz at 44.1 kHz: 100 frames a period; the loop joins whole periods, so the ideal
    // output is one unbroken sine, and a gap or a click shows as a jump between samples.
    std::vector<int32_t> sine;
    for (int i = 0; i < 22000; ++i)
        sine.push_back(static_cast<int32_t>(std::lround(16384.0 * std::sin(i * 2.0 * M_PI / 100.0))));
    auto* player = MakeStream(datagen::MakeWav({1, 44100, 16}, sine));
    ASSERT_NE(player, nullptr);
    player->SetLoopRange(1000, 0);
    player->Loop();
    const auto out = Pull(48000 * 2, 480, {player});
    // At 48000 Hz, a 441 Hz sine of amplitude 0.5 moves at most 0.5·2π·441/48000 between samples;
    // 5% is margin. A gap or click at the loop joint would exceed this.
    const double maxStep = 0.5 * 2.0 * M_PI * 441.0 / 48000.0 * 1.05;
    double worst = 0.0;
    // Starts at output frame 2000, index 4000, because out interleaves two channels.
    for (size_t i = 2 * 2000; i < out.size(); i += 2)
        worst = std::max(worst, std::fabs(double(out[i]) - out[i - 2]));
    EXPECT_LT(worst, maxStep);
    // And never a silent stretch: every period has its peak.
    for (size_t start = 2000; start + 109 < out.size() / 2; start += 109) {
        float peak = 0.0f;
        for (size_t i = start; i < start + 109; ++i) peak = std::max(peak, std::fabs(out[2 * i]));
        ASSERT_GT(peak, 0.45f) << start;
    }
    player->Release();
}

// Static sounds are converted to the output rate once, when loaded: looping, they repeat
// exactly that conversion, however often they go round.
TEST_F(PlayerTest, ResampledStaticLoopsRepeatTheirOneOffConversionSampleForSample) {
    for (int rate : {22050, 44100}) {
        SCOPED_TRACE(rate);
        // rate/20 frames is 0.05 s: 1102 frames at 22050 Hz and 2205 at 44100 Hz.
        const int frames = rate / 20;
        std::vector<int32_t> samples;
        std::vector<uint8_t> pcm;
        for (int i = 0; i < frames; ++i) {
            const auto v =
                static_cast<int16_t>(std::lround(12000.0 * std::sin(i * 0.05) + 3000.0 * std::sin(i * 0.9)));
            samples.push_back(v);
            pcm.push_back(static_cast<uint8_t>(v & 0xFF));
            // Stored low byte first, as the conversion input expects 16-bit little-endian PCM.
            pcm.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        }
        std::vector<uint8_t> converted;
        ASSERT_TRUE(
            Mixer::ConvertToOutputRate({1, rate, 16}, pcm.data(), static_cast<uint32_t>(frames), converted));
        // The converted data is 16-bit mono, two bytes per frame.
        const size_t loopFrames = converted.size() / 2;
        // For example, 1102·48000/22050 ≈ 2399 frames, within 2.
        EXPECT_NEAR(static_cast<double>(loopFrames), frames * 48000.0 / rate, 2.0);

        auto* player = Make(datagen::MakeWav({1, rate, 16}, samples));
        player->Loop();
        const std::vector<int> left = Left16(Pull(static_cast<uint32_t>(loopFrames * 100), 480));
        size_t mismatches = 0, firstMismatch = 0;
        for (size_t i = 0; i < left.size(); ++i) {
            // Each output frame must equal the converted sample at the same place in the loop, so
            // no round may drift from the one-off conversion.
            const size_t f = i % loopFrames;
            const int want = static_cast<int16_t>(converted[2 * f] | converted[2 * f + 1] << 8);
            // The post-increment records the index only for the first mismatch.
            if (left[i] != want && mismatches++ == 0) firstMismatch = i;
        }
        EXPECT_EQ(mismatches, 0u) << "first at output frame " << firstMismatch;
        player->Release();
    }
}

// After 100 frames the output is silent, yet GetPlayState still reports 1. A second Play restarts
// at frame 0.
TEST_F(PlayerTest, StaticSoundPlaysOnceAndThenKeepsReportingPlaying) {
    auto* player = Make(NumberedWav(100));
    player->Play();
    auto out = Left16(Pull(110));
    EXPECT_EQ(std::vector<int>(out.begin(), out.begin() + 100), ExpectedLoop(100, 0, 100));
    EXPECT_EQ(std::vector<int>(out.begin() + 100, out.end()), std::vector<int>(10, 0));
    EXPECT_EQ(player->GetPlayState(), 1);
    // Play again starts over from the beginning.
    player->Play();
    EXPECT_EQ(Left16(Pull(3)), (std::vector<int>{1, 2, 3}));
    player->Release();
}

TEST_F(PlayerTest, StaticLoopRepeatsForEver) {
    auto* player = Make(NumberedWav(100));
    player->SetLoopRange(40, 0);
    player->Loop();
    // A 100-frame intro, then 1000 rounds of the 60-frame loop from 40 to 99, then 7 more.
    const size_t total = 100 + 60 * 1000 + 7;
    const auto out = Left16(Pull(static_cast<uint32_t>(total), 4800));
    EXPECT_EQ(out, ExpectedLoop(100, 40, total));
    player->Release();
}

TEST_F(PlayerTest, ALoopRangeInsideTheSoundRepeatsOnlyThatRange) {
    // Frames 1000..1499 repeat after the intro, for both kinds of player; the range ends
    // inside the first stream buffer and the sound goes on far past it.
    const int frames = 40000;
    for (bool streaming : {false, true}) {
        auto* player = Make(NumberedWav(frames), u"a.wav", nullptr, streaming);
        ASSERT_FALSE(player->IsInvalid());
        auto* stream = dynamic_cast<SoundPlayer::CStreamPlayer*>(player);
        std::vector<SoundPlayer::CStreamPlayer*> streams;
        if (stream) streams.push_back(stream);
        // Start 1000 and length 500, so frames from 1500 on never play. The expected output is
        // that of a 1500-frame sound looping from 1000.
        player->SetLoopRange(1000, 500);
        player->Loop();
        // The stream list stays empty for the static player.
        const auto out = Left16(Pull(1500 + 3 * 500 + 7, 1024, streams));
        EXPECT_EQ(out, ExpectedLoop(1500, 1000, out.size())) << (streaming ? "stream" : "static");
        player->Release();
    }
}

TEST_F(PlayerTest, VolumeFollowsTheCurve) {
    struct stCase {
        float given, voice;
    };
    for (const stCase& c :
         {stCase{0.5f, 0.0625f}, stCase{1.5f, 1.5f}, stCase{0.0f, 0.0f}, stCase{1.0f, 1.0f}}) {
        auto* player = dynamic_cast<SoundPlayer::CSoundPlayerBase*>(Make(ConstantWav(16, 16384)));
        ASSERT_NE(player, nullptr);
        player->SetVolume(c.given);
        EXPECT_FLOAT_EQ(player->GetVolumeField(), c.voice) << c.given;
        player->Play();
        EXPECT_EQ(Left16(Pull(1))[0], static_cast<int>(std::lround(16384 * c.voice))) << c.given;
        player->Release();
    }
}

TEST_F(PlayerTest, LoopRangeIsClampedToTheSound) {
    struct stCase {
        unsigned start, length, wantStart, wantLength;
    };
    // Each case is start, length, wanted start, wanted length, for a 100-frame sound. A length of
    // 0, or one too long, runs to the end, so 95+10 becomes 95+5. A start past the end resets to 0
    // and keeps the length. Start 100 with length 0 gives an empty range at the end.
    const std::vector<stCase> cases = {
        {10, 20, 10, 20},  {10, 0, 10, 90}, {150, 20, 0, 20},
        {10, 500, 10, 90}, {95, 10, 95, 5}, {100, 0, 100, 0},
    };
    auto* player = dynamic_cast<SoundPlayer::CSoundPlayerBase*>(Make(NumberedWav(100)));
    for (const auto& c : cases) {
        player->SetLoopRange(c.start, c.length);
        EXPECT_EQ(player->GetLoopStart(), c.wantStart) << c.start << "+" << c.length;
        EXPECT_EQ(player->GetLoopLength(), c.wantLength) << c.start << "+" << c.length;
    }
    // The seconds form clamps too: a negative start becomes 0 and a huge length covers all 100
    // frames.
    player->SetLoopRangeSeconds(-1.0, 1e30);
    EXPECT_EQ(player->GetLoopStart(), 0u);
    EXPECT_EQ(player->GetLoopLength(), 100u);
    player->Release();
}

TEST_F(PlayerTest, PauseHoldsThePlaceAndOnlyAppliesInTheRightState) {
    auto* player = Make(NumberedWav(100));
    // Pause on a stopped player is ignored and Resume on a playing one changes nothing. The states
    // are 0 stopped, 1 playing and 2 paused.
    player->Pause();
    EXPECT_EQ(player->GetPlayState(), 0);
    player->Play();
    player->Resume();
    EXPECT_EQ(player->GetPlayState(), 1);
    EXPECT_EQ(Left16(Pull(2)), (std::vector<int>{1, 2}));
    player->Pause();
    EXPECT_EQ(player->GetPlayState(), 2);
    // A paused player outputs silence, and Resume continues with frame 3, where playback stopped.
    EXPECT_EQ(Left16(Pull(2)), (std::vector<int>{0, 0}));
    player->Resume();
    EXPECT_EQ(Left16(Pull(2)), (std::vector<int>{3, 4}));
    player->Stop();
    EXPECT_EQ(player->GetPlayState(), 0);
    EXPECT_EQ(Left16(Pull(2)), (std::vector<int>{0, 0}));
    player->Release();
}

TEST_F(PlayerTest, CloneSharesTheSoundButPlaysOnItsOwn) {
    auto* group = CreatePlayerGroupe();
    auto* original = dynamic_cast<SoundPlayer::CStaticPlayer*>(Make(NumberedWav(50), u"se.wav", group));
    ASSERT_NE(original, nullptr);
    original->SetVolume(0.5f);
    // The clone shares the sound data but joins no group, so the group keeps one member. It starts
    // stopped and has its own volume.
    auto* copy = dynamic_cast<SoundPlayer::CStaticPlayer*>(original->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetSoundData(), original->GetSoundData());
    EXPECT_EQ(copy->GetGroupe(), nullptr);
    EXPECT_EQ(dynamic_cast<SoundPlayer::CPlayerGroupe*>(group)->MemberCount(), 1u);
    EXPECT_EQ(copy->GetPlayState(), 0);
    copy->SetVolume(1.0f);
    // The copy plays at volume 1, so the counter values come out exact.
    copy->Play();
    EXPECT_EQ(Left16(Pull(2)), (std::vector<int>{1, 2}));
    original->Release();
    // The copy keeps the shared sound alive.
    EXPECT_EQ(Left16(Pull(2)), (std::vector<int>{3, 4}));
    copy->Release();
    group->Release();
}

TEST_F(PlayerTest, AStaticSoundAbove2GiBIsRefused) {
    // A decoder announcing more data than the limit makes the constructor throw. The second
    // construction checks the exact message text.
    EXPECT_THROW(SoundPlayer::CStaticPlayer(nullptr, std::make_unique<cFakeDecoder>(0x40000001u, 0)),
                 std::runtime_error);
    try {
        SoundPlayer::CStaticPlayer player(nullptr, std::make_unique<cFakeDecoder>(0x40000001u, 0));
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "サイズが大きすぎます");
    }
}

TEST_F(PlayerTest, AStaticSoundHoldsWhatTheDecoderDelivered) {
    // Announces 100000 frames, holds 1000: the sound is 1000 frames long, then silence.
    SoundPlayer::CStaticPlayer shortened(nullptr, std::make_unique<cFakeDecoder>(100000, 1000));
    // The buffer is sized by the 1000 frames delivered, not by the 100000 announced.
    EXPECT_EQ(shortened.GetSoundData()->size(), 2000u);
    EXPECT_EQ(shortened.GetTotalFrames(), 1000u);
    EXPECT_DOUBLE_EQ(shortened.GetLength(), 1000.0 / 48000.0);
    shortened.Play();
    const auto out = Left16(Pull(1002));
    EXPECT_EQ(out[999], 1000);
    EXPECT_EQ(out[1000], 0);

    // Six channels over more than one decoding step: every frame arrives.
    std::vector<int32_t> samples;
    const int frames = 100000;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < 6; ++c) samples.push_back(c == 0 ? f % 30000 + 1 : 0);
    auto* six = Make(datagen::MakeWav({6, 48000, 16}, samples));
    ASSERT_FALSE(six->IsInvalid());
    EXPECT_DOUBLE_EQ(six->GetLength(), frames / 48000.0);
    six->Play();
    const auto all = Left16(Pull(frames + 1, 4800));
    EXPECT_EQ(all[frames - 1], (frames - 1) % 30000 + 1);
    EXPECT_EQ(all[frames], 0);
    six->Release();
}

TEST_F(PlayerTest, OperationsNeverThrowAndPlayersOutliveTheEngine) {
    auto* stat = Make(NumberedWav(100));
    auto* stream = MakeStream(NumberedWav(100));
    ASSERT_NE(stream, nullptr);
    stream->Loop();
    stat->Play();
    Pull(10, 10, {stream});
    std::vector<std::string> errors;
    // The sink collects only Error-level messages, and the earlier sink is put back afterwards.
    auto previous = SetLogSink([&](eLogLevel level, const std::string& text) {
        if (level == eLogLevel::Error) errors.push_back(text);
    });
    // After ShutdownSound, no call on the surviving players may throw. Failures go to the log as
    // errors instead, and the SetVolume failure message must be among them.
    ShutdownSound();
    EXPECT_NO_THROW({
        stat->Stop();
        stat->Play();
        stat->SetVolume(0.3f);
        stream->Play();
        stream->FadeOut(1.0f);
    });
    SetLogSink(previous);
    EXPECT_FALSE(errors.empty());
    EXPECT_NE(std::find(errors.begin(), errors.end(), "Failed: CSoundPlayerBase::SetVolumeに失敗しました。"),
              errors.end());
    stat->Release();
    stream->Release();
}

TEST_F(PlayerTest, AFailedStreamConstructionLeavesNoThread) {
    // Counts this process's threads from the Threads line of /proc/self/status, so it works on
    // Linux only. It returns -1 if the file or line is absent.
    auto threads = [] {
        FILE* f = std::fopen("/proc/self/status", "r");
        char line[256];
        int n = -1;
        while (f && std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "Threads: %d", &n) == 1) break;
        if (f) std::fclose(f);
        return n;
    };
    const int before = threads();
    // This decoder makes the stream player's constructor throw. An equal thread count before and
    // after shows that no thread was left running.
    EXPECT_THROW(SoundPlayer::CStreamPlayer(nullptr, std::make_unique<cFakeDecoder>(100, 100, false)),
                 std::runtime_error);
    EXPECT_EQ(threads(), before);
}

}  // namespace
