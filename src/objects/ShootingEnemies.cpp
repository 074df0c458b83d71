// The axis runner, the runner that stops, the bomb carrier, and the kinds of the shooters.
#include "objects/ShootingEnemies.h"

#include <algorithm>
#include <cstdint>

#include "engine/math/Angle.h"
#include "engine/math/Convert.h"
#include "engine/sound/SoundHandles.h"
#include "objects/ObjectDraw.h"
#include "stage/ObjectMaker.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"

namespace {
constexpr int kSpriteTurnStep = 560;
constexpr float kAxisReach = 80.0f;
constexpr int kTurnedRunDelay = 30;
constexpr int kRunFrames = 120;
// The fuse lights at 15 HP or less; the burst needs 1 HP or less while lit.
constexpr float kFuseHp = 15.0f, kBurstHp = 1.0f;
constexpr int kBurstEffect = 43;
constexpr int kBurstEffects = 5;
constexpr int kBurstBullets = 8;
constexpr float kKnockDecay = 0.95f;
constexpr float kKnockRest = 0.01f;

// Snaps a knock component inside ±0.01 to zero, so the 0.95 decay ends instead of shrinking
// forever.
void Settle(float& v) {
    if (-kKnockRest < v && v < kKnockRest) v = 0.0f;
}
}  // namespace

// Compared as raw values with no wrap: from 0 toward 49152 it climbs 560 a frame and lands exactly
// on the target after 88 frames, because min/max clamp the last step.
void TurnSpriteToHeading(cEnemyObjectBase& o) {
    const int64_t target = FloatToInt(o.heading);
    const int64_t current = o.moveAngle;
    const int64_t next = current < target ? std::min(current + kSpriteTurnStep, target)
                                          : std::max(current - kSpriteTurnStep, target);
    o.moveAngle = static_cast<int32_t>(next);
}

TurnEnemy_Jiku::TurnEnemy_Jiku() {
    SetEnemyBody(*this, 40, 40, 60, 26, 22.0f, 4000);
    stickHittable = false;
    dropSmallGems = 5;
    rotatedHitBox = true;
    turnAtWalls = true;
}

void TurnEnemy_Jiku::Update() {
    // After its turn (state non-zero) the runner waits 30 timer frames before moving on, while the
    // sprite keeps turning toward the new heading.
    if (state != 0) {
        if (timer >= kTurnedRunDelay) MoveByAngle();
        TurnSpriteToHeading(*this);
        return;
    }
    MoveByAngle();
    // While running, the sprite angle follows the heading exactly, so the later turn starts from
    // it.
    moveAngle = FloatToInt(heading);
    // Exact float comparisons: a heading such as 16000 matches neither axis and the runner never
    // turns.
    const bool horizontal = heading == 0.0f || heading == 32768.0f;
    const bool vertical = heading == 16384.0f || heading == -16384.0f || heading == 49152.0f;
    float turnTo;
    if (horizontal) {
        // Turns only when DxToPlayer is at most 80.
        if (DxToPlayer() > kAxisReach) return;
        // Turns down (16384) when her settled y is greater, otherwise up. Up is -16384 from
        // heading 0 and 49152 from 32768, so the unwrapped sprite turn is always a quarter turn (0
        // to -16384, or 32768 to 49152).
        turnTo = g_Player.settledY > prevY ? 16384.0f : heading == 0.0f ? -16384.0f : 49152.0f;
    } else if (vertical) {
        if (DyToPlayer() > kAxisReach) return;
        // Same idea: from -16384 the left turn is -32768 and from 16384 or 49152 it is 32768, each
        // 16384 away from the stored sprite angle.
        turnTo = g_Player.settledX > prevX ? 0.0f : heading == -16384.0f ? -32768.0f : 32768.0f;
    } else {
        return;
    }
    // State 1 makes the turn happen once; timer 0 starts the 30-frame delay.
    heading = turnTo;
    state = 1;
    timer = 0;
}

void TurnEnemy_Jiku::Draw() {
    stObjectSprite sprite = ObjectSprite({StandingCellX(mode), 330.0f, 80.0f, 114.0f}, ToFloat(halfWidth),
                                         ToFloat(halfHeight), 80.0f, 114.0f);
    sprite.angle = SpriteAngle(moveAngle);
    DrawObjectSprite(*this, sprite);
}

LaserShotEnemy::LaserShotEnemy() {
    SetEnemyBody(*this, 20, 60, 20, 27, 10.0f, 1000);
    reverseAtWalls = true;
}

void LaserShotEnemy::Update() {
    if (state != 0) {
        TurnSpriteToHeading(*this);
        return;
    }
    MoveByAngle();
    moveAngle = FloatToInt(heading);
    // An equality test, so it stops only on the frame timer is exactly 120.
    if (timer == kRunFrames) {
        state = 1;
        timer = 0;
    }
}

