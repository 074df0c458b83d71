// Default movement of stage objects: the primitives that subclasses call from their own
// Update, and the knock-back step the stage runs for every acting object.
#include <cmath>

#include "engine/math/Angle.h"
#include "engine/math/Convert.h"
#include "stage/Camera.h"
#include "stage/EnemyObjectBase.h"
#include "stage/Player.h"

namespace {
constexpr int kHalfTurn = 0x8000;
constexpr float kHalfTurnF = 32768.0f;
// The play view that knock-back may move an object inside (the HUD panel excluded).
constexpr float kKnockViewWidth = 1070.0f;
constexpr float kKnockViewHeight = 720.0f;
constexpr float kKnockDecay = 0.95f;
constexpr float kKnockRest = 0.01f;

float Sin(int a) {
    return g_SinTable[a & 0xFFFF];
}
float Cos(int a) {
    return g_SinTable[(a + 0x4000) & 0xFFFF];
}

// Half a turn: the integer angle and the float heading together.
void TurnHalf(cEnemyObjectBase& e) {
    e.angle += kHalfTurn;
    e.heading += kHalfTurnF;
}

void StepAlongAngle(cEnemyObjectBase& e) {
    e.x += Cos(e.angle) * e.speed;
    e.y += Sin(e.angle) * e.speed;
}
}  // namespace

void cEnemyObjectBase::Tick() {
    if (hp > 0.0f || !damageable) {
        if (pendingDamage) {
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
    if (hp <= 0.0f && damageable) Defeat();
    if (!hitBoxFixed) UpdateHitBox();
}

void cEnemyObjectBase::KnockBack() {
    if (invulnerableFrames > 0) --invulnerableFrames;
    prevX = x;
    prevY = y;
    const float camX = g_Camera.scrollX;
    const float camY = g_Camera.scrollY;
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
    if (hp <= 0.0f) Defeat();
}

void cEnemyObjectBase::MoveX() {
    x += speed;
    UpdateHitBox();
}

void cEnemyObjectBase::MoveByAngle() {
    const int a = FloatToInt(heading);
    x += Cos(a) * speed;
    y += Sin(a) * speed;
    UpdateHitBox();
}

void cEnemyObjectBase::PatrolX(float acceleration) {
    const float a = acceleration * 0.1f;
    const float limit = static_cast<float>(param1);
    if (mode == 0) {
        speed -= a;
        if (speed <= -limit) {
            speed = -limit;
            mode = 2;
            timer = 0;
        }
        if (hitLeft < 0.0f) {
            mode = 1;
            timer = 0;
        }
    } else if (mode == 1) {
        speed += a;
        if (speed >= limit) {
            speed = limit;
            mode = 2;
            timer = 0;
        }
        if (hitRight > static_cast<float>(g_Camera.mapWidth)) {
            mode = 0;
            timer = 0;
        }
    } else if (mode == 2) {
        if (timer >= param4) {
            mode = speed < 0.0f ? 1 : 0;
            timer = 0;
        }
    }
    x += speed;
    UpdateHitBox();
}

void cEnemyObjectBase::PatrolY(float acceleration) {
    const float a = acceleration * 0.1f;
    const float limit = static_cast<float>(param1);
    if (mode == 0) {
        speed -= a;
        if (speed <= -limit) {
            speed = -limit;
            mode = 2;
            timer = 0;
        }
    } else if (mode == 1) {
        speed += a;
        if (speed >= limit) {
            speed = limit;
            mode = 2;
            timer = 0;
        }
    } else if (mode == 2) {
        if (timer >= param4) {
            mode = speed < 0.0f ? 1 : 0;
            timer = 0;
        }
    }
    vy = speed;
    y += speed;
    UpdateHitBox();
}

void cEnemyObjectBase::FallAndJump(float jumpSpeed) {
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
    if (mode == 0) {
        x += speed;
    } else if (mode == 1) {
        x -= speed;
    }
    y += vy;
    UpdateHitBox();
}

void cEnemyObjectBase::SineWave() {
    x += speed;
    y += std::fabs(speed) * Sin(angle);
    UpdateHitBox();
}

void cEnemyObjectBase::TurnToPlayer(int step) {
    const int target = Atan2AngleF(g_Player.posX - x, g_Player.posY - y);
    heading = static_cast<float>(target);
    if (angle - target > 32768) {
        angle -= 65536;
    } else if (target - angle > 32768) {
        angle += 65536;
    }
    if (static_cast<float>(angle) >= heading) {
        angle -= step;
    } else {
        angle += step;
    }
    StepAlongAngle(*this);
    UpdateHitBox();
}

void cEnemyObjectBase::Circle(int step) {
    x += Cos(angle) * speed;
    y += Sin(angle) * speed;
    angle += step;
    UpdateHitBox();
}

void cEnemyObjectBase::FrictionAndGravity() {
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
    if (g_Camera.scrollLock) return;
    x += Cos(g_ScrollRoute.angle) * g_ScrollRoute.speed;
    y += Sin(g_ScrollRoute.angle) * g_ScrollRoute.speed;
}

void cEnemyObjectBase::Approach(float targetX, float targetY, float v) {
    angle = Atan2AngleF(targetX - prevX, targetY - prevY);
    const float sx = Cos(angle) * v;
    if (std::fabs(sx) <= std::fabs(prevX - targetX)) x += sx;
    const float sy = Sin(angle) * v;
    if (std::fabs(sy) <= std::fabs(prevY - targetY)) y += sy;
}

void cEnemyObjectBase::BounceOnWall() {
    const float mapW = static_cast<float>(g_Camera.mapWidth);
    const float mapH = static_cast<float>(g_Camera.mapHeight);
    if (prevX < 20.0f) {
        if (reverseAtWalls) {
            x += 8.0f;
            TurnHalf(*this);
        } else if (turnAtWalls) {
            x += 8.0f;
            speed = -speed;
        }
    } else if (prevX + 20.0f > mapW - 200.0f) {
        if (reverseAtWalls) {
            x -= 8.0f;
            TurnHalf(*this);
        } else if (turnAtWalls) {
            x -= 8.0f;
            speed = -speed;
        }
    } else if (prevY < 20.0f) {
        if (reverseAtWalls) {
            y += 8.0f;
            TurnHalf(*this);
        } else if (turnAtWalls) {
            y += 8.0f;
            headBump = true;
            speed = -speed;
        }
    } else if (prevY + 20.0f > mapH) {
        if (reverseAtWalls) {
            y -= 8.0f;
            TurnHalf(*this);
        } else if (turnAtWalls) {
            y -= 8.0f;
            headBump = true;
            speed = -speed;
        }
    }
    UpdateHitBox();
}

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
        vy = vy * -0.5f;
        if (-0.4f <= vy && vy <= 0.4f) vy = 0.0f;
    } else {
        vy = 0.0f;
    }
}
