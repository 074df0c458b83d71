/*
 * Implements the block gimmicks and registers their kinds. Most blocks only set solid and other
 * flags in their constructors and leave the blocking to the shared collision code; those with
 * behaviour run it in Collide and Draw. TouchBrakeBlock passes through modes 0 (waiting), 1
 * (touched, counting to its limit) and 2 (crumbling for 15 counts, then finished). ItemBlock goes
 * from state 0 to 1 once, and the switch writes its fields into every object of one kind on its
 * first near touch. Sprites go through DrawGimmickSprite or, for chip art and the grey block,
 * straight into the draw queue.
 */
#include "objects/GimmickBlocks.h"

#include <algorithm>
#include <cstdint>

#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/math/Convert.h"
#include "engine/sound/SoundHandles.h"
#include "objects/GimmickDraw.h"
#include "objects/MapGimmicks.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectMaker.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"

namespace {

constexpr int kCrumbleEffect = 12;
constexpr int kCrumbleEffectCount = 12;
constexpr int kCrumbleEffectStep = 5461;
constexpr int kCrumbleDefaultLimit = 90;
constexpr int kCrumbleLastFrame = 15;

constexpr int kSwitchSparkEffect = 29;
constexpr int kReprogramEffect = 9;

constexpr float kPushFall = 0.3f;
constexpr float kPushBrake = 2.0f;

// The block's box from its drawn position, as the crumble test wants it.
void BoxFromPrevious(cEnemyObjectBase& o) {
    o.hitTop = o.prevY - ToFloat(o.halfHeight);
    o.hitLeft = o.prevX - ToFloat(o.halfWidth);
    o.hitRight = o.prevX + ToFloat(o.halfWidth);
    o.hitBottom = o.prevY + ToFloat(o.halfHeight);
}

// A chip-art block: a cell of the map-chip sheet, 60 by 60, at the chip depth.
void DrawChipArt(const cEnemyObjectBase& o, const stDrawRect& source, uint32_t colour) {
    // The rounded drawn position, less half the 60-pixel cell and the scroll, gives the sprite's
    // corner.
    const stDrawRect dest{ToFloat(FloatToInt(o.prevX)) - 30.0f - g_Camera.scrollX,
                          ToFloat(FloatToInt(o.prevY)) - 30.0f - g_Camera.scrollY, 60.0f, 60.0f};
    EnqueueSpriteEx(kMapChipImageGroup, source, dest, kMapChipDepth, 0, 0.5f, 0.5f, colour, 0);
}

stDrawRect ChipCell(int mode) {
    // Twenty cells to a row: mode 45 is column 5, row 2, at (300, 120).
    return {ToFloat((mode % 20) * 60), ToFloat((mode / 20) * 60), 60.0f, 60.0f};
}

}  // namespace

TouchBrakeBlock::TouchBrakeBlock() {
    SetBodyWithoutHits(*this, 30, 30, 30, 25, 1.0f, 1000);
    solid = true;
    flagJ = false;
}

