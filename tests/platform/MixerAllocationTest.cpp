// The audio thread must never wait on the heap: Mix allocates nothing, however voices come
// and go between blocks. A counting replacement of the global operator new (for this whole
// test program) counts what the mixing thread asks for while a block is mixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/Mixer.h"
#include "support/HeadlessTest.h"

namespace {
thread_local bool t_countAllocations = false;
long g_allocations = 0;
}  // namespace

// Every form that pairs with the replaced delete is replaced, so the sanitizers see one
// allocator on both sides.
namespace {
void* CountedAllocation(std::size_t size) noexcept {
    if (t_countAllocations) ++g_allocations;
    return std::malloc(size ? size : 1);
}
}  // namespace

void* operator new(std::size_t size) {
    if (void* p = CountedAllocation(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = CountedAllocation(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAllocation(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAllocation(size);
}
// These deletes release what the replaced news above took from malloc; GCC, once it inlines
// them at -O1, mistakes the pair for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

std::vector<uint8_t> Tone(int channels, int frames, int seed) {
    std::vector<uint8_t> out;
    for (int i = 0; i < frames * channels; ++i) {
        const int s = static_cast<int>(6000.0 * std::sin((i + seed * 31) * (0.02 + 0.001 * seed)));
        out.push_back(static_cast<uint8_t>(s & 0xFF));
        out.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
    }
    return out;
}

// Counts buffer starts without touching the heap.
class cCountingCallback : public Mixer::IVoiceCallback {
public:
    void OnBufferStart(void*) override { ++starts; }
    int starts = 0;
};

class cHalfGain : public Mixer::IEffect {
public:
    void LockForProcess(int, int) override {}
    void SetParameters(const void*, uint32_t) override { ++parameterBlocks; }
    void Process(float* samples, uint32_t frames, int channels, int) override {
        for (uint32_t i = 0; i < frames * static_cast<uint32_t>(channels); ++i) samples[i] *= 0.5f;
    }
    int parameterBlocks = 0;
};

using MixerAllocationTest = HeadlessTest;

TEST_F(MixerAllocationTest, MixAllocatesNothingWhileVoicesStartAndStop) {
    ASSERT_EQ(Mixer::CreateEngine(), 0);
    constexpr int kVoices = 64;
    constexpr uint32_t kBlock = Mixer::kOutputRate / 100;
    // Mono and stereo, at the output rate and at 44.1 kHz (resampled inside Mix); looping
    // buffers, and one-shot ones that finish, are given again and announce each start; every
    // fourth voice through an effect that receives parameters inside Mix.
    std::vector<std::vector<uint8_t>> sounds;
    std::vector<int> voices;
    cCountingCallback callback;
    std::vector<std::shared_ptr<cHalfGain>> effects;
    for (int i = 0; i < kVoices; ++i) {
        const int channels = 1 + i % 2;
        const int rate = i % 3 == 0 ? 44100 : Mixer::kOutputRate;
        sounds.push_back(Tone(channels, 700 + 37 * i, i));
        const int voice = Mixer::CreateVoice({channels, rate, 16}, &callback);
        ASSERT_GE(voice, 0);
        if (i % 4 == 0) {
            effects.push_back(std::make_shared<cHalfGain>());
            ASSERT_EQ(Mixer::SetEffect(voice, effects.back()), 0);
        }
        voices.push_back(voice);
    }
    auto submit = [&](int i) {
        Mixer::stBuffer b;
        b.audioData = sounds[static_cast<size_t>(i)].data();
        b.audioBytes = static_cast<uint32_t>(sounds[static_cast<size_t>(i)].size());
        b.loopCount = i % 5 == 0 ? 0 : Mixer::kLoopInfinite;
        ASSERT_EQ(Mixer::SubmitBuffer(voices[static_cast<size_t>(i)], b), 0);
    };
    for (int i = 0; i < kVoices; ++i) submit(i);

    std::vector<float> out(kBlock * 2);
    long allocations = 0;
    float loudest = 0.0f;
    for (int block = 0; block < 1000; ++block) {
        // Between blocks, as the game's threads would: some voices stop, some start (now or
        // through an operation set), volumes and effect parameters change, finished buffers
        // are given again.
        for (int i = block % 7; i < kVoices; i += 7) {
            const int voice = voices[static_cast<size_t>(i)];
            const uint32_t set = i % 2 == 0 ? 0 : 3;
            if ((block / 7 + i) % 3 == 0) {
                ASSERT_EQ(Mixer::Stop(voice, 0, set), 0);
            } else {
                ASSERT_EQ(Mixer::Start(voice, 0, set), 0);
                ASSERT_EQ(Mixer::SetVolume(voice, 0.2f + 0.01f * (block % 50), set), 0);
            }
            if (i % 4 == 0) {
                const float gain = 0.5f;
                ASSERT_EQ(Mixer::SetEffectParameters(voice, &gain, sizeof gain, set), 0);
            }
            Mixer::stVoiceState state;
            ASSERT_EQ(Mixer::GetState(voice, &state), 0);
            if (state.buffersQueued == 0) submit(i);
        }
        ASSERT_EQ(Mixer::CommitChanges(3), 0);

        g_allocations = 0;
        t_countAllocations = true;
        Mixer::Mix(out.data(), kBlock);
        t_countAllocations = false;
        allocations += g_allocations;
        for (float s : out) loudest = std::max(loudest, std::fabs(s));
    }
    EXPECT_EQ(allocations, 0);
    // The blocks really mixed all of that.
    EXPECT_GT(loudest, 0.1f);
    EXPECT_GT(callback.starts, kVoices);
    for (const auto& effect : effects) EXPECT_GT(effect->parameterBlocks, 0);
}

}  // namespace
