#include "objects/GimmickDraw.h"

#include "engine/draw/DrawQueue.h"
#include "engine/math/Convert.h"
#include "objects/MapGimmicks.h"
#include "stage/Camera.h"

void DrawGimmickSprite(const cEnemyObjectBase& o, const stDrawRect& source, float halfSize, uint32_t angle) {
    const stDrawRect dest{static_cast<float>(FloatToInt(o.prevX)) - halfSize - g_Camera.scrollX,
                          static_cast<float>(FloatToInt(o.prevY)) - halfSize - g_Camera.scrollY, halfSize * 2.0f,
                          halfSize * 2.0f};
    EnqueueSpriteEx(kGimmickImageGroup, source, dest, kGimmickDepth, angle, 0.5f, 0.5f, 0xFFFFFFFFu, 0);
}
