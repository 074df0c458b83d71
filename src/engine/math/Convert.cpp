/*
 * Every float path goes through the double overload, which handles NaN and the int32 limits before
 * casting; angles wrap that clamped result to 16 bits.
 */
#include "engine/math/Convert.h"

#include <cmath>
#include <limits>

int FloatToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

int FloatToInt(float value) {
    return FloatToInt(static_cast<double>(value));
}

int SaturatingIncrement(int value) {
    return value < std::numeric_limits<int>::max() ? value + 1 : value;
}

int WrapAngle(int64_t angle) {
    // Masking rather than %, so a negative angle such as -1 gives 65535.
    return static_cast<int>(angle & 0xFFFF);
}

int FloatToAngle(float value) {
    return WrapAngle(FloatToInt(value));
}
