/*
 * Tests the seeded generator GenRand, the integer and float range helpers built on its draws, and
 * the separate fifteen-bit GameRand. The HeadlessTest fixture's SetUp puts both generators back
 * into their start state, and one test checks this by calling SetUp itself partway through.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "engine/math/Random.h"
#include "support/HeadlessTest.h"

class RandomTest : public HeadlessTest {};

TEST_F(RandomTest, SeededGeneratorFollowsReferenceSequence) {
    InitGenRand(5489);
    EXPECT_EQ(GenRand(), 3499211612u);
    EXPECT_EQ(GenRand(), 581869302u);
    EXPECT_EQ(GenRand(), 3890346734u);
    // The 10000th output of the reference sequence crosses many regenerations.
    InitGenRand(5489);
    for (int i = 0; i < 9999; ++i) GenRand();
    EXPECT_EQ(GenRand(), 4123659995u);
}

TEST_F(RandomTest, UnseededGeneratorGivesZeros) {
    // Without an InitGenRand call, every draw is 0.
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(GenRand(), 0u) << "draw " << i;
}

TEST_F(RandomTest, ResetPutsGeneratorBackToUnseeded) {
    InitGenRand(1234);
    GenRand();
    GameSrand(99);
    GameRand();
    // Calling SetUp again has to undo both seeds. GenRand falls back to zeros, and GameRand
    // restarts at 41, the first value it gives from its start state.
    SetUp();
    EXPECT_EQ(GenRand(), 0u);
    EXPECT_EQ(GameRand(), 41);
}

TEST_F(RandomTest, RandRangeStaysInsideAndCoversSmallRanges) {
    InitGenRand(42);
    bool seen[5] = {};
    for (int i = 0; i < 1000; ++i) {
        const int v = RandRange(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        seen[v + 2] = true;
        // A one-value range can only return its bound, whatever the draw.
        ASSERT_EQ(RandRange(3, 3), 3);
    }
    for (bool s : seen) EXPECT_TRUE(s);
}

TEST_F(RandomTest, RandRangeUsesHalvedDrawModuloSpan) {
    InitGenRand(5489);
    // The draw is halved before the modulo, so the result is lo + (draw >> 1) % (hi - lo + 1);
    // here that is 10 plus the first reference draw, halved, modulo 7.
    const int expected = 10 + static_cast<int>((3499211612u >> 1) % 7u);
    EXPECT_EQ(RandRange(10, 16), expected);
}

TEST_F(RandomTest, RandRangeSurvivesEmptyAndFullRanges) {
    InitGenRand(7);
    // When hi is below lo, the call returns lo.
    EXPECT_EQ(RandRange(5, 4), 5);
    EXPECT_EQ(RandRange(INT_MAX, INT_MIN), INT_MAX);
    for (int i = 0; i < 100; ++i) {
        const int v = RandRange(INT_MIN, INT_MAX);
        // A 31-bit draw added to INT_MIN never reaches 0.
        ASSERT_LT(v, 0);
    }
}

TEST_F(RandomTest, RandRangeFReachesBothEnds) {
    // Seeds and positions where the draw modulo 100000001 lands on an end of the range.
    struct Case {
        uint32_t seed;
        int drawsBefore;
        float expected;
    };
    const Case cases[] = {{406729, 474, 0.0f}, {6193, 416, 1.0f}};
    for (const Case& c : cases) {
        InitGenRand(c.seed);
        for (int i = 0; i < c.drawsBefore; ++i) {
            const float v = RandRangeF(0.0f, 1.0f);
            ASSERT_GE(v, 0.0f);
            ASSERT_LE(v, 1.0f);
        }
        EXPECT_EQ(RandRangeF(0.0f, 1.0f), c.expected) << "seed " << c.seed;
    }
}

TEST_F(RandomTest, RandRangeFScalesInSinglePrecision) {
    InitGenRand(5489);
    // The expected value is built in single precision, the same way the helper builds it. The draw
    // modulo 100000001, divided by 100000000, gives a fraction in [0, 1], which is scaled by hi -
    // lo and offset by lo, so the two results can be compared exactly.
    const float f = static_cast<float>(3499211612u % 100000001u) / 100000000.0f;
    const float expected = f * (2.5f - -1.5f) + -1.5f;
    EXPECT_EQ(RandRangeF(-1.5f, 2.5f), expected);
}

TEST_F(RandomTest, GameRandFollowsFifteenBitSequence) {
    const int fromStart[] = {41, 18467, 6334, 26500, 19169};
    for (int v : fromStart) EXPECT_EQ(GameRand(), v);
    // Seeding with 1 replays the unseeded start, so the start state equals seed 1.
    GameSrand(1);
    for (int v : fromStart) EXPECT_EQ(GameRand(), v);
    // Even the largest seed keeps every output inside 0..kGameRandMax.
    GameSrand(0xFFFFFFFFu);
    for (int i = 0; i < 1000; ++i) {
        const int v = GameRand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, kGameRandMax);
    }
}
