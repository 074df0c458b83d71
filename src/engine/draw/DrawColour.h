#pragma once
// Sprite colours as the draw queue takes them: ARGB, the blend alpha in the top byte and each
// channel's brightness below it (255 draws the image unchanged).
#include <algorithm>
#include <cstdint>

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// The image unchanged at `alpha`, kept within 0..255.
constexpr uint32_t WhiteWithAlpha(int alpha) {
    return (static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24) | 0x00FFFFFFu;
}
// The image unchanged at the low byte of `alpha`: for fades whose own steps keep them within
// 0..255, where a value outside wraps as the byte it is stored in.
constexpr uint32_t WhiteWithAlphaByte(int alpha) {
    return (static_cast<uint32_t>(alpha & 0xFF) << 24) | 0x00FFFFFFu;
}
