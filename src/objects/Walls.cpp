/*
 * Builds the placement-sized walls and the speed field, and ties their kinds to factories. Each
 * wall sizes itself on its first collision step through SizeWall, which moves `state` from 0 to 1.
 * After that, World5_Block turns `state` 2 into 3 when it breaks, and both travelling walls share
 * Kabe_Move::Travel, which waits for the view (1 to 2), then waits `param6` frames (2 to 3), then
 * runs. All drawing goes through QueueWorld, which takes the camera scroll off in doubles.
 * SpeedField scales this frame's step of the heroine, map objects, enemy bullets and shots inside
 * its radius.
 */
#include "objects/Walls.h"

#include <cmath>
#include <cstdint>

#include "engine/draw/DrawQueue.h"
#include "engine/math/Angle.h"
#include "engine/math/Convert.h"
#include "objects/MapGimmicks.h"
#include "objects/ObjectDraw.h"
#include "objects/SharedBodies.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectMaker.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"

namespace {
constexpr uint16_t kFieldDepth = 40772;

constexpr int kDarkMistKind = 141;
constexpr int kBreakBulletKind = 30;
// The widest turn added to a break-out bullet's aim, in the units WrapAngle uses.
constexpr int kBreakAimSpread = 10000;

constexpr float kViewMargin = 160.0f;
constexpr float kPlayViewWidth = 1070.0f;
constexpr float kViewHeight = 720.0f;

constexpr int kCircleWallHp = 100;

// The first collision step of every wall: its half sizes from the placement, kept from then on.
// Sums of half sizes are taken in 64 bits: a saturated placement value must not overflow them.
void SizeWall(cEnemyObjectBase& o, int halfWidth, int halfHeight, bool round) {
    o.halfWidth = halfWidth;
    o.halfHeight = halfHeight;
    // A round wall uses its half width as radius; any other gets the mean of both half sizes, so
    // 100 and 40 give 70.
    o.radius = round ? halfWidth : static_cast<int>((int64_t{halfWidth} + halfHeight) / 2);
    o.UpdateHitBox();
    // State 1 marks the wall as sized, so the callers' state-0 branches run only once, and Travel
    // starts waiting for the view.
    o.state = 1;
}

// True once any part of the wall at its last position is within 160 px of the view. With scrollX 0
// and half width 100, prevX from -260 up to, but not including, 1330 counts.
bool InWallView(const cEnemyObjectBase& o) {
    const double hw = o.halfWidth, hh = o.halfHeight;
    const double sx = g_Camera.scrollX, sy = g_Camera.scrollY;
    return sx - kViewMargin - hw <= o.prevX && o.prevX < sx + kPlayViewWidth + kViewMargin + hw &&
           sy - hh - kViewMargin <= o.prevY && o.prevY < sy + kViewHeight + kViewMargin + hh;
}

// A sprite whose destination is given in world pixels as doubles (sizes from placements may lie
// far outside the float-exact integer range, never outside a double's).
void QueueWorld(int group, const stDrawRect& source, double left, double top, double width, double height,
                uint16_t depth) {
    // The scroll is taken off while the values are still doubles, so only the screen-relative
    // values are narrowed to float.
    const stDrawRect dest{static_cast<float>(left - g_Camera.scrollX),
                          static_cast<float>(top - g_Camera.scrollY), static_cast<float>(width),
                          static_cast<float>(height)};
    EnqueueSpriteEx(group, source, dest, depth, 0, 0.5f, 0.5f, 0xFFFFFFFFu, 0);
}

// The world-5 block broke while the boss held it: a bullet aimed near her, or a dark mist.
void LeaveBreakOut(cEnemyObjectBase& o) {
    // An even draw leaves an aimed bullet; any other draw leaves a dark mist.
    if (HalfRand() % 2 == 0) {
        // Draws of 0 and 20000 give the extreme turns, -10000 and 10000.
        const int offset = HalfRand() % (2 * kBreakAimSpread + 1) - kBreakAimSpread;
        // The angle is widened to 64 bits before the turn is added, then wrapped back into the
        // angle range.
        const float angle = ToFloat(WrapAngle(int64_t{o.AngleToPlayer()} + offset));
        g_CharacterManager.FireEnemyBullet(o.prevX, o.prevY, 1, kBreakBulletKind, 1.0f, angle, 0.0f, 0.0f);
    } else {
        g_CharacterManager.CreateMapObject(o.prevX, o.prevY, kDarkMistKind, 0, stCreateParams{});
    }
}

}  // namespace

