// The mid-boss ball, the crusher, the icicle and the sliding fuzzballs.
#include "objects/HeavyEnemies.h"

#include <algorithm>
#include <cstdint>

#include "engine/math/Angle.h"
#include "engine/math/Convert.h"
#include "engine/sound/SoundHandles.h"
#include "objects/ObjectDraw.h"
#include "objects/SharedBodies.h"
#include "platform/StateReset.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/ObjectMaker.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "stage/StageSteps.h"

namespace {
constexpr int kRingEffect = 38;
constexpr int kTriggerEffect = 35;
constexpr int kEscortMinionKind = 42;
constexpr int kFanBullets = 7;
constexpr int kFanStep = 9362;
// While entering, and for its first 60 frames, the ball's HP is held at its programme's value.
constexpr float kHeldHp[6] = {500.0f, 300.0f, 500.0f, 300.0f, 700.0f, 1800.0f};
constexpr int kHoldFrames = 60;

// Bullet kind for the escort's rotating shots; it is advanced before each shot, counting up from
// kBigBallEscortFirstBulletKind and going back to it once at 8 or more.
int g_escortBulletKind = kBigBallEscortFirstBulletKind;

// The cycle goes on across balls, stages and runs; tests and replays start from the
// program's first value.
void ResetEscortBulletKind() {
    g_escortBulletKind = kBigBallEscortFirstBulletKind;
}
REGISTER_STATE_RESET(ResetEscortBulletKind);

// The child starts at the maker's drawn position, moving at `speed` along `heading`.
void MakeChild(const cEnemyObjectBase& maker, int kind, float speed, float heading) {
    g_CharacterManager.CreateMapObject(maker.prevX, maker.prevY, kind, 0, Moving(speed, heading));
}

// A float that grows or shrinks by a double step, as the programmes count their speeds.
float Step(float value, double step) {
    return static_cast<float>(static_cast<double>(value) + step);
}

void Shake(int frames, float amplitude) {
    g_Camera.shakeFrames = frames;
    g_Camera.shakeAmplitude = amplitude;
}

bool InTriggerBox(cEnemyObjectBase& o) {
    return o.DxToPlayer() <= ToFloat(o.param4) && o.DyToPlayer() <= ToFloat(o.param1);
}

// Flipped (flip 2) under reversed gravity, with the pivot at its half sizes.
void DrawFuzzball(const cEnemyObjectBase& o, float size) {
    stObjectSprite sprite =
        ObjectSprite({780.0f, 300.0f, 80.0f, 80.0f}, ToFloat(o.halfWidth), ToFloat(o.halfHeight), size, size);
    if (o.gravityUp) sprite.flip = 2;
    DrawObjectSprite(o, sprite);
}
}  // namespace

int BigBallEscortBulletKind() {
    return g_escortBulletKind;
}

// ------------------------------------------------------------------ the mid-boss ball

BigEnemy_Ball::BigEnemy_Ball() {
    SetEnemyBody(*this, 100, 100, 100, 147, 300.0f, 15000);
    dropSmallGems = 15;
    dropMiddleGems = 3;
    dropLifeUps = 1;
    shakeFrames = 8;
    shakeAmplitude = 10;
    defeatSoundGroup = 2;
    knockByShots = false;
    subKind = 1;
    defeatEffectStyle = 1;
}

// However the ball leaves the list (defeat, a bomb, a checkpoint restart, retirement), a lock
// it took must not outlive it: scroll followers would stand for the rest of the stage.
BigEnemy_Ball::~BigEnemy_Ball() {
    if (m_holdsScrollLock) g_Camera.scrollLock = 0;
}

void BigEnemy_Ball::TakeScrollLock() {
    g_Camera.scrollLock = 1;
    m_holdsScrollLock = true;
}

void BigEnemy_Ball::ReleaseScrollLock() {
    g_Camera.scrollLock = 0;
    m_holdsScrollLock = false;
}

