// The rocks, the rolling ball, the rotating bar and the shot-pushed crate.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/draw/DrawQueue.h"
#include "engine/math/Angle.h"
#include "engine/math/Convert.h"
#include "objects/MapGimmicks.h"
#include "objects/ObjectDraw.h"
#include "objects/RocksAndTurrets.h"
#include "objects/ShotTimer.h"
#include "objects/WalkingEnemies.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectMaker.h"
#include "stage/ObjectMath.h"

namespace {
// A falling rock gains 0.03 a frame up to 6, so from rest it reaches full fall speed after 200
// frames.
constexpr double kRockFallStep = 0.03;
constexpr float kRockMostFallSpeed = 6.0f;
// The caught ball gains 0.02 a frame until it passes 20, which takes about 1000 frames from rest.
constexpr double kBallAcceleration = 0.02;
constexpr float kBallTopSpeed = 20.0f;
// The crate's fall speed grows by 0.04 a frame up to 9, about 225 frames from rest.
constexpr double kCrateGravity = 0.04;
constexpr double kCrateMostFallSpeed = 9.0;
constexpr double kCrateFriction = 0.01;
constexpr double kCratePush = 0.06;
// A shot within 30 pixels of a side pushes the crate by 0.06 and kicks its spin by 12, which then
// decays by 2 a frame. A kick of 12 turns the crate 12 + 10 + 8 + 6 + 4 + 2 = 42 over six frames.
constexpr float kCratePushEdge = 30.0f;
constexpr int kCrateSpinKick = 12;
constexpr int kCrateSpinDecay = 2;

// The step is added in 64 bits, so even a large step cannot overflow before WrapAngle brings the
// sum back into range.
int Turned(int angle, int64_t step) {
    return WrapAngle(static_cast<int64_t>(angle) + step);
}

// Shared by the big and normal rocks: a rock at rest turns slowly backwards.
void Spin(cEnemyObjectBase& o) {
    // The rest turn is applied before the speed turn: speed 2 turns 300 a frame, while speed 0
    // turns -50.
    if (o.speed == 0.0f) o.moveAngle = Turned(o.moveAngle, -50);
    o.moveAngle = Turned(o.moveAngle, FloatToInt(150.0f * o.speed));
}

// Variants 0 to 2, which the three rocks share (a block does not fall).
void MoveRock(cEnemyObjectBase& o, bool falls) {
    // Variant 2 of a rock that does not fall, and any variant outside 0 to 2, leaves the rock
    // where it is.
    if (o.mode == 0) {
        o.MoveByAngle();
    } else if (o.mode == 1) {
        NormalEnemy_Middle::AimAfterDelay(o);
    } else if (o.mode == 2 && falls) {
        o.fparam2 =
            std::min(kRockMostFallSpeed, static_cast<float>(static_cast<double>(o.fparam2) + kRockFallStep));
        o.y += o.fparam2;
        o.UpdateHitBox();
    }
}

// Builds a square sprite centred on its half size and turned by the given angle.
stObjectSprite Turned(const stDrawRect& source, float half, float size, int angle) {
    stObjectSprite sprite = ObjectSprite(source, half, half, size, size);
    sprite.angle = SpriteAngle(angle);
    return sprite;
}
}  // namespace

// ------------------------------------------------------------------ rocks

Rock_big::Rock_big() {
    SetEnemyBody(*this, 50, 50, 50, 109, 80.0f, 12000);
    dropSmallGems = 4;
    dropMiddleGems = 1;
    defeatSoundGroup = 2;
    reverseAtWalls = true;
    noObjectCollision = true;
}

void Rock_big::Update() {
    // Variant 10 moves, and on each shooter period fires one bullet at the heroine from 2 pixels
    // above its centre; every variant then spins.
    if (mode == 10) {
        MoveByAngle();
        if (OnShooterPeriod(*this))
            g_CharacterManager.FireEnemyBullet(prevX, prevY - 2.0f, 1, 35, 1.0f, ToFloat(AngleToPlayer()),
                                               0.0f, 0.0f);
    } else {
        MoveRock(*this, true);
    }
    Spin(*this);
}

void Rock_big::Draw() {
    DrawHpGauge();
    DrawObjectSprite(*this, Turned({462.0f, 669.0f, 160.0f, 160.0f}, 80.0f, 160.0f, moveAngle));
}

Rock_normal::Rock_normal() {
    SetEnemyBody(*this, 35, 35, 35, 110, 30.0f, 4000);
    dropSmallGems = 3;
    defeatSoundGroup = 1;
    reverseAtWalls = true;
}