World5_Kabe::World5_Kabe() {
    SetBodyWithoutHits(*this, 30, 30, 30, 423, 700.0f, 1000);
    knockByShots = false;
}

void World5_Kabe::Collide() {
    // On the sizing frame it returns before taking shots, so shots count from the next collision
    // step, with HP already set.
    if (state == 0) {
        SizeWall(*this, FloatToInt(heading), FloatToInt(direction), false);
        hp = maxHp = ToFloat(mode);
        return;
    }
    HitByPlayerShots();
    // From timer 80 on, hitBoxFixed is set; nothing here clears it.
    if (timer >= 80) hitBoxFixed = true;
}

void World5_Kabe::Draw() {
    World5_Block::Draw(*this, true);
}

World5_Block::World5_Block() {
    SetBodyWithoutHits(*this, 30, 30, 30, 424, 700.0f, 1000);
    rotatedHitBox = true;
    knockByShots = false;
}

void World5_Block::Collide() {
    if (state == 0) {
        SizeWall(*this, param4, param5, false);
        hp = maxHp = ToFloat(mode);
        return;
    }
    HitByPlayerShots();
    // Checking for state 2 and moving to 3 makes the break-out happen once, and only for a
    // captured block whose HP has run out. A block still in state 1 leaves nothing behind.
    if (state == 2 && hp <= 0.0f) {
        state = 3;
        LeaveBreakOut(*this);
    }
    // MoveByAngle runs on every collision step after sizing, whatever the state.
    MoveByAngle();
}

void World5_Block::Draw() {
    Draw(*this, true);
}

void World5_Block::Draw(cEnemyObjectBase& o, bool gauge) {
    // Kabe_Move passes false, so a moving wall shows no gauge.
    if (gauge && o.fparam0 == 0.0f) o.DrawHpGauge();
    const double hw = o.halfWidth, hh = o.halfHeight;
    // The backing picture reaches 10 px past every edge, behind the face, which covers the wall
    // exactly. Half sizes 50 x 30 give a 120 x 80 backing and a 100 x 60 face.
    QueueWorld(kAddEffectImageGroup, {1024.0f, 576.0f, 100.0f, 100.0f}, o.prevX - hw - 10.0,
               o.prevY - hh - 10.0, 2.0 * hw + 20.0, 2.0 * hh + 20.0, kObjectBackDepth);
    QueueWorld(kMapChipImageGroup, {720.0f, 200.0f, 80.0f, 80.0f}, o.prevX - hw, o.prevY - hh, 2.0 * hw,
               2.0 * hh, kObjectDepth);
}

Kabe_Move::Kabe_Move() {
    SetBodyWithoutHits(*this, 30, 30, 30, 423, 50.0f, 5000);
    hitBoxFixed = true;
    // noObjectCollision also makes Travel's shove loop skip walls of this class.
    noObjectCollision = true;
    solid = true;
    alwaysActive = true;
    knockByShots = false;
}

