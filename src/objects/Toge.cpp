/*
 * Runs the spiked gimmicks. Toge_Normal hurts her only through the one face chosen by `mode`, and
 * TogeBall hurts on contact within a reach. Toge_Move moves through PushKedama's shared update and
 * breaks the map chips it runs into. Collide runs the contact tests, and Draw picks each sprite
 * cell from the same `mode`. Scatter sends out dust, sparks and debris with a random angle and
 * speed.
 */
#include <algorithm>
#include <cstdint>

#include "engine/draw/DrawQueue.h"
#include "engine/math/Convert.h"
#include "engine/sound/SoundHandles.h"
#include "objects/GimmickDraw.h"
#include "objects/MapGimmicks.h"
#include "objects/SharedBodies.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"

namespace {
constexpr int kDustEffect = 33;
constexpr int kSparkEffect = 24;
constexpr int kDebrisEffect = 13;

// Angles run from 0 to 65536 for a non-negative draw.
int RandomAngle() {
    return HalfRand() % 65537;
}

// One effect with speed base + r mod span and a random angle (the angle drawn first).
void Scatter(float x, float y, int kind, int base, int span) {
    // The angle is drawn before the speed; swapping the draws would change which random value each
    // one gets.
    const int angleDrawn = RandomAngle();
    const int speedDrawn = base + HalfRand() % span;
    g_CharacterManager.CreateEffect(x, y, kind, ToFloat(speedDrawn), ToFloat(angleDrawn), 0.0f, 0.0f, 0.0f);
}
}  // namespace

Toge_Normal::Toge_Normal() {
    SetBodyWithoutHits(*this, 30, 30, 30, 64, 1.0f, 1000);
    hitBoxFixed = true;
    solid = true;
}

void Toge_Normal::Collide() {
    // The box is rebuilt at ±30 around the last position on each call, so it stays 60×60.
    hitLeft = prevX - 30.0f;
    hitRight = prevX + 30.0f;
    hitTop = prevY - 30.0f;
    hitBottom = prevY + 30.0f;
    const cPlayer& p = g_Player;
    const bool overlapH = p.hitBoxRight > hitLeft && p.hitBoxLeft < hitRight;
    const bool overlapV = p.hitBoxTop < hitBottom && hitTop < p.hitBoxBottom;
    bool hurts = false;
    switch (mode) {
        // Mode 8, top face: her feet must be from 2 above the top to 1 below it, falling or still,
        // and on the floor.
        case 8:
            hurts = overlapH && p.hitBoxBottom <= hitTop + 1.0f && hitTop <= p.hitBoxBottom + 2.0f &&
                    p.velY >= 0.0f && p.onFloor;
            break;
        // Mode 2, bottom face: her head must be from 1 inside the bottom to 2 below it, while
        // rising or still.
        case 2:
            hurts = overlapH && hitBottom - 1.0f <= p.hitBoxTop && p.hitBoxTop <= hitBottom + 2.0f &&
                    p.velY <= 0.0f;
            break;
        // Mode 4, left face: her right edge must be within 1 of the face while moving right or
        // still.
        case 4:
            hurts = overlapV && hitLeft - 1.0f <= p.hitBoxRight && p.hitBoxRight <= hitLeft + 1.0f &&
                    p.velX >= 0.0f;
            break;
        case 6:
            // The push-out leaves her up to a pixel off the face, as it does at the left spike.
            hurts = overlapV && hitRight - 1.0f <= p.hitBoxLeft && p.hitBoxLeft <= hitRight + 1.0f &&
                    p.velX <= 0.0f;
            break;
        // Any other mode never hurts.
        default:
            break;
    }
    // Made twice, as every contact of the frame is; the heroine ignores the repeat.
    if (hurts) g_Player.Damage(1);
    if (hurts) g_Player.Damage(1);
}

void Toge_Normal::Draw() {
    // A heading of exactly 2 picks the second row and swaps the cells of modes 6 and 2.
    const bool second = heading == 2.0f;
    float sx = 0.0f;
    float sy = second ? 60.0f : 0.0f;
    switch (mode) {
        case 8:
            sx = 960.0f;
            break;
        case 4:
            sx = 1020.0f;
            break;
        case 6:
            sx = second ? 1080.0f : 1140.0f;
            break;
        case 2:
            sx = second ? 1140.0f : 1080.0f;
            break;
        // Modes without a face draw nothing.
        default:
            return;
    }
    DrawGimmickSprite(*this, {sx, sy, 60.0f, 60.0f}, 30.0f);
}

TogeBall::TogeBall() {
    SetBodyWithoutHits(*this, 27, 28, 28, 149, 3.0f, 1000);
    spareFlag0 = true;
    maxFallSpeed = 0.0f;
}