void TouchBrakeBlock::Collide() {
    // The box is rebuilt from the drawn position before every touch test.
    BoxFromPrevious(*this);
    if (mode == 0) {
        const cPlayer& p = g_Player;
        const float left = p.settledX - ToFloat(p.halfWidth), right = p.settledX + ToFloat(p.halfWidth);
        const float top = p.settledY - ToFloat(p.halfHeight), bottom = p.settledY + ToFloat(p.halfHeight);
        // Beside counts when the boxes overlap across and her bottom is at or within 0.1 above its
        // top, so standing on it also sets it off.
        const bool beside =
            hitRight >= left && hitLeft <= right && bottom >= hitTop - 0.1f && hitBottom >= top;
        // The test from below counts only while she is off the floor: standing under a low
        // block does not set it off.
        const bool below =
            !p.onFloor && hitRight > left && hitLeft < right && hitTop <= bottom && hitBottom >= top - 3.0f;
        if (beside || below) {
            mode = 1;
            timer = 0;
        }
    }
    // Mode 1 follows in the same call as the touch, so the effects come at once.
    if (mode == 1) {
        // The timer is zero only on the first pass after the touch, so the twelve effects play
        // once.
        const bool touchedNow = timer == 0;
        ++timer;
        if (touchedNow) {
            for (int i = 0; i < kCrumbleEffectCount; ++i) {
                // Twelve effects 5461 apart span 65532, nearly a whole turn around the block.
                g_CharacterManager.CreateEffect(prevX, prevY, kCrumbleEffect, 4.0f,
                                                ToFloat(i * kCrumbleEffectStep), 0.0f, 0.0f, 0.0f);
            }
        }
        // `heading` 3 gives a limit of 90; `heading` 120 gives 120.
        const double limit = heading > 5.0f ? static_cast<double>(heading) : kCrumbleDefaultLimit;
        // Mode 2 follows in the same call, so its first count comes at once.
        if (timer >= limit) {
            mode = 2;
            drawFrames = 0;
            timer = 0;
        }
    }
    if (mode == 2) {
        ++timer;
        if (timer > kCrumbleLastFrame) finished = true;
    }
}

void TouchBrakeBlock::Draw() {
    if (mode == 0) {
        DrawGimmickSprite(*this, {900.0f, 420.0f, 60.0f, 60.0f}, 30.0f);
    } else if (mode == 1) {
        DrawGimmickSprite(*this, {960.0f, 420.0f, 60.0f, 60.0f}, 30.0f);
    } else if (mode == 2) {
        // drawFrames / 3 picks the cell: frames 1–2 show x 960, frames 3–5 show 1020, and so on up
        // to frame 15 at 1260. After frame 15 nothing is drawn.
        ++drawFrames;
        if (drawFrames <= kCrumbleLastFrame) {
            DrawGimmickSprite(*this, {960.0f + ToFloat(drawFrames / 3 * 60), 420.0f, 60.0f, 60.0f}, 30.0f);
        }
    }
}

PushBlock::PushBlock() {
    SetBodyWithoutHits(*this, 26, 26, 28, 33, 1.0f, 1000);
    solid = true;
}

void PushBlock::Update() {
    // Gravity adds 0.3 a frame downwards, or upwards with gravityUp set, either way capped at
    // maxFallSpeed.
    if (gravityUp == 0) {
        if (vy < maxFallSpeed) vy += kPushFall;
    } else if (vy > -maxFallSpeed) {
        vy -= kPushFall;
    }
    y += vy;
    x += speed;

    const cPlayer& p = g_Player;
    bool pushed = false;
    // The test is made twice a frame: a push adds her push speed twice.
    for (int pass = 0; pass < 2; ++pass) {
        if (!(p.hitBoxLeft <= hitRight && hitLeft <= p.hitBoxRight && hitTop < p.settledY &&
              p.settledY < hitBottom)) {
            continue;
        }
        // She pushes from the left only while moving right; a push that leaves speed at 1 or less
        // is raised to her velX plus 1. The right side mirrors this.
        if (p.settledX < prevX && p.velX > 0.0f) {
            pushed = true;
            speed += p.pushSpeed;
            if (speed <= 1.0f) speed = p.velX + 1.0f;
        }
        if (p.settledX > prevX && p.velX < 0.0f) {
            pushed = true;
            speed -= p.pushSpeed;
            if (speed >= -1.0f) speed = p.velX - 1.0f;
        }
    }
    // With no push it brakes by 2 towards zero and snaps to zero inside ±2, so speed 3 stops in
    // one frame and speed 5 takes two.
    if (!pushed) {
        if (speed > 0.0f) speed -= kPushBrake;
        if (speed < 0.0f) speed += kPushBrake;
        if (-kPushBrake <= speed && speed <= kPushBrake) speed = 0.0f;
    }
    // The box follows the new position for the collide step.
    UpdateHitBox();
}

