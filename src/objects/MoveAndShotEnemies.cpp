/*
 * Flying shooters that approach, fire volleys and leave. The small form's Update picks a step by
 * `state`; the large form's Update picks one function per `mode` from a table, and each of those
 * runs its own phases. ApproachPhase aims on its first frames, moves, fills in the defaults for
 * `direction` and `param4`, and then hands over to the volley. EndVolley counts finished volleys
 * in `work6` against `param4` and returns true once the shooter turns to leave. FireBulletRing
 * spreads bullets evenly over the 65536-unit turn that the other steps also use.
 */
#include "objects/MoveAndShotEnemies.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "engine/math/Convert.h"
#include "engine/sound/SoundHandles.h"
#include "objects/ObjectDraw.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/ObjectMaker.h"
#include "stage/ObjectMath.h"
#include "stage/StageSteps.h"

namespace {
// Added to the sprite angle on every volley frame, so the body visibly spins while it fires.
constexpr int kSpinStep = 1310;
constexpr int kFastSpinStep = 2184;
constexpr int kCrossStep = 1000;
// Each shot of a pair is this far to one side of the aim.
constexpr int kPairSpread = 3000;
constexpr int kFanSpread = 9000;
// Approach frames used when `direction` is 0.
constexpr float kDefaultApproach = 180.0f;
// Used when `param5` is 0; the streams also write it back into `param5`.
constexpr int64_t kDefaultStreamInterval = 30;
constexpr int64_t kDefaultRingInterval = 180;
constexpr int kReleaseInterval = 220;
// Width of one source cell of the shooter sheet; each cell is 90 by 90.
constexpr int kCellSize = 90;
// Kind that PatrolAndRelease spawns; kinds 20-22 are registered to the small shooter below.
constexpr int kSmallShooterKind = 20;
constexpr int kRingBulletKind = 5;

// Every volley event sounds once, whatever it fires.
void VolleySound() {
    PlaySe(g_SeShot_m);
}

// Turns the firing heading toward her; the sprite angle is left as it is unless the caller copies
// the heading into it.
void Aim(cEnemyObjectBase& o) {
    o.heading = ToFloat(o.AngleToPlayer());
}

// Keeps `angle` inside one turn even after many spins.
void Spin(cEnemyObjectBase& o, int step) {
    o.angle = WrapAngle(static_cast<int64_t>(o.angle) + step);
}

void AddToHeading(cEnemyObjectBase& o, float step) {
    o.heading += step;
}

// A positive multiple of a stream or ring interval (0 means the default).
bool OnInterval(int32_t timer, int32_t interval, int64_t fallback) {
    // A zero interval falls back to the default, so the modulo never divides by zero. Timer 0 also
    // counts as a multiple, e.g. with `param5` 30 it fires at 0, 30, 60 and so on.
    const int64_t period = interval == 0 ? fallback : interval;
    return timer % period == 0;
}

// The approach shared by the small shooter and the large variant 0: aims as it sets off and
// moves in every frame of the phase, the last included.
void ApproachPhase(cEnemyObjectBase& o) {
    // Aims on timer 0 or 1, so every approach, including one that follows a volley, heads for
    // where she is then.
    if (o.timer <= 1) {
        Aim(o);
        o.angle = FloatToAngle(o.heading);
    }
    o.MoveByAngle();
    // Defaults are written into the record, so later phases see 180 and 1 rather than 0.
    if (o.direction == 0.0f) o.direction = kDefaultApproach;
    if (o.param4 == 0) o.param4 = 1;
    // The test is strict: with the default of 180, the switch happens on the frame where timer is
    // 181, after that frame's move.
    if (ToFloat(o.timer) > o.direction) {
        o.state = 1;
        o.timer = 0;
    }
}

// The end of a volley: back to the approach, or away for good once the count is reached.
bool EndVolley(cEnemyObjectBase& o) {
    o.state = 0;
    o.timer = 0;
    // Saturating, so a long-lived shooter's volley count cannot wrap to a negative value.
    o.work6 = SaturatingIncrement(o.work6);
    // With the default `param4` of 1, the first volley already ends the approach cycle. With 3, it
    // goes approach, volley, approach, volley, approach, volley, and then leaves.
    if (o.work6 < o.param4) return false;
    o.state = 2;
    o.timer = 0;
    return true;
}

// The large form leaves along a heading fixed once, straight away from her.
void TurnAway(cEnemyObjectBase& o) {
    // Half a turn added to the angle toward her. The large form's leave step only moves, so this
    // heading is kept for good.
    o.heading = ToFloat(o.AngleToPlayer() + 32768);
}

void SmallVolley(cEnemyObjectBase& o) {
    const int t = o.timer;
    switch (o.mode) {
        case 0:
        case 1: {
            // Modes 0 and 1: three shots at 20, 30 and 40 (one kind-17 shot, or a kind-18 pair)
            // after aiming once at 20, then the volley ends at 50.
            Spin(o, kSpinStep);
            if (t == 20) Aim(o);
            if (t == 20 || t == 30 || t == 40) {
                VolleySound();
                if (o.mode == 0) {
                    FireFrom(o, 17, 5.0f, o.heading);
                } else {
                    FireFrom(o, 18, 5.0f, o.heading - ToFloat(kPairSpread));
                    FireFrom(o, 18, 5.0f, o.heading + ToFloat(kPairSpread));
                }
            }
            if (t >= 50) EndVolley(o);
            break;
        }
        case 2: {
            // Mode 2 spins fast until 30, then locks the sprite onto its aim. It fires six crosses
            // (30, 40 … 80), and each cross turns the heading and sprite by kCrossStep before its
            // four shots a quarter turn apart.
            if (t <= 30) Spin(o, kFastSpinStep);
            if (t == 30) {
                Aim(o);
                o.angle = FloatToAngle(o.heading);
            }
            if (t >= 30 && t <= 80 && t % 10 == 0) {
                Spin(o, kCrossStep);
                AddToHeading(o, ToFloat(kCrossStep));
                VolleySound();
                for (int quarter = 0; quarter < 4; ++quarter)
                    FireFrom(o, 18, 5.0f, o.heading + ToFloat(0x4000 * quarter));
            }
            if (t >= 100) EndVolley(o);
            break;
        }
        case 3: {
            // Mode 3 never calls EndVolley: it fires one kind-29 shot per interval, turns the
            // heading by `direction` after each shot, and leaves after `param4` shots.
            if (o.param5 == 0) o.param5 = static_cast<int32_t>(kDefaultStreamInterval);
            if (!OnInterval(t, o.param5, kDefaultStreamInterval)) break;
            VolleySound();
            FireFrom(o, 29, 3.0f, o.heading);
            AddToHeading(o, o.direction);
            o.work6 = SaturatingIncrement(o.work6);
            if (o.work6 >= o.param4) {
                o.timer = 0;
                o.state = 2;
            }
            break;
        }
        default:
            break;
    }
}
}  // namespace

