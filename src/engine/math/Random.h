#pragma once
// The game's random numbers. Every gameplay draw comes from the one MT19937 generator so
// a run repeats exactly from its seed; the 15-bit generator stands in for the C library's
// rand(), which some behaviours were tuned against (range 0..32767).
#include <cstdint>

struct stMtState {
    uint32_t words[624];
    int index;  // 625 until seeded: the first draw regenerates the (all-zero) words
};
extern stMtState g_MtState;

void InitGenRand(uint32_t seed);
uint32_t GenRand();
// A value in [a, b]; an empty range (b < a) gives a.
int RandRange(int a, int b);
// A value in [a, b]; both ends can come out.
float RandRangeF(float a, float b);

constexpr int kGameRandMax = 0x7FFF;
extern uint32_t g_GameRandState;

void GameSrand(uint32_t seed);
// 0..kGameRandMax.
int GameRand();
