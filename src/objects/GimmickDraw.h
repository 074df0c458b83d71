#pragma once
// The gimmicks' common sprite placement: image group 36, white, centred pivot, corner at
// the integer position less the half size, less the scroll.
#include <cstdint>

#include "engine/draw/DrawRect.h"
#include "stage/EnemyObjectBase.h"

void DrawGimmickSprite(const cEnemyObjectBase& o, const stDrawRect& source, float halfSize, uint32_t angle = 0);