void PushBlock::Collide() {
    UpdateHitBox();
    // It collides with other objects only under normal gravity.
    if (gravityUp == 0) CollideWithObjects();
}

void PushBlock::Draw() {
    DrawGimmickSprite(*this, {180.0f, 0.0f, 60.0f, 60.0f}, 30.0f);
}

SlipBlock::SlipBlock() {
    SetBodyWithoutHits(*this, 20, 30, 30, 78, 1.0f, 1000);
    solid = true;
    flagG = true;
}

void SlipBlock::Collide() {}

void SlipBlock::Draw() {
    static const stDrawRect kLooks[] = {
        {1260.0f, 420.0f, 60.0f, 60.0f}, {680.0f, 460.0f, 60.0f, 60.0f}, {720.0f, 460.0f, 60.0f, 40.0f},
        {680.0f, 480.0f, 60.0f, 60.0f},  {720.0f, 480.0f, 60.0f, 60.0f},
    };
    // Modes outside 0 to 4 draw nothing.
    if (mode < 0 || mode > 4) return;
    DrawGimmickSprite(*this, kLooks[mode], 30.0f);
}

BrakeBlock::BrakeBlock() {
    SetBodyWithoutHits(*this, 30, 30, 30, 74, 1.0f, 1000);
    solid = true;
    flagJ = false;
}

void BrakeBlock::Collide() {}

void BrakeBlock::Draw() {
    // The clamp keeps the level within a byte; the colour is opaque, with equal red, green and
    // blue.
    const uint32_t grey = static_cast<uint32_t>(std::clamp(brightness, 0, 255));
    const stDrawRect dest{ToFloat(FloatToInt(prevX)) - 30.0f - g_Camera.scrollX,
                          ToFloat(FloatToInt(prevY)) - 30.0f - g_Camera.scrollY, 60.0f, 60.0f};
    EnqueueSpriteEx(kObjectImageGroup, {180.0f, 720.0f, 60.0f, 60.0f}, dest, kGimmickDepth, 0, 0.5f, 0.5f,
                    0xFF000000u | grey << 16 | grey << 8 | grey, 0);
}

BeltConvear::BeltConvear() {
    SetBodyWithoutHits(*this, 20, 30, 30, 76, 100.0f, 1000);
    solid = true;
    spareFlag0 = true;
}

void BeltConvear::Collide() {}

ItemBlock::ItemBlock() {
    SetBodyWithoutHits(*this, 30, 30, 30, 164, 1.0f, 1000);
    solid = true;
    alwaysActive = true;
}

void ItemBlock::Collide() {
    // Once struck (state 1) it stays so and is never tested again.
    if (state != 0) return;
    const cPlayer& p = g_Player;
    const float left = p.settledX - ToFloat(p.halfWidth), right = p.settledX + ToFloat(p.halfWidth);
    const float top = p.settledY - ToFloat(p.halfHeight), bottom = p.settledY + ToFloat(p.halfHeight);
    // Only a jump strikes it: standing beside or on it does not.
    if (!p.onFloor && left < hitRight && hitLeft < right && hitTop < bottom && top - 5.0f <= hitBottom) {
        state = 1;
        timer = 0;
    }
}

void ItemBlock::Draw() {
    DrawGimmickSprite(*this, {state < 1 ? 2040.0f : 2100.0f, 60.0f, 60.0f, 60.0f}, 30.0f);
}

FakeBlock::FakeBlock() {
    SetBodyWithoutHits(*this, 30, 30, 30, 88, 3.0f, 1000);
}

void FakeBlock::Collide() {
    // Fades 5 a frame while she is within `heading`, down to 45 (the last step is taken from 50);
    // otherwise it rises 5 a frame back to 255.
    if (DistanceToPlayer() > heading) {
        alpha = std::min(alpha + 5, 255);
    } else if (alpha > 49) {
        alpha -= 5;
    }
}

void FakeBlock::Draw() {
    // subKind takes the chip number on each draw; only chips 1 to 259 are drawn.
    subKind = mode;
    if (mode < 1 || mode > 259) return;
    DrawChipArt(*this, ChipCell(mode), WhiteWithAlpha(alpha));
}

