#pragma once
// The gimmicks' common sprite placement: image group 36, white, centred pivot, corner at
// the integer position less an offset, less the scroll.
#include <cstdint>

#include "engine/draw/DrawRect.h"
#include "stage/EnemyObjectBase.h"

// Where a gimmick's sprite goes: the corner's offset from the integer position, the size and
// the depth. Most gimmicks are squares centred on their position at the gimmick depth.
struct stGimmickPlace {
    float offsetX = 0.0f, offsetY = 0.0f;
    float width = 0.0f, height = 0.0f;
    uint16_t depth = 0;
};

// A square of 2 halfSize, centred, at the gimmick depth.
stGimmickPlace CentredGimmick(float halfSize);

void DrawGimmickSprite(const cEnemyObjectBase& o, const stDrawRect& source, const stGimmickPlace& place,
                       uint32_t angle = 0);
void DrawGimmickSprite(const cEnemyObjectBase& o, const stDrawRect& source, float halfSize,
                       uint32_t angle = 0);
