/*
 * Builds the gear, the shrinking ring and the small invincible ball, and registers their kinds.
 * Each frame Update moves an object, Collide tests her or her shots against its drawn position
 * (prevX, prevY), and Draw places its sprite. The gear and the ring turn their spin angle in Draw,
 * the ball in Update. The ring runs on its timer alone: it shrinks each update, follows the
 * way-point table by count and defeats itself at the burst count, which also ends its rim test.
 */
#include "objects/GearRingAndBall.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Convert.h"
#include "objects/GimmickDraw.h"
#include "objects/MapGimmicks.h"
#include "objects/ObjectDraw.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectMaker.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"

namespace {
constexpr int kGearSpin = 800;

constexpr int kRingStartRadius = 640;
// Update lowers the radius only while it is 150 or more, so 640 comes down to 149 after 491
// updates and stays there.
constexpr int kRingSmallestRadius = 149;
constexpr int kRingSpin = 700;
// The rim's harmful band about the radius, and the stick points it tests.
constexpr int kRimInside = 6;
constexpr int kRimOutside = 2;
constexpr int kRimStickPoints = 7;
// Step given to Approach each frame towards the leg's point.
constexpr float kTourSpeed = 2.0f;
constexpr int kBurstCount = 2200;

// One leg of the ring's tour: while the count lies in from..to, the ring approaches (x, y).
struct stWayPoint {
    int from, to;
    float x, y;
};
// Bounds inclusive: a count on a boundary takes both steps.
constexpr stWayPoint kTour[] = {
    {1400, 1500, 550.0f, 600.0f},
    {1500, 1600, 200.0f, 600.0f},
    {1600, 1800, 200.0f, 200.0f},
    {1800, 2100, 550.0f, 320.0f},
};

constexpr int kBallCell = 154;
constexpr int kBallCellY = 554;
constexpr float kBallDrawSize = 80.0f;
constexpr float kBallTopSpeed = 20.0f;
// Added as a double each hunting frame, so gaining one pixel a frame of speed takes 50 frames.
constexpr double kBallSpeedUp = 0.02;
constexpr int kGlowAngle = 200;
}  // namespace

Haguruma::Haguruma() {
    SetBodyWithoutHits(*this, 24, 24, 24, 34, 3.0f, 1000);
    stickHittable = true;
    flagJ = false;
}

void Haguruma::Update() {
    MoveByDirection();
}

// Empty: the gear makes no hit test of its own.
void Haguruma::Collide() {}

void Haguruma::Draw() {
    // `angle` 0 turns the sprite one way and 1 the other; any other value leaves it unturned.
    // Because the spin is done here, it follows draw steps, not updates.
    if (angle == 0) moveAngle = WrapAngle(static_cast<int64_t>(moveAngle) + kGearSpin);
    if (angle == 1) moveAngle = WrapAngle(static_cast<int64_t>(moveAngle) - kGearSpin);
    DrawGimmickSprite(*this, stDrawRect{360, 300, 40, 40},
                      stGimmickPlace{30.0f, 30.0f, 40.0f, 40.0f, kGimmickDepth},
                      static_cast<uint32_t>(moveAngle));
}

Crea_Wakka::Crea_Wakka() {
    SetBodyWithoutHits(*this, kRingStartRadius, kRingStartRadius, kRingStartRadius, 504, 999.0f, 8000);
    dropSmallGems = 7;
    dropMiddleGems = 4;
    defeatSoundGroup = 2;
    knockByShots = false;
}

void Crea_Wakka::Update() {
    if (radius >= kRingSmallestRadius + 1) --radius;
    // On a shared boundary such as count 1500 two legs match, and Approach runs twice: towards
    // (550, 600), then (200, 600).
    for (const stWayPoint& w : kTour) {
        if (w.from <= timer && timer <= w.to) Approach(w.x, w.y, kTourSpeed);
    }
    // From count 2200 on, state 1 shuts off the rim test and the stick can no longer strike it
    // before Defeat.
    if (timer >= kBurstCount) {
        state = 1;
        stickHittable = false;
        Defeat();
    }
}

void Crea_Wakka::Collide() {
    cPlayer& p = g_Player;
    // No hurt while she is invincible or once the ring has burst.
    if (p.invincibleTimer > 0 || state != 0) return;
    // The harmful band runs from 6 inside the radius to 2 outside it, each bound combined by
    // ReachSum; at radius 300 that is about 294 to 302 from the centre.
    const float inner = ReachSum(radius, -kRimInside);
    const float outer = ReachSum(radius, kRimOutside);
    // Each of the seven stick points inside the band makes its own burst and Damage call, so one
    // frame may call Damage several times.
    for (int i = 0; i < kRimStickPoints; ++i) {
        const float dx = p.stickPointX[i] - prevX;
        const float dy = p.stickPointY[i] - prevY;
        const float d = std::sqrt(dx * dx + dy * dy);
        if (inner <= d && d <= outer) {
            SpawnRingBurst(p.stickPointX[i], p.stickPointY[i]);
            p.Damage(1);
        }
    }
}

