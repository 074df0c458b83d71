/*
 * Rasterises sprites and filled boxes into RGBA byte buffers in software. RasterSprite maps each
 * covered pixel centre back to sprite coordinates s and t by inverting the corner vectors, then
 * samples the image by nearest texel or bilinearly. RasterBox uses one flat colour instead. Both
 * then scale the colour by the state's brightness, weight it with SourceWeight, and hand each
 * pixel to BlendPixel. BlendPixel applies the blend kind in floating point and rounds back to
 * bytes.
 */
#include "platform/headless/SoftwareRaster.h"

#include <algorithm>
#include <cmath>

#include "platform/DxGraphics.h"

namespace dx {
namespace {

constexpr float kInv255 = 1.0f / 255.0f;

struct stColour {
    float r, g, b, a;  // 0..1
};

// Blends one source colour (brightness applied, a = coverage weight already including the
// blend alpha where the kind uses it) into the pixel at p.
void BlendPixel(uint8_t* p, bool keepAlpha, int kind, const stColour& src) {
    // The blend works on 0..1 floats and clamps only at the store, so add and subtract may
    // overshoot along the way.
    float dr = p[0] * kInv255, dg = p[1] * kInv255, db = p[2] * kInv255, da = p[3] * kInv255;
    const float a = src.a;
    switch (kind) {
        case kDxBlendAdd:
        case kDxBlendAddX4:
            // AddX4 takes the same path as Add here.
            dr += src.r * a, dg += src.g * a, db += src.b * a;
            da = std::min(1.0f, da + a);
            break;
        case kDxBlendHalfAdd:
            dr += src.r * a * 0.5f, dg += src.g * a * 0.5f, db += src.b * a * 0.5f;
            da = std::min(1.0f, da + a * 0.5f);
            break;
        case kDxBlendSub:
            dr -= src.r * a, dg -= src.g * a, db -= src.b * a;
            break;
        case kDxBlendDestColor:
        case kDxBlendMulAlpha:
        case kDxBlendSrcColor:
            // Multiplies the destination by the source, faded by a: a of 0 leaves the pixel as it
            // is, and a of 1 gives dest * src. For dest 0.8 and src 0.5 at a 0.5, the result is
            // 0.8 * (0.5 + 0.25) = 0.6.
            dr *= 1.0f - a + src.r * a, dg *= 1.0f - a + src.g * a, db *= 1.0f - a + src.b * a;
            break;
        case kDxBlendInvDestColor:
            // Moves the destination towards its inverse: at a = 1, a value of 0.2 becomes 0.8.
            dr += (1.0f - 2.0f * dr) * a, dg += (1.0f - 2.0f * dg) * a, db += (1.0f - 2.0f * db) * a;
            break;
        case kDxBlendInvSrc:
            // Source-over with the inverted source colour 1 - src.
            dr += (1.0f - src.r - dr) * a, dg += (1.0f - src.g - dg) * a, db += (1.0f - src.b - db) * a;
            da = a + da * (1.0f - a);
            break;
        default:  // none and alpha: source over
            dr += (src.r - dr) * a, dg += (src.g - dg) * a, db += (src.b - db) * a;
            da = a + da * (1.0f - a);
            break;
    }
    // Rounds to the nearest byte: 0.5 stores 128.
    auto store = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    p[0] = store(dr);
    p[1] = store(dg);
    p[2] = store(db);
    // Targets without alpha always store 255.
    p[3] = keepAlpha ? store(da) : 255;
}

// The weight of the source's alpha in the blend: "none" ignores the blend alpha but still
// lets the image's own transparency cut out.
float SourceWeight(const stRenderState& state, float texelAlpha, bool transparent) {
    const float imageAlpha = transparent ? texelAlpha : 1.0f;
    if (state.blendKind == kDxBlendNone) return imageAlpha;
    // Example: a texel with alpha 1 under blend alpha 128 weighs about 0.5, while under
    // kDxBlendNone it weighs 1.
    return imageAlpha * (state.blendAlpha / 255.0f);
}

stColour Texel(const stImage& image, int x, int y) {
    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0] * kInv255, p[1] * kInv255, p[2] * kInv255, p[3] * kInv255};
}

}  // namespace