void FireBulletRing(float x, float y, int64_t n) {
    // Stops here for n ≤ 0, which also keeps the division at 253 from dividing by zero.
    if (n <= 0) return;
    CharacterManager& m = g_CharacterManager;
    const int64_t ringSize = static_cast<int64_t>(m.enemyBullets.size());
    if (ringSize == 0) return;
    // Free records are counted once, before any shot. Each success uses one, so `free` says
    // whether a failed shot can still be followed by a successful one.
    int64_t free = 0;
    for (const auto& b : m.enemyBullets)
        if (!b->active) ++free;
    // Integer step, e.g. n = 8 gives 8192, and n = 3 gives 21845 so the three shots are at 0,
    // 21845 and 43690.
    const int64_t step = 65536 / n;
    for (int64_t i = 0; i < n; ++i) {
        if (m.FireEnemyBullet(x, y, 1, kRingBulletKind, 2.0f, static_cast<float>(step * i), 0.0f, 0.0f)) {
            --free;
            continue;
        }
        // A failure while free records remain only skips that shot.
        if (free > 0) continue;
        // Example: ring of 100 records, n = 50, failing with none free at i = 10. That leaves 39
        // shots, so the cursor moves (cursor + 117) % 100. Reducing `left` first keeps the sum
        // below the cursor plus three ring sizes.
        const int64_t left = n - i - 1;
        m.bulletRing.cursor = static_cast<int>((m.bulletRing.cursor + 3 * (left % ringSize)) % ringSize);
        return;
    }
}

// Variants from 3 up share the third cell; any negative variant gives -90. The product is taken in
// 64 bits, so it cannot overflow for any int.
float ShooterCellX(int variant) {
    if (variant >= 3) return ToFloat(2 * kCellSize);
    const int64_t x = static_cast<int64_t>(kCellSize) * variant;
    return static_cast<float>(std::max<int64_t>(x, -kCellSize));
}

