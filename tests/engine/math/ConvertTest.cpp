/*
 * Checks two conversion helpers against tables of inputs and expected outputs. FloatToInt
 * truncates toward zero, clamps values beyond the int range (infinities included) to INT_MAX or
 * INT_MIN, and turns NaN into 0. The angle helpers fold any integer or float into one turn of
 * 65536 steps.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/math/Convert.h"

namespace {

TEST(ConvertTest, FloatToIntTruncatesAndSaturates) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float in;
        int out;
    };
    // 2147483520 is the largest float below 2^31, so it converts exactly; 2147483648.0f is 2^31
    // itself, one past INT_MAX, so it clamps.
    const Case cases[] = {
        {0.0f, 0},
        {2.9f, 2},
        {-2.9f, -2},
        {1e30f, INT_MAX},
        {-1e30f, INT_MIN},
        {inf, INT_MAX},
        {-inf, INT_MIN},
        {2147483520.0f, 2147483520},
        {2147483648.0f, INT_MAX},
        {-2147483648.0f, INT_MIN},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(FloatToInt(c.in), c.out) << c.in;
    // Double arguments near the limits: 2147483647.5 truncates to INT_MAX, and -2147483648.9
    // truncates to INT_MIN, not to one below it.
    EXPECT_EQ(FloatToInt(2147483647.5), INT_MAX);
    EXPECT_EQ(FloatToInt(-2147483648.9), INT_MIN);
}

TEST(ConvertTest, AnglesWrapIntoOneTurn) {
    // Wrapping is a floor modulo of 65536. For example, -1 gives 65535, 70000 - 65536 = 4464,
    // -100000 + 2 * 65536 = 31072, and INT_MIN is an exact multiple of 65536.
    const int64_t wraps[][2] = {{0, 0},       {65536, 0},       {-1, 65535},
                                {65537, 1},   {70000, 4464},    {-100000, 31072},
                                {INT_MIN, 0}, {INT_MAX, 65535}, {INT64_MAX, 65535}};
    for (const auto& c : wraps) EXPECT_EQ(WrapAngle(c[0]), c[1]) << c[0];

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // These match truncating as FloatToInt does and then wrapping: -16384.7 becomes -16384 and
    // then 49152, and 1e30 clamps to INT_MAX and then becomes 65535.
    const std::pair<float, int> angles[] = {{65536.7f, 0},  {-1.5f, 65535}, {-16384.7f, 49152},
                                            {1e30f, 65535}, {-1e30f, 0},    {nan, 0}};
    for (const auto& c : angles) EXPECT_EQ(FloatToAngle(c.first), c.second) << c.first;
}

}  // namespace
