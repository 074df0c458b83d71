#pragma once
// The static collision box of one solid map chip (40 px, or 80 px for the large chips and
// slopes), kept in the tile list of CharacterManager.
#include <cstdint>
#include "stage/DrawLayers.h"

class cMapHitObjectBase {
public:
    cMapHitObjectBase();
    virtual ~cMapHitObjectBase() = default;

    // Centre = column, row × 40 + half size; box = centre ± half size.
    virtual void SetChipPosition(const int& column, const int& row);
    // Centre = (x, y); box = centre ± half size.
    virtual void SetPosition(const float& x, const float& y);
    // Queues the chip's sprite from the map-chip sheet (image group 20).
    virtual void Draw();

    int32_t work0 = 0;
    float x = 0.0f, y = 0.0f;
    int32_t chipId = 0;
    int32_t halfSize = 20;
    int32_t imageId = 0;
    bool visible = false;
    float hitTop = 0.0f, hitLeft = 0.0f, hitRight = 0.0f, hitBottom = 0.0f;
    bool solid = false;
    bool solidB = false;  // also crawled on by direction movers
    bool flagA = false;
    bool bombBreakable = true;
    bool flagB = false, flagC = false, flagD = false;
    bool broken = false;  // deleted by the compaction pass
    int32_t slope = 0;    // 0 full box; 1, 3, 7, 9 the numpad corner of the slope
    int32_t drawAngle = 0;
    int32_t halfWidth = 20, halfHeight = 20;
};
