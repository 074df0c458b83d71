/*
 * Handles two large balls that the heroine strikes with her stick: the placed ball and the boss's
 * ball. On each collide step, a waiting ball is tested against the stick, which StickContact
 * models as a turned rectangle, and a touch launches it. A struck ball instead runs through the
 * boss, chip, object, trail and leaving checks. Both classes share every helper and differ only by
 * one flag, plus their body kind and draw depth. The flag picks the swing or bounce heading, the
 * box or circle boss test, and whether one smashed object uses the ball up.
 */
#include "objects/RacketBalls.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/draw/DrawColour.h"
#include "engine/math/Angle.h"
#include "engine/math/Convert.h"
#include "engine/math/Random.h"
#include "engine/sound/SoundHandles.h"
#include "objects/ObjectDraw.h"
#include "objects/SharedBodies.h"
#include "stage/BossBase.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectHits.h"
#include "stage/ObjectMaker.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"

namespace {
constexpr int kBallRadius = 81;
constexpr int kBallKind = 34;
constexpr int kBossBallKind = 507;
constexpr float kLaunchSpeed = 9.0f;
constexpr float kBossDamage = 200.0f;
constexpr float kLeaveMargin = 300.0f;
constexpr float kViewWidth = 1070.0f, kViewHeight = 720.0f;
constexpr uint16_t kBallDepth = 40272;
constexpr int kGlowSteps = 6;
constexpr int kGlowSpin = 1600;
constexpr int kLargestChipHalfSize = 40;

// Angles are 16-bit turns, with 0x10000 a full turn. The cosine is read as the sine a quarter turn
// back, and the mask keeps any int angle, negative ones too, inside the table.
float Cos(int a) {
    return g_SinTable[(0x4000 - static_cast<int64_t>(a)) & 0xFFFF];
}
// -sin(a).
float NegSin(int a) {
    return g_SinTable[(-static_cast<int64_t>(a)) & 0xFFFF];
}

void SetBallBody(cEnemyObjectBase& o, int kind) {
    SetBodyWithoutHits(o, kBallRadius, 80, 80, kind, 3.0f, 1000);
    o.flagJ = false;
}

// Moving to state 1 is what switches BallCollide from the stick test to the struck step, so each
// waiting ball launches at most once.
void Launch(cEnemyObjectBase& o, int heading) {
    o.state = 1;
    o.heading = ToFloat(heading);
    PlaySe(g_SeBrakeblock);
    ShakeCamera(4, 6.0f);
    o.speed = kLaunchSpeed;
}

// The stick test of a waiting ball; on a touch the ball is launched by the class's rule.
void StickStep(cEnemyObjectBase& o, bool swing) {
    const cPlayer& p = g_Player;
    const stStickContact c = StickContact(o.prevX, o.prevY, ToFloat(o.radius), p.settledX, p.settledY,
                                          p.stickAngle, p.stickReach, p.halfHeight);
    if (!c.touched) return;
    Launch(o, swing ? RacketSwingHeading(c, p.stickAngle, p.settledX - p.posX, p.settledY - p.posY)
                    : RacketBounceHeading(c, p.stickAngle));
}

// Every smash gets the same reaction: a hit stop of 2, a camera shake, and debris thrown from the
// impact point along the ball's path from its previous to its current position.
void Smashed(const cEnemyObjectBase& ball, float x, float y) {
    g_StageStatus.hitStop = 2;
    ShakeCamera(4, 6.0f);
    SmashDebris(x, y, ball.prevX, ball.prevY, ball.x, ball.y);
}

// The boss's ball tests only its centre against the boss's hit rectangle. The placed ball tests
// circles instead: a boss of radius 100 is struck while the centres are within 181.
bool BossStruck(const cEnemyObjectBase& ball, const cBossBase& boss, bool box) {
    if (box) {
        return boss.hitLeft <= ball.prevX && ball.prevX <= boss.hitRight && boss.hitTop <= ball.prevY &&
               ball.prevY <= boss.hitBottom;
    }
    const float dx = ball.prevX - boss.prevX;
    const float dy = ball.prevY - boss.prevY;
    return std::sqrt(dx * dx + dy * dy) <= ToFloat(boss.radius) + ToFloat(kBallRadius);
}

// A struck ball's collision step: boss, chips, objects, trail, leaving. Every step runs, also
// after the ball is finished in this one.
void StruckStep(cEnemyObjectBase& o, bool bossBall) {
    // Only an active boss in its fighting state takes damage, and the hit uses the ball up.
    cBossBase* boss = g_CurrentBoss.get();
    if (boss && boss->active && boss->bossState == eBossState::Fighting && BossStruck(o, *boss, bossBall)) {
        boss->Damage(kBossDamage);
        o.finished = true;
    }

    const float reach = ToFloat(kBallRadius);
    // Hidden or already broken chips are skipped. The overlap is a square test on each axis
    // against half size plus the ball radius.
    auto smashChip = [&o, reach](cMapHitObjectBase& chip) {
        if (!chip.visible || chip.broken) return;
        const float within = ToFloat(chip.halfSize) + reach;
        if (std::fabs(chip.x - o.prevX) > within || std::fabs(chip.y - o.prevY) > within) return;
        chip.broken = true;
        PlaySe(g_SeBrakeblock);
        Smashed(o, chip.x, chip.y);
    };
    CharacterManager& m = g_CharacterManager;
    // The query box reaches the ball radius plus the largest chip half size, so any chip the
    // square test could accept lies inside it. A null list falls back to scanning every chip.
    const float span = reach + ToFloat(kLargestChipHalfSize);
    if (const std::vector<uint32_t>* near =
            m.ChipsNear(o.prevX - span, o.prevY - span, o.prevX + span, o.prevY + span)) {
        for (uint32_t i : *near) smashChip(*m.tileHitObjects[i]);
    } else {
        for (auto& chip : m.tileHitObjects) smashChip(*chip);
    }

    auto& objects = g_CharacterManager.mapObjects;
    // The placed ball smashes its way through every overlapping object. The boss's ball is
    // finished by its first smash, though the rest of this frame's overlaps are still smashed.
    for (size_t i = 0; i < objects.size(); ++i) {
        cEnemyObjectBase& e = *objects[i];
        if (&e == &o || e.finished || !e.active || !(e.damageable || e.shielded)) continue;
        const float dx = e.prevX - o.prevX;
        const float dy = e.prevY - o.prevY;
        if (std::sqrt(dx * dx + dy * dy) > ToFloat(e.radius) + reach) continue;
        e.finished = true;
        if (bossBall) o.finished = true;
        PlaySe(g_SeEnemydead_m);
        Smashed(o, e.prevX, e.prevY);
    }

    // One trail effect is made per frame, within 80 pixels of the ball on each axis ((r >> 1) %
    // 161 - 80), with a fourth argument from 8 to 15 and facing a half turn from the heading.
    const uint32_t r1 = GenRand();
    const uint32_t r2 = GenRand();
    const uint32_t r3 = GenRand();
    const float ex = o.x + ToFloat(static_cast<int>((r3 >> 1) % 161) - 80);
    const float ey = o.y + ToFloat(static_cast<int>((r2 >> 1) % 161) - 80);
    g_CharacterManager.CreateEffect(ex, ey, 29, ToFloat(static_cast<int>(((r1 >> 1) & 7) | 8)),
                                    o.heading + 32768.0f, 0.0f, 0.0f, 0.0f);

    // The ball ends once its centre is 300 pixels or more past any edge of the 1070 x 720 view.
    const float sx = g_Camera.scrollX, sy = g_Camera.scrollY;
    if (o.prevX + kLeaveMargin <= sx || o.prevX - kLeaveMargin >= sx + kViewWidth ||
        o.prevY + kLeaveMargin <= sy || o.prevY - kLeaveMargin >= sy + kViewHeight)
        o.finished = true;
}

void BallCollide(cEnemyObjectBase& o, bool bossBall) {
    if (o.state == 0) {
        StickStep(o, bossBall);
    } else if (o.state == 1) {
        StruckStep(o, bossBall);
    }
}

void BallDraw(cEnemyObjectBase& o, uint16_t depth) {
    const int cell = std::clamp(o.state, 0, 1);
    stObjectSprite ball =
        ObjectSprite({ToFloat(162 * cell), 822.0f, 162.0f, 162.0f}, 81.0f, 81.0f, 162.0f, 162.0f);
    ball.depth = depth;
    DrawObjectSprite(o, ball);
    if (o.state != 1) return;
    // Drawing advances the glow: it spins 1600 per call and its pulse counts 0 to 5 in fparam2, so
    // both move only while the ball is drawn.
    o.moveAngle = WrapAngle(static_cast<int64_t>(o.moveAngle) + kGlowSpin);
    // Placement data may start the pulse anywhere: outside its steps it starts over.
    const float pulse = o.fparam2 + 1.0f;
    o.fparam2 = pulse >= 0.0f && pulse < ToFloat(kGlowSteps) ? pulse : 0.0f;
    const float f = o.fparam2;
    // The glow grows with the pulse: at 0 it is 280 across at alpha 150, and at 5 it is 310 across
    // at alpha 200.
    stObjectSprite glow = ObjectSprite({597.0f, 61.0f, 130.0f, 130.0f}, 140.0f + 3.0f * f, 140.0f + 3.0f * f,
                                       280.0f + 6.0f * f, 280.0f + 6.0f * f);
    glow.group = kAddEffectImageGroup;
    glow.depth = kEffectDepth;
    glow.angle = SpriteAngle(o.moveAngle);
    glow.colour = WhiteWithAlpha(150 + 10 * FloatToInt(f));
    DrawObjectSprite(o, glow);
}
}  // namespace

