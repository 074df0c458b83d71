// Fuzzes the stage-file reader: whatever it accepts must keep the limits it promises.
#include <cstddef>
#include <cstdint>
#include <string>

#include "stage/StageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CStageModel model;
    std::string error;
    if (ParseStageFile(data, size, model, &error)) {
        for (const auto& map : model.maps) {
            // Only the first map whose I3 is 0 is checked for positive I8 and I9, and the loop
            // stops after it.
            if (map.I3 != 0) continue;
            // The main map has room to play on.
            if (map.I8 < 1 || map.I9 < 1) __builtin_trap();
            break;
        }
        for (const auto& map : model.maps) {
            if (map.I8 < 0 || map.I8 > kMaxStageMapSide || map.I9 < 0 || map.I9 > kMaxStageMapSide) __builtin_trap();
            if (map.chips.size() > size || map.objects.size() > size) __builtin_trap();
            for (const auto& o : map.objects) {
                // Widened to 64 bits before the multiply, so column 60000000 gives 2400000020 and
                // traps instead of wrapping.
                const int64_t x = int64_t{o.column} * 40 + 20, y = int64_t{o.row} * 40 + 20;
                if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) __builtin_trap();
                // v == v fails only for NaN, and v - v is nonzero only for infinities, so together
                // they reject any non-finite value.
                for (float v : {o.e9, o.e10, o.e11, o.e12})
                    if (!(v == v) || v - v != 0.0f) __builtin_trap();
            }
        }
    } else if (error.empty()) {
        // A rejection that left no error text.
        __builtin_trap();
    }
    return 0;
}
