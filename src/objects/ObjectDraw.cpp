#include "objects/ObjectDraw.h"

#include <algorithm>

#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/math/Convert.h"
#include "stage/Camera.h"

stObjectSprite ObjectSprite(const stDrawRect& source, float offsetX, float offsetY, float width, float height) {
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
    const stDrawRect destination{o.prevX - sprite.offsetX - g_Camera.scrollX,
                                 o.prevY - sprite.offsetY - g_Camera.scrollY, sprite.width, sprite.height};
    EnqueueDrawCommand(GetImageGroup(sprite.group), sprite.source, destination, sprite.depth, sprite.angle,
                       sprite.pivotX, sprite.pivotY, sprite.colour, sprite.flip);
}

float StandingCellX(int variant) {
    const int64_t x = kStandingCellSize * static_cast<int64_t>(variant);
    return static_cast<float>(std::clamp<int64_t>(x, -kStandingCellSize, kEnemySheetWidth));
}
