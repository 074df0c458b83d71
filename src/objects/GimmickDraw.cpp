/*
 * Places gimmick sprites in the draw queue. The corner is the rounded drawn position less the
 * place's offset and the scroll. Each sprite is drawn white with a centred pivot on the object
 * image group, at the place's depth. The halfSize form builds a centred square place and forwards
 * to the first form.
 */
#include "objects/GimmickDraw.h"

#include "engine/draw/DrawQueue.h"
#include "engine/math/Convert.h"
#include "objects/MapGimmicks.h"
#include "stage/Camera.h"

stGimmickPlace CentredGimmick(float halfSize) {
    return stGimmickPlace{halfSize, halfSize, halfSize * 2.0f, halfSize * 2.0f, kGimmickDepth};
}

void DrawGimmickSprite(const cEnemyObjectBase& o, const stDrawRect& source, const stGimmickPlace& place,
                       uint32_t angle) {
    const stDrawRect dest{static_cast<float>(FloatToInt(o.prevX)) - place.offsetX - g_Camera.scrollX,
                          static_cast<float>(FloatToInt(o.prevY)) - place.offsetY - g_Camera.scrollY,
                          place.width, place.height};
    EnqueueSpriteEx(kObjectImageGroup, source, dest, place.depth, angle, 0.5f, 0.5f, 0xFFFFFFFFu, 0);
}

void DrawGimmickSprite(const cEnemyObjectBase& o, const stDrawRect& source, float halfSize, uint32_t angle) {
    DrawGimmickSprite(o, source, CentredGimmick(halfSize), angle);
}
