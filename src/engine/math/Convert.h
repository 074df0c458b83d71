#pragma once
// Turning data floats into ints and angles. Stage files, factory parameters and movement
// all go through these, so an out-of-range or NaN value gives the same defined result on
// every machine instead of undefined behaviour.
#include <cstdint>

// Truncates toward zero; saturates at the int32 limits; NaN gives 0.
int FloatToInt(float value);
int FloatToInt(double value);
// One more, stopping at the int32 maximum: counters kept in files may already be there.
int SaturatingIncrement(int value);
// Any int to 0 .. 65535 (the angle modulo a turn).
int WrapAngle(int64_t angle);
// WrapAngle of the saturated, truncated value.
int FloatToAngle(float value);