// The ball point is turned about her settled point by minus the stick angle, so the stick lies
// along the axes. The far edges are summed in double.
stStickContact StickContact(float ballX, float ballY, float radius, float sx, float sy, int stickAngle,
                            int reach, int halfHeight) {
    stStickContact c;
    const float cosA = Cos(stickAngle);
    const float negSin = NegSin(stickAngle);
    const float dx = ballX - sx;
    const float dy = ballY - sy;
    c.lx = cosA * dx - negSin * dy + sx;
    c.ly = cosA * dy + negSin * dx + sy;
    c.left = sx - ToFloat(reach);
    c.right = static_cast<float>(static_cast<double>(c.left) + 2.0 * reach);
    c.top = sy - ToFloat(halfHeight);
    c.bottom = static_cast<float>(static_cast<double>(c.top) + 2.0 * halfHeight);
    // Taking the max keeps the clamp bounds ordered even when the reach or half height is
    // negative.
    c.cx = std::clamp(c.lx, c.left, std::max(c.left, c.right));
    c.cy = std::clamp(c.ly, c.top, std::max(c.top, c.bottom));
    const float ex = c.lx - c.cx;
    const float ey = c.ly - c.cy;
    const bool inside = c.left <= c.lx && c.lx <= c.right && c.top <= c.ly && c.ly <= c.bottom;
    c.touched = radius >= std::sqrt(ex * ex + ey * ey) || inside;
    return c;
}