void Rock_normal::Update() {
    MoveRock(*this, true);
    // A falling normal rock turns an extra 50 per unit of fall speed, on top of the turn from
    // Spin.
    if (mode == 2) moveAngle = Turned(moveAngle, FloatToInt(50.0f * fparam2));
    Spin(*this);
}

void Rock_normal::Draw() {
    DrawObjectSprite(*this, Turned({342.0f, 708.0f, 104.0f, 104.0f}, 52.0f, 104.0f, moveAngle));
}

// The block's hit box stays as the factory placed it (`hitBoxFixed`) unless it moves.
Rock_block::Rock_block() {
    SetBodyWithoutHits(*this, 60, 98, 60, 111, 9999.0f, 1000);
    stickHittable = true;
    solid = true;
    turnAtWalls = true;
    hitBoxFixed = true;
    noObjectCollision = true;
}

void Rock_block::Update() {
    // Passing false keeps variant 2 still, and with no call to Spin the block never turns.
    MoveRock(*this, false);
}

void Rock_block::Draw() {
    DrawObjectSprite(*this, ObjectSprite({718.0f, 0.0f, 238.0f, 150.0f}, 119.0f, 75.0f, 238.0f, 150.0f));
}

// ------------------------------------------------------------------ the rolling ball

BigBall::BigBall() {
    SetBodyWithoutHits(*this, 70, 60, 60, 85, 99999.0f, 1000);
    stickHittable = true;
    shielded = true;
    noObjectCollision = true;
    knockByShots = false;
    defeatSoundGroup = 2;
}

void BigBall::Update() {
    // The start delay held in direction is compared as a float against the frame timer.
    const bool started = static_cast<float>(timer) >= direction;
    if (mode == 0) {
        if (started) MoveByAngle();
    } else if (mode == 1) {
        if (started) {
            MoveByAngle();
            // Shots are caught only while the ball is untouched. Every overlapping shot in that
            // frame is still retired, and each one resets the heading toward her.
            if (state == 0) {
                // Shots that reach the untouched ball are caught and set it rolling at her.
                for (cPlayerBullet& s : g_CharacterManager.playerShots) {
                    if (!s.active) continue;
                    const float dx = s.x - prevX, dy = s.y - prevY;
                    if (std::sqrt(dx * dx + dy * dy) > ToFloat(s.radius) + ToFloat(radius)) continue;
                    s.SpawnDeflectSparks();
                    s.Retire();
                    state = 1;
                    heading = ToFloat(AngleToPlayer());
                }
            }
        }
        if (state == 1 && speed < kBallTopSpeed)
            speed = static_cast<float>(static_cast<double>(speed) + kBallAcceleration);
    } else if (mode == 2) {
        // Variant 2 ignores the start delay and sets its solid and wall flags again on every
        // frame.
        MoveByAngle();
        solid = true;
        reverseAtWalls = true;
        noObjectCollision = false;
    }
    // The ball rolls by 100 per unit of speed.
    moveAngle = Turned(moveAngle, FloatToInt(100.0f * speed));
}

void BigBall::Draw() {
    // Each variant takes a cell 154 pixels further along the row (0, 154 and 308 for variants 0 to
    // 2), kept within -154 to 1877.
    const float sourceX =
        ToFloat(static_cast<int>(std::clamp<int64_t>(154 * static_cast<int64_t>(mode), -154, 1877)));
    DrawObjectSprite(*this, Turned({sourceX, 554.0f, 154.0f, 154.0f}, 77.0f, 154.0f, moveAngle));
    stObjectSprite overlay = ObjectSprite({1321.0f, 0.0f, 161.0f, 149.0f}, 80.0f, 74.0f, 161.0f, 149.0f);
    overlay.group = kAddEffectImageGroup;
    // The overlay keeps a fixed angle and does not roll with the ball.
    overlay.angle = 200;
    DrawObjectSprite(*this, overlay);
}

// ------------------------------------------------------------------ the rotating bar

AngleBlock::AngleBlock() {
    SetBodyWithoutHits(*this, 26, 20, 20, 120, 3.0f, 1000);
    rotatedHitBox = true;
}

void AngleBlock::Update() {
    MoveByAngle();
    // direction is the bar's turn per frame, rounded to an int.
    angle = Turned(angle, FloatToInt(direction));
}

