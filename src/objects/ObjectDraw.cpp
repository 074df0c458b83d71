/*
 * Builds sprite descriptions and turns them into draw-queue commands. ObjectSprite fills only the
 * geometry, so every other field keeps its default. DrawObjectSprite places the destination at the
 * drawn position less the offset and the camera scroll.
 */
#include "objects/ObjectDraw.h"

#include <algorithm>

#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/math/Convert.h"
#include "stage/Camera.h"

stObjectSprite ObjectSprite(const stDrawRect& source, float offsetX, float offsetY, float width,
                            float height) {
    stObjectSprite sprite;
    sprite.source = source;
    sprite.offsetX = offsetX;
    sprite.offsetY = offsetY;
    sprite.width = width;
    sprite.height = height;
    return sprite;
}

uint32_t HeadingSpriteAngle(const cEnemyObjectBase& o) {
    return static_cast<uint32_t>(FloatToAngle(o.heading));
}

uint32_t SpriteAngle(int64_t angle) {
    return static_cast<uint32_t>(WrapAngle(angle));
}

void DrawObjectSprite(const cEnemyObjectBase& o, const stObjectSprite& sprite) {
    float x = o.prevX, y = o.prevY;
    if (sprite.wholePixel) {
        // With `wholePixel`, both coordinates are cut by FloatToInt before the offset is taken.
        x = static_cast<float>(FloatToInt(x));
        y = static_cast<float>(FloatToInt(y));
    }
    const stDrawRect destination{x - sprite.offsetX - g_Camera.scrollX, y - sprite.offsetY - g_Camera.scrollY,
                                 sprite.width, sprite.height};
    EnqueueDrawCommand(GetImageGroup(sprite.group), sprite.source, destination, sprite.depth, sprite.angle,
                       sprite.pivotX, sprite.pivotY, sprite.colour, sprite.flip);
}

uint32_t PackAlpha(int alpha, uint32_t rgb) {
    const int a = std::clamp(alpha, 0, 255);
    return (static_cast<uint32_t>(a) << 24) | (rgb & 0x00FFFFFFu);
}

float StandingCellX(int variant) {
    const int64_t x = kStandingCellSize * static_cast<int64_t>(variant);
    // Clamped to -80 … 1511: variant 3 gives 240, variant 30 gives 2400 cut to 1511, and -4 gives
    // -80.
    return static_cast<float>(std::clamp<int64_t>(x, -kStandingCellSize, kEnemySheetWidth));
}
