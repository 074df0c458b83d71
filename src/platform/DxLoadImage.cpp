#include "platform/DxLoadImage.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/DxFile.h"
#include "platform/DxFilePath.h"
#include "platform/DxGraphics.h"
#include "platform/ImageDecode.h"
#include "platform/Log.h"
#include "platform/StateReset.h"

namespace {

int32_t g_TransColor = kDxNoColorKey;

void ResetTransColor() {
    g_TransColor = kDxNoColorKey;
}
REGISTER_STATE_RESET(ResetTransColor);

// Larger files are refused before anything is allocated: no image of the game comes
// near, and an encoded image never needs more bytes than its decoded pixels.
constexpr int64_t kMaxImageFileBytes = int64_t(256) * 1024 * 1024;

int CreateFromBytes(const uint8_t* data, size_t size, const char* what) {
    stDecodedImage image;
    std::string error;
    if (!DecodeImage(data, size, image, &error)) {
        LogError("image %s: %s", what, error.c_str());
        return -1;
    }
    ApplyColorKey(image, g_TransColor);
    const int handle = DxCreateImageFromPixelVector(image.width, image.height, std::move(image.rgba));
    if (handle == -1) LogError("image %s: cannot create an image of %dx%d", what, image.width, image.height);
    return handle;
}

}  // namespace

int DxSetTransColor(int32_t rgb) {
    if (rgb != kDxNoColorKey && (rgb < 0 || rgb > 0xFFFFFF)) return -1;
    g_TransColor = rgb;
    return 0;
}

int32_t DxGetTransColor() {
    return g_TransColor;
}

int DxLoadImage(const char16_t* path) {
    if (!path) return -1;
    const std::string name = DxPathToUtf8(path);
    const int file = DxFileHandleOpen(path, 0);
    if (file == -1) {
        LogError("image %s: not found", name.c_str());
        return -1;
    }
    std::vector<uint8_t> bytes;
    int64_t size = -1;
    if (DxFileHandleSeek(file, 0, 2) == 0) size = DxFileHandleTell(file);
    bool ok = size >= 0 && size <= kMaxImageFileBytes && DxFileHandleSeek(file, 0, 0) == 0;
    if (ok) {
        bytes.resize(size_t(size));
        ok = DxFileHandleRead(bytes.data(), bytes.size(), file) == bytes.size();
    }
    DxFileHandleClose(file);
    if (!ok) {
        LogError("image %s: cannot read the file", name.c_str());
        return -1;
    }
    return CreateFromBytes(bytes.data(), bytes.size(), name.c_str());
}

int DxLoadImageFromMemory(const void* data, size_t size) {
    return CreateFromBytes(static_cast<const uint8_t*>(data), size, "in memory");
}