// The bar takes its half sizes from its parameters only here: an undrawn bar keeps 20 x 20.
void AngleBlock::Draw() {
    halfWidth = param4;
    halfHeight = param1;
    const int64_t hw = halfWidth, hh = halfHeight;
    // The destination pads the bar by 10 pixels on each side horizontally and 5 vertically, from
    // rounded positions. With param4 100 and param1 10, it is 220 x 40, starting at prevX - 110,
    // prevY - 15.
    const stDrawRect destination{ToFloat(FloatToInt(prevX - ToFloat(halfWidth) - 10.0f)) - g_Camera.scrollX,
                                 ToFloat(FloatToInt(prevY - ToFloat(halfHeight) - 5.0f)) - g_Camera.scrollY,
                                 static_cast<float>(2 * hw + 20), static_cast<float>(2 * hh + 10)};
    EnqueueSpriteEx(kObjectImageGroup, {240.0f, 720.0f, 520.0f, 80.0f}, destination, kMapChipDepth,
                    SpriteAngle(angle), 0.5f, 0.5f, 0xFFFFFFFFu, 0);
}

// ------------------------------------------------------------------ the crate

ShotPushBox::ShotPushBox() {
    SetBodyWithoutHits(*this, 114, 114, 114, 91, 99999.0f, 1000);
    stickHittable = true;
    solid = true;
    rotatedHitBox = true;
    knockByShots = false;
}

void ShotPushBox::Update() {
    vy = static_cast<float>(std::min(kCrateMostFallSpeed, static_cast<double>(vy) + kCrateGravity));
    y += vy;
    // Double steps on a float speed: a crate never quite stops (it creeps at about 0.01 a
    // frame after a push to the right).
    if (speed > 0.0f) speed = static_cast<float>(static_cast<double>(speed) - kCrateFriction);
    if (speed < 0.0f) speed = static_cast<float>(static_cast<double>(speed) + kCrateFriction);
    if (shotHitThisFrame) {
        // below holds when the crate's centre lies under the shot, so shots on its upper and lower
        // parts spin it opposite ways.
        const bool below = y > lastShotY;
        if (lastShotX < hitLeft + kCratePushEdge) {
            speed = static_cast<float>(static_cast<double>(speed) + kCratePush);
            spinRate += below ? kCrateSpinKick : -kCrateSpinKick;
        }
        if (lastShotX > hitRight - kCratePushEdge) {
            speed = static_cast<float>(static_cast<double>(speed) - kCratePush);
            spinRate += below ? -kCrateSpinKick : kCrateSpinKick;
        }
    }
    // The spin turns the crate before it decays, and the slide is applied after the fall.
    angle = Turned(angle, spinRate);
    x += speed;
    UpdateHitBox();
    // The spin decays by 2 toward 0 and snaps to 0 once it is within 2 of it.
    if (spinRate > kCrateSpinDecay) {
        spinRate -= kCrateSpinDecay;
    } else if (spinRate < -kCrateSpinDecay) {
        spinRate += kCrateSpinDecay;
    } else {
        spinRate = 0;
    }
}

void ShotPushBox::Collide() {
    CollideWithObjects();
    HitByPlayerShots();
}

void ShotPushBox::Draw() {
    // Only variants 0 and 1 are drawn, each from a 114-pixel cell scaled to 228 across about its
    // centre.
    if (mode != 0 && mode != 1) return;
    const stDrawRect destination{ToFloat(FloatToInt(prevX - 114.0f - g_Camera.scrollX)),
                                 ToFloat(FloatToInt(prevY - 114.0f - g_Camera.scrollY)), 228.0f, 228.0f};
    EnqueueSpriteEx(kEnemyImageGroup, {114.0f * ToFloat(mode), 708.0f, 114.0f, 114.0f}, destination,
                    kObjectDepth, SpriteAngle(angle), 0.5f, 0.5f, 0xFFFFFFFFu, 0);
}

// Kinds 85 to 87 all make BigBall, and kinds 91 to 93 all make ShotPushBox.
bool RegisterRocksAndBalls() {
    bool ok = RegisterObjectKind(109, &MakeObject<Rock_big>);
    ok &= RegisterObjectKind(110, &MakeObject<Rock_normal>);
    ok &= RegisterObjectKind(111, &MakeObject<Rock_block>);
    for (int kind : {85, 86, 87}) ok &= RegisterObjectKind(kind, &MakeObject<BigBall>);
    ok &= RegisterObjectKind(120, &MakeObject<AngleBlock>);
    for (int kind : {91, 92, 93}) ok &= RegisterObjectKind(kind, &MakeObject<ShotPushBox>);
    return ok;
}
