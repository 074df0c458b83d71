#pragma once
// How the stage objects queue their sprites: a source rectangle of an object sheet, a
// destination whose top-left corner is the drawn position (prevX, prevY) less an offset and
// the camera scroll, pivot at the centre, opaque white. A sprite may change its sheet
// (`group`: the enemy sheet, the world-1 enemies, the object sheet, the additive effects),
// its colour (alpha in the top byte), its pivot ((0, 0) turns and flips about the
// top-left corner) and its anchor (`wholePixel`: the drawn position cut to whole pixels, so a
// sliding item does not shimmer between pixels).
#include <cstdint>

#include "engine/draw/DrawRect.h"
#include "stage/DrawLayers.h"
#include "stage/EnemyObjectBase.h"

constexpr int kEnemySheetWidth = 1511;
constexpr int kStandingCellSize = 80;

struct stObjectSprite {
    stDrawRect source;
    float offsetX = 0.0f, offsetY = 0.0f;
    float width = 0.0f, height = 0.0f;
    uint32_t angle = 0;
    int flip = 0;
    uint16_t depth = kObjectDepth;
    int group = kEnemyImageGroup;
    uint32_t colour = 0xFFFFFFFFu;
    float pivotX = 0.5f, pivotY = 0.5f;
    bool wholePixel = false;
};

// A sprite of the enemy sheet: source, the offset of the destination's top-left corner from
// the drawn position, and the destination size; not turned, not flipped, object depth.
stObjectSprite ObjectSprite(const stDrawRect& source, float offsetX, float offsetY, float width,
                            float height);

// The sprite angle of an object turned by its heading; a heading out of range or NaN still
// gives an angle (see FloatToAngle).
uint32_t HeadingSpriteAngle(const cEnemyObjectBase& o);
// The sprite angle of any stored angle (wrapped into one turn).
uint32_t SpriteAngle(int64_t angle);

void DrawObjectSprite(const cEnemyObjectBase& o, const stObjectSprite& sprite);

// A colour of `rgb` with the alpha in the top byte; an alpha outside 0..255 is clamped into it.
uint32_t PackAlpha(int alpha, uint32_t rgb);

// Source x of a standing cell (80 pixels a variant). Any variant gives a defined value: far
// variants land just outside the sheet and so draw nothing visible.
float StandingCellX(int variant);
