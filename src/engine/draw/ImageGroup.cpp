/*
 * Owns the image-group table, restores it to 180 default groups on a state reset, resizes it to
 * the requested count and hands out groups by bounds-checked slot number.
 */
#include "engine/draw/ImageGroup.h"

#include <cstddef>

#include "platform/StateReset.h"

int g_ImageGroupCount = kImageGroupSlotCount;
std::vector<ImageGroup> g_ImageSlots(kImageGroupSlotCount);

namespace {
void ResetImageGroupTable() {
    g_ImageGroupCount = kImageGroupSlotCount;
    g_ImageSlots.assign(kImageGroupSlotCount, ImageGroup{});
}
REGISTER_STATE_RESET(ResetImageGroupTable);
}  // namespace

void ResizeImageGroupTable() {
    if (g_ImageGroupCount < 0) g_ImageGroupCount = 0;
    // A negative count is clamped to 0 first, so the size_t cast cannot wrap; resizing may move
    // every group, invalidating earlier pointers.
    g_ImageSlots.resize(static_cast<size_t>(g_ImageGroupCount));
}

ImageGroup* GetImageGroup(int slot) {
    if (slot < 0 || static_cast<size_t>(slot) >= g_ImageSlots.size()) return nullptr;
    return &g_ImageSlots[static_cast<size_t>(slot)];
}
