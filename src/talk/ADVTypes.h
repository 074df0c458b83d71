#pragma once
// Small value types of the talk engine's drawing and the number conversions its effects
// and layers share.
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/draw/DrawRect.h"

// {x, y, w, h} in float pixels of the 1280x720 logical screen: the draw queue's own rectangle.
using CADVRect = stDrawRect;

struct CADVPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// Script numbers reach float-to-int conversions (effect rates, angles) unchecked: NaN gives
// 0 and anything outside int32 saturates, where a plain cast would be undefined.
inline int32_t TruncToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Talk layer number to draw-queue depth: a higher layer lies further back. Kept in 16 bits
// the way the queue stores it.
inline uint16_t TalkLayerDepth(int32_t layer) {
    return static_cast<uint16_t>(static_cast<uint32_t>(32967 + 10 * static_cast<int64_t>(layer)));
}

// a + b without wrapping past the largest frame number.
inline uint32_t SaturatingAdd(uint32_t a, uint32_t b) {
    const uint64_t sum = uint64_t(a) + b;
    return sum > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(sum);
}
