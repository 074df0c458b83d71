#include "bosses/StageBossSteps.h"

#include "stage/Camera.h"

namespace {
constexpr float kBounceTop = 40.0f;
constexpr float kBounceBottom = 680.0f;
}  // namespace

void Bounce(cBossBase& b, float step) {
    if (b.work13 == 0) {
        b.y += step;
    } else if (b.work13 == 1) {
        b.y -= step;
    }
    if (b.y >= g_Camera.scrollY + kBounceBottom) b.work13 = 1;
    if (b.y <= g_Camera.scrollY + kBounceTop) b.work13 = 0;
}
