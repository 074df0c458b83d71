#pragma once
// The headless back end's rasteriser: sprites and boxes into an RGBA pixel buffer, with
// the blend kinds, brightness and sampling of the render state.
#include <cstdint>
#include <vector>

#include "platform/internal/Backend.h"

namespace dx {

struct stPixelTarget {
    int width = 0;
    int height = 0;
    bool alpha = false;  // keeps an alpha channel (render images made with alpha)
    std::vector<uint8_t>* pixels = nullptr;
};

void RasterSprite(const stPixelTarget& target, const stSpriteDraw& sprite, const stRenderState& state);
void RasterBox(const stPixelTarget& target, int x1, int y1, int x2, int y2, uint32_t argb,
               const stRenderState& state);

}  // namespace dx
