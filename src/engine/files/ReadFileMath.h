#pragma once
// Position arithmetic shared by the readers: a seek target far outside the data must
// clamp, not overflow.
#include <cstdint>
#include <limits>

namespace Velmora {
namespace File {

inline int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return r;
}

inline int64_t Clamp64(int64_t v, int64_t lo, int64_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// New position for origin 0/1/2 relative to [begin, end], clamped to it; false for another origin.
inline bool SeekTarget(int64_t begin, int64_t end, int64_t current, int64_t offset, int32_t origin,
                       int64_t& out) {
    int64_t base;
    switch (origin) {
        case 0:
            base = begin;
            break;
        case 1:
            base = current;
            break;
        case 2:
            base = end;
            break;
        default:
            return false;
    }
    out = Clamp64(SaturatingAdd(base, offset), begin, end);
    return true;
}

}  // namespace File
}  // namespace Velmora
