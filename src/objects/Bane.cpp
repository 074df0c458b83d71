#include <cmath>

#include "engine/sound/SoundHandles.h"
#include "objects/GimmickDraw.h"
#include "objects/MapGimmicks.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"

namespace {
constexpr int kSpringEffect = 69;
constexpr int kBouncing = 10;

enum class eFacing { None, Up, Down, Left, Right };

eFacing FacingOf(float heading) {
    if (heading == 8.0f || heading == 0.0f) return eFacing::Up;
    if (heading == 2.0f) return eFacing::Down;
    if (heading == 4.0f) return eFacing::Left;
    if (heading == 6.0f) return eFacing::Right;
    return eFacing::None;
}

void SpringEffect(float x, float y, float angle) {
    g_CharacterManager.CreateEffect(x, y, kSpringEffect, 0.0f, angle, 0.0f, 0.0f, 0.0f);
}

int ThrownPose(int pose) { return pose % 2 != 0 ? 7 : 6; }
}  // namespace

Bane::Bane() {
    kind = 61;
    radius = 20;
    halfWidth = 30;
    halfHeight = 30;
    hp = maxHp = 1.0f;
    solid = true;
    stickHittable = false;
    flagC = false;
    pendingDamage = false;
    flagJ = false;
    subKind = 0;
    drawFrames = 0;
}

void Bane::PlayBounce() {
    drawFrames = 0;
    PlaySe(g_SeBane);
    subKind = kBouncing;
}

void Bane::Collide() {
    cPlayer& p = g_Player;
    const eFacing facing = FacingOf(heading);
    const bool throws = mode == 0 || mode == 1;
    const float power = speed;

    // Her edge must lie exactly on the spring's face.
    auto heroineContact = [&]() -> bool {
        switch (facing) {
            case eFacing::Up:
                return p.hitBoxLeft < hitRight && hitLeft < p.hitBoxRight && p.hitBoxBottom == hitTop;
            case eFacing::Down:
                return p.hitBoxLeft < hitRight && hitLeft < p.hitBoxRight && p.hitBoxTop == hitBottom;
            case eFacing::Right:
                return p.hitBoxTop < hitBottom && hitTop < p.hitBoxBottom && p.hitBoxLeft == hitRight;
            case eFacing::Left:
                return p.hitBoxTop < hitBottom && hitTop < p.hitBoxBottom && p.hitBoxRight == hitLeft;
            case eFacing::None:
                break;
        }
        return false;
    };
    auto throwHeroine = [&]() {
        if (throws) {
            switch (facing) {
                case eFacing::Up:
                    p.pose = ThrownPose(p.pose);
                    p.velY = -power;
                    p.onFloor = 0;
                    SpringEffect(p.settledX, p.settledY + 10.0f, 16384.0f);
                    break;
                case eFacing::Down:
                    p.pose = ThrownPose(p.pose);
                    p.velY = power;
                    SpringEffect(p.settledX, p.settledY, -16384.0f);
                    SpringEffect(p.settledX, p.settledY - 10.0f, -16384.0f);
                    break;
                case eFacing::Right:
                    p.pose = 4;
                    p.springTimer = 10;
                    p.velX = power;
                    SpringEffect(p.settledX - 10.0f, p.settledY, 32768.0f);
                    break;
                case eFacing::Left:
                    p.pose = 5;
                    p.springTimer = 10;
                    p.velX = -power;
                    SpringEffect(p.settledX + 10.0f, p.settledY, 0.0f);
                    break;
                case eFacing::None:
                    break;
            }
        }
        PlayBounce();
    };

    if (heroineContact()) throwHeroine();
    if (facing == eFacing::Up) {
        if (!p.specialActive && heroineContact()) {
            throwHeroine();
            p.specialTimer = 0;
        }
    } else if (heroineContact()) {
        throwHeroine();
    }

    auto& objects = g_CharacterManager.mapObjects;
    for (size_t i = 0; i < objects.size(); ++i) {
        cEnemyObjectBase& o = *objects[i];
        if (!o.active || !o.flagJ) continue;
        const bool besideV = o.hitTop < hitBottom - 3.0f && hitTop + 3.0f < o.hitBottom;
        const bool besideH = o.hitLeft < hitRight && hitLeft < o.hitRight;
        switch (facing) {
            case eFacing::Up:
                if (o.spareFlag0 || !besideH || std::fabs(o.hitBottom - hitTop) > 2.0f) continue;
                if (throws) {
                    o.vy = -(power * 0.8f);
                    o.y -= 2.0f;
                    SpringEffect(o.prevX, o.prevY + 10.0f, 16384.0f);
                }
                break;
            case eFacing::Down:
                if (!besideH || !(o.hitTop + o.vy <= hitBottom + 2.0f && hitBottom - 2.0f <= o.hitTop - o.vy)) continue;
                if (throws) {
                    o.vy = power * 0.8f;
                    o.y += 2.0f;
                    SpringEffect(o.prevX, o.prevY - 10.0f, -16384.0f);
                }
                break;
            case eFacing::Right:
                if (!besideV || !(o.hitLeft + o.speed <= hitRight + 2.0f && hitRight - 2.0f <= o.hitLeft - o.speed)) {
                    continue;
                }
                if (throws) {
                    o.speed = power * 0.6f;
                    o.x += 2.0f;
                    SpringEffect(o.prevX - 10.0f, o.prevY, 32768.0f);
                }
                break;
            case eFacing::Left:
                if (!besideV || !(o.hitRight - o.speed <= hitLeft + 2.0f && hitLeft - 2.0f <= o.hitRight + o.speed)) {
                    continue;
                }
                if (throws) {
                    o.speed = -(power * 0.6f);
                    o.x -= 2.0f;
                    SpringEffect(o.prevX + 10.0f, o.prevY, 0.0f);
                }
                break;
            case eFacing::None:
                continue;
        }
        PlayBounce();
    }
}

void Bane::Draw() {
    if (mode != 0 && mode != 1) return;
    const float base = mode == 0 ? 60.0f : 240.0f;
    float sx = base;
    if (subKind == kBouncing) {
        if (drawFrames > 11) {
            drawFrames = 0;
            subKind = 0;
        }
        sx = base + static_cast<float>(drawFrames / 4) * 60.0f;
    }
    uint32_t rotation = 0;
    switch (FacingOf(heading)) {
        case eFacing::Down: rotation = 0x8000; break;
        case eFacing::Left: rotation = static_cast<uint32_t>(-0x4000); break;
        case eFacing::Right: rotation = 0x4000; break;
        default: break;
    }
    DrawGimmickSprite(*this, {sx, 120.0f, 60.0f, 60.0f}, 30.0f, rotation);
}