void RasterSprite(const stPixelTarget& target, const stSpriteDraw& sprite, const stRenderState& state) {
    const stImage& image = *sprite.image;
    if (image.pixels.empty() || target.pixels == nullptr) return;
    if (&image.pixels == target.pixels) return;  // drawing an image into itself
    // The drawn part is a parallelogram: P = P0 + s (P1 - P0) + t (P3 - P0), s, t in [0, 1).
    const double ox = sprite.cornerX[0], oy = sprite.cornerY[0];
    const double ax = sprite.cornerX[1] - ox, ay = sprite.cornerY[1] - oy;
    const double bx = sprite.cornerX[3] - ox, by = sprite.cornerY[3] - oy;
    const double det = ax * by - ay * bx;
    // A zero or non-finite determinant means the corners have collapsed onto a line or are not
    // numbers, so nothing is drawn. The negated comparison also rejects NaN.
    if (!(std::fabs(det) >= 1e-12) || !std::isfinite(det)) return;

    double minX = ox, maxX = ox, minY = oy, maxY = oy;
    for (int i = 1; i < 4; ++i) {
        minX = std::min<double>(minX, sprite.cornerX[i]);
        maxX = std::max<double>(maxX, sprite.cornerX[i]);
        minY = std::min<double>(minY, sprite.cornerY[i]);
        maxY = std::max<double>(maxY, sprite.cornerY[i]);
    }
    // The corners' bounding box, cut to the target, limits which pixels are tested.
    const int x0 = static_cast<int>(std::max(0.0, std::floor(minX)));
    const int x1 = static_cast<int>(std::min<double>(target.width, std::ceil(maxX)));
    const int y0 = static_cast<int>(std::max(0.0, std::floor(minY)));
    const int y1 = static_cast<int>(std::min<double>(target.height, std::ceil(maxY)));
    if (x0 >= x1 || y0 >= y1) return;

    const double u0 = sprite.u[0], du_s = sprite.u[1] - sprite.u[0], du_t = sprite.u[3] - sprite.u[0];
    const double v0 = sprite.v[0], dv_s = sprite.v[1] - sprite.v[0], dv_t = sprite.v[3] - sprite.v[0];
    // Texels stay inside the drawn part of the source rectangle.
    const int texMinX = static_cast<int>(std::min(sprite.u[0], sprite.u[1]));
    // The - 1 turns the exclusive edge into the last texel: u running from 16 to 32 clamps to
    // texels 16 to 31.
    const int texMaxX = static_cast<int>(std::max(sprite.u[0], sprite.u[1])) - 1;
    const int texMinY = static_cast<int>(std::min(sprite.v[0], sprite.v[3]));
    const int texMaxY = static_cast<int>(std::max(sprite.v[0], sprite.v[3])) - 1;
    const bool bilinear = state.filter == kDxFilterBilinear;
    const float br = state.red / 255.0f, bg = state.green / 255.0f, bb = state.blue / 255.0f;

    // s and t step by constants along a row.
    const double dsdx = by / det, dtdx = -ay / det;
    for (int py = y0; py < y1; ++py) {
        uint8_t* row = &(*target.pixels)[static_cast<size_t>(py) * target.width * 4];
        const double ry = py + 0.5 - oy;
        const double rx0 = x0 + 0.5 - ox;
        // Cramer's rule solves r = s a + t b for the row's first pixel centre relative to corner
        // 0. After that, s steps by by/det and t by -ay/det per pixel.
        double s = (rx0 * by - ry * bx) / det;
        double t = (ax * ry - ay * rx0) / det;
        for (int px = x0; px < x1; ++px, s += dsdx, t += dtdx) {
            // The half-open test keeps the pixels on a shared edge of two adjacent sprites from
            // being drawn twice.
            if (!(s >= 0.0 && s < 1.0 && t >= 0.0 && t < 1.0)) continue;
            const double u = u0 + s * du_s + t * du_t;
            const double v = v0 + s * dv_s + t * dv_t;
            stColour c;
            if (!bilinear) {
                const int tx = std::clamp(static_cast<int>(std::floor(u)), texMinX, texMaxX);
                const int ty = std::clamp(static_cast<int>(std::floor(v)), texMinY, texMaxY);
                c = Texel(image, tx, ty);
            } else {
                // Texel centres sit at half-integers, so u - 0.5 puts the two nearest centres at
                // ix and ix + 1. For example, u = 3.75 gives ix 3 and a weight of 0.25 towards
                // texel 4.
                const double fu = u - 0.5, fv = v - 0.5;
                const int ix = static_cast<int>(std::floor(fu)), iy = static_cast<int>(std::floor(fv));
                const float wx = static_cast<float>(fu - ix), wy = static_cast<float>(fv - iy);
                // Clamping to the drawn rectangle keeps texels outside it out of the edge samples.
                const int xa = std::clamp(ix, texMinX, texMaxX), xb = std::clamp(ix + 1, texMinX, texMaxX);
                const int ya = std::clamp(iy, texMinY, texMaxY), yb = std::clamp(iy + 1, texMinY, texMaxY);
                const stColour c00 = Texel(image, xa, ya), c10 = Texel(image, xb, ya);
                const stColour c01 = Texel(image, xa, yb), c11 = Texel(image, xb, yb);
                // Colours are weighted by alpha so transparent texels do not darken the edges.
                const float w00 = (1 - wx) * (1 - wy) * c00.a, w10 = wx * (1 - wy) * c10.a;
                const float w01 = (1 - wx) * wy * c01.a, w11 = wx * wy * c11.a;
                const float wa = w00 + w10 + w01 + w11;
                // c.a is the coverage-weighted alpha, and the colour is divided by it so that it
                // stays unpremultiplied.
                c.a = wa;
                if (wa > 0.0f) {
                    c.r = (c00.r * w00 + c10.r * w10 + c01.r * w01 + c11.r * w11) / wa;
                    c.g = (c00.g * w00 + c10.g * w10 + c01.g * w01 + c11.g * w11) / wa;
                    c.b = (c00.b * w00 + c10.b * w10 + c01.b * w01 + c11.b * w11) / wa;
                } else {
                    c.r = c.g = c.b = 0.0f;
                }
            }
            c.a = SourceWeight(state, c.a, sprite.transparent);
            // Pixels with no weight are skipped, so they never touch the target.
            if (c.a <= 0.0f) continue;
            c.r *= br, c.g *= bg, c.b *= bb;
            BlendPixel(row + px * 4, target.alpha, state.blendKind, c);
        }
    }
}

void RasterBox(const stPixelTarget& target, int x1, int y1, int x2, int y2, uint32_t argb,
               const stRenderState& state) {
    if (target.pixels == nullptr) return;
    x1 = std::max(x1, 0), y1 = std::max(y1, 0);
    // The box is half-open, with x2 and y2 excluded, and cut to the target. An empty or inverted
    // box draws nothing, because its loops never run.
    x2 = std::min(x2, target.width), y2 = std::min(y2, target.height);
    stColour c{((argb >> 16) & 0xFF) / 255.0f * state.red / 255.0f,
               ((argb >> 8) & 0xFF) / 255.0f * state.green / 255.0f,
               (argb & 0xFF) / 255.0f * state.blue / 255.0f, SourceWeight(state, 1.0f, false)};
    if (c.a <= 0.0f) return;
    for (int y = y1; y < y2; ++y) {
        uint8_t* row = &(*target.pixels)[static_cast<size_t>(y) * target.width * 4];
        for (int x = x1; x < x2; ++x) BlendPixel(row + x * 4, target.alpha, state.blendKind, c);
    }
}

}  // namespace dx
