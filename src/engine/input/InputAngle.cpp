/*
 * Builds the arctangent table once, on first use, and folds any vector into one octant. The
 * smaller of |x| and |y|, divided by the larger, indexes the table. The quadrant, and which axis
 * is larger, decide how the table value is added to or taken from a quarter-turn mark.
 */
#include "engine/input/InputAngle.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace {
constexpr int kTableSteps = 8192;

// Entry k: atan(k / 8192) in 1/65536 turns, truncated, with pi as single precision has it.
const std::array<int, kTableSteps + 1>& AtanTable() {
    static const std::array<int, kTableSteps + 1> table = [] {
        std::array<int, kTableSteps + 1> t{};
        for (int k = 0; k <= kTableSteps; ++k)
            t[k] = static_cast<int>(std::atan(k / static_cast<double>(kTableSteps)) * 65536.0 /
                                    (2.0 * 3.1415927410125732));
        return t;
    }();
    return table;
}

// Shared octant logic; index(a, b) gives the table index for the ratio b / a (b <= a).
template <typename T, typename IndexFn>
int Atan2Octants(T x, T y, IndexFn index) {
    const auto& t = AtanTable();
    // Axis-aligned vectors skip the table, and (0, 0) gives 0x4000.
    if (x == 0) return y < 0 ? 0xC000 : 0x4000;
    if (y == 0) return x < 0 ? 0x8000 : 0;
    const T ax = x < 0 ? -x : x;
    const T ay = y < 0 ? -y : y;
    const bool flat = ax >= ay;
    const int v = flat ? t[index(ay, ax)] : t[index(ax, ay)];
    // For example, (1000, 500) gives index 500 * 8192 / 1000 = 4096 and a table value of 4836.
    // Swapped to (500, 1000), the same index gives 0x4000 - 4836 = 11548.
    if (x > 0 && y > 0) return flat ? v : 0x4000 - v;
    if (x < 0 && y > 0) return flat ? 0x8000 - v : 0x4000 + v;
    if (x < 0 && y < 0) return flat ? 0x8000 + v : 0xC000 - v;
    return flat ? 0x10000 - v : 0xC000 + v;
}
}  // namespace

int InputAtan2Angle(int x, int y) {
    return Atan2Octants(x, y, [](int num, int den) { return num * kTableSteps / den; });
}

int InputAtan2AngleF(float x, float y) {
    return Atan2Octants(x, y, [](float num, float den) {
        // The float variant drops the fraction of the smaller component before scaling it.
        const float whole = std::trunc(num);
        return static_cast<int>(whole * static_cast<float>(kTableSteps) / den);
    });
}
