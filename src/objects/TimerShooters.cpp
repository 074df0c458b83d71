// The shooters on a firing clock: NormalShotEnemy, its middle form, the triangle walker and
// the snowman.
#include <cstdint>

#include "engine/math/Angle.h"
#include "engine/math/Convert.h"
#include "objects/ObjectDraw.h"
#include "objects/ShootingEnemies.h"
#include "objects/ShotTimer.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/ObjectMath.h"
#include "stage/StageSteps.h"

namespace {
// A `direction` of exactly 65536, one full turn, is a marker meaning "aim at her when firing", not
// an angle.
constexpr float kAimAtHer = 65536.0f;
// Phase added each frame for variant 1's wave; one wave takes about 65536 / 600 ≈ 109 frames.
constexpr int kWaveTurn = 600;
// Variant 11 waits this many frames, then fixes its aim and starts firing.
constexpr int kSniperStart = 300;
constexpr int kBurstLimit = 100;
constexpr int kSmallDiverKind = 420;
constexpr int kSpitEffect = 38;
// The window InView measures from the camera scroll.
constexpr float kViewWidth = 1070.0f, kViewHeight = 720.0f;

float ToPlayer(cEnemyObjectBase& o) {
    return ToFloat(o.AngleToPlayer());
}

// `direction` as a firing angle, or at her when it says so.
float AimOrDirection(cEnemyObjectBase& o) {
    // The marker is resolved at the moment of firing, so each shot follows her current position.
    return o.direction == kAimAtHer ? ToPlayer(o) : o.direction;
}

// Variant 0 moves along its heading, 1 also waves up and down, 10 (and `extraMovers`) moves
// along its heading; 10 follows the scroll unless `fparam4` says otherwise.
void ShooterMove(cEnemyObjectBase& o, bool extraMovers) {
    if (o.mode == 0 || o.mode == 10 || (extraMovers && (o.mode == 11 || o.mode == 12))) {
        o.MoveByAngle();
    } else if (o.mode == 1) {
        o.MoveByAngle();
        o.angle += kWaveTurn;
        // The vertical step is sin(angle)·speed, so the wave's height grows with the drift speed
        // and flips sign with it.
        o.y += SinAngle(o.angle) * o.speed;
    }
    // followsScroll is set again each frame; nothing here clears it.
    if (o.mode == 10 && o.fparam4 == 0.0f) o.followsScroll = true;
}

void MakeSmallDiver(const cEnemyObjectBase& o, int mode, float speed, float heading) {
    g_CharacterManager.CreateMapObject(o.prevX, o.prevY, kSmallDiverKind, mode, Moving(speed, heading));
}

void Effect(const cEnemyObjectBase& o, int kind) {
    g_CharacterManager.CreateEffect(o.prevX, o.prevY, kind, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
}

bool InView(const cEnemyObjectBase& o) {
    const float sx = g_Camera.scrollX, sy = g_Camera.scrollY;
    // The edges are inclusive, so a point exactly on the window's border counts as in view.
    return sx <= o.prevX && o.prevX <= sx + kViewWidth && sy <= o.prevY && o.prevY <= sy + kViewHeight;
}

// Walkers share body values 25 and 10.0, turn at walls, stop at sides and use sub-kind 1.
void SetWalkerBody(cEnemyObjectBase& o, int halfWidth, int halfHeight, int kind, int gems, int score) {
    SetEnemyBody(o, 25, halfWidth, halfHeight, kind, 10.0f, score);
    o.dropSmallGems = gems;
    o.turnAtWalls = true;
    o.sideStop = true;
    o.subKind = 1;
}
}  // namespace

void FallStep(cEnemyObjectBase& o) {
    if (!o.standing) {
        // Gravity adds 0.2 per frame while airborne. The speed is checked before adding, so vy can
        // end up to 0.2 over 8 (7.9 becomes 8.1).
        if (o.vy < 8.0f) o.vy = static_cast<float>(static_cast<double>(o.vy) + 0.2);
    } else {
        // Standing clears any fall speed, so the next drop starts from 0.
        o.vy = 0.0f;
    }
    o.y += o.vy;
    // The hit box is refreshed after each vertical move so that collision sees the new y.
    o.UpdateHitBox();
}

NormalShotEnemy::NormalShotEnemy() {
    SetEnemyBody(*this, 35, 40, 40, 48, 6.0f, 2000);
    dropSmallGems = 3;
    reverseAtWalls = true;
}

void NormalShotEnemy::Update() {
    // Each Update in this file calls ShiftShotPhase first, ahead of its period checks.
    ShiftShotPhase(*this);
    ShooterMove(*this, true);
    // Variants 9 and below, negatives included, fire kind 1 at speed 4 along direction, or at her
    // for the marker.
    if (mode <= 9) {
        if (OnShooterPeriod(*this)) FireFrom(*this, 1, 4.0f, AimOrDirection(*this));
    } else if (mode == 10) {
        // Variant 10 fires kind 35 along the stored direction as it stands.
        if (OnShooterPeriod(*this)) FireFrom(*this, 35, 4.0f, direction);
    } else if (mode == 11) {
        // On frame 300 the marker is replaced by her angle at that moment. Every later shot of
        // this variant then flies along that one fixed line.
        if (timer == kSniperStart && direction == kAimAtHer) direction = ToPlayer(*this);
        if (timer >= kSniperStart && OnPeriodBeat(timer, ShotPeriod(param4)))
            FireFrom(*this, 1, 12.0f, direction);
    } else if (mode == 12) {
        // Variant 12's beat also depends on the counter work6 and the limit 100, which go to
        // OnThePeriod.
        if (OnThePeriod(timer, ShotPeriod(param4), work6, kBurstLimit))
            FireFrom(*this, 1, 10.0f, AimOrDirection(*this));
    }
}

void NormalShotEnemy::Draw() {
    // The signed remainder: a negative variant reads left of the sheet.
    stObjectSprite sprite =
        ObjectSprite({StandingCellX(mode % 3), 80.0f, 80.0f, 80.0f}, 40.0f, 40.0f, 80.0f, 80.0f);
    // The sprite turns with the aim: towards her for the marker, otherwise along direction.
    sprite.angle =
        direction == kAimAtHer ? SpriteAngle(AngleToPlayer()) : SpriteAngle(FloatToAngle(direction));
    DrawObjectSprite(*this, sprite);
}

NormalShotEnemy_Middle::NormalShotEnemy_Middle() {
    SetEnemyBody(*this, 55, 75, 75, 68, 65.0f, 8000);
    dropMiddleGems = 3;
    shakeFrames = 6;
    shakeAmplitude = 6;
    defeatSoundGroup = 1;
    reverseAtWalls = true;
}

void NormalShotEnemy_Middle::Update() {
    ShiftShotPhase(*this);
    ShooterMove(*this, false);
    // param2 0 means the aimed speed is 3; otherwise param2's value is the speed.
    const float aimedSpeed = param2 == 0 ? 3.0f : ToFloat(param2);
    if (mode <= 9) {
        if (!OnShooterPeriod(*this)) return;
        if (direction == kAimAtHer) {
            FireFrom(*this, 3, aimedSpeed, ToPlayer(*this));
        } else {
            // A fixed direction fires kind 3 in variants up to 9, but kind 35 in variant 10.
            FireFrom(*this, 3, 4.0f, direction);
        }
    } else if (mode == 10) {
        if (!OnShooterPeriod(*this)) return;
        if (direction == kAimAtHer) {
            FireFrom(*this, 3, aimedSpeed, ToPlayer(*this));
        } else {
            FireFrom(*this, 35, 4.0f, direction);
        }
    } else if (mode == 11) {
        // Variants 11 and 12 steer towards her with step 300 and fire at her on each period.
        TurnToPlayer(300);
        if (OnShooterPeriod(*this)) FireFrom(*this, 35, 3.0f, ToPlayer(*this));
    } else if (mode == 12) {
        TurnToPlayer(300);
        if (OnShooterPeriod(*this)) FireFrom(*this, 23, 2.0f, ToPlayer(*this));
    } else if (mode == 13) {
        // ShooterMove leaves variant 13 still, so it moves only up to frame 180. It fires at 220,
        // 250 and 280, and restarts its cycle at 330.
        if (timer <= 180) MoveByAngle();
        if (timer == 220 || timer == 250 || timer == 280) FireFrom(*this, 8, 5.0f, ToPlayer(*this));
        if (timer == 330) timer = 0;
    }
}

void NormalShotEnemy_Middle::Draw() {
    DrawHpGauge();
    stObjectSprite sprite = ObjectSprite({0.0f, 80.0f, 80.0f, 80.0f}, 60.0f, 60.0f, 120.0f, 120.0f);
    sprite.angle = SpriteAngle(FloatToAngle(direction));
    DrawObjectSprite(*this, sprite);
}

Triangle_ShotEnemy::Triangle_ShotEnemy() {
    SetWalkerBody(*this, 30, 30, 54, 2, 2000);
}

void Triangle_ShotEnemy::Update() {
    ShiftShotPhase(*this);
    if (mode == 0) {
        // Variant 0 walks and fires at her on each period. It returns before FallStep, so it never
        // falls.
        MoveX();
        if (OnShooterPeriod(*this)) FireFrom(*this, 17, 4.0f, ToPlayer(*this));
        return;
    }
    // Variants other than 0 and 1 do nothing at all, not even fall.
    if (mode != 1) return;
    if (state == 0) {
        MoveX();
        // State 0 walks until the period beat, then switches to spitting with a fresh timer.
        if (OnPeriodBeat(timer, ShotPeriod(param4))) {
            state = 1;
            timer = 0;
        }
    } else {
        if (timer % 10 == 0) {
            Effect(*this, kSpitEffect);
            // For a non-negative draw, headings run from −19384 to −10384. One small diver is sent
            // every tenth frame.
            const int heading = HalfRand() % 9001 - 19384;
            MakeSmallDiver(*this, 0, 10.0f, ToFloat(heading));
        }
        // After 100 frames of spitting, it walks again.
        if (timer == 100) {
            state = 0;
            timer = 0;
        }
    }
    FallStep(*this);
}

void Triangle_ShotEnemy::Draw() {
    stObjectSprite sprite = ObjectSprite({StandingCellX(mode), 160.0f, 80.0f, 80.0f}, ToFloat(halfWidth),
                                         ToFloat(halfHeight), 80.0f, 80.0f);
    sprite.angle = SpriteAngle(FloatToAngle(direction));
    DrawObjectSprite(*this, sprite);
}

Yukidaruma::Yukidaruma() {
    SetWalkerBody(*this, 25, 40, 94, 3, 3500);
}

void Yukidaruma::Update() {
    ShiftShotPhase(*this);
    if (state == 0) {
        MoveX();
        if (OnPeriodBeat(timer, ShotPeriod(param4))) {
            state = 1;
            timer = 0;
        }
    } else {
        // It spits only while on screen, but the 60-frame state still runs out when off screen.
        if (InView(*this)) {
            if (mode == 0 && timer == 30) {
                Effect(*this, kSpitEffect);
                const int a = AngleToPlayer();
                // Sends three divers: one at her and one 3000 to either side.
                for (int offset : {0, 3000, -3000}) MakeSmallDiver(*this, 10, 8.0f, ToFloat(a + offset));
            } else if (mode == 1 && (timer == 30 || timer == 40 || timer == 50)) {
                // Variant 1 sends one diver at her on each of frames 30, 40 and 50.
                Effect(*this, kSpitEffect);
                MakeSmallDiver(*this, 10, 8.0f, ToPlayer(*this));
            }
        }
        if (timer == 60) {
            state = 0;
            timer = 0;
        }
    }
    FallStep(*this);
}

void Yukidaruma::Draw() {
    // Cell x is 897 while walking and 951 while spitting.
    stObjectSprite sprite = ObjectSprite({ToFloat(897 + 54 * (state == 0 ? 0 : 1)), 541.0f, 54.0f, 94.0f},
                                         27.0f, 47.0f, 54.0f, 94.0f);
    sprite.angle = SpriteAngle(FloatToAngle(direction));
    // Mirrored while moving towards negative x.
    sprite.flip = speed < 0.0f ? 1 : 0;
    DrawObjectSprite(*this, sprite);
}
