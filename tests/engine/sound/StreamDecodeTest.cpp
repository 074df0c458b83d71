#include <gtest/gtest.h>

#include <chrono>

#include "engine/sound/SoundTestSupport.h"

using namespace soundtest;
using SoundPlayer::CStreamPlayer;
using SoundPlayer::kStreamBufferBytes;

namespace {

class StreamDecodeTest : public SoundTest {
protected:
    // A looping stream player over the fake decoder, its worker idle, positioned at 0.
    std::unique_ptr<CStreamPlayer> LoopingPlayer(cFakeDecoder*& decoder, uint64_t announced,
                                                 uint64_t delivered) {
        auto owned = std::make_unique<cFakeDecoder>(announced, delivered);
        decoder = owned.get();
        auto player = std::make_unique<CStreamPlayer>(nullptr, std::move(owned));
        player->Loop();
        player->Stop();  // keeps the looping flag, rewinds, and nothing refills
        return player;
    }
};

std::vector<int> Values16(const std::vector<uint8_t>& bytes, uint32_t n) {
    std::vector<int> v;
    for (uint32_t i = 0; i + 1 < n; i += 2) v.push_back(bytes[i] | bytes[i + 1] << 8);
    return v;
}

TEST_F(StreamDecodeTest, ShortLoopRangesFillTheBufferWithoutDecodingEveryPass) {
    cFakeDecoder* decoder = nullptr;
    auto player = LoopingPlayer(decoder, 100, 100);
    player->SetLoopRange(5, 1);
    std::vector<uint8_t> buffer(kStreamBufferBytes);
    bool end = true;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(player->DecodeBuffer(buffer.data(), kStreamBufferBytes, end), kStreamBufferBytes);
    EXPECT_FALSE(end);
    EXPECT_LT(decoder->reads, 10);
    auto v = Values16(buffer, kStreamBufferBytes);
    EXPECT_EQ(std::vector<int>(v.begin(), v.begin() + 8), (std::vector<int>{1, 2, 3, 4, 5, 6, 6, 6}));
    EXPECT_EQ(v.back(), 6);
    // The next buffer goes on where this one stopped.
    EXPECT_EQ(player->DecodeBuffer(buffer.data(), 6, end), 6u);
    EXPECT_EQ(Values16(buffer, 6), (std::vector<int>{6, 6, 6}));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST_F(StreamDecodeTest, LoopRangeLongerThanItsPassesRepeatsExactly) {
    cFakeDecoder* decoder = nullptr;
    auto player = LoopingPlayer(decoder, 10, 10);
    player->SetLoopRange(7, 0);
    std::vector<uint8_t> buffer(40);
    bool end = true;
    EXPECT_EQ(player->DecodeBuffer(buffer.data(), 40, end), 40u);
    EXPECT_EQ(Values16(buffer, 40),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 8, 9, 10, 8, 9, 10, 8, 9, 10, 8}));
    EXPECT_EQ(player->DecodeBuffer(buffer.data(), 8, end), 8u);
    EXPECT_EQ(Values16(buffer, 8), (std::vector<int>{9, 10, 8, 9}));
}

TEST_F(StreamDecodeTest, ADecoderThatDeliversNothingEndsTheLoop) {
    cFakeDecoder* decoder = nullptr;
    auto player = LoopingPlayer(decoder, 1000, 0);
    std::vector<uint8_t> buffer(kStreamBufferBytes, 0xAB);
    bool end = false;
    const int reads = decoder->reads;
    EXPECT_EQ(player->DecodeBuffer(buffer.data(), kStreamBufferBytes, end), 0u);
    EXPECT_TRUE(end);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_LE(decoder->reads - reads, 2);
}

TEST_F(StreamDecodeTest, ALoopDecoderThatRunsDryInsideTheRangeStillMovesOn) {
    // Announces 100 frames but holds 20: every pass gives frames 10..19, then wraps.
    cFakeDecoder* decoder = nullptr;
    auto player = LoopingPlayer(decoder, 100, 20);
    player->SetLoopRange(10, 0);
    std::vector<uint8_t> buffer(60);
    bool end = true;
    EXPECT_EQ(player->DecodeBuffer(buffer.data(), 60, end), 60u);
    EXPECT_FALSE(end);
    const auto v = Values16(buffer, 60);
    EXPECT_EQ(
        std::vector<int>(v.begin(), v.begin() + 22),
        (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 11, 12}));
}

TEST_F(StreamDecodeTest, ALoopRangeMovedBehindThePositionWrapsInsteadOfOverrunning) {
    cFakeDecoder* decoder = nullptr;
    auto player = LoopingPlayer(decoder, 1000, 1000);
    std::vector<uint8_t> first(400);
    bool end = true;
    EXPECT_EQ(player->DecodeBuffer(first.data(), 400, end), 400u);  // now at frame 200
    player->SetLoopRange(0, 50);
    // Exactly sized, so that a write past the end shows under the address sanitizer.
    std::vector<uint8_t> second(300);
    EXPECT_EQ(player->DecodeBuffer(second.data(), 300, end), 300u);
    const auto v = Values16(second, 300);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[49], 50);
    EXPECT_EQ(v[50], 1);
}

TEST_F(StreamDecodeTest, ATruncatedStreamEndsInsteadOfRunningOnSilently) {
    // Announces 100000 frames, delivers 1000: the first buffer already ends the stream.
    auto* decoder = new cFakeDecoder(100000, 1000);
    auto player = std::make_unique<CStreamPlayer>(nullptr, std::unique_ptr<SoundPlayer::CDecoder>(decoder));
    player->Play();
    const auto out = Left16(Pull(3000, 512, {player.get()}));
    EXPECT_EQ(out[999], 1000);
    EXPECT_EQ(out[1000], 0);
    Mixer::stVoiceState state;
    ASSERT_EQ(Mixer::GetState(player->GetVoice(), &state), 0);
    EXPECT_EQ(state.buffersQueued, 0u);
    const int reads = decoder->reads;
    Pull(3000, 512, {player.get()});
    EXPECT_EQ(decoder->reads, reads);  // nobody decodes on
}

// Checks nothing itself: only the sanitizers fail it (AddressSanitizer a worker still decoding
// into a freed player, ThreadSanitizer the race), so it runs in the asan and tsan trees.
TEST_F(StreamDecodeTest, ReleasingAPlayingStreamStopsItsWorkerCleanly) {
    for (int i = 0; i < 20; ++i) {
        auto* player = MakeStream(NumberedWav(70000));
        player->Loop();
        for (int k = 0; k < 5; ++k) {
            std::vector<float> out(2 * 16384);
            Mixer::Mix(out.data(), 16384);  // no waiting: the worker races the release
        }
        player->Release();
    }
}

}  // namespace
