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
        // A header the reader knows must give the decoded size (the talk layer refuses pictures by
        // it before decoding); one it does not know (a chunk before IHDR, say) is decoded as it is.
        const size_t measured = ReadImageHeader(data, size).DecodedBytes();
        if (measured != 0 && measured != image.rgba.size()) __builtin_trap();
        ApplyColorKey(image, 0x000000);
    }
    // Both decoders see every input, whatever its first bytes say.
    DecodePng(data, size, image, nullptr, limits);
    DecodeTga(data, size, image, nullptr, limits);
    return 0;
}
