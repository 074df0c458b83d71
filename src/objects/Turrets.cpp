// The beam turret, the shot turret and the switch that only shows.
#include <algorithm>
#include <cstdint>

#include "engine/draw/DrawQueue.h"
#include "engine/math/Angle.h"
#include "engine/math/Convert.h"
#include "objects/MapGimmicks.h"
#include "objects/ObjectDraw.h"
#include "objects/RocksAndTurrets.h"
#include "objects/ShotTimer.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectMaker.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"

namespace {
// The beam directions as angles in 65536ths of a turn: right, down, left and up.
constexpr int kRight = 0, kDown = 0x4000, kLeft = 0x8000, kUp = 0xC000;
constexpr int kBeamSparkEffect = 51;
constexpr float kBeamSparkReach = 40.0f;
// The second count a frame makes sparks come every third frame; the count turns over at a
// multiple of 6 before the base class's cap of 10000, so they never stop.
constexpr int kBeamSparkPeriod = 6;
// 9996 is 6 × 1666, so drawFrames % 6 stays in step when the count turns over.
constexpr int kDrawCountTurn = 9996;

bool IsBeamDirection(int direction) {
    // Only these four exact values make a beam. Any other mode still draws and sparks, but never
    // fires.
    return direction == kRight || direction == kDown || direction == kLeft || direction == kUp;
}

// How far (x, y) lies ahead of the turret along its beam (negative behind).
float Ahead(const cEnemyObjectBase& t, int direction, float x, float y) {
    switch (direction) {
        case kRight:
            return x - t.prevX;
        case kLeft:
            return t.prevX - x;
        case kDown:
            return y - t.prevY;
        default:
            // The default covers kUp, the only other direction that reaches here.
            return t.prevY - y;
    }
}

// The beam line passes through the box (strictly) across its width.
bool Across(const cEnemyObjectBase& t, bool horizontal, float left, float top, float right, float bottom) {
    // A horizontal beam runs at the turret's y, so only the box's vertical span matters; a
    // vertical beam checks only the horizontal span.
    return horizontal ? top < t.prevY && t.prevY < bottom : left < t.prevX && t.prevX < right;
}

void DrawGimmickRect(const stDrawRect& source, const stDrawRect& world, uint16_t depth, uint32_t angle) {
    const stDrawRect destination{world.x - g_Camera.scrollX, world.y - g_Camera.scrollY, world.w, world.h};
    EnqueueSpriteEx(kObjectImageGroup, source, destination, depth, angle, 0.5f, 0.5f, 0xFFFFFFFFu, 0);
}
}  // namespace

// ------------------------------------------------------------------ the beam turret

LaserHoudai::LaserHoudai() {
    SetBodyWithoutHits(*this, 20, 30, 30, 102, 3.0f, 1000);
    solid = true;
    hitBoxFixed = true;
}

void LaserHoudai::Collide() {
    // The timer starts from placement data: kept far from the int limit.
    param4 = std::clamp(param4, -kShotPhaseLimit, kShotPhaseLimit) + 1;
    // With both durations 0, each frame forces state 2 with param4 at −1. The next clamp brings it
    // back only to 0 before it is reset, so the check against 0 never passes and the beam fires
    // without a pause.
    if (heading == 0.0f && direction == 0.0f) {
        beamState = 2;
        param4 = -1;
    }
    // State 0 waits `heading` frames, and state 1 shows the warning for kLaserBeamWarningFrames.
    // State 2 fires for `direction` frames, then returns to 0.
    if (beamState == 0) {
        if (static_cast<float>(param4) >= heading) {
            beamState = 1;
            param4 = 0;
        }
    } else if (beamState == 1) {
        // The warning state also measures the beam, so the drawn warning is cut short by obstacles
        // too.
        CastBeam();
        if (param4 >= kLaserBeamWarningFrames) {
            beamState = 2;
            param4 = 0;
        }
    } else {
        CastBeam();
        if (static_cast<float>(param4) >= direction) {
            beamState = 0;
            param4 = 0;
        }
    }
}

