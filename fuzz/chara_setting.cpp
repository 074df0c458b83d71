// Character setting files from the data folders: any bytes, read in both formats one after
// the other the way one registration reads them. Damaged files must be refused or read in
// part, never crash, hang or recurse without bound.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Log.h"
#include "talk/CharaSetting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetLogLevel(eLogLevel::Error);
    const char* bytes = reinterpret_cast<const char*>(data);
    stCharaSettingState state;
    std::vector<stCharaImageDesc> images;
    ParseCharaSetting(bytes, size, kCharaFormatNew, state, images);
    ParseCharaSetting(bytes, size, kCharaFormatOld, state, images);
    for (const stCharaImageDesc& image : images) {
        // What the layer later divides and multiplies by.
        if (image.sideFaceNum <= 0 || image.width <= 0 || image.height <= 0 || image.faceNum < 0) __builtin_trap();
    }
    return 0;
}
