/*
 * Gives images integer handles and turns draw requests into back-end calls, passing each request
 * to dx::RecordDrawCall as well. A handle names a rectangle of a shared stImage: a sub-image
 * copies the shared pointer with an offset, so the picture goes only when its last handle does.
 * Blend, brightness, filter and depth are kept in g_state and copied into every recorded call and
 * every back-end draw, while g_drawTarget names the selected target. The active back end must
 * accept each new image before it gets a handle, so with no back end every creation fails.
 * dx::DeleteAllImages and dx::ResetRenderState are also called by the core when the library stops
 * or starts.
 */
#include "platform/DxGraphics.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "platform/DxHeadless.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "platform/internal/Backend.h"

namespace {
struct stHandleEntry {
    std::shared_ptr<dx::stImage> image;  // shared by the handles cut from one image
    // The handle's rectangle in the shared image's pixels; a whole image has 0, 0 and its full
    // size.
    int x = 0, y = 0, width = 0, height = 0;
};
std::map<int, stHandleEntry> g_images;
// Handle numbers are never reused until the state reset.
int g_nextHandle = 1;
dx::stRenderState g_state;
// Either kDxBackBuffer or the handle of a whole render image.
int g_drawTarget = kDxBackBuffer;

// Images larger than this on a side are refused: no image of the game comes near it, and
// it keeps width * height * 4 far from overflowing.
constexpr int kMaxImageSide = 16384;

bool ValidSize(int width, int height) {
    // At the limit, width * height * 4 is 1,073,741,824 bytes, well inside int64_t and size_t.
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide;
}

stDxDrawCall StateCall(eDxCallKind kind) {
    // Copies the current target and render state, so each recorded call shows what it was drawn
    // with.
    stDxDrawCall call;
    call.kind = kind;
    call.target = g_drawTarget;
    call.blendKind = g_state.blendKind;
    call.blendAlpha = g_state.blendAlpha;
    call.red = g_state.red;
    call.green = g_state.green;
    call.blue = g_state.blue;
    call.filter = g_state.filter;
    call.depth = g_state.depth;
    return call;
}

// Handles count from 1 again after the reset, so tests see the same handles in any order.
void ResetDxGraphics() {
    dx::DeleteAllImages();
    g_nextHandle = 1;
}
REGISTER_STATE_RESET(ResetDxGraphics);

int AddImage(std::unique_ptr<dx::stImage> image) {
    auto* backend = dx::ActiveBackend();
    // The back end sees the image before it gets a handle; when it refuses, the image is freed and
    // no handle number is used up.
    if (!backend || !backend->CreateImage(*image)) return -1;
    const int handle = g_nextHandle++;
    stHandleEntry entry;
    entry.width = image->width;
    entry.height = image->height;
    entry.image = std::move(image);
    g_images[handle] = std::move(entry);
    return handle;
}

const stHandleEntry* FindEntry(int handle) {
    auto it = g_images.find(handle);
    return it == g_images.end() ? nullptr : &it->second;
}
}  // namespace

namespace dx {
bool FindImageView(int handle, stImageView& view) {
    const auto* entry = FindEntry(handle);
    if (!entry) return false;
    // The view borrows the image pointer, which stays valid only while some handle still holds the
    // image.
    view = {entry->image.get(), entry->x, entry->y, entry->width, entry->height};
    return true;
}

void DeleteAllImages() {
    auto* backend = ActiveBackend();
    // The back buffer is selected before anything is deleted, so no deleted image is left as the
    // target. The set deletes a picture shared by several handles only once, and without a back
    // end the map is only cleared.
    if (backend) backend->SelectTarget(nullptr);
    std::set<stImage*> deleted;
    for (auto& entry : g_images)
        if (backend && deleted.insert(entry.second.image.get()).second)
            backend->DeleteImage(*entry.second.image);
    g_images.clear();
    g_drawTarget = kDxBackBuffer;
}

void ResetRenderState() {
    g_state = stRenderState{};
    g_drawTarget = kDxBackBuffer;
}
}  // namespace dx

int DxCreateImageFromPixels(int width, int height, const uint8_t* rgba) {
    // Copies width * height * 4 bytes from rgba, so the caller's buffer must hold that many; the
    // size is checked first.
    if (!ValidSize(width, height) || !rgba) return -1;
    return DxCreateImageFromPixelVector(
        width, height, std::vector<uint8_t>(rgba, rgba + static_cast<size_t>(width) * height * 4));
}

int DxCreateImageFromPixelVector(int width, int height, std::vector<uint8_t>&& rgba) {
    // The vector must match the size exactly: a 2 by 3 image needs 24 bytes.
    if (!ValidSize(width, height) || rgba.size() != static_cast<size_t>(width) * height * 4) return -1;
    auto image = std::make_unique<dx::stImage>();
    image->width = width;
    image->height = height;
    image->pixels = std::move(rgba);
    return AddImage(std::move(image));
}