Move_and_shotEnemy::Move_and_shotEnemy() {
    SetEnemyBody(*this, 35, 40, 40, 20, 25.0f, 1000);
    dropSmallGems = 3;
    dropMiddleGems = 1;
    subKind = 1;
}

// States other than 0-2 do nothing.
void Move_and_shotEnemy::Update() {
    if (state == 0) {
        ApproachPhase(*this);
    } else if (state == 1) {
        SmallVolley(*this);
    } else if (state == 2) {
        // While leaving it re-aims on every frame and faces half a turn away, so it keeps fleeing
        // straight away from her as she moves.
        Aim(*this);
        angle = FloatToAngle(heading + 32768.0f);
        MoveByAngle();
    }
}

void Move_and_shotEnemy::Draw() {
    // The 90 by 90 cell is placed by the body's half-size and rotated by the spinning `angle`.
    stObjectSprite sprite = ObjectSprite({ShooterCellX(mode), 240.0f, 90.0f, 90.0f}, ToFloat(halfWidth),
                                         ToFloat(halfHeight), 90.0f, 90.0f);
    sprite.angle = SpriteAngle(angle);
    DrawObjectSprite(*this, sprite);
}

Move_and_shotEnemyMiddle::Move_and_shotEnemyMiddle() {
    SetEnemyBody(*this, 70, 70, 70, 23, 140.0f, 15000);
    dropSmallGems = 7;
    dropMiddleGems = 3;
    shakeFrames = 6;
    shakeAmplitude = 8;
    defeatSoundGroup = 2;
    subKind = 1;
}