void Kabe_Move::Travel(cEnemyObjectBase& o, bool shoves) {
    // Timers restart at each step, so `param6` counts from the frame the wall first comes into
    // view, and `param5` from the start of the run.
    if (o.state == 1 && InWallView(o)) {
        o.state = 2;
        o.timer = 0;
    }
    if (o.state == 2 && o.timer > o.param6) {
        o.state = 3;
        o.timer = 0;
    }
    if (o.state == 3) {
        const int64_t runLength = o.param5;
        auto step = [&o]() {
            o.x += CosAngle(o.angle) * o.speed;
            o.y += SinAngle(o.angle) * o.speed;
            o.UpdateHitBox();
        };
        // Mode 0 runs once: the angle is `param4` for `param5` frames, then speed drops to 0 and
        // stays there. Modes other than 0 and 1 leave a running wall where it is.
        if (o.mode == 0) {
            if (o.timer < runLength) {
                o.angle = o.param4;
                step();
            } else {
                o.speed = 0.0f;
            }
        } else if (o.mode == 1) {
            // The way back is turned by 0x8000. With `param5` 30, timer values 0 to 29 go out and
            // 30 to 60 come back; once the timer passes 60 it restarts the cycle.
            o.angle = o.timer < runLength ? o.param4 : WrapAngle(int64_t{o.param4} + 0x8000);
            step();
            if (o.timer > 2 * runLength) o.timer = 0;
        }
    }
    // Only a running wall (state 3) shoves, and only when the caller asks; Kabe_Circle never asks.
    if (!shoves || o.state <= 2) return;
    // Even a wall that has stopped pushes what leans on it along its last direction.
    const float push = o.speed + 2.0f;
    // The box test reaches down to y plus the half height rather than to hitBottom.
    const float bottom = o.y + ToFloat(o.halfHeight);
    auto& objects = g_CharacterManager.mapObjects;
    for (size_t i = 0; i < objects.size(); ++i) {
        cEnemyObjectBase& other = *objects[i];
        if (other.noObjectCollision) continue;
        if (!(o.hitLeft <= other.hitRight && other.hitLeft <= o.hitRight && o.hitTop <= other.hitBottom &&
              other.hitTop <= bottom)) {
            continue;
        }
        other.x += push * CosAngle(o.angle);
        other.y += push * SinAngle(o.angle);
        // The moved object's hit box is refreshed at once, so later tests this frame see its new
        // position.
        other.UpdateHitBox();
    }
}

void Kabe_Move::Update() {
    Travel(*this, true);
}

void Kabe_Move::Collide() {
    // Sizing only: a moving wall gets no HP and takes no shots here.
    if (state == 0) SizeWall(*this, FloatToInt(heading), FloatToInt(direction), false);
}

void Kabe_Move::Draw() {
    World5_Block::Draw(*this, false);
}

Kabe_Circle::Kabe_Circle() {
    SetBodyWithoutHits(*this, 30, 30, 30, 143, 700.0f, 1000);
    noObjectCollision = true;
    solid = true;
    knockByShots = false;
}

void Kabe_Circle::Update() {
    Kabe_Move::Travel(*this, false);
}

void Kabe_Circle::Collide() {
    // Sizing runs once; after it the stick may strike the wall (stickHittable), and it starts with
    // 100 HP.
    if (state != 0) return;
    SizeWall(*this, FloatToInt(heading), FloatToInt(direction), true);
    hp = maxHp = ToFloat(kCircleWallHp);
    stickHittable = true;
}

void Kabe_Circle::Draw() {
    const double r = radius;
    // Drawn as a square 10 px larger than the circle on every side, so radius 40 gives 100 x 100.
    QueueWorld(kObjectImageGroup, {1400.0f, 240.0f, 160.0f, 160.0f}, prevX - r - 10.0, prevY - r - 10.0,
               2.0 * r + 20.0, 2.0 * r + 20.0, kObjectDepth);
}

SpeedField::SpeedField() {
    SetBodyWithoutHits(*this, 100, 35, 35, 428, 999.0f, 2600);
    flagC = true;
    defeatSoundGroup = 3;
    dropSmallGems = 4;
    dropMiddleGems = 1;
}

void SpeedField::Update() {
    PushKedama::Update(*this);
}

