/*
 * Holds two global generators: the MT19937 word state, refilled as a batch of 624 whenever its
 * read index runs past the end, and a linear congruential state giving 15-bit draws. Seeding fills
 * every word and marks them all used, so the first GenRand after it regenerates. The registered
 * reset puts both back to their unseeded starting values.
 */
#include "engine/math/Random.h"

#include "platform/StateReset.h"

namespace {
constexpr int kMtWords = 624;
constexpr int kMtShift = 397;
constexpr uint32_t kMtMatrix = 0x9908B0DFu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;

void Regenerate() {
    uint32_t* w = g_MtState.words;
    for (int i = 0; i < kMtWords; ++i) {
        uint32_t y = (w[i] & kUpperMask) | (w[(i + 1) % kMtWords] & kLowerMask);
        w[i] = w[(i + kMtShift) % kMtWords] ^ (y >> 1) ^ ((y & 1u) ? kMtMatrix : 0u);
    }
    g_MtState.index = 0;
}

void ResetRandomState() {
    g_MtState = stMtState{{}, kMtWords + 1};
    g_GameRandState = 1;
}
REGISTER_STATE_RESET(ResetRandomState);
}  // namespace

// Constant-initialised: objects set up during static initialisation already draw from it
// (and get the unseeded all-zero outputs).
stMtState g_MtState = {{}, kMtWords + 1};
uint32_t g_GameRandState = 1;

void InitGenRand(uint32_t seed) {
    uint32_t* w = g_MtState.words;
    w[0] = seed;
    for (int i = 1; i < kMtWords; ++i)
        w[i] = 1812433253u * (w[i - 1] ^ (w[i - 1] >> 30)) + static_cast<uint32_t>(i);
    g_MtState.index = kMtWords;
}

uint32_t GenRand() {
    if (g_MtState.index >= kMtWords) Regenerate();
    uint32_t y = g_MtState.words[g_MtState.index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

int RandRange(int a, int b) {
    if (b < a) return a;
    // 64-bit span: the full int range would wrap a 32-bit count to zero.
    const int64_t n = static_cast<int64_t>(b) - a + 1;
    // Dropping the low bit keeps r in 0..2^31-1, never negative; e.g. a = -2, b = 3 gives n = 6
    // and results from -2 to 3.
    const int64_t r = GenRand() >> 1;
    return static_cast<int>(a + r % n);
}

float RandRangeF(float a, float b) {
    // r takes 100000001 values, 0 to 100000000, so f spans 0.0 to 1.0 inclusive.
    const uint32_t r = GenRand() % 100000001u;
    const float f = static_cast<float>(r) / 100000000.0f;
    return f * (b - a) + a;
}

void GameSrand(uint32_t seed) {
    g_GameRandState = seed;
}

int GameRand() {
    g_GameRandState = g_GameRandState * 214013u + 2531011u;
    return static_cast<int>((g_GameRandState >> 16) & kGameRandMax);
}