int RacketBounceHeading(const stStickContact& c, int stickAngle) {
    // Faces are numbered 0 bottom, 1 top, 2 left, 3 right. At a corner, the direction from the
    // nearest point to the ball point picks the face; within(from) holds when that direction lies
    // in the half turn starting at from.
    const int e = Atan2AngleF(c.lx - c.cx, c.ly - c.cy);
    auto within = [e](int from) { return WrapAngle(static_cast<int64_t>(e) - from) <= 0x7FFF; };
    int face;
    if (c.cy == c.bottom && c.cx == c.right) {
        face = within(0x2000) ? 0 : 3;
    } else if (c.cy == c.bottom && c.cx == c.left) {
        face = within(0x6000) ? 2 : 0;
    } else if (c.cy == c.top) {
        if (c.cx == c.left) {
            face = within(0xA000) ? 1 : 2;
        } else if (c.cx == c.right) {
            face = within(0xE000) ? 3 : 1;
        } else {
            face = 1;
        }
    } else if (c.cy == c.bottom) {
        face = 0;
    } else {
        // A point strictly inside the rectangle also lands here, and takes face 2 unless it sits
        // on the right edge.
        face = c.cx == c.right ? 3 : 2;
    }
    const int64_t a = stickAngle;
    // Each face turns the stick angle by a fixed amount: face 3 keeps it, face 0 adds a quarter
    // turn, face 2 a half, and face 1 three quarters.
    switch (face) {
        case 0:
            return static_cast<int>((a + 0x4000) % 65536);
        case 1:
            return static_cast<int>((a + 0xC000) % 65536);
        case 2:
            return static_cast<int>((a + 0x8000) % 65536);
        default:
            return stickAngle;
    }
}

