#pragma once
// The firing clock of the enemies that shoot on a timer: a one-time phase shift of `timer`,
// a period in frames and a shot limit. A shot "on the period" comes when the shots fired so
// far are at most the limit (a limit of L allows L + 1 shots; 0 means no limit) and `timer`
// is a multiple of the period; each such shot is counted.
//
// Placement data can hold any int, so the shift is clamped (a timer counted on from it stays
// far from the int limit) and the period is taken as a 64-bit magnitude (no INT_MIN % -1).
#include <cstdint>

#include "stage/EnemyObjectBase.h"

constexpr int kDefaultShotPeriod = 180;
constexpr int32_t kShotPhaseLimit = 1000000000;

// A non-zero `param1` becomes `timer` (clamped into ±10^9) and is cleared, so it offsets the
// first shot once.
void ShiftShotPhase(cEnemyObjectBase& o);

// The period of a placement's period parameter: its magnitude, 180 frames for 0.
int64_t ShotPeriod(int32_t periodParam);

// `timer` is a multiple of the period.
bool OnPeriodBeat(int32_t timer, int64_t period);

// The shot test on the period: true (and `shotsFired` + 1) when a shot is due.
bool OnThePeriod(int32_t timer, int64_t period, int32_t& shotsFired, int32_t limit);

// The timer shooters' own clock: phase in `param1`, period in `param4`, limit in `param5`,
// shots counted in `work6`.
bool OnShooterPeriod(cEnemyObjectBase& o);