namespace {
// One mode of the middle shooter; `t` is its timer at the start of the frame.
using MiddleMode = void (*)(Move_and_shotEnemyMiddle& o, int t);

// Comes in, fires three shots at her, then turns away.
void ApproachAndVolley(Move_and_shotEnemyMiddle& o, int t) {
    // Like small mode 0 but with kind-18 shots. If `param4` allows more volleys, EndVolley sends
    // it back to approach; otherwise TurnAway fixes the heading it leaves on.
    if (o.state == 0) {
        ApproachPhase(o);
    } else if (o.state == 1) {
        Spin(o, kSpinStep);
        if (t == 20) Aim(o);
        if (t == 20 || t == 30 || t == 40) {
            VolleySound();
            FireFrom(o, 18, 5.0f, o.heading);
        }
        if (t >= 50 && EndVolley(o)) TurnAway(o);
    } else if (o.state == 2) {
        o.MoveByAngle();
    }
}

// Stays and fires pairs at her, again and again.
void PairsInPlace(Move_and_shotEnemyMiddle& o, int t) {
    // It never changes `state`, so it never leaves. Every 140 frames the timer restarts and the
    // pattern repeats, and `work6` only counts the rounds.
    Spin(o, kSpinStep);
    if (t == 20) Aim(o);
    if (t == 20 || t == 30 || t == 40) {
        VolleySound();
        FireFrom(o, 18, 5.0f, o.heading - ToFloat(kPairSpread));
        FireFrom(o, 18, 5.0f, o.heading + ToFloat(kPairSpread));
    }
    if (t >= 140) {
        o.work6 = SaturatingIncrement(o.work6);
        o.timer = 0;
    }
}

// Waits `direction` frames, fires fans at her, then turns away.
void WaitThenFans(Move_and_shotEnemyMiddle& o, int t) {
    // The fast spin runs during the first 60 frames of each phase, whatever the state.
    if (t <= 60) Spin(o, kFastSpinStep);
    if (o.state == 0) {
        // `direction` gets no default here: at 0 the wait ends on the first frame it runs.
        if (ToFloat(t) >= o.direction) {
            o.timer = 0;
            o.state = 1;
            Aim(o);
            o.angle = FloatToAngle(o.heading);
        }
    } else if (o.state == 1) {
        // Six fans of three shots at 20, 30 … 70, all along the heading aimed when the wait ended.
        if (t >= 20 && t <= 70 && t % 10 == 0) {
            VolleySound();
            FireFrom(o, 18, 6.0f, o.heading);
            FireFrom(o, 18, 6.0f, o.heading + ToFloat(kFanSpread));
            FireFrom(o, 18, 6.0f, o.heading - ToFloat(kFanSpread));
        }
        // `param4` gets no default here either: 0 or 1 means it leaves after the first set of
        // fans.
        if (t >= 100 && EndVolley(o)) TurnAway(o);
    } else if (o.state == 2) {
        o.MoveByAngle();
    }
}

// A turning stream of single shots.
void TurningStream(Move_and_shotEnemyMiddle& o, int t) {
    // Unlike small mode 3, it never leaves; `work6` counts shots, but nothing reads it here.
    if (o.param5 == 0) o.param5 = static_cast<int32_t>(kDefaultStreamInterval);
    if (OnInterval(t, o.param5, kDefaultStreamInterval)) {
        VolleySound();
        FireFrom(o, 29, 3.0f, o.heading);
        AddToHeading(o, o.direction);
        o.work6 = SaturatingIncrement(o.work6);
    }
}

// `param4` rings of bullets, then it stops.
void Rings(Move_and_shotEnemyMiddle& o, int t) {
    if (o.param5 == 0) o.param5 = static_cast<int32_t>(kDefaultRingInterval);
    // Rings fire only in state 0, from the drawn position, with `param6` bullets each. Once
    // `param4` rings have fired (one when it is 0), state 2 ends them, and this mode has no leave
    // move.
    if (o.state == 0 && OnInterval(t, o.param5, kDefaultRingInterval)) {
        VolleySound();
        FireBulletRing(o.prevX, o.prevY, o.param6);
        AddToHeading(o, o.direction);
        o.work6 = SaturatingIncrement(o.work6);
        if (o.work6 >= o.param4) {
            o.state = 2;
            o.timer = 0;
        }
    }
}

// Circles the arena and releases small shooters.
void PatrolAndRelease(Move_and_shotEnemyMiddle& o, int t) {
    // The legs are tested in order, so one frame may pass several.
    if (o.state == 0) {
        // Headings clockwise on screen: down to y 1800, left to x 200, up to y 200, right to x
        // 1700. A leg that passes its limit sets the next heading in the same frame.
        o.heading = 16384.0f;
        if (o.y > 1800.0f) o.state = 1;
    }
    if (o.state == 1) {
        o.heading = 32768.0f;
        if (o.x < 200.0f) o.state = 2;
    }
    if (o.state == 2) {
        o.heading = 49152.0f;
        if (o.y < 200.0f) o.state = 3;
    }
    if (o.state == 3) {
        o.heading = 0.0f;
        if (o.x > 1700.0f) o.state = 0;
    }
    o.MoveByAngle();
    // Every 220 frames, timer 0 included, it spawns a kind-20 small shooter aimed at her. Its
    // speed is 3 plus HalfRand() % 2, and `param4` 100 and `param5` 90 go into its create
    // parameters.
    if (t % kReleaseInterval == 0) {
        const float childSpeed = ToFloat(3 + HalfRand() % 2);
        stCreateParams p = Moving(childSpeed, ToFloat(o.AngleToPlayer()));
        p.param4 = 100.0f;
        p.param5 = 90.0f;
        g_CharacterManager.CreateMapObject(o.prevX, o.prevY, kSmallShooterKind, 0, p);
    }
}

// Indexed by mode; any other mode stands still.
constexpr MiddleMode kMiddleModes[] = {ApproachAndVolley, PairsInPlace, WaitThenFans,
                                       TurningStream,     Rings,        PatrolAndRelease};
}  // namespace

void Move_and_shotEnemyMiddle::Update() {
    // Modes outside the table return at once, so the shooter neither moves nor fires.
    if (mode < 0 || mode >= static_cast<int>(std::size(kMiddleModes))) return;
    kMiddleModes[mode](*this, timer);
}

void Move_and_shotEnemyMiddle::Draw() {
    DrawHpGauge();
    // A negative mode draws only the HP gauge.
    if (mode < 0) return;
    const float cellX = mode == 0 ? 0.0f : mode <= 2 ? ToFloat(kCellSize) : ToFloat(2 * kCellSize);
    // The 90-pixel cell is drawn at 180 by 180, centred by the 90-pixel offsets.
    stObjectSprite sprite = ObjectSprite({cellX, 240.0f, 90.0f, 90.0f}, 90.0f, 90.0f, 180.0f, 180.0f);
    sprite.angle = SpriteAngle(angle);
    DrawObjectSprite(*this, sprite);
}

bool RegisterMoveAndShotEnemies() {
    bool ok = true;
    // `&=` does not short-circuit, so every kind is still registered after one fails, and the
    // result reports any failure.
    for (int kind : {20, 21, 22}) ok &= RegisterObjectKind(kind, &MakeObject<Move_and_shotEnemy>);
    for (int kind : {23, 24, 25}) ok &= RegisterObjectKind(kind, &MakeObject<Move_and_shotEnemyMiddle>);
    return ok;
}