FakeBlock_Move::FakeBlock_Move() {
    SetBodyWithoutHits(*this, 30, 30, 30, 90, 3.0f, 1000);
    solid = true;
    alwaysActive = true;
}

void FakeBlock_Move::Update() {
    if (state > 1) return;
    // liftSpeed is taken once from the rounded speed, while it is still zero and state is 0 or 1.
    if (liftSpeed == 0) liftSpeed = FloatToInt(speed);
}

void FakeBlock_Move::Collide() {}

void FakeBlock_Move::Draw() {
    subKind = mode;
    if (mode >= 1 && mode <= 379) {
        DrawChipArt(*this, ChipCell(mode), 0xFFFFFFFFu);
    } else if (mode >= 380 && mode <= 399) {
        // The last row of the chip sheet starts at 1160, not on the 60-pixel grid.
        DrawChipArt(*this, {ToFloat((mode - 380) * 60), 1160.0f, 60.0f, 60.0f}, 0xFFFFFFFFu);
    }
}

ChangeOtherObjectSwitch::ChangeOtherObjectSwitch() {
    SetBodyWithoutHits(*this, 20, 30, 30, 26, 1.0f, 1000);
    alwaysActive = true;
}

void ChangeOtherObjectSwitch::Collide() {
    UpdateHitBox();
    // Once pressed it never tests again.
    if (pressed) return;
    // Reach is its radius combined with her pickupReach; out of reach, the timer is held at 0.
    if (DistanceToPlayer() > ReachSum(radius, g_Player.pickupReach)) {
        timer = 0;
        return;
    }
    PlaySe(g_SeTitledecide);
    pressed = 1;
    timer = 0;
    auto& objects = g_CharacterManager.mapObjects;
    // Walks the manager's map objects by index; each object whose kind equals param6 gets an
    // effect at its place and the six fields.
    for (size_t i = 0; i < objects.size(); ++i) {
        cEnemyObjectBase& o = *objects[i];
        if (o.kind != param6) continue;
        g_CharacterManager.CreateEffect(o.x, o.y, kReprogramEffect, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
        o.mode = mode;
        o.speed = speed;
        o.heading = heading;
        o.direction = direction;
        o.param4 = param4;
        o.param1 = param1;
    }
}

void ChangeOtherObjectSwitch::Draw() {
    DrawGimmickSprite(*this, {1020.0f, 360.0f, 60.0f, 60.0f}, 30.0f);
    if (drawFrames % 10 == 0) {
        // On every tenth draw frame, a spark at a random angle from 0 to 65536.
        const int angle = HalfRand() % 65537;
        g_CharacterManager.CreateEffect(prevX, prevY, kSwitchSparkEffect, 2.0f, ToFloat(angle), 0.0f, 0.0f,
                                        0.0f);
    }
}

bool RegisterGimmickBlocks() {
    // `&=` still attempts every registration; the five SlipBlock kinds share one class.
    bool ok = RegisterObjectKind(32, &MakeObject<TouchBrakeBlock>);
    ok &= RegisterObjectKind(33, &MakeObject<PushBlock>);
    for (int kind : {78, 97, 98, 117, 118}) ok &= RegisterObjectKind(kind, &MakeObject<SlipBlock>);
    ok &= RegisterObjectKind(79, &MakeObject<ChangeOtherObjectSwitch>);
    ok &= RegisterObjectKind(74, &MakeObject<BrakeBlock>);
    ok &= RegisterObjectKind(76, &MakeObject<BeltConvear>);
    ok &= RegisterObjectKind(77, &MakeObject<BeltConvear>);
    ok &= RegisterObjectKind(164, &MakeObject<ItemBlock>);
    ok &= RegisterObjectKind(88, &MakeObject<FakeBlock>);
    ok &= RegisterObjectKind(90, &MakeObject<FakeBlock_Move>);
    return ok;
}
