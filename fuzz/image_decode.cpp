// PNG and TGA decoding of untrusted bytes. Limits are lower than the game's so that the
// fuzzer spends its time on parsing, not on filling large legitimate images.
#include <cstddef>
#include <cstdint>

#include "platform/ImageDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    stImageDecodeLimits limits;
    limits.maxSide = 4096;
    limits.maxPixels = 1 << 20;
    stDecodedImage image;
    if (DecodeImage(data, size, image, nullptr, limits)) {
        if (image.rgba.size() != size_t(image.width) * size_t(image.height) * 4) __builtin_trap();
        if (ReadImageHeader(data, size).DecodedBytes() != image.rgba.size()) __builtin_trap();
        ApplyColorKey(image, 0x000000);
    }
    // Both decoders see every input, whatever its first bytes say.
    DecodePng(data, size, image, nullptr, limits);
    DecodeTga(data, size, image, nullptr, limits);
    return 0;
}
