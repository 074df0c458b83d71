/*
 * Shot handling and swelling for soft enemies. SoftShotStep finds the live shots that the class's
 * hit test accepts and hands each to TakeSoftShot. TakeSoftShot settles strongHit and the laser
 * drain, calls the class's react, retires the shot and fans sparks from its spot. Breathe steps
 * the swell counter between its ends.
 */
#include "objects/SoftEnemySteps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "stage/CharacterManager.h"
#include "stage/ObjectHits.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"

namespace {
constexpr int kBreathTop = 70;
constexpr int kBreathBottom = -2;
constexpr int kSparkSpeed = 2;
constexpr int kSparkSpeedSpan = 4;
constexpr int kSparkHalfFan = 5000;
// 10001 spark angles, centred on hitAngle and starting 5000 below it.
constexpr int kSparkFan = 2 * kSparkHalfFan + 1;
}  // namespace

namespace {
void TakeSoftShot(cEnemyObjectBase& o, cPlayerBullet& shot, const stSoftShotRules& rules) {
    if (shot.strong) {
        o.strongHit = true;
        g_Player.laserDrainCount += 1;
    } else {
        o.strongHit = false;
    }
    rules.react(o, shot);
    // The position is copied before Retire, so the sparks start where the shot was.
    const float sx = shot.x, sy = shot.y;
    shot.Retire();
    Sparks(o.sparkCount, sx, sy, rules.sparkEffect, kSparkSpeed, kSparkSpeedSpan, o.hitAngle - kSparkHalfFan,
           kSparkFan, rules.sparkTint);
}
}  // namespace

void SoftShotStep(cEnemyObjectBase& o, const stSoftShotRules& rules) {
    auto& shots = g_CharacterManager.playerShots;
    size_t from = 0;
    // The radius test is the default shot test's circle: inside a pass only the shots the pass
    // index finds near the object can pass it, in ring order. They are asked for again after
    // each hit, which may have made objects.
    if (rules.hits == &ShotWithinRadius && !o.hitBoxFixed && !o.rotatedHitBox) {
        // After each hit the near list is fetched again, and the search resumes past the shot just
        // taken, because react may have changed the index's answer.
        for (bool again = true; again;) {
            again = false;
            const std::vector<uint32_t>* near = g_CharacterManager.passIndex.ShotsNear(o);
            // Without an index answer, the full scan below takes over from `from`.
            if (!near) break;
            // lower_bound relies on the near list being in ascending order; it skips every shot up
            // to and including the last one taken.
            for (auto it = std::lower_bound(near->begin(), near->end(), from); it != near->end(); ++it) {
                cPlayerBullet& shot = shots[*it];
                if (!shot.active || !rules.hits(o, shot)) continue;
                from = *it + 1;
                TakeSoftShot(o, shot, rules);
                again = true;
                break;
            }
            // No further near shot hits, so the full scan is skipped.
            if (!again) return;
        }
    }
    // Fallback scan: if the index has no answer after a hit at shot 12, scanning resumes at 13.
    for (size_t i = from; i < shots.size(); ++i) {
        cPlayerBullet& shot = shots[i];
        if (shot.active && rules.hits(o, shot)) TakeSoftShot(o, shot, rules);
    }
}

bool ShotInsideHitBox(const cEnemyObjectBase& o, const cPlayerBullet& shot) {
    return o.hitLeft < shot.x && shot.x < o.hitRight && o.hitTop < shot.y && shot.y < o.hitBottom;
}

bool ShotWithinRadius(const cEnemyObjectBase& o, const cPlayerBullet& shot) {
    const float dx = shot.x - o.prevX;
    const float dy = shot.y - o.prevY;
    return std::sqrt(dx * dx + dy * dy) <= ToFloat(shot.radius) + ToFloat(o.radius);
}

void Breathe(cEnemyObjectBase& o, uint8_t& rising) {
    // The sum is taken in 64 bits and clamped, so a counter at INT32_MAX cannot overflow.
    const int64_t next = static_cast<int64_t>(o.param4) + (rising == 1 ? 1 : -1);
    o.param4 = next > INT32_MAX ? INT32_MAX : next < INT32_MIN ? INT32_MIN : static_cast<int32_t>(next);
    // Rising from 69 reaches 70 and turns; falling turns at -2.
    if (o.param4 >= kBreathTop) rising = 0;
    if (o.param4 <= kBreathBottom) rising = 1;
}