void TogeBall::Collide() {
    // Hurts whenever her distance is within the summed reaches, with no face or direction test.
    if (DistanceToPlayer() <= ReachSum(radius, g_Player.pickupReach)) g_Player.Damage(1);
}

void TogeBall::Draw() {
    // The variant comes from stage data: its cell is worked out in 64 bits.
    const float cell = static_cast<float>(static_cast<int64_t>(mode) + 11);
    // Mode 0 gives cell 11, at x 660.
    DrawGimmickSprite(*this, {cell * 60.0f, 420.0f, 60.0f, 60.0f}, 30.0f);
}

Toge_Move::Toge_Move() {
    SetBodyWithoutHits(*this, 35, 38, 38, 37, 1.0f, 1000);
    shielded = true;
    stickHittable = true;
    landingBounce = true;
    sparkCount = 2;
}

void Toge_Move::Update() {
    // All of its movement comes from PushKedama's shared update.
    PushKedama::Update(*this);
}

void Toge_Move::Collide() {
    auto& chips = g_CharacterManager.tileHitObjects;
    for (size_t i = 0; i < chips.size(); ++i) {
        cMapHitObjectBase& c = *chips[i];
        // Only solid chips whose boxes strictly overlap the block's are handled, and any such chip
        // sets touching.
        if (!c.solid) continue;
        if (!(hitLeft < c.hitRight && c.hitLeft < hitRight && hitTop < c.hitBottom && c.hitTop < hitBottom))
            continue;
        touching = true;
        bool breaks = false;
        switch (c.slope) {
            case 0:
                // Flat chips (slope 0) always break on contact.
                breaks = true;
                break;
            case 1:
                // Slope 1 breaks when the block's bottom is further below the chip's top than its
                // left edge is past the chip's left. For example, 10 across and 15 down gives 10 <
                // 15, so the chip breaks.
                breaks = std::max(0.0f, hitLeft - c.hitLeft) < hitBottom - c.hitTop;
                break;
            case 3:
                breaks = std::max(0.0f, c.hitRight - hitRight) < hitBottom - c.hitTop;
                break;
            case 7:
                breaks = hitLeft - c.hitLeft < c.hitBottom - hitTop;
                break;
            case 9:
                breaks = c.hitRight - hitRight < c.hitBottom - hitTop;
                break;
            // Other slopes never break, but they still throw dust below.
            default:
                break;
        }
        if (breaks) {
            PlaySe(g_SeBrakeblock);
            c.broken = true;
        }
        if (c.slope != 0) {
            // Throws twenty dust puffs at the block itself for each overlapped sloped chip, broken
            // or not.
            for (int n = 0; n < 20; ++n) Scatter(x, y, kDustEffect, 8, 8);
        }
    }
    // Every chip broken this frame throws dust, whoever broke it.
    for (size_t i = 0; i < chips.size(); ++i) {
        const cMapHitObjectBase& c = *chips[i];
        if (!c.solid || !c.broken) continue;
        for (int n = 0; n < 20; ++n) {
            Scatter(c.x, c.y, kDustEffect, 8, 8);
            // With sparkCount 2, each broken chip throws 20 × (1 + 2 + 3) = 120 effects.
            for (int s = 0; s < sparkCount; ++s) Scatter(c.x, c.y, kSparkEffect, 5, 9);
            for (int s = 0; s < sparkCount + 1; ++s) Scatter(c.x, c.y, kDebrisEffect, 5, 6);
        }
    }
    // Mode 2 also hurts her on contact, for 2.
    if (mode == 2 && DistanceToPlayer() <= ReachSum(radius, g_Player.pickupReach)) g_Player.Damage(2);
}

void Toge_Move::Draw() {
    // Rotation advances by speed × 500 per drawn frame, except while param4 is nonzero and state
    // is 0.
    if (!(param4 != 0 && state == 0)) {
        // One turn either way is kept, as it is drawn; any more is taken off.
        angle = static_cast<int>((int64_t{angle} + FloatToInt(speed * 500.0f)) % 0x10000);
    }
    const stDrawRect dest{static_cast<float>(FloatToInt(prevX)) - 20.0f - g_Camera.scrollX,
                          static_cast<float>(FloatToInt(prevY)) - 20.0f - g_Camera.scrollY, 80.0f, 80.0f};
    EnqueueSpriteEx(kObjectImageGroup, {520.0f, 279.0f, 40.0f, 40.0f}, dest, kGimmickDepth,
                    static_cast<uint32_t>(angle), 0.5f, 0.5f, 0xFFFFFFFFu, 0);
}
