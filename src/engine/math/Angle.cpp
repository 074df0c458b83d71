#include "engine/math/Angle.h"

#include <cmath>
#include <cstdint>

namespace {
// The recipe below (single-precision pi, double-precision sine, rounding order) fixes every
// entry; the values must not change, as recorded runs depend on them.
struct stAngleTables {
    float sin[kAngleUnitsPerTurn];
    int atan[kAtanTableSize];

    stAngleTables() {
        const float twoPi = 6.2831855f;  // 2 * pi in single precision
        for (int i = 0; i < kAngleUnitsPerTurn; ++i) {
            const float v = twoPi * static_cast<float>(i) / 65536.0f;
            sin[i] = static_cast<float>(std::sin(static_cast<double>(v)));
        }
        const double piSingle = 3.1415927410125732;
        for (int k = 0; k < kAtanTableSize; ++k)
            atan[k] = static_cast<int>(std::atan(k / 8192.0) * 65536.0 / (2.0 * piSingle));
    }
};

// Built before any ordinary static initialiser runs, so objects set up statically elsewhere
// already see the finished tables.
__attribute__((init_priority(200))) const stAngleTables s_tables;

constexpr int kQuarter = 0x4000;
constexpr int kHalf = 0x8000;
constexpr int kThreeQuarters = 0xC000;
constexpr int kFull = 0x10000;

// Octant lookup with the components' angle already placed by the caller.
int Octant(bool xPositive, bool yPositive, bool xDominant, int t) {
    if (xPositive && yPositive) return xDominant ? t : kQuarter - t;
    if (!xPositive && yPositive) return xDominant ? kHalf - t : kQuarter + t;
    if (!xPositive && !yPositive) return xDominant ? kHalf + t : kThreeQuarters - t;
    return xDominant ? kFull - t : kThreeQuarters + t;
}

// trunc(trunc(num) * 8192 / den) in single precision; kept inside the table for input no
// caller should send (huge, infinite or NaN components).
int AtanIndexF(float num, float den) {
    const float q = std::trunc(num) * 8192.0f / den;
    if (!(q >= 0.0f)) return 0;
    if (q >= 8192.0f) return 8192;
    return static_cast<int>(q);
}
}  // namespace

const float (&g_SinTable)[kAngleUnitsPerTurn] = s_tables.sin;
const int (&g_AtanTable)[kAtanTableSize] = s_tables.atan;

// Unsigned, so any int angle wraps instead of overflowing.
float CosAngle(AngleIndex angle) {
    return g_SinTable[(static_cast<uint32_t>(angle) + kQuarter) & 0xFFFFu];
}

int Atan2Angle(int x, int y) {
    if (x == 0) return y < 0 ? kThreeQuarters : kQuarter;
    if (y == 0) return x < 0 ? kHalf : 0;
    // 64-bit: component x 8192 overflows 32 bits from 262144 on.
    const int64_t ax = x < 0 ? -static_cast<int64_t>(x) : x;
    const int64_t ay = y < 0 ? -static_cast<int64_t>(y) : y;
    const bool xDominant = ax >= ay;
    const int64_t index = xDominant ? ay * 8192 / ax : ax * 8192 / ay;
    return Octant(x > 0, y > 0, xDominant, g_AtanTable[index]);
}

int Atan2AngleF(float x, float y) {
    if (x == 0.0f) return y < 0.0f ? kThreeQuarters : kQuarter;
    if (y == 0.0f) return x < 0.0f ? kHalf : 0;
    const float ax = std::fabs(x);
    const float ay = std::fabs(y);
    const bool xDominant = ax >= ay;
    const int index = xDominant ? AtanIndexF(ay, ax) : AtanIndexF(ax, ay);
    return Octant(x > 0.0f, y > 0.0f, xDominant, g_AtanTable[index]);
}
