#pragma once
// Small conversions shared by the stage objects, the shots and the effects.
#include "engine/math/Angle.h"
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