void LaserShotEnemy::Draw() {
    stObjectSprite sprite =
        ObjectSprite({80.0f, 330.0f, 80.0f, 114.0f}, ToFloat(halfWidth), ToFloat(halfHeight), 80.0f, 114.0f);
    sprite.angle = SpriteAngle(moveAngle);
    DrawObjectSprite(*this, sprite);
}

ShotBombEnemy::ShotBombEnemy() {
    SetEnemyBody(*this, 35, 40, 30, 7, 30.0f, 1000);
    dropSmallGems = 2;
    dropMiddleGems = 2;
    subKind = 1;
}

void ShotBombEnemy::Update() {
    // Stands still while lit (state 1); moves before lighting and after bursting.
    if (state == 0 || state == 2) MoveByAngle();
}

// Decays only while the x part is non-zero: a knock straight up or down keeps its y part.
void ShotBombEnemy::KnockBack() {
    // The previous position is saved before the knock shifts it.
    prevX = x;
    prevY = y;
    x += knockX;
    y += knockY;
    if (knockX != 0.0f) {
        knockX *= kKnockDecay;
        knockY *= kKnockDecay;
        Settle(knockX);
        Settle(knockY);
    }
}

void ShotBombEnemy::Collide() {
    // This class counts its own timer here, capped so it cannot overflow.
    if (timer < INT32_MAX) ++timer;
    HitByPlayerShots();
    // Lighting is set before the burst test, so one hit that takes HP from above 15 to 1 or less
    // lights and bursts in the same call.
    if (hp <= kFuseHp && state == 0) state = 1;
    if (!(hp <= kBurstHp && state == 1)) return;
    PlaySe(g_SeBomb);
    for (int i = 0; i < kBurstEffects; ++i) {
        // A random angle plus x and y offsets of -30 to 30 for each burst effect.
        const int a = HalfRand() & 0xFFFF;
        const int dy = HalfRand() % 61 - 30;
        const int dx = HalfRand() % 61 - 30;
        g_CharacterManager.CreateEffect(prevX + ToFloat(dx), prevY + ToFloat(dy), kBurstEffect, 0.0f,
                                        ToFloat(a), 0.0f, 0.0f, 0.0f);
    }
    for (int k = 1; k <= kBurstBullets; ++k)
        g_CharacterManager.FireEnemyBullet(prevX, prevY, 1, 35, 8.0f, ToFloat(8192 * k), 0.0f, 0.0f);
    // State 2 fails the burst test above, so the burst happens once.
    state = 2;
    // Adds 32768 to the angle toward her, the reverse heading.
    heading = ToFloat(AngleToPlayer() + 32768);
    // Speed doubles when at least 3, otherwise becomes 5: 4 gives 8, 2 gives 5.
    speed = speed >= 3.0f ? speed * 2.0f : 5.0f;
    stickHittable = false;
    damageable = false;
    DropGems(*this);
}

void ShotBombEnemy::Draw() {
    stDrawRect source;
    float offsetY = 42.0f;
    if (state == 0) {
        // Unlit: four cells of 8 frames. Lit and burst rows: four cells of 6 frames.
        if (drawFrames >= 32) drawFrames = 0;
        source = {ToFloat(336 + 101 * (drawFrames / 8)), 164.0f, 100.0f, 80.0f};
        offsetY = 40.0f;
    } else {
        if (drawFrames >= 24) drawFrames = 0;
        source = state == 1 ? stDrawRect{ToFloat(336 + 101 * (drawFrames / 6)), 244.0f, 100.0f, 84.0f}
                            : stDrawRect{ToFloat(336 + 101 * (drawFrames / 6)), 328.0f, 100.0f, 55.0f};
    }
    // Uses the source height, so the shorter burst row (55) is not stretched.
    stObjectSprite sprite = ObjectSprite(source, 50.0f, offsetY, 100.0f, source.h);
    sprite.pivotX = 0.0f;
    sprite.pivotY = 0.0f;
    sprite.flip = CosAngle(FloatToAngle(heading)) * speed > 0.0f ? 0 : 1;
    DrawObjectSprite(*this, sprite);
}

bool RegisterShootingEnemies() {
    bool ok = true;
    for (int kind : {48, 49, 50}) ok &= RegisterObjectKind(kind, &MakeObject<NormalShotEnemy>);
    for (int kind : {68, 69, 70}) ok &= RegisterObjectKind(kind, &MakeObject<NormalShotEnemy_Middle>);
    for (int kind : {54, 55, 56}) ok &= RegisterObjectKind(kind, &MakeObject<Triangle_ShotEnemy>);
    for (int kind : {94, 95}) ok &= RegisterObjectKind(kind, &MakeObject<Yukidaruma>);
    ok &= RegisterObjectKind(26, &MakeObject<TurnEnemy_Jiku>);
    for (int kind : {27, 28}) ok &= RegisterObjectKind(kind, &MakeObject<LaserShotEnemy>);
    ok &= RegisterObjectKind(30, &MakeObject<ShotBombEnemy>);
    return ok;
}