void BigEnemy_Ball::Fan() {
    // Each fan takes 2 from the stage's spawn budget.
    g_StageStatus.spawnBudget -= 2;
    const int a = AngleToPlayer();
    // Seven bullets 9362 apart span 65534, a near-full ring starting on the line to her.
    for (int k = 0; k < kFanBullets; ++k) FireFrom(*this, 1, 4.0f, ToFloat(a + kFanStep * k));
}

void BigEnemy_Ball::ReleaseBall() {
    g_CharacterManager.CreateEffect(prevX, prevY, kRingEffect, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    // Zeroing the timer restarts the caller's modulo cycles from each release.
    timer = 0;
    MakeChild(*this, kBigBallKind, 2.0f, ToFloat(AngleToPlayer()));
}

void BigEnemy_Ball::Rotating(int step, int bulletKind) {
    // Each call turns the rotating aim a step and fires one bullet of the given kind at speed 3
    // along it.
    angle = WrapAngle(static_cast<int64_t>(angle) + step);
    FireFrom(*this, bulletKind, 3.0f, ToFloat(angle));
}

void BigEnemy_Ball::Escort() {
    if (state == 0) {
        // The lock is taken on every frame of the entry, while the ball slides in at 3 a frame
        // until it is less than 600 past the scroll.
        TakeScrollLock();
        if (x >= g_Camera.scrollX + 600.0f) {
            speed = -3.0f;
        } else {
            state = 1;
        }
    } else {
        // Speed climbs by 0.03 a frame up to 0.4; from -3 that takes about 114 frames.
        if (speed < 0.4f) speed = std::min(0.4f, Step(speed, 0.03));
        // Volleys run up to count 600. Counts 601 to 700 are quiet, then the timer returns to 0
        // and the cycle repeats.
        if (timer <= 600) {
            if (timer % 15 == 0) {
                g_escortBulletKind =
                    g_escortBulletKind >= 8 ? kBigBallEscortFirstBulletKind : g_escortBulletKind + 1;
                Rotating(5250, g_escortBulletKind);
            }
            if (timer % 10 == 0) {
                // Each minion heads 6250 further round than the last, the running angle kept
                // wrapped in fparam1.
                fparam1 = ToFloat(WrapAngle(static_cast<int64_t>(FloatToInt(fparam1)) + 6250));
                MakeChild(*this, kEscortMinionKind, 8.0f, fparam1);
            }
        }
        if (timer == 700) timer = 0;
    }
    x += speed;
    y += vy;
    // The lock is let go once its drawn x is 1100 or more past the scroll, or else by the
    // destructor.
    if (m_holdsScrollLock && prevX >= g_Camera.scrollX + 1100.0f) ReleaseScrollLock();
}

void BigEnemy_Ball::Hunter() {
    if (state == 0) {
        // The first chase runs from count 61 to 120, since the timer is not reset on waking; later
        // chases start from 0 after each volley.
        if (timer > 60) state = 1;
    } else if (state == 1) {
        TurnToPlayer(3000);
        x += speed;
        y += vy;
        if (timer == 120) {
            state = 2;
            timer = 0;
        }
    } else {
        // While standing still, it fires a bullet of kind 13 every 6 counts at speed 3, 4 or 5,
        // aimed at her within ±2000.
        if (timer % 6 == 0) {
            const int offset = HalfRand() % 4001 - 2000;
            const int shotSpeed = HalfRand() % 3 + 3;
            FireFrom(*this, 13, ToFloat(shotSpeed), ToFloat(AngleToPlayer() + offset));
        }
        // At count 200: 20 comes off the spawn budget, the aim is set towards her and the chase
        // starts again.
        if (timer == 200) {
            g_StageStatus.spawnBudget -= 20;
            angle = AngleToPlayer();
            state = 1;
            timer = 0;
        }
    }
}

void BigEnemy_Ball::GreatBall() {
    // The drops are rewritten on every frame of this programme, over the constructor's values.
    dropSmallGems = 25;
    dropMiddleGems = 13;
    dropLifeUps = 1;
    dropOneUps = 1;
    FollowScroll();
    const float sx = g_Camera.scrollX, sy = g_Camera.scrollY;
    if (state == 0) {
        FollowScroll();
        noObjectCollision = true;
        bool moving = false;
        // On entry it moves 2 left while at or past 960 from the scroll's left, and 2 down while
        // at or above 300 from its top. When neither applies, it starts firing.
        if (x >= sx + 960.0f) {
            x -= 2.0f;
            moving = true;
        }
        if (y <= sy + 300.0f) {
            y += 2.0f;
            moving = true;
        }
        if (!moving) state = 1;
        return;
    }
    // No more shots after count 7200.
    if (timer > 7200) return;
    if (timer % 35 == 0) {
        PlaySeLimited(g_SeShot_s, 0, 2);
        // Every 35 counts a bullet comes from 1100 right of the scroll at a random height of 0 to
        // 720, heading 32768. Every 27 counts one comes from 50 above the view at a random x of 0
        // to 1100, heading 16384.
        const float from = sy + ToFloat(HalfRand() % 721);
        g_CharacterManager.FireEnemyBullet(sx + 1100.0f, from, 1, 30, 2.0f, 32768.0f, 0.0f, 0.0f);
    }
    if (timer % 27 == 0) {
        PlaySeLimited(g_SeShot_s, 0, 2);
        const float from = sx + ToFloat(HalfRand() % 1101);
        g_CharacterManager.FireEnemyBullet(from, sy - 50.0f, 1, 30, 2.0f, 16384.0f, 0.0f, 0.0f);
    }
}

void BigEnemy_Ball::Update() {
    // While it is entering and the count is 60 or less, hp is rewritten every frame from its
    // programme's entry, so early hits do not stick; modes outside 0 to 5 are not held.
    if (state == 0 && timer <= kHoldFrames && mode >= 0 && mode <= 5) hp = kHeldHp[mode];
    const float sx = g_Camera.scrollX;
    switch (mode) {
        case 0:
        case 2:
            if (state == 0) {
                // Mode 0 slides in from the right until it is under 900 past the scroll; mode 2
                // slides in from the left until it is over 200.
                if (mode == 0 ? x >= sx + 900.0f : x <= sx + 200.0f) {
                    x += mode == 0 ? -3.0f : 3.0f;
                } else {
                    state = 1;
                }
                break;
            }
            // Bobs: the angle rises 300 a frame and y moves by 3 times its sine.
            angle = WrapAngle(static_cast<int64_t>(angle) + 300);
            y += 3.0f * SinAngle(angle);
            if (mode == 0) {
                // A fan every 70 counts and a release every 160, both restarting from each
                // release, since ReleaseBall zeroes the timer.
                if (timer % 70 == 0) Fan();
                if (timer % 160 == 0) ReleaseBall();
            } else {
                // Mode 2 fires one bullet of kind 3 at heading 0 every 177 counts, and every 180
                // counts releases a ball for 3 of the budget.
                if (timer % 177 == 0) FireFrom(*this, 3, 1.5f, 0.0f);
                if (timer % 180 == 0) {
                    g_StageStatus.spawnBudget -= 3;
                    ReleaseBall();
                }
            }
            break;
        case 1:
            if (state == 0) {
                if (timer % 15 == 0) Rotating(3250, 5);
                // Mode 1 descends at 3 a frame while y is 1600 or less, firing every 15 counts.
                if (y <= 1600.0f) {
                    vy = 3.0f;
                } else {
                    state = 1;
                }
            } else {
                // After that, vy drifts up by 0.03 a frame to -0.8, is zeroed while x is under
                // 300, and it fires every 10 counts.
                vy = std::max(-0.8f, Step(vy, -0.03));
                if (x < 300.0f) vy = 0.0f;
                if (timer % 10 == 0) Rotating(3250, 5);
            }
            x += speed;
            y += vy;
            break;
        case 3:
            Escort();
            break;
        case 4:
            Hunter();
            break;
        case 5:
            GreatBall();
            break;
        default:
            break;
    }
    UpdateHitBox();
    // At zero hp the lock is released and every object of kBigBallKind is marked finished, on each
    // frame that hp stays there.
    if (hp <= 0.0f) {
        ReleaseScrollLock();
        for (auto& o : g_CharacterManager.mapObjects)
            if (o->kind == kBigBallKind) o->finished = true;
    }
}

void BigEnemy_Ball::Draw() {
    // The 154-pixel cell is drawn 240 across, pivot at its centre.
    DrawObjectSprite(*this, ObjectSprite({0.0f, 554.0f, 154.0f, 154.0f}, 120.0f, 120.0f, 240.0f, 240.0f));
    DrawHpGauge();
}

// ------------------------------------------------------------------ the crusher

DossunKedama::DossunKedama() {
    SetBodyWithoutHits(*this, 50, 60, 60, 148, 100.0f, 1000);
    stickHittable = true;
    spareFlag0 = true;
    flagJ = false;
}

void DossunKedama::Update() {
    // Cycle: 0 waits still, 1 falls gaining 0.6 a frame up to 12, 2 rests 80 counts, 3 rises at 2,
    // and 4 rests 60 counts, then it waits again. Collide makes the moves out of modes 0, 1, 3 and
    // 4.
    if (mode == 0) {
        vy = 0.0f;
    } else if (mode == 1) {
        if (vy < 12.0f) vy = Step(vy, 0.6);
    } else if (mode == 2) {
        if (timer > 80) {
            mode = 3;
            vy = -2.0f;
        }
    }
    y += vy;
    // prevY moves with y, so the drawn place follows the body at once.
    prevY += vy;
    UpdateHitBox();
}

void DossunKedama::Collide() {
    // Its drawn place moves with its body, so the default collision would see no move at all
    // and a rising crusher would pass through the ceiling it should bump: the test is shown
    // where the step started.
    const float drawnY = prevY;
    prevY -= vy;
    CollideWithObjects();
    prevY = drawnY;
    if (mode == 0) {
        // Set off when she is in the box of param4 across and param1 down; the effect is drawn 60
        // to its left.
        if (InTriggerBox(*this)) {
            g_CharacterManager.CreateEffect(prevX - 60.0f, prevY, kTriggerEffect, 0.0f, 9.0f, 0.0f, 0.0f,
                                            0.0f);
            mode = 1;
            timer = 0;
        }
    } else if (mode == 1) {
        // Landing shakes the camera for 10 frames at amplitude 3.
        if (standing) {
            Shake(10, 3.0f);
            vy = 0.0f;
            mode = 2;
            timer = 0;
        }
    } else if (mode == 3) {
        // The rise ends at a head bump.
        if (headBump) {
            mode = 4;
            timer = 0;
        }
    } else if (mode == 4) {
        if (timer >= 60) {
            mode = 0;
            timer = 0;
        }
    }
}

void DossunKedama::Draw() {
    DrawObjectSprite(*this, ObjectSprite({180.0f, 0.0f, 120.0f, 120.0f}, ToFloat(halfWidth),
                                         ToFloat(halfHeight), 120.0f, 120.0f));
}

// ------------------------------------------------------------------ the icicle

Tsurara::Tsurara() {
    SetEnemyBody(*this, 24, 22, 43, 125, 40.0f, 4000);
    dropSmallGems = 4;
    hitBoxFixed = true;
    knockByShots = false;
}

void Tsurara::Update() {
    if (mode == 0) {
        vy = 0.0f;
    } else if (mode == 1) {
        // Mode 1 shakes it 3 right on even counts and 3 left on odd ones, moving the drawn place
        // too; after count 50 it falls.
        const float shift = timer % 2 == 0 ? 3.0f : -3.0f;
        x += shift;
        prevX += shift;
        if (timer > 50) mode = 2;
    } else if (mode == 2) {
        // Falls gaining 0.4 a frame up to 10.
        if (vy < 10.0f) vy = Step(vy, 0.4);
    }
    y += vy;
    prevY += vy;
    UpdateHitBox();
}

void Tsurara::Collide() {
    // Shots are tested before the solid test.
    HitByPlayerShots();
    CollideWithObjects();
    if (mode == 0) {
        // It drops only once its drawn y is at least 20 below the view's top and not below her
        // settled y, and she is in the trigger box.
        if (prevY >= g_Camera.scrollY + 20.0f && prevY <= g_Player.settledY && InTriggerBox(*this)) {
            g_CharacterManager.CreateEffect(prevX, prevY, kTriggerEffect, 0.0f, 9.0f, 0.0f, 0.0f, 0.0f);
            mode = 1;
            timer = 0;
        }
    } else if (mode == 2 && standing) {
        // It shatters where it lands: no defeat, score or gems.
        Shake(2, 3.0f);
        vy = 0.0f;
        timer = 0;
        finished = true;
    }
}

void Tsurara::Draw() {
    DrawObjectSprite(*this, ObjectSprite({789.0f, 729.0f, 46.0f, 89.0f}, ToFloat(halfWidth),
                                         ToFloat(halfHeight), 46.0f, 89.0f));
}

// ------------------------------------------------------------------ the sliding fuzzballs

void ShoveHeroine(const cEnemyObjectBase& o, float left) {
    // She is shoved only when overlapping its box (the left edge given by the caller) and past the
    // edge it moves towards; both her velocity and her position gain its speed.
    cPlayer& p = g_Player;
    if (!(left <= p.hitBoxRight && o.hitRight >= p.hitBoxLeft && o.hitTop < p.hitBoxBottom &&
          o.hitBottom > p.hitBoxTop)) {
        return;
    }
    const bool ahead =
        (p.settledX > o.hitRight && o.speed > 0.0f) || (p.settledX < o.hitLeft && o.speed < 0.0f);
    if (!ahead) return;
    p.velX += o.speed;
    p.posX += o.speed;
}

// `maxHp` stays 1 under its 3 HP: it is never hit, so only the gauge would read it.
PushKedama::PushKedama() {
    SetBodyWithoutHits(*this, 20, 27, 19, 148, 3.0f, 1000);
    maxHp = 1.0f;
    solid = true;
    turnAtWalls = true;
}

void PushKedama::Collide() {
    // The solid test runs only under normal gravity; the shove uses the box's own left edge.
    if (!gravityUp) CollideWithObjects();
    ShoveHeroine(*this, hitLeft);
}

void PushKedama::Draw() {
    DrawFuzzball(*this, 38.0f);
}

PushKedama_Big::PushKedama_Big() {
    SetBodyWithoutHits(*this, 40, 39, 39, 149, 3.0f, 1000);
    maxHp = 1.0f;
    solid = true;
    turnAtWalls = true;
}

void PushKedama_Big::Update() {
    PushKedama::Update(*this);
}

// Both shoves read the same box and her settled position (a shove moves only posX and
// velX), so the big fuzzball shoves twice or not at all.
void PushKedama_Big::Collide() {
    if (!gravityUp) CollideWithObjects();
    // The left edge comes from the drawn position and half width, not from hitLeft.
    const float left = prevX - ToFloat(halfWidth);
    ShoveHeroine(*this, left);
    ShoveHeroine(*this, left);
}

void PushKedama_Big::Draw() {
    DrawFuzzball(*this, 80.0f);
}

bool RegisterHeavyEnemies() {
    bool ok = RegisterObjectKind(147, &MakeObject<BigEnemy_Ball>);
    ok &= RegisterObjectKind(155, &MakeObject<DossunKedama>);
    // Both icicle kinds share one class.
    for (int kind : {125, 126}) ok &= RegisterObjectKind(kind, &MakeObject<Tsurara>);
    ok &= RegisterObjectKind(148, &MakeObject<PushKedama>);
    ok &= RegisterObjectKind(149, &MakeObject<PushKedama_Big>);
    return ok;
}