void LaserHoudai::CastBeam() {
    // Only the low 16 bits of mode give the direction.
    const int dir = mode & 0xFFFF;
    if (!IsBeamDirection(dir)) return;
    const bool horizontal = dir == kRight || dir == kLeft;
    // The beam starts at full reach and is cut to the nearest blocker ahead.
    float length = ToFloat(horizontal ? kLaserHorizontalReach : kLaserVerticalReach);
    auto shorten = [&](float x, float y, float left, float top, float right, float bottom) {
        const float d = Ahead(*this, dir, x, y);
        // Distance is measured to the blocker's centre, not its near face. It must lie strictly
        // between 0 and the current length.
        if (d > 0.0f && d < length && Across(*this, horizontal, left, top, right, bottom)) length = d;
    };
    auto& objects = g_CharacterManager.mapObjects;
    cObjectPassIndex& index = g_CharacterManager.passIndex;
    // When the pass index flags solid objects, only those near the segment out to full reach are
    // checked; otherwise every map object is.
    if (index.Flagged(ePassFlag::Solid)) {
        // Only the solid objects whose boxes may meet the beam's full reach.
        const float reach = length;
        const float endX = dir == kRight ? prevX + reach : dir == kLeft ? prevX - reach : prevX;
        const float endY = dir == kDown ? prevY + reach : dir == kUp ? prevY - reach : prevY;
        for (uint32_t i : index.FlaggedNear(ePassFlag::Solid, prevX, prevY, endX, endY)) {
            const cEnemyObjectBase& o = *objects[i];
            if (o.solid) shorten(o.prevX, o.prevY, o.hitLeft, o.hitTop, o.hitRight, o.hitBottom);
        }
    } else {
        for (const auto& o : objects)
            if (o->solid) shorten(o->prevX, o->prevY, o->hitLeft, o->hitTop, o->hitRight, o->hitBottom);
    }
    // Thousands of chips: the cheap test (does the beam line cross it) comes first.
    for (const auto& c : g_CharacterManager.tileHitObjects) {
        const bool across = horizontal ? c->hitTop < prevY && prevY < c->hitBottom
                                       : c->hitLeft < prevX && prevX < c->hitRight;
        if (!across || !c->solid) continue;
        // Chips are also measured to their centre point.
        const float d = Ahead(*this, dir, c->x, c->y);
        if (d > 0.0f && d < length) length = d;
    }
    // Truncated to an int; Draw and the hit test below both use this length.
    beamLength = FloatToInt(length);
    // Only the firing state hurts her; the warning is harmless.
    if (beamState != 2) return;
    cPlayer& p = g_Player;
    if (!Across(*this, horizontal, p.hitBoxLeft, p.hitBoxTop, p.hitBoxRight, p.hitBoxBottom)) return;
    // She is hurt when her box straddles the beam line and her settled point lies strictly within
    // the beam's length.
    const float ahead = Ahead(*this, dir, p.settledX, p.settledY);
    if (ahead > 0.0f && ahead < ToFloat(beamLength)) p.Damage(1);
}

void LaserHoudai::Draw() {
    // Counts drawn frames, kept below 9996.
    if (++drawFrames >= kDrawCountTurn) drawFrames -= kDrawCountTurn;
    const int dir = mode & 0xFFFF;
    // The base and the beam are both rotated by the direction angle.
    const uint32_t turn = static_cast<uint32_t>(dir);
    DrawGimmickRect({320.0f, 280.0f, 40.0f, 40.0f},
                    {ToFloat(FloatToInt(prevX - 20.0f)), prevY - 20.0f, 40.0f, 40.0f}, kGimmickDepth, turn);
    if ((beamState == 1 || beamState == 2) && IsBeamDirection(dir)) {
        const bool firing = beamState == 2;
        const int len = beamLength;
        const float x0 = ToFloat(FloatToInt(prevX));
        // The firing beam is 26 tall with its top 13 above the centre; the warning is 4 tall with
        // its top 2 above.
        float left = x0 - 10.0f, top = prevY - (firing ? 13.0f : 2.0f);
        if (dir == kLeft) {
            left = x0 - ToFloat(len) + 10.0f;
        } else if (dir == kDown) {
            // A vertical beam is laid out as a horizontal strip centred len/2 along the beam, then
            // turned a quarter about its centre. For example, a downward len of 200 starts at x0 −
            // 100.
            left = x0 - ToFloat(len / 2);
            top = prevY + ToFloat(len / 2) - (firing ? 22.0f : 13.0f);
        } else if (dir == kUp) {
            left = x0 - ToFloat(len / 2);
            top = prevY - ToFloat(len / 2) + (firing ? -4.0f : 6.0f);
        }
        const stDrawRect destination{left - g_Camera.scrollX, top - g_Camera.scrollY, ToFloat(len),
                                     firing ? 26.0f : 4.0f};
        EnqueueSpriteEx(kAddEffectImageGroup, {0.0f, 750.0f, 100.0f, 26.0f}, destination, kObjectDepth, turn,
                        0.5f, 0.5f, 0xFFFFFFFFu, 0);
    }
    // A spark appears every sixth drawn frame, 40 units from the centre at a random angle, with
    // speed −2 along that angle.
    if (drawFrames % kBeamSparkPeriod == 0) {
        const int r = HalfRand() % 65537;
        g_CharacterManager.CreateEffect(prevX + kBeamSparkReach * CosAngle(r),
                                        prevY + kBeamSparkReach * SinAngle(r), kBeamSparkEffect, -2.0f,
                                        ToFloat(r), 0.0f, 0.0f, 0.0f);
    }
}

