#pragma once
// Loading and releasing image groups. Every load goes through the reference-counted
// handle cache, so one file loaded into several groups or load lists is decoded once.
#include <cstdint>
#include <string>

#include "engine/draw/ImageGroup.h"
#include "engine/resources/AsyncLoadResourceList.h"

// The colour key image loads use unless a caller passes its own (kDxNoColorKey: none).
extern int32_t g_ImageColorKey;

// Loads one image file into the group (releasing what it held first). A file that
// cannot be loaded leaves the handle -1 in the group, which then draws nothing, and the
// call returns false.
bool LoadImageGroup(const std::u16string& path, ImageGroup* group, uint8_t bilinear, int blendId,
                    int32_t colorKey = g_ImageColorKey);

// The same with bilinear sampling, registered with a load list: the list owns the
// image's cache reference and gives it back when it is cleared, emptying the group then
// if the group still shows this load. The item is added even for a failed load, so the
// list reports the failure.
bool LoadImageGroupAsync(Velmora::Resource::AsyncLoadResourceList& list, const std::u16string& path,
                         ImageGroup* group, int blendId, int32_t colorKey = g_ImageColorKey);

// Gives the group's images back and empties it: owned handles go back to the cache (or
// are deleted when the cache does not know them), the base image too unless kept. The
// handles of a group whose images a load list owns are only dropped.
void ReleaseImageGroup(ImageGroup* group);

// Shutdown: empties the draw queue, releases every group and empties the table.
void ReleaseAllImageGroups();

// The handle cache's loader and deleter for images.
int32_t LoadImageCallback(const std::u16string& name);
int32_t DeleteImageCallback(int32_t handle);
