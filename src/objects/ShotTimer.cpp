/*
 * Turns placement parameters into firing decisions. ShiftShotPhase offsets `timer` once,
 * ShotPeriod picks the period, OnThePeriod combines the beat test with the shot limit, and
 * OnShooterPeriod reads all three from the object's fields.
 */
#include "objects/ShotTimer.h"

#include <algorithm>
#include <cstdint>

void ShiftShotPhase(cEnemyObjectBase& o) {
    if (o.param1 == 0) return;
    o.timer = std::clamp(o.param1, -kShotPhaseLimit, kShotPhaseLimit);
    o.param1 = 0;
}

int64_t ShotPeriod(int32_t periodParam) {
    // Widened before negating, so INT32_MIN gives 2147483648 instead of overflowing.
    const int64_t period = periodParam < 0 ? -static_cast<int64_t>(periodParam) : periodParam;
    return period == 0 ? kDefaultShotPeriod : period;
}

bool OnPeriodBeat(int32_t timer, int64_t period) {
    return period != 0 && static_cast<int64_t>(timer) % period == 0;
}

bool OnThePeriod(int32_t timer, int64_t period, int32_t& shotsFired, int32_t limit) {
    // The limit is checked before counting: with limit 2, shots at counts 0, 1 and 2 pass, three
    // in all.
    if (limit != 0 && shotsFired > limit) return false;
    if (!OnPeriodBeat(timer, period)) return false;
    if (shotsFired < INT32_MAX) ++shotsFired;
    return true;
}

bool OnShooterPeriod(cEnemyObjectBase& o) {
    return OnThePeriod(o.timer, ShotPeriod(o.param4), o.work6, o.param5);
}
