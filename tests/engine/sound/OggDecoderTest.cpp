/*
 * Checks the Ogg Vorbis decoder on streams made by the test's own writer. It covers the reported
 * PCM format, length and position in bytes, exact seeks, and refusal or early end on damaged data.
 * It also plays a decoded static sound through the mixer.
 */
#include <gtest/gtest.h>

#include "datagen/writers/OggWriter.h"
#include "engine/sound/OggDecoder.h"
#include "engine/sound/SoundTestSupport.h"

using namespace soundtest;

namespace {

// Each channel carries a 0.3-amplitude sine at its own frequency, so the channels differ from one
// another.
datagen::Bytes Tune(int channels, int rate, int frames) {
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) samples.push_back(0.3f * static_cast<float>(std::sin(i * 0.01 * (c + 1))));
    datagen::stOggSpec spec;
    spec.channels = channels;
    spec.sampleRate = rate;
    datagen::Bytes ogg;
    EXPECT_TRUE(datagen::MakeOggVorbis(spec, samples, ogg));
    return ogg;
}

class OggDecoderTest : public SoundTest {};

TEST_F(OggDecoderTest, FormatLengthTellAndSampleExactSeek) {
    const int frames = 20000;
    SoundPlayer::COggDecoder decoder(Reader(Tune(1, 22050, frames)));
    const auto* f = decoder.GetFormat();
    EXPECT_EQ(f->formatTag, 1);
    EXPECT_EQ(f->channels, 1);
    EXPECT_EQ(f->samplesPerSec, 22050u);
    EXPECT_EQ(f->bitsPerSample, 16);
    EXPECT_EQ(f->blockAlign, 2);
    EXPECT_EQ(f->avgBytesPerSec, 44100u);
    // Length and positions count bytes of 16-bit PCM, so 20000 mono frames give 40000.
    EXPECT_EQ(decoder.GetLength(), static_cast<uint64_t>(frames) * 2);
    EXPECT_TRUE(decoder.IsSeekable());

    std::vector<int16_t> all(frames);
    EXPECT_EQ(decoder.Read(all.data(), 1000), 1000u);
    EXPECT_EQ(decoder.Tell(), 1000u);
    // The second read starts at sample 500, which is byte 1000, where the first read ended. So all
    // holds the whole stream in order, and the following read at the end returns 0.
    EXPECT_EQ(decoder.Read(all.data() + 500, (frames - 500) * 2), static_cast<uint32_t>((frames - 500) * 2));
    EXPECT_EQ(decoder.Read(all.data(), 100), 0u);

    // Seek also counts bytes: 20000 bytes is sample 10000, the midpoint. What is read from there
    // must equal the second half of the straight read.
    decoder.Seek(frames);  // bytes: the middle frame
    EXPECT_EQ(decoder.Tell(), static_cast<uint64_t>(frames));
    std::vector<int16_t> half(frames / 2);
    EXPECT_EQ(decoder.Read(half.data(), frames), static_cast<uint32_t>(frames));
    EXPECT_EQ(half, std::vector<int16_t>(all.begin() + frames / 2, all.end()));
}

TEST_F(OggDecoderTest, DamagedStreamsAreRefusedOrEndEarly) {
    try {
        SoundPlayer::COggDecoder decoder(Reader({'O', 'g', 'g', 'S', 0, 0}));
        ADD_FAILURE() << "opened";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "ogg: ファイルオープンに失敗");
    }
    // Bytes that are not Ogg, made into a player, give an invalid player instead of an exception.
    auto* player = Make({'n', 'o', 'p', 'e'}, u"BGM/a.ogg", nullptr, true);
    EXPECT_TRUE(player->IsInvalid());
    player->Release();

    // A stream whose middle is damaged: the decoder reads what it can and stops, never
    // moving backwards in the caller's buffer.
    auto ogg = Tune(2, 44100, 30000);
    // Flipping 200 bytes mid-stream leaves two allowed outcomes: either opening throws, or Read
    // returns at most the length and leaves the 0xCD guard byte just past it untouched.
    for (size_t i = ogg.size() / 2; i < ogg.size() / 2 + 200; ++i) ogg[i] ^= 0x5A;
    try {
        SoundPlayer::COggDecoder decoder(Reader(ogg));
        std::vector<uint8_t> pcm(decoder.GetLength() + 4096, 0xCD);
        const uint32_t got = decoder.Read(pcm.data(), static_cast<uint32_t>(decoder.GetLength()));
        EXPECT_LE(got, decoder.GetLength());
        EXPECT_EQ(pcm[decoder.GetLength()], 0xCD);
    } catch (const std::runtime_error&) {
        SUCCEED() << "refused at open";
    }
}

TEST_F(OggDecoderTest, AStaticOggSoundPlaysResampledToTheOutput) {
    auto* player = Make(Tune(2, 24000, 2400), u"SE/a.ogg");
    ASSERT_FALSE(player->IsInvalid());
    // 2400 frames at 24000 Hz last 0.1 s.
    EXPECT_DOUBLE_EQ(player->GetLength(), 0.1);
    player->Play();
    const auto out = Pull(6000);
    size_t last = 0;
    for (size_t i = 0; i < out.size(); i += 2)
        if (std::fabs(out[i]) > 1e-4f) last = i / 2;
    // After resampling, the last audible frame should be near 4800, which is 0.1 s at 48000 Hz.
    // The 100-frame tolerance covers the resampler's edges.
    EXPECT_NEAR(static_cast<double>(last), 4800.0, 100.0);
    player->Release();
}

}  // namespace