stDxImageBytes DxGetImageBytes() {
    stDxImageBytes bytes;
    std::set<const dx::stImage*> counted;
    for (const auto& entry : g_images) {
        const dx::stImage* image = entry.second.image.get();
        // Render targets are skipped and a picture shared by sub-images is counted once; keptOnCpu
        // uses capacity, so spare room in the vector counts too.
        if (image->renderTarget || !counted.insert(image).second) continue;
        bytes.decoded += static_cast<int64_t>(image->width) * image->height * 4;
        bytes.keptOnCpu += static_cast<int64_t>(image->pixels.capacity());
    }
    return bytes;
}

int DxCreateRenderImage(int width, int height, int alpha) {
    if (!ValidSize(width, height)) return -1;
    auto image = std::make_unique<dx::stImage>();
    image->width = width;
    image->height = height;
    image->renderTarget = true;
    image->alpha = alpha != 0;
    // A new render image is transparent black, or opaque black without alpha.
    image->pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    // Without alpha, the fourth byte of each pixel is set to 255.
    if (!image->alpha)
        for (size_t i = 3; i < image->pixels.size(); i += 4) image->pixels[i] = 255;
    return AddImage(std::move(image));
}

int DxCreateSubImage(int baseHandle, int x, int y, int width, int height) {
    const auto* base = FindEntry(baseHandle);
    if (!base || x < 0 || y < 0 || width <= 0 || height <= 0) return -1;
    // The sums are taken in 64 bits so x + width cannot overflow. Offsets add up through nested
    // sub-images: a base at (10, 20) cut at (5, 5) starts at (15, 25) of the shared image. The
    // back end is not called, because the pixels are shared.
    if (static_cast<int64_t>(x) + width > base->width || static_cast<int64_t>(y) + height > base->height)
        return -1;
    stHandleEntry entry{base->image, base->x + x, base->y + y, width, height};
    const int handle = g_nextHandle++;
    g_images[handle] = std::move(entry);
    return handle;
}

int DxDeleteImage(int handle) {
    auto it = g_images.find(handle);
    if (it == g_images.end()) return -1;
    auto* backend = dx::ActiveBackend();
    // Deleting the current target sends drawing back to the back buffer first.
    if (g_drawTarget == handle) {
        g_drawTarget = kDxBackBuffer;
        if (backend) backend->SelectTarget(nullptr);
    }
    // The copy keeps the image alive past the erase, so use_count tells whether any other handle
    // still shares it; 1 means only this copy is left.
    const auto image = it->second.image;
    g_images.erase(it);
    // The picture goes when its last handle does.
    if (image.use_count() == 1 && backend) backend->DeleteImage(*image);
    return 0;
}

int DxGetImageSize(int handle, int* width, int* height) {
    const auto* entry = FindEntry(handle);
    if (!entry) return -1;
    if (width) *width = entry->width;
    if (height) *height = entry->height;
    return 0;
}

int DxGetImageCount() {
    return static_cast<int>(g_images.size());
}

int DxSelectDrawTarget(int target) {
    auto* backend = dx::ActiveBackend();
    // Fails without a back end. When the back end refuses the image, the recorded target stays
    // unchanged and nothing is logged.
    if (!backend) return -1;
    dx::stImage* image = nullptr;
    if (target != kDxBackBuffer) {
        const auto* entry = FindEntry(target);
        // Only a whole render image takes drawing.
        if (!entry || !entry->image->renderTarget || entry->x != 0 || entry->y != 0 ||
            entry->width != entry->image->width || entry->height != entry->image->height)
            return -1;
        image = entry->image.get();
    }
    if (!backend->SelectTarget(image)) return -1;
    g_drawTarget = target;
    dx::RecordDrawCall(StateCall(eDxCallKind::SelectTarget));
    return 0;
}

int DxClearTarget() {
    auto* backend = dx::ActiveBackend();
    if (!backend) return -1;
    const auto& s = DxGetSettings();
    // Uses the recorded clear colour. The call is logged before the back end clears, so it appears
    // in the log even when Clear fails; DxPresent does the same.
    dx::RecordDrawCall(StateCall(eDxCallKind::Clear));
    return backend->Clear(static_cast<uint8_t>(s.clearRed), static_cast<uint8_t>(s.clearGreen),
                          static_cast<uint8_t>(s.clearBlue));
}

int DxPresent() {
    auto* backend = dx::ActiveBackend();
    if (!backend) return -1;
    dx::RecordDrawCall(StateCall(eDxCallKind::Present));
    return backend->Present();
}

int DxSetBlend(int kind, int alpha) {
    g_state.blendKind = kind;
    g_state.blendAlpha = std::clamp(alpha, 0, 255);
    return 0;
}

int DxSetBrightness(int red, int green, int blue) {
    g_state.red = std::clamp(red, 0, 255);
    g_state.green = std::clamp(green, 0, 255);
    g_state.blue = std::clamp(blue, 0, 255);
    return 0;
}

int DxSetSamplingFilter(int filter) {
    // Any value other than bilinear becomes nearest.
    g_state.filter = filter == kDxFilterBilinear ? kDxFilterBilinear : kDxFilterNearest;
    return 0;
}

int DxSetSpriteDepth(float depth) {
    g_state.depth = depth;
    return 0;
}

