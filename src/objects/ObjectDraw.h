#pragma once
// How the stage objects queue their sprites: a source rectangle of an object sheet, a
// destination whose top-left corner is the drawn position (prevX, prevY) less an offset and
// the camera scroll, pivot at the centre, opaque white.
#include <cstdint>

#include "engine/draw/DrawRect.h"
#include "stage/EnemyObjectBase.h"

constexpr int kEnemySheetGroup = 33;
constexpr int kEnemySheetWidth = 1511;
constexpr int kStandingCellSize = 80;
constexpr uint16_t kObjectDepth = 39767;
// Behind the object layer: tails and trails.
constexpr uint16_t kObjectBackDepth = 39772;

struct stObjectSprite {
    stDrawRect source;
    float offsetX = 0.0f, offsetY = 0.0f;
    float width = 0.0f, height = 0.0f;
    uint32_t angle = 0;
    int flip = 0;
    uint16_t depth = kObjectDepth;
    int group = kEnemySheetGroup;
};

// A sprite of the enemy sheet: source, the offset of the destination's top-left corner from
// the drawn position, and the destination size; not turned, not flipped, object depth.
stObjectSprite ObjectSprite(const stDrawRect& source, float offsetX, float offsetY, float width, float height);

// The sprite angle of an object turned by its heading; a heading out of range or NaN still
// gives an angle (see FloatToAngle).
uint32_t HeadingSpriteAngle(const cEnemyObjectBase& o);

void DrawObjectSprite(const cEnemyObjectBase& o, const stObjectSprite& sprite);

// Source x of a standing cell (80 pixels a variant). Any variant gives a defined value: far
// variants land just outside the sheet and so draw nothing visible.
float StandingCellX(int variant);