// ------------------------------------------------------------------ the shot turret

ShotHoudai::ShotHoudai() {
    SetBodyWithoutHits(*this, 20, 30, 30, 180, 3.0f, 1000);
    shielded = true;
    hitBoxFixed = true;
}

void ShotHoudai::Collide() {
    MoveByAngle();
    ShiftShotPhase(*this);
    // A zero period from the placement data falls back to kDefaultShotPeriod.
    if (param4 == 0) param4 = kDefaultShotPeriod;
    // Modes other than 0 and 10 move but never fire.
    if (mode != 0 && mode != 10) return;
    // shotsFired and param5 go to OnThePeriod together with the timer and the period.
    if (!OnThePeriod(timer, ShotPeriod(param4), shotsFired, param5)) return;
    // Mode 10 fires kind 35 and mode 0 fires kind 2, from 2 above the centre along direction.
    g_CharacterManager.FireEnemyBullet(prevX, prevY - 2.0f, 1, mode == 10 ? 35 : 2, 4.0f, direction, 0.0f,
                                       0.0f);
}

void ShotHoudai::Draw() {
    const uint32_t turn = SpriteAngle(FloatToAngle(direction));
    DrawGimmickRect({960.0f, 400.0f, 40.0f, 40.0f},
                    {ToFloat(FloatToInt(prevX - 30.0f)), ToFloat(FloatToInt(prevY - 30.0f)), 60.0f, 60.0f},
                    kGimmickDepth, turn);
    stObjectSprite glow = ObjectSprite({550.0f, 190.0f, 100.0f, 100.0f}, 35.0f, 35.0f, 70.0f, 70.0f);
    glow.group = kAddEffectImageGroup;
    glow.depth = kEnemyBulletDepth;
    glow.angle = turn;
    glow.colour = 0xFAC86464u;
    DrawObjectSprite(*this, glow);
}

// ------------------------------------------------------------------ the switch

PositionChangeSwitch::PositionChangeSwitch() {
    SetBodyWithoutHits(*this, 20, 30, 30, 10, 1.0f, 1000);
}

// There is no contact handling; the switch is only drawn.
void PositionChangeSwitch::Collide() {}

void PositionChangeSwitch::Draw() {
    DrawGimmickRect({0.0f, 1200.0f, 86.0f, 88.0f},
                    {ToFloat(FloatToInt(prevX - 43.0f)), ToFloat(FloatToInt(prevY - 44.0f)), 86.0f, 88.0f},
                    kGimmickDepth, 0);
}

bool RegisterTurrets() {
    bool ok = true;
    // `&=` keeps going after a failure, so every kind is still tried, and the result is false if
    // any one failed.
    for (int kind = 160; kind <= 163; ++kind) ok &= RegisterObjectKind(kind, &MakeObject<LaserHoudai>);
    for (int kind = 180; kind <= 183; ++kind) ok &= RegisterObjectKind(kind, &MakeObject<ShotHoudai>);
    ok &= RegisterObjectKind(10, &MakeObject<PositionChangeSwitch>);
    return ok;
}
