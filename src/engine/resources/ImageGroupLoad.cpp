/*
 * Loads image files into image groups through the reference-counted handle cache, with the Dx
 * image calls as its loader and deleter, and gives them back on release. A synchronous load marks
 * the group as owning its handle. An asynchronous load leaves the reference with the load list
 * item, whose release callback empties the group. g_ImageColorKey, restored on state reset, is the
 * default colour key.
 */
#include "engine/resources/ImageGroupLoad.h"

#include <vector>

#include "engine/draw/DrawQueue.h"
#include "engine/resources/HandleCache.h"
#include "platform/DxGraphics.h"
#include "platform/DxLoadImage.h"
#include "platform/StateReset.h"

using Velmora::Resource::AsyncLoadResourceList;

int32_t g_ImageColorKey = kDxNoColorKey;

namespace {
void ResetImageColorKey() { g_ImageColorKey = kDxNoColorKey; }
REGISTER_STATE_RESET(ResetImageColorKey);

// A handle the cache does not know (an off-screen image, say) is the group's alone.
void GiveBack(int handle) {
    // -1 stands for no image, so there is nothing to give back.
    if (handle == -1) return;
    if (Velmora::Resource::ReleaseCachedHandle(handle) == -1) DxDeleteImage(handle);
}

int LoadThroughCache(const std::u16string& path, int32_t colorKey) {
    // The key is set before the cache's loader runs; a name already cached returns the handle
    // decoded with whatever key was in force at its first load.
    if (colorKey != DxGetTransColor()) DxSetTransColor(colorKey);
    return Velmora::Resource::LoadCachedHandle(LoadImageCallback, DeleteImageCallback, path);
}
}  // namespace

int32_t LoadImageCallback(const std::u16string& name) { return DxLoadImage(name.c_str()); }

int32_t DeleteImageCallback(int32_t handle) { return DxDeleteImage(handle); }

bool LoadImageGroup(const std::u16string& path, ImageGroup* group, uint8_t bilinear, int blendId, int32_t colorKey) {
    if (!group) return false;
    ReleaseImageGroup(group);
    const int handle = LoadThroughCache(path, colorKey);
    group->handles.assign(1, handle);
    group->bilinear = bilinear;
    group->blendId = blendId;
    group->ownsImages = 1;
    return handle != -1;
}

bool LoadImageGroupAsync(AsyncLoadResourceList& list, const std::u16string& path, ImageGroup* group, int blendId,
                         int32_t colorKey) {
    if (!group) return false;
    ReleaseImageGroup(group);
    const int handle = LoadThroughCache(path, colorKey);
    group->handles.assign(1, handle);
    group->bilinear = 1;
    group->blendId = blendId;
    // With ownership cleared, ReleaseImageGroup only drops this handle, and the list item's
    // callback gives the reference back.
    group->ownsImages = 0;
    // The group may have been reloaded since: only a group still showing this load, on
    // the list's reference, is emptied.
    auto release = [group, handle](bool) {
        if (group->ownsImages == 0 && group->handles.size() == 1 && group->handles[0] == handle)
            ReleaseImageGroup(group);
    };
    list.Add(AsyncLoadResourceList::Item::InitHandle(handle, nullptr, release));
    return handle != -1;
}

void ReleaseImageGroup(ImageGroup* group) {
    if (!group) return;
    if (group->ownsImages)
        for (int handle : group->handles) GiveBack(handle);
    if (!group->keepBase) GiveBack(group->baseHandle);
    group->handles.clear();
    group->baseHandle = -1;
}

void ReleaseAllImageGroups() {
    g_DrawCommands.clear();
    for (auto& group : g_ImageSlots) {
        ReleaseImageGroup(&group);
        // Swapping with an empty vector frees the capacity that clear alone keeps.
        std::vector<int>().swap(group.handles);
    }
    g_ImageSlots.clear();
}
