#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "engine/math/Convert.h"

namespace {

TEST(ConvertTest, FloatToIntTruncatesAndSaturates) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float in;
        int out;
    };
    const Case cases[] = {
        {0.0f, 0},          {2.9f, 2},          {-2.9f, -2},       {1e30f, INT_MAX},  {-1e30f, INT_MIN},
        {inf, INT_MAX},     {-inf, INT_MIN},    {2147483520.0f, 2147483520},       {2147483648.0f, INT_MAX},
        {-2147483648.0f, INT_MIN},              {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(FloatToInt(c.in), c.out) << c.in;
    EXPECT_EQ(FloatToInt(2147483647.5), INT_MAX);
    EXPECT_EQ(FloatToInt(-2147483648.9), INT_MIN);
}

TEST(ConvertTest, AnglesWrapIntoOneTurn) {
    EXPECT_EQ(WrapAngle(0), 0);
    EXPECT_EQ(WrapAngle(65536), 0);
    EXPECT_EQ(WrapAngle(-1), 65535);
    EXPECT_EQ(WrapAngle(70000), 70000 - 65536);
    EXPECT_EQ(WrapAngle(INT_MIN), 0);
    EXPECT_EQ(FloatToAngle(-16384.7f), 49152);
    EXPECT_EQ(FloatToAngle(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(FloatToAngle(1e30f), INT_MAX & 0xFFFF);
}

}  // namespace