int RacketSwingHeading(const stStickContact& c, int stickAngle, float mx, float my) {
    const float cosA = Cos(stickAngle);
    const float negSin = NegSin(stickAngle);
    // Her movement is turned into the stick's frame. A side face reverses its along part; any
    // other face reverses its across part.
    const float along = cosA * mx - negSin * my;
    const float across = negSin * mx + cosA * my;
    float f, g;
    if (c.cx == c.left || c.cx == c.right) {
        f = -along;
        g = across;
    } else {
        f = along;
        g = -across;
    }
    // Both parts stay unchanged only when the reversed part was zero, and then both are reversed.
    // For example, a side face with along 0 and across 2 gives f 0, g -2.
    if (f == along && g == across) {
        f = -along;
        g = -across;
    }
    // h is the angle of the absolute parts. The sign quadrant of (f, g) rebuilds the full turn,
    // which is added to the stick angle without wrapping.
    const int h = Atan2AngleF(std::fabs(f), std::fabs(g));
    int turn;
    if (f <= 0.0f && g >= 0.0f) {
        turn = 0x8000 - h;
    } else if (f <= 0.0f && g < 0.0f) {
        turn = h + 0x8000;
    } else if (f > 0.0f && g <= 0.0f) {
        turn = 0x10000 - h;
    } else {
        turn = h;
    }
    return static_cast<int>(static_cast<int64_t>(stickAngle) + turn);
}

RacketBall::RacketBall() {
    SetBallBody(*this, kBallKind);
}

void RacketBall::Update() {
    PushKedama::Update(*this);
}

void RacketBall::Collide() {
    BallCollide(*this, false);
}

void RacketBall::Draw() {
    BallDraw(*this, kBallDepth);
}

RacketBall_4W::RacketBall_4W() {
    SetBallBody(*this, kBossBallKind);
}

void RacketBall_4W::Update() {
    PushKedama::Update(*this);
}

void RacketBall_4W::Collide() {
    BallCollide(*this, true);
}

void RacketBall_4W::Draw() {
    BallDraw(*this, kObjectDepth);
}

// Using &= runs every registration even after one is refused. Kinds 121 to 123 all make the placed
// ball, whose body kind is still 34.
bool RegisterRacketBalls() {
    bool ok = true;
    for (int kind : {121, 122, 123}) ok &= RegisterObjectKind(kind, &MakeObject<RacketBall>);
    ok &= RegisterObjectKind(kBossBallKind, &MakeObject<RacketBall_4W>);
    return ok;
}
