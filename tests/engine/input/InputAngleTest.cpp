/*
 * Checks the input layer's angle helpers against fixed answers: the integer form on quadrant and
 * near-axis cases, and the float form, which truncates its numerator before the table lookup.
 */
#include <gtest/gtest.h>

#include "engine/input/InputAngle.h"

namespace {
TEST(InputAngleTest, MatchesTheGamesArctangentTable) {
    struct stCase {
        int x, y, angle;
    };
    const stCase cases[] = {
        {0, 0, 0x4000},
        {1, 0, 0},
        {0, -1, 0xC000},
        {-1, 0, 0x8000},
        {5, 5, 8191},
        {-5, 5, 24577},
        {1000, -1, 65536 - 10},
        {10000, -1, 0x10000},
        {8192, 1269, 1602},
        {1000, 1000, 8191},
        {-1000, -1000, 0x8000 + 8191},
    };
    // {10000, -1} gives 0x10000 rather than 0: 1 x 8192 / 10000 truncates to entry 0, and the
    // fourth quadrant subtracts that from a full turn.
    for (const auto& c : cases) EXPECT_EQ(InputAtan2Angle(c.x, c.y), c.angle) << c.x << "," << c.y;
}

TEST(InputAngleTest, FloatFormTruncatesTheNumeratorFirst) {
    EXPECT_EQ(InputAtan2AngleF(10.7f, 10.7f), 7839);  // table entry trunc(10 * 8192 / 10.7)
    EXPECT_EQ(InputAtan2AngleF(1.0f, 1.0f), 8191);
    EXPECT_EQ(InputAtan2AngleF(0.7f, 0.7f), 0);  // a stick vector below 1 truncates to 0
    EXPECT_EQ(InputAtan2AngleF(-1.0f, 1.0f), 0x8000 - 8191);
    EXPECT_EQ(InputAtan2AngleF(0.0f, -0.5f), 0xC000);
    EXPECT_EQ(InputAtan2AngleF(-0.5f, 0.0f), 0x8000);
}
}  // namespace
