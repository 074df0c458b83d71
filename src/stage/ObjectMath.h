#pragma once
// Small conversions shared by the stage objects, the shots and the effects.
#include <cstdint>

#include "engine/math/Angle.h"
#include "engine/math/Convert.h"
#include "engine/math/Random.h"

// sin of a 16-bit angle (cos is CosAngle).
inline float SinAngle(int angle) {
    return g_SinTable[angle & 0xFFFF];
}

// One "rand" of the stage code: a GenRand draw without its low bit (0 .. 2^31 - 1).
inline int HalfRand() {
    return static_cast<int>(GenRand() >> 1);
}

inline float ToFloat(int value) {
    return static_cast<float>(value);
}

// A radius or half size plus a reach, as a distance: a radius from stage data may sit at the
// int limit, so the sum is taken in 64 bits.
inline float ReachSum(int64_t radius, int64_t reach) {
    return static_cast<float>(radius + reach);
}

// angle + step for angles that only ever grow (spins, halos) or take steps from data: a sum
// past the int range is brought back into one turn, which points the same way.
inline int AddToAngle(int angle, int64_t step) {
    const int64_t sum = static_cast<int64_t>(angle) + step;
    if (sum > INT32_MAX || sum < INT32_MIN) return WrapAngle(sum);
    return static_cast<int>(sum);
}