int DxDrawSubImageRotated(float x, float y, int srcX, int srcY, int srcW, int srcH, float centreX,
                          float centreY, double scaleX, double scaleY, double angle, int handle,
                          int transparent, int mirror) {
    auto* backend = dx::ActiveBackend();
    const auto* entry = FindEntry(handle);
    // Non-finite arguments are refused before logging, while zero scales and fully clipped
    // rectangles are logged and then draw nothing.
    if (!backend || !entry || srcW <= 0 || srcH <= 0) return -1;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(scaleX) || !std::isfinite(scaleY) ||
        !std::isfinite(angle) || !std::isfinite(centreX) || !std::isfinite(centreY))
        return -1;
    {
        auto call = StateCall(eDxCallKind::Sprite);
        call.handle = handle;
        call.x = x;
        call.y = y;
        call.srcX = srcX;
        call.srcY = srcY;
        call.srcW = srcW;
        call.srcH = srcH;
        call.centreX = centreX;
        call.centreY = centreY;
        call.scaleX = scaleX;
        call.scaleY = scaleY;
        call.angle = angle;
        call.transparent = transparent;
        call.mirror = mirror;
        dx::RecordDrawCall(call);
    }
    // A zero scale covers no pixel; a negative one is drawn as its mirror through the
    // corner placement below.
    if (scaleX == 0.0 || scaleY == 0.0) return 0;

    // Only the part of the source rectangle that lies on the handle's image is drawn (as
    // local texel offsets from the rectangle's corner).
    const int64_t left = std::max<int64_t>(0, -static_cast<int64_t>(srcX));
    const int64_t top = std::max<int64_t>(0, -static_cast<int64_t>(srcY));
    const int64_t right = std::min<int64_t>(srcW, static_cast<int64_t>(entry->width) - srcX);
    const int64_t bottom = std::min<int64_t>(srcH, static_cast<int64_t>(entry->height) - srcY);
    // Example: on an image 100 wide, srcX -10 with srcW 30 gives left 10 and right 30, so image
    // columns 0 to 20 are drawn.
    if (left >= right || top >= bottom) return 0;

    dx::stSpriteDraw sprite;
    sprite.image = entry->image.get();
    sprite.transparent = transparent != 0;
    const bool mirrored = mirror != 0;

    // Mirroring shows texel offset t at position srcW - t, so the drawn part's geometry
    // runs from srcW - right to srcW - left while its texels run from right to left.
    const double geoLeft = mirrored ? static_cast<double>(srcW - right) : static_cast<double>(left);
    const double geoRight = mirrored ? static_cast<double>(srcW - left) : static_cast<double>(right);
    // Continuing that example mirrored: the geometry runs from 0 to 20 while u runs from 20 down
    // to 0.
    const double texLeft = static_cast<double>(entry->x) + srcX + (mirrored ? right : left);
    const double texRight = static_cast<double>(entry->x) + srcX + (mirrored ? left : right);
    // The corners run top-left, top-right, bottom-right, bottom-left in the source rectangle's own
    // space.
    const double gx[4] = {geoLeft, geoRight, geoRight, geoLeft};
    const double gy[4] = {static_cast<double>(top), static_cast<double>(top), static_cast<double>(bottom),
                          static_cast<double>(bottom)};
    const double tu[4] = {texLeft, texRight, texRight, texLeft};
    // Each corner is taken relative to the centre, scaled, rotated by angle in radians and moved
    // to (x, y), so the centre point lands on (x, y).
    const double c = std::cos(angle), s = std::sin(angle);
    for (int i = 0; i < 4; ++i) {
        const double dx = (gx[i] - centreX) * scaleX;
        const double dy = (gy[i] - centreY) * scaleY;
        sprite.cornerX[i] = static_cast<float>(x + dx * c - dy * s);
        sprite.cornerY[i] = static_cast<float>(y + dx * s + dy * c);
        sprite.u[i] = static_cast<float>(tu[i]);
        // v is never mirrored; only the horizontal direction is.
        sprite.v[i] = static_cast<float>(static_cast<double>(entry->y) + srcY + gy[i]);
        // So large that it leaves float range: no target could show it.
        if (!std::isfinite(sprite.cornerX[i]) || !std::isfinite(sprite.cornerY[i])) return 0;
    }
    return backend->DrawSprite(sprite, g_state);
}

int DxDrawFilledBox(int x1, int y1, int x2, int y2, uint32_t argb) {
    auto* backend = dx::ActiveBackend();
    if (!backend) return -1;
    // The corners are put in order before logging, so the log shows x1 <= x2 and y1 <= y2.
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    auto call = StateCall(eDxCallKind::Box);
    call.x1 = x1;
    call.y1 = y1;
    call.x2 = x2;
    call.y2 = y2;
    call.colour = argb;
    dx::RecordDrawCall(call);
    return backend->FillBox(x1, y1, x2, y2, argb, g_state);
}

bool DxReadPresentedFrame(int* width, int* height, std::vector<uint8_t>& rgba) {
    auto* backend = dx::ActiveBackend();
    // Returns false without a back end.
    return backend && backend->ReadPresentedFrame(width, height, rgba);
}
