/*
 * Places a map chip's centre and collision box, either from a grid cell or from a free point, and
 * draws the chip from the map-chip sheet. Draw picks the picture from imageId and halfSize.
 * 40-pixel chips read a 20-wide grid of 40-pixel cells, while 80-pixel chips read fixed source
 * rows, some with a rotation. Both sizes also reset halfWidth and halfHeight, which later side
 * tests use.
 */
#include "stage/MapHitObject.h"

#include <cstdint>

#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/math/Convert.h"
#include "stage/Camera.h"

cMapHitObjectBase::cMapHitObjectBase() = default;

void cMapHitObjectBase::SetChipPosition(const int& column, const int& row) {
    // In 64 bits: a far column stays a defined (if far) position.
    x = static_cast<float>(static_cast<int64_t>(column) * 40 + halfSize);
    y = static_cast<float>(static_cast<int64_t>(row) * 40 + halfSize);
    const float h = static_cast<float>(halfSize);
    hitTop = y - h;
    hitLeft = x - h;
    hitRight = x + h;
    hitBottom = y + h;
}

void cMapHitObjectBase::SetPosition(const float& newX, const float& newY) {
    x = newX;
    y = newY;
    const float h = static_cast<float>(halfSize);
    hitTop = y - h;
    hitLeft = x - h;
    hitRight = x + h;
    hitBottom = y + h;
}

namespace {

bool InRange(int id, int first, int last) {
    return id >= first && id <= last;
}

// Where a large chip's 80 x 80 picture sits on the sheet, and how it is turned; false for
// ids without one.
bool LargeChipSource(int id, float& sx, float& sy, int& rotation) {
    // Id 65 reads from (200, 120). Id 230 reads from (400, 360), turned by 0xC000. The three
    // turned ranges reuse the row at y 360.
    rotation = 0;
    if (InRange(id, 60, 79)) {
        sx = (id - 60) * 40.0f;
        sy = 120.0f;
        return true;
    }
    if (InRange(id, 100, 119)) {
        sx = (id - 100) * 40.0f;
        sy = 200.0f;
        return true;
    }
    if (InRange(id, 140, 159)) {
        sx = (id - 140) * 40.0f;
        sy = 280.0f;
        return true;
    }
    if (InRange(id, 188, 215)) {
        sx = (id - 180) * 40.0f;
        sy = 360.0f;
        return true;
    }
    if (InRange(id, 228, 238)) {
        sx = (id - 220) * 40.0f;
        sy = 360.0f;
        rotation = 0xC000;
        return true;
    }
    if (InRange(id, 248, 258)) {
        sx = (id - 240) * 40.0f;
        sy = 360.0f;
        rotation = 0x4000;
        return true;
    }
    if (InRange(id, 268, 278)) {
        sx = (id - 260) * 40.0f;
        sy = 360.0f;
        rotation = 0x8000;
        return true;
    }
    return false;
}

// Ids 0, 60–79, 100–119, 140–159 and 400 upward are not drawn as small chips; the first three gaps
// are the large-chip ranges.
bool SmallChipDrawn(int id) {
    return InRange(id, 1, 59) || InRange(id, 80, 99) || InRange(id, 120, 139) || InRange(id, 160, 399);
}
}  // namespace

void cMapHitObjectBase::Draw() {
    const int id = imageId;
    // Any halfSize other than 20 or 40 draws nothing and leaves halfWidth and halfHeight
    // unchanged.
    if (halfSize == 20) {
        halfWidth = 20;
        halfHeight = 20;
        if (!SmallChipDrawn(id)) return;
        // Id 45 reads the 40 × 40 cell at (200, 80), which is column 45 % 20 = 5 and row 45 / 20 =
        // 2.
        const stDrawRect source{static_cast<float>(id % 20 * 40), static_cast<float>(id / 20 * 40), 40.0f,
                                40.0f};
        // The small chip subtracts the float scroll, while the large chip below also truncates the
        // scroll.
        const stDrawRect dest{static_cast<float>(FloatToInt(x)) - 20.0f - g_Camera.scrollX,
                              static_cast<float>(FloatToInt(y)) - 20.0f - g_Camera.scrollY, 40.0f, 40.0f};
        EnqueueSpriteEx(kMapChipImageGroup, source, dest, kMapChipDepth, 0, 0.5f, 0.5f, kOpaqueWhite, 0);
        return;
    }
    if (halfSize == 40) {
        // From the first drawing on, the side tests use the 80-pixel size.
        halfWidth = 40;
        halfHeight = 40;
        float sx = 0.0f, sy = 0.0f;
        int rotation = 0;
        if (!LargeChipSource(id, sx, sy, rotation)) return;
        drawAngle = rotation;
        const stDrawRect source{sx, sy, 80.0f, 80.0f};
        const stDrawRect dest{static_cast<float>(int64_t{FloatToInt(x)} - FloatToInt(g_Camera.scrollX) - 40),
                              static_cast<float>(int64_t{FloatToInt(y)} - FloatToInt(g_Camera.scrollY) - 40),
                              80.0f, 80.0f};
        EnqueueSpriteEx(kMapChipImageGroup, source, dest, kMapChipDepth, static_cast<uint32_t>(drawAngle),
                        0.5f, 0.5f, kOpaqueWhite, 0);
    }
}
