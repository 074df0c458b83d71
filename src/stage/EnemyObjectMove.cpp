// Default movement of stage objects: the primitives that subclasses call from their own
// Update, and the knock-back step the stage runs for every acting object.
#include <cmath>
#include <cstdint>

#include "engine/math/Angle.h"
#include "engine/math/Convert.h"
#include "stage/Camera.h"
#include "stage/EnemyObjectBase.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"

namespace {
// The play view that knock-back may move an object inside (the HUD panel excluded).
constexpr float kKnockViewWidth = 1070.0f;
constexpr float kKnockViewHeight = 720.0f;
// Each step multiplies the knock velocity by 0.95 and snaps it to zero inside ±0.01, so a knock of
// 10 drops below 0.01 after about 135 steps (10 × 0.95^135 ≈ 0.0098).
constexpr float kKnockDecay = 0.95f;
constexpr float kKnockRest = 0.01f;

// Moves by speed along the integer angle field, not along heading.
void StepAlongAngle(cEnemyObjectBase& e) {
    e.x += CosAngle(e.angle) * e.speed;
    e.y += SinAngle(e.angle) * e.speed;
}
}  // namespace

void cEnemyObjectBase::Tick() {
    if (hp > 0.0f || !damageable) {
        if (pendingDamage) {
            // A pending hit on an object with hp of 1 or less goes to Dying instead of Damage, and
            // pendingDamage is not cleared on that branch. With hp above 1 it takes Damage(1.0f)
            // and the flag clears.
            if (hp <= 1.0f) {
                if (timer > 100000) timer = 0;
                Dying();
            } else {
                Damage(1.0f);
                pendingDamage = false;
            }
        } else {
            KnockBack();
        }
    }
    // KnockBack is skipped for a damageable object at hp 0 or below, so this line is where such an
    // object reaches Defeat.
    if (hp <= 0.0f && damageable) Defeat();
    if (!hitBoxFixed) UpdateHitBox();
}

// Stores the position from before the knock in prevX/prevY. The activation, retirement, approach
// and shot tests all read those fields. It is called from Tick and, for aged objects, from
// StepMapObjects.
void cEnemyObjectBase::KnockBack() {
    if (invulnerableFrames > 0) --invulnerableFrames;
    prevX = x;
    prevY = y;
    const float camX = g_Camera.scrollX;
    const float camY = g_Camera.scrollY;
    // The edges count as inside. An object outside the rectangle is not moved, but its knock still
    // decays below.
    if (camX <= x && x <= camX + kKnockViewWidth && camY <= y && y <= camY + kKnockViewHeight) {
        x += knockX;
        y += knockY;
    }
    if (knockX != 0.0f || knockY != 0.0f) {
        knockX *= kKnockDecay;
        knockY *= kKnockDecay;
        if (-kKnockRest < knockX && knockX < kKnockRest) knockX = 0.0f;
        if (-kKnockRest < knockY && knockY < kKnockRest) knockY = 0.0f;
    }
    // Unlike the test in Tick, this one ignores damageable.
    if (hp <= 0.0f) Defeat();
}

void cEnemyObjectBase::MoveX() {
    x += speed;
    UpdateHitBox();
}

void cEnemyObjectBase::MoveByAngle() {
    // Steers by heading, cut to a whole angle by FloatToInt, rather than by angle.
    const int a = FloatToInt(heading);
    x += CosAngle(a) * speed;
    y += SinAngle(a) * speed;
    UpdateHitBox();
}

namespace {
// The patrol's speed states: 0 speeds up toward -limit, 1 toward +limit, 2 cruises at the
// limit until the wait is over, then heads back. The edge tests of the caller come after the
// limit test of modes 0 and 1.
void PatrolStep(cEnemyObjectBase& e, float acceleration, bool pastLowEdge, bool pastHighEdge) {
    // With acceleration 2 and param1 3, speed changes by 0.2 per step, so from rest mode 0 reaches
    // −3 in about 15 steps and switches to mode 2.
    const float a = acceleration * 0.1f;
    const float limit = ToFloat(e.param1);
    if (e.mode == 0) {
        e.speed -= a;
        if (e.speed <= -limit) {
            e.speed = -limit;
            e.mode = 2;
            e.timer = 0;
        }
        // The edge test comes after the limit test, so an edge touched on that same step overrides
        // the switch to mode 2 and reverses at once. Mode 2 never tests the edges.
        if (pastLowEdge) {
            e.mode = 1;
            e.timer = 0;
        }
    } else if (e.mode == 1) {
        e.speed += a;
        if (e.speed >= limit) {
            e.speed = limit;
            e.mode = 2;
            e.timer = 0;
        }
        if (pastHighEdge) {
            e.mode = 0;
            e.timer = 0;
        }
    } else if (e.mode == 2) {
        if (e.timer >= e.param4) {
            // After the wait, a negative speed (cruising at −limit) switches to mode 1 to speed up
            // the other way; any other speed switches to mode 0. AgeAndPlace advances timer on
            // each active frame.
            e.mode = e.speed < 0.0f ? 1 : 0;
            e.timer = 0;
        }
    }
}
}  // namespace