void SpeedField::Collide() {
    const double reach = heading;
    // Only mode 0 slows; every other mode, 1 included, quickens.
    const bool slows = mode == 0;
    // Share of this frame's step kept (slowing) or added (quickening).
    const float half = slows ? 0.5f : -0.5f;

    cPlayer& p = g_Player;
    // Only modes 0 and 1 reach the heroine. With settledX 100 and posX 110, her x becomes 105 when
    // slowing and 115 when quickening.
    if ((mode == 0 || mode == 1) && DistanceToPlayer() <= reach) {
        p.speedFieldEffect = slows ? 1 : 2;
        p.posX += (p.settledX - p.posX) * (slows ? 0.5f : -0.5f);
        p.posY += (p.settledY - p.posY) * (slows ? 0.5f : -0.5f);
    }

    // Squared distances: a few thousand records are tested a frame, and no radius below 0
    // reaches anything.
    const double reachSquared = reach >= 0.0 ? reach * reach : -1.0;
    auto within = [this, reachSquared](float px, float py) {
        const double dx = static_cast<double>(px) - prevX, dy = static_cast<double>(py) - prevY;
        return dx * dx + dy * dy <= reachSquared;
    };
    auto& objects = g_CharacterManager.mapObjects;
    for (size_t i = 0; i < objects.size(); ++i) {
        cEnemyObjectBase& o = *objects[i];
        // An object is tested at its new x, y against the field's last centre. Its step from
        // prevX, prevY is then halved or grown by half, as the heroine's is.
        if (!o.active || !within(o.x, o.y)) continue;
        o.x += (o.prevX - o.x) * half;
        o.y += (o.prevY - o.y) * half;
    }
    // Bullets lose or gain 0.6 of their speed along their angle: at speed 5 and angle 0, slowing
    // moves prevX back 3 px.
    const float bulletShare = slows ? -0.6f : 0.6f;
    for (auto& b : g_CharacterManager.enemyBullets) {
        if (!b->active || !within(b->prevX, b->prevY)) continue;
        b->prevX += bulletShare * b->speed * CosAngle(b->angle);
        b->prevY += bulletShare * b->speed * SinAngle(b->angle);
    }
    const float shotShare = slows ? -0.5f : 0.5f;
    bool shotsMoved = false;
    for (cPlayerBullet& s : g_CharacterManager.playerShots) {
        if (!s.active || !within(s.x, s.y)) continue;
        s.x += shotShare * s.speed * CosAngle(s.angle);
        s.y += shotShare * s.speed * SinAngle(s.angle);
        shotsMoved = true;
    }
    // ShotsChanged runs at most once a frame, and only when some shot was moved.
    if (shotsMoved) g_CharacterManager.passIndex.ShotsChanged();
}

void SpeedField::Draw() {
    // Other modes still act in Collide but draw nothing.
    if (mode != 0 && mode != 1) return;
    const double r = heading;
    // The source x picks mode 0's or mode 1's picture, stretched to the field's diameter, so
    // radius 150 draws 300 x 300.
    const stDrawRect source{mode == 0 ? 487.0f : 689.0f, 961.0f, 202.0f, 202.0f};
    QueueWorld(kEnemyImageGroup, source, prevX - r, prevY - r, 2.0 * r, 2.0 * r, kFieldDepth);
}

bool RegisterWalls() {
    // `&=` on bool does not short-circuit, so every kind is still registered after a failure, and
    // the result is false if any registration failed.
    bool ok = RegisterObjectKind(423, &MakeObject<World5_Kabe>);
    ok &= RegisterObjectKind(424, &MakeObject<World5_Block>);
    ok &= RegisterObjectKind(142, &MakeObject<Kabe_Move>);
    ok &= RegisterObjectKind(143, &MakeObject<Kabe_Circle>);
    ok &= RegisterObjectKind(428, &MakeObject<SpeedField>);
    return ok;
}
