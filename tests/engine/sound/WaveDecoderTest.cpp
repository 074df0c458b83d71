/*
 * Checks the RIFF/WAVE parser and the PCM wave decoder on hand-built files: ParseRiffWave's
 * verdict, the format tag and clamped data length the decoder reports, which files give an invalid
 * player, and that reads, seeks and static playback stay inside the data chunk. Each file is built
 * from datagen chunks and differs from a plain mono 16-bit 48000 Hz file of four samples by one
 * field or by chunk order.
 */
#include <gtest/gtest.h>

#include "engine/sound/PCMWaveDecoder.h"
#include "engine/sound/SoundTestSupport.h"

using namespace soundtest;
using datagen::Bytes;
using datagen::MakeRiffChunk;
using datagen::MakeRiffWave;
using datagen::MakeWaveFmtBody;

namespace {

// The defaults describe PCM mono 16-bit at 48000 Hz with a two-byte block.
Bytes Fmt(uint16_t tag = 1, uint16_t channels = 1, uint32_t rate = 48000, uint16_t blockAlign = 2,
          uint16_t bits = 16) {
    return MakeRiffChunk("fmt ", MakeWaveFmtBody(tag, channels, rate, blockAlign, bits));
}

Bytes Data(const Bytes& samples) { return MakeRiffChunk("data", samples); }

// Four little-endian 16-bit samples, 1 to 4, eight bytes in all.
const Bytes kSamples = {1, 0, 2, 0, 3, 0, 4, 0};

struct stWaveCase {
    const char* name;
    Bytes file;
    bool parses;
    uint16_t tag;
    uint64_t dataSize;  // after the decoder's clamping
};

class WaveDecoderTest : public SoundTest {};

TEST_F(WaveDecoderTest, ParsesTheLayoutsTheGameMeets) {
    Bytes chunkFmt0 = MakeRiffChunk("fmt ", {});
    Bytes oddJunk = MakeRiffChunk("junk", {9, 9, 9});  // pad byte follows
    Bytes truncated = MakeRiffWave({Fmt(), MakeRiffChunk("data", kSamples)});
    truncated.resize(truncated.size() - 3);  // the data chunk claims more than the file holds
    Bytes riffSize0 = MakeRiffWave({Fmt(), Data(kSamples)});
    // Zeroes the RIFF header's size field, bytes 4 to 7.
    riffSize0[4] = riffSize0[5] = riffSize0[6] = riffSize0[7] = 0;
    // A repeated fmt or data chunk fails the parse, and the decoder keeps only what came before
    // it: the second data case reports 8 bytes but tag 0, since its fmt follows the duplicate. The
    // cut-short data chunk claims 8 bytes but 5 remain, clamped to 4, two whole blocks.
    const std::vector<stWaveCase> cases = {
        {"plain", MakeRiffWave({Fmt(), Data(kSamples)}), true, 1, 8},
        {"data before fmt", MakeRiffWave({Data(kSamples), Fmt()}), true, 1, 8},
        {"odd chunk with its pad byte", MakeRiffWave({oddJunk, Fmt(), Data(kSamples)}), true, 1, 8},
        {"second fmt", MakeRiffWave({Fmt(), Fmt(), Data(kSamples)}), false, 1, 0},
        {"second data", MakeRiffWave({Data(kSamples), Data(kSamples), Fmt()}), false, 0, 8},
        {"size-0 chunk ends the parse", MakeRiffWave({Fmt(), chunkFmt0, Data(kSamples)}), true, 1, 0},
        {"IEEE float", MakeRiffWave({Fmt(3, 1, 48000, 4, 32), Data(kSamples)}), true, 3, 8},
        {"block align 0", MakeRiffWave({Fmt(1, 1, 48000, 0, 16), Data(kSamples)}), false, 1, 0},
        {"rate 0", MakeRiffWave({Fmt(1, 1, 0, 2, 16), Data(kSamples)}), false, 1, 0},
        {"data cut short", truncated, true, 1, 4},
        {"RIFF size 0", riffSize0, false, 0, 0},
        {"not RIFF", Bytes{'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, false, 0, 0},
        {"chunk past the end", MakeRiffWave({MakeRiffChunk("junk", Bytes(4)), Fmt(), Data(kSamples)}), true, 1, 8},
    };
    for (const auto& c : cases) {
        auto reader = Reader(c.file);
        SoundPlayer::stWaveFormat format;
        uint64_t dataSize = 0, dataStart = 0;
        // The parser and the decoder read separate readers, so neither starts from the other's
        // position.
        EXPECT_EQ(SoundPlayer::ParseRiffWave(format, *reader, dataSize, dataStart), c.parses) << c.name;
        SoundPlayer::CPCMWaveDecoder decoder(Reader(c.file));
        EXPECT_EQ(decoder.GetFormat()->formatTag, c.tag) << c.name;
        EXPECT_EQ(decoder.GetLength(), c.dataSize) << c.name;
        if (c.tag == 3) {
            EXPECT_EQ(decoder.GetFormat()->channels, 0) << "a foreign format is not read further";
        }
    }
}

TEST_F(WaveDecoderTest, SoundsThatDoNotParseGiveTheInvalidPlayer) {
    // Float, block align 0, 12-bit samples, nine channels, and an empty file; each must give an
    // invalid player, static or streamed.
    const std::vector<Bytes> files = {
        MakeRiffWave({Fmt(3, 1, 48000, 4, 32), Data(kSamples)}),
        MakeRiffWave({Fmt(1, 1, 48000, 0, 16), Data(kSamples)}),
        MakeRiffWave({Fmt(1, 1, 48000, 2, 12), Data(kSamples)}),
        MakeRiffWave({Fmt(1, 9, 48000, 18, 16), Data(Bytes(18))}),
        Bytes{},
    };
    for (size_t i = 0; i < files.size(); ++i) {
        for (bool streaming : {false, true}) {
            auto* player = Make(files[i], u"se.wav", nullptr, streaming);
            ASSERT_NE(player, nullptr);
            EXPECT_TRUE(player->IsInvalid()) << "file " << i << (streaming ? " streamed" : "");
            player->Release();
        }
    }
}

TEST_F(WaveDecoderTest, ReadsAndSeeksStayInsideTheDataChunk) {
    const Bytes file = MakeRiffWave({Fmt(), Data(kSamples), MakeRiffChunk("LIST", Bytes(32, 0x77))});
    SoundPlayer::CPCMWaveDecoder decoder(Reader(file));
    uint8_t buffer[64];
    std::memset(buffer, 0xEE, sizeof buffer);
    // The data chunk holds 8 bytes, so a 64-byte read stops there and never reaches the LIST
    // chunk's 0x77 bytes.
    EXPECT_EQ(decoder.Read(buffer, sizeof buffer), 8u);
    EXPECT_EQ(Bytes(buffer, buffer + 8), kSamples);
    EXPECT_EQ(decoder.Read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(decoder.Tell(), 8u);
    // A seek past the data clamps to its end, 8.
    decoder.Seek(1000);
    EXPECT_EQ(decoder.Tell(), 8u);
    EXPECT_EQ(decoder.Read(buffer, sizeof buffer), 0u);
    // Positions are byte offsets into the data: 4 lands on the third sample, value 3.
    decoder.Seek(4);
    EXPECT_EQ(decoder.Read(buffer, 2), 2u);
    EXPECT_EQ(buffer[0], 3);
}

TEST_F(WaveDecoderTest, StaticSoundPlaysTheDataChunkOnly) {
    // A chunk after the data must not be heard as noise.
    const Bytes file = MakeRiffWave({Fmt(), Data(kSamples), MakeRiffChunk("LIST", Bytes(32, 0x77))});
    auto* player = Make(file);
    ASSERT_FALSE(player->IsInvalid());
    player->Play();
    // The four samples play, then silence rather than the LIST bytes.
    EXPECT_EQ(Left16(Pull(6)), (std::vector<int>{1, 2, 3, 4, 0, 0}));
    player->Release();
}

}  // namespace
