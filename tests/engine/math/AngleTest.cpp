/*
 * Pins the engine's angle math, in which a full turn is 0x10000. It covers the single-precision
 * sine table and CosAngle's wrap, the truncating arctangent table, and the integer and float
 * Atan2Angle forms across quadrants, axes, huge components and non-finite input.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/math/Angle.h"
#include "support/HeadlessTest.h"

class AngleTest : public HeadlessTest {};

TEST_F(AngleTest, SineTableHoldsSinglePrecisionRecipeValues) {
    EXPECT_EQ(g_SinTable[0], 0.0f);
    EXPECT_EQ(g_SinTable[16384], 1.0f);
    // Half a turn gives a tiny negative sine instead of 0, because pi is held in single precision.
    EXPECT_EQ(g_SinTable[32768], -8.742278e-08f);
    EXPECT_EQ(g_SinTable[49152], -1.0f);
    EXPECT_EQ(CosAngle(0), 1.0f);
    EXPECT_EQ(CosAngle(0xC000), g_SinTable[0]);
    // The index wraps to 16 bits, negative angles included.
    EXPECT_EQ(CosAngle(-0x4000), g_SinTable[0]);
    EXPECT_EQ(CosAngle(0x10000 + 0x4000), g_SinTable[0x8000]);
    // These checks place CosAngle(a) at sine index (a + 0x4000) mod 0x10000; for INT_MAX,
    // 0x7FFFFFFF + 0x4000 keeps the low 16 bits 0x3FFF.
    EXPECT_EQ(CosAngle(INT_MAX), g_SinTable[0x3FFF]);
    EXPECT_EQ(CosAngle(INT_MIN), g_SinTable[0x4000]);
}

TEST_F(AngleTest, ArctangentTableTruncatesWithSinglePrecisionPi) {
    EXPECT_EQ(g_AtanTable[0], 0);
    // Entry k is the truncated angle of slope k/8192: entry 8 (slope 1/1024) is about 10.2 units
    // and stores 10, and the diagonal entry 8192 stores 8191.
    EXPECT_EQ(g_AtanTable[8], 10);
    EXPECT_EQ(g_AtanTable[1269], 1602);
    EXPECT_EQ(g_AtanTable[8192], 8191);
    for (int k = 1; k < kAtanTableSize; ++k) ASSERT_GE(g_AtanTable[k], g_AtanTable[k - 1]);
}

TEST_F(AngleTest, Atan2AngleEdgeTable) {
    struct Case {
        int x, y, expected;
    };
    const Case cases[] = {
        {0, 0, 0x4000},          {1, 0, 0},
        {0, -1, 0xC000},         {-1, 0, 0x8000},
        {0, 7, 0x4000},          {5, 5, 8191},
        {-5, 5, 24577},          {-5, -5, 0x8000 + 8191},
        {5, -5, 0x10000 - 8191}, {1000, -1, 65526},
        {10000, -1, 0x10000},    {1, 1000, 0x4000 - 10},
        {-1, 1000, 0x4000 + 10}, {-1, -1000, 0xC000 - 10},
        {1, -1000, 0xC000 + 10},
    };
    // {1, 1000} looks up slope 1 x 8192 / 1000, truncated to 8, whose table value is 10, and folds
    // it against the quarter turn to give 0x4000 - 10.
    for (const Case& c : cases)
        EXPECT_EQ(Atan2Angle(c.x, c.y), c.expected) << "(" << c.x << ", " << c.y << ")";
}

TEST_F(AngleTest, Atan2AngleHandlesComponentsBeyondThirtyTwoBitProducts) {
    // 300000 x 8192 does not fit in 32 bits; the diagonal must still be one eighth of a turn.
    EXPECT_EQ(Atan2Angle(300000, 300000), 8191);
    EXPECT_EQ(Atan2Angle(INT_MIN, INT_MIN), 0x8000 + 8191);
    EXPECT_EQ(Atan2Angle(INT_MAX, 1), 0);
    EXPECT_EQ(Atan2Angle(-1, INT_MIN), 0xC000);
}

TEST_F(AngleTest, Atan2AngleFTruncatesNumeratorBeforeDividing) {
    // trunc(10.7) x 8192 / 10.7 = 7656.07, so entry 7656 and not the diagonal's 8192.
    EXPECT_EQ(Atan2AngleF(10.7f, 10.7f), g_AtanTable[7656]);
    EXPECT_NE(Atan2AngleF(10.7f, 10.7f), 8191);
    EXPECT_EQ(Atan2AngleF(0.0f, 0.0f), 0x4000);
    EXPECT_EQ(Atan2AngleF(0.0f, -3.0f), 0xC000);
    EXPECT_EQ(Atan2AngleF(-3.0f, 0.0f), 0x8000);
    EXPECT_EQ(Atan2AngleF(5.0f, 5.0f), 8191);
    // A numerator below one truncates to zero: a full turn, as in the integer form.
    EXPECT_EQ(Atan2AngleF(10000.0f, -0.5f), 0x10000);
    EXPECT_EQ(Atan2AngleF(-0.5f, 100.0f), 0x4000);
}

TEST_F(AngleTest, Atan2AngleFStaysInRangeForNonFiniteInput) {
    const float bad[] = {NAN, INFINITY, -INFINITY, 3e38f, -3e38f, 1.0f};
    for (float x : bad)
        for (float y : bad) {
            const int a = Atan2AngleF(x, y);
            // Whatever NaN, infinity or huge values produce, the result stays within one turn,
            // from 0 to 0x10000 inclusive.
            EXPECT_GE(a, 0);
            EXPECT_LE(a, 0x10000);
        }
}
