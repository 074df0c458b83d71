/*
 * Puts the talk engine's image requests onto the engine's image groups and draw queue.
 * CreateScreen and LoadImage return heap ImageGroups that the caller owns and later hands back to
 * FreeImage. Byte counts come either from the sizes of a group's handles or from a file's header.
 * Each of the four draw methods ends in Queue, which enqueues one command at the talk layer's
 * depth; the "At" forms build a source-sized rectangle and delegate.
 */
#include "talk/DrawPhysicalLayer.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/resources/ImageGroupLoad.h"
#include "platform/DxGraphics.h"
#include "platform/DxLoadImage.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A null image, destination or source drops the draw silently; flip is passed on as 0 or 1.
void Queue(ImageGroup* image, const CADVRect* destination, int32_t layer, const CADVRect* source,
           uint32_t colour, uint32_t angle, bool flip) {
    if (!image || !destination || !source) return;
    EnqueueDrawCommand(image, *source, *destination, TalkLayerDepth(layer), angle, 0.5f, 0.5f, colour,
                       flip ? 1 : 0);
}

}  // namespace

uint32_t RadiansToQueueAngle(double angle) {
    const int32_t turns = TruncToInt32(angle / kTwoPi);
    const double rest = angle - double(turns) * kTwoPi;
    return uint32_t(TruncToInt32(rest * 65535.0 / kTwoPi)) & 0xFFFFu;
}

ImageGroup* DrawPhysicalLayer::CreateScreen(int32_t width, int32_t height) {
    const int handle = DxCreateRenderImage(width, height, 1);
    // A handle of -1 is the platform's failure, so nothing is allocated past this point.
    if (handle == -1) return nullptr;
    auto group = std::make_unique<ImageGroup>();
    group->handles.push_back(handle);
    group->bilinear = 1;
    group->blendId = 1;
    group->ownsImages = 1;
    // Ownership leaves the unique_ptr here; the raw pointer must reach FreeImage, which both
    // releases and deletes it.
    return group.release();
}

ImageGroup* DrawPhysicalLayer::LoadImage(const char16_t* path) {
    if (!path) return nullptr;
    auto group = std::make_unique<ImageGroup>();
    // On a failed load the partly filled group is released before the unique_ptr deletes it, so no
    // handle outlives the failure.
    if (!LoadImageGroup(std::u16string(path), group.get(), 1, 1)) {
        ReleaseImageGroup(group.get());
        return nullptr;
    }
    return group.release();
}

void DrawPhysicalLayer::FreeImage(ImageGroup* image) {
    if (!image) return;
    ReleaseImageGroup(image);
    // The delete means only groups allocated with new, as the two factories here do, may be
    // passed.
    delete image;
}

// Four bytes per pixel for each handle whose size query succeeds with positive sides. For example,
// two 256x128 handles give 262144, and a handle that fails adds nothing.
size_t DrawPhysicalLayer::ImageBytes(ImageGroup* image) {
    size_t bytes = 0;
    if (image) {
        for (int handle : image->handles) {
            int width = 0, height = 0;
            if (DxGetImageSize(handle, &width, &height) == 0 && width > 0 && height > 0)
                bytes += size_t(width) * size_t(height) * 4;
        }
    }
    return bytes;
}

size_t DrawPhysicalLayer::ImageBytesFromHeader(const char16_t* path) {
    const uint64_t bytes = DxReadImageHeader(path).DecodedBytes();
    return bytes > std::numeric_limits<size_t>::max() ? std::numeric_limits<size_t>::max() : size_t(bytes);
}

void DrawPhysicalLayer::Draw(ImageGroup* image, const CADVRect* destination, int32_t layer,
                             const CADVRect* source, uint32_t, bool flip) {
    Queue(image, destination, layer, source, 0xFFFFFFFFu, 0, flip);
}

void DrawPhysicalLayer::DrawAt(ImageGroup* image, float x, float y, int32_t layer, const CADVRect* source,
                               uint32_t colour, bool flip) {
    if (!source) return;
    // The destination takes the source's width and height, so these draws never scale.
    const CADVRect destination{x, y, source->w, source->h};
    Draw(image, &destination, layer, source, colour, flip);
}

void DrawPhysicalLayer::DrawRotated(ImageGroup* image, const CADVRect* destination, int32_t layer,
                                    const CADVRect* source, uint32_t colour, double angle, bool flip) {
    Queue(image, destination, layer, source, colour, RadiansToQueueAngle(angle), flip);
}

void DrawPhysicalLayer::DrawRotatedAt(ImageGroup* image, float x, float y, int32_t layer,
                                      const CADVRect* source, uint32_t colour, double angle, bool flip) {
    if (!source) return;
    const CADVRect destination{x, y, source->w, source->h};
    DrawRotated(image, &destination, layer, source, colour, angle, flip);
}