void cEnemyObjectBase::PatrolX(float acceleration) {
    // The low edge is the box's left side going below x 0; the high edge is its right side going
    // past the map width.
    PatrolStep(*this, acceleration, hitLeft<0.0f, hitRight> ToFloat(g_Camera.mapWidth));
    x += speed;
    UpdateHitBox();
}

void cEnemyObjectBase::PatrolY(float acceleration) {
    PatrolStep(*this, acceleration, false, false);
    vy = speed;
    y += speed;
    UpdateHitBox();
}

void cEnemyObjectBase::FallAndJump(float jumpSpeed) {
    // gravityUp 0 means normal gravity. Here a jump starts only when vy is exactly 0, headBump is
    // clear and standing is set; the inverted branch does not check standing.
    if (gravityUp == 0) {
        if (vy == 0.0f && !headBump && standing) {
            vy = -jumpSpeed;
        } else if (vy < maxFallSpeed) {
            vy += gravity;
        }
    } else {
        if (vy == 0.0f && !headBump) {
            vy = jumpSpeed;
        } else if (-vy < maxFallSpeed) {
            vy -= gravity;
        }
    }
    // Mode 0 moves right by speed and mode 1 moves left; any other mode leaves x alone.
    if (mode == 0) {
        x += speed;
    } else if (mode == 1) {
        x -= speed;
    }
    y += vy;
    UpdateHitBox();
}

// The vertical step grows with |speed| and follows the current angle; nothing here advances angle.
void cEnemyObjectBase::SineWave() {
    x += speed;
    y += std::fabs(speed) * SinAngle(angle);
    UpdateHitBox();
}

void cEnemyObjectBase::TurnToPlayer(int step) {
    const int target = Atan2AngleF(g_Player.posX - x, g_Player.posY - y);
    heading = static_cast<float>(target);
    const int64_t current = angle;
    // When the integer angle and the target differ by more than half a turn (32768), AddToAngle is
    // given a full turn of 65536 before the comparison, so the step below heads the short way
    // round.
    if (current - target > 32768) {
        angle = AddToAngle(angle, -65536);
    } else if (target - current > 32768) {
        angle = AddToAngle(angle, 65536);
    }
    // When the two are equal it still steps down, so the angle keeps moving by step around the
    // target.
    if (static_cast<float>(angle) >= heading) {
        angle = AddToAngle(angle, -static_cast<int64_t>(step));
    } else {
        angle = AddToAngle(angle, step);
    }
    StepAlongAngle(*this);
    UpdateHitBox();
}

void cEnemyObjectBase::Circle(int step) {
    x += CosAngle(angle) * speed;
    y += SinAngle(angle) * speed;
    angle = AddToAngle(angle, step);
    UpdateHitBox();
}

void cEnemyObjectBase::FrictionAndGravity() {
    // Friction acts only while vy is above −0.2: a speed of 0.5 becomes 0.3, and on the next step
    // 0.1, which snaps to 0.
    if (vy > -0.2f) {
        if (speed > 0.0f) speed -= 0.2f;
        if (speed < 0.0f) speed += 0.2f;
        if (-0.2f <= speed && speed <= 0.2f) speed = 0.0f;
    }
    if (vy < maxFallSpeed) vy += gravity;
    x += speed;
    y += vy;
    UpdateHitBox();
}

void cEnemyObjectBase::MoveAlongAngle() {
    StepAlongAngle(*this);
    UpdateHitBox();
}

void cEnemyObjectBase::FollowScroll() {
    // Moves with the scroll route unless the scroll is locked; the hit box is not refreshed here.
    if (g_Camera.scrollLock) return;
    x += CosAngle(g_ScrollRoute.angle) * g_ScrollRoute.speed;
    y += SinAngle(g_ScrollRoute.angle) * g_ScrollRoute.speed;
}

void cEnemyObjectBase::Approach(float targetX, float targetY, float v) {
    // Both the direction and the overshoot tests use prevX/prevY. Each axis step is skipped when
    // it is longer than the gap left on that axis, so the object stops short instead of landing on
    // the target.
    angle = Atan2AngleF(targetX - prevX, targetY - prevY);
    const float sx = CosAngle(angle) * v;
    if (std::fabs(sx) <= std::fabs(prevX - targetX)) x += sx;
    const float sy = SinAngle(angle) * v;
    if (std::fabs(sy) <= std::fabs(prevY - targetY)) y += sy;
}

// Places y one pixel past limitY with vy 0 and sets headBump, which blocks the jump in
// FallAndJump. Only the top and bottom of the box are refreshed.
void cEnemyObjectBase::LandOn(float limitY) {
    y = limitY + 1.0f;
    headBump = true;
    vy = 0.0f;
    hitTop = y - static_cast<float>(halfHeight);
    hitBottom = y + static_cast<float>(halfHeight);
}

void cEnemyObjectBase::HitCeiling() {
    standing = true;
    flagL = false;
    hitTop = y - static_cast<float>(halfHeight);
    hitBottom = y + static_cast<float>(halfHeight);
    if (landingBounce) {
        // Sets standing, which the normal-gravity jump needs. With landingBounce, vy reverses at
        // half strength and stops inside ±0.4: a vy of 3 gives −1.5, while 0.6 gives −0.3, which
        // snaps to 0.
        vy = vy * -0.5f;
        if (-0.4f <= vy && vy <= 0.4f) vy = 0.0f;
    } else {
        vy = 0.0f;
    }
}
