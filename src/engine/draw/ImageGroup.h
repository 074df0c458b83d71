#pragma once
// Image groups: the drawing library's handles of one loaded image with how it is drawn,
// kept in one table addressed by fixed slot numbers. Loading and releasing groups is the
// resource layer's job; this is only the record and the table.
#include <cstdint>
#include <vector>

#include "engine/draw/DrawRect.h"

struct ImageGroup {
    std::vector<int> handles;        // a loaded group holds one (-1 when loading failed)
    int baseHandle = -1;             // the image the handles were cut from, -1 for none
    std::vector<stDrawRect> frames;  // cut-out rectangles within the base image
    uint8_t bilinear = 0;            // bilinear sampling even at scale 1
    int blendId = 0;                 // 0 none, 1 alpha, 2 additive, ... 11
    uint8_t keepBase = 0;            // releasing keeps the base image
    uint8_t ownsImages = 1;          // releasing gives the handles back (0: a load list does)
};

// The table's size; set once during start-up, before anything points into the table.
constexpr int kImageGroupSlotCount = 180;
extern int g_ImageGroupCount;
extern std::vector<ImageGroup> g_ImageSlots;

// Sizes g_ImageSlots to g_ImageGroupCount (new groups are default ones; surplus ones at the
// end are dropped). Never while draw commands point into the table.
void ResizeImageGroupTable();

// The group at a slot number, or null when the number is outside the table.
ImageGroup* GetImageGroup(int slot);