void Crea_Wakka::Draw() {
    // Turns 700 a draw step backwards and is brought back up once it reaches a full negative turn
    // of 65536.
    moveAngle -= kRingSpin;
    if (moveAngle <= -65536) moveAngle += 65536;
    // The 280-pixel source cell is scaled to the current diameter, pivot at its centre: radius 149
    // draws 298 across.
    const float size = ToFloat(radius) * 2.0f;
    stObjectSprite ring =
        ObjectSprite(stDrawRect{743, 305, 280, 280}, ToFloat(radius), ToFloat(radius), size, size);
    ring.group = kBoss1ImageGroup;
    ring.angle = SpriteAngle(moveAngle);
    DrawObjectSprite(*this, ring);
}

MutekiBall_Mini::MutekiBall_Mini() {
    SetBodyWithoutHits(*this, 36, 40, 40, 505, 999.0f, 8000);
    dropSmallGems = 3;
    dropMiddleGems = 1;
    defeatSoundGroup = 1;
    stickHittable = true;
    shielded = true;
    knockByShots = false;
}

bool MutekiBall_Mini::StopShotsInReach() {
    bool stopped = false;
    for (cPlayerBullet& shot : g_CharacterManager.playerShots) {
        if (!shot.active) continue;
        const float dx = shot.x - prevX;
        const float dy = shot.y - prevY;
        // A shot is in reach when the centre distance is no more than the two radii summed. The
        // loop goes on, so every shot in reach that frame is stopped.
        if (std::sqrt(dx * dx + dy * dy) > ToFloat(shot.radius) + ToFloat(radius)) continue;
        shot.SpawnDeflectSparks();
        shot.Retire();
        stopped = true;
    }
    return stopped;
}

void MutekiBall_Mini::Update() {
    // `direction` doubles as the start delay in counts, compared as floats.
    const bool delayOver = static_cast<float>(timer) >= direction;
    if (mode == 0) {
        if (delayOver) MoveByAngle();
    } else if (mode == 1) {
        if (delayOver) {
            MoveByAngle();
            // The hunt grows speed by 0.02 a frame up to 20 and never re-aims after the first
            // turn.
            if (state == 1 && speed < kBallTopSpeed)
                speed = static_cast<float>(static_cast<double>(speed) + kBallSpeedUp);
            // Only while still waiting: the first stopped shot aims it at her once and starts the
            // hunt.
            if (state == 0 && StopShotsInReach()) {
                heading = ToFloat(AngleToPlayer());
                state = 1;
            }
        }
    } else if (mode == 2) {
        // Mode 2 ignores the delay and sets its solid and wall-bounce flags again every frame.
        MoveByAngle();
        solid = true;
        flagE = true;
        noObjectCollision = false;
        reverseAtWalls = true;
    }
    // Spin follows speed: speed 2 turns the sprite 200 a frame.
    moveAngle = WrapAngle(static_cast<int64_t>(moveAngle) + FloatToInt(speed * 100.0f));
}

float SmallBallCellX(int variant) {
    // Multiplied in 64 bits before the clamp to [-154, sheet width]: variant 2 gives 308, variant
    // -3 gives -154.
    const int64_t x = kBallCell * static_cast<int64_t>(variant);
    return static_cast<float>(std::clamp<int64_t>(x, -kBallCell, kEnemySheetWidth));
}

void MutekiBall_Mini::Draw() {
    const float half = kBallDrawSize / 2.0f;
    stObjectSprite ball = ObjectSprite(stDrawRect{SmallBallCellX(mode), kBallCellY, kBallCell, kBallCell},
                                       half, half, kBallDrawSize, kBallDrawSize);
    ball.angle = SpriteAngle(moveAngle);
    DrawObjectSprite(*this, ball);
    // Reset to 200 on every draw, so the glow never turns.
    glowAngle = kGlowAngle;
    stObjectSprite glow =
        ObjectSprite(stDrawRect{1321, 0, 161, 149}, half, half, kBallDrawSize, kBallDrawSize);
    glow.group = kAddEffectImageGroup;
    glow.angle = static_cast<uint32_t>(glowAngle);
    DrawObjectSprite(*this, glow);
}

bool RegisterGearRingAndBall() {
    // `&=` still runs every registration and returns false if any of them failed.
    bool ok = RegisterObjectKind(34, &MakeObject<Haguruma>);
    ok &= RegisterObjectKind(35, &MakeObject<Haguruma>);
    ok &= RegisterObjectKind(504, &MakeObject<Crea_Wakka>);
    ok &= RegisterObjectKind(505, &MakeObject<MutekiBall_Mini>);
    return ok;
}
