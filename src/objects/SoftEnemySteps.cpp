#include "objects/SoftEnemySteps.h"

#include <cmath>
#include <cstdint>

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
constexpr int kSparkFan = 2 * kSparkHalfFan + 1;
}  // namespace

void SoftShotStep(cEnemyObjectBase& o, const stSoftShotRules& rules) {
    auto& shots = g_CharacterManager.playerShots;
    for (size_t i = 0; i < shots.size(); ++i) {
        cPlayerBullet& shot = shots[i];
        if (!shot.active || !rules.hits(o, shot)) continue;
        if (shot.strong) {
            o.strongHit = true;
            g_Player.laserDrainCount += 1;
        } else {
            o.strongHit = false;
        }
        rules.react(o, shot);
        const float sx = shot.x, sy = shot.y;
        shot.Retire();
        Sparks(o.sparkCount, sx, sy, rules.sparkEffect, kSparkSpeed, kSparkSpeedSpan,
               o.hitAngle - kSparkHalfFan, kSparkFan, rules.sparkTint);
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
    const int64_t next = static_cast<int64_t>(o.param4) + (rising == 1 ? 1 : -1);
    o.param4 = next > INT32_MAX ? INT32_MAX : next < INT32_MIN ? INT32_MIN : static_cast<int32_t>(next);
    if (o.param4 >= kBreathTop) rising = 0;
    if (o.param4 <= kBreathBottom) rising = 1;
}
