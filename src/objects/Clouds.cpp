/*
 * Drifting clouds, the ice bullets and lightning they fire, and snowflakes. The three cloud kinds
 * share cCloud: Drift moves the cloud, restores full alpha while it is unhurt and breathes;
 * CollideAsCloud sets the shape, applies the trail hit and feeds shots through SoftShotStep; Draw
 * scales the sprite by `param4`. A member pointer chooses which float holds each cloud's alpha.
 * Thunder and ice clouds time their shots off `timer` with ShotPeriod and Due. A warning 10 frames
 * ahead picks the offset (`fparam2`) that the shot then uses. Flakes chip off splinters in
 * TakeFlakeShot and fade through FadeAfter.
 */
#include "objects/Clouds.h"

#include <cstdint>

#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawRect.h"
#include "engine/math/Convert.h"
#include "objects/ObjectDraw.h"
#include "objects/SoftEnemySteps.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectMaker.h"
#include "stage/ObjectMath.h"

namespace {
constexpr int kCloudRadius = 60;
constexpr float kFullAlpha = 255.0f;
constexpr int kCloudPuffEffect = 95;
constexpr int kFlakeSparkEffect = 42;
constexpr int kWarningEffect = 9;
constexpr float kTrailDamage = 5.0f;
constexpr float kFlakeTrailDamage = 4.0f;

// Shot intervals of the thunder and ice clouds.
constexpr float kDefaultPeriod = 120.0f;
// With a lead of 10, Due fires when `timer` + 10 is a multiple of the period, 10 frames before the
// shot itself.
constexpr int kWarningLead = 10;
// The shot's offset along the cloud is drawn from -40 to +40 pixels.
constexpr int kWarningSpread = 40;
constexpr float kPlayViewWidth = 1070.0f, kPlayViewHeight = 720.0f;
constexpr int kLightningKind = 34;
constexpr float kDownAngle = 16384.0f;

constexpr int kIceBulletKind = 421;
// A falling ice block gains 0.12 of downward speed each frame while it is at or below 5. From rest
// it stops gaining after 42 frames, at 5.04.
constexpr double kFallGain = 0.12;
constexpr float kFallTop = 5.0f;
constexpr int kIceSpin = -400;

constexpr int kSplinterKind = 116;
constexpr int kSplinterWait = 30;
constexpr int kSplinterLock = 100;
constexpr int kFlakeSpin = 100;

constexpr uint32_t kFrostWhite = 0x00F5FAFFu;

// Frames between shots. An interval that truncates to 0 (a fraction, NaN) would divide by
// zero: it counts as the default instead.
int ShotPeriod(float& interval) {
    // Only an exact 0 is written back as 120. A fraction such as 0.5 keeps its value in the field
    // but still counts as 120 here.
    if (interval == 0.0f) interval = kDefaultPeriod;
    const int n = FloatToInt(interval);
    return n != 0 ? n : static_cast<int>(kDefaultPeriod);
}

bool Due(int timer, int period, int lead = 0) {
    // The sum is taken in 64 bits so that a timer near the int limit plus the lead cannot
    // overflow. Example with a period of 120: a lead of 10 is due at timers 110 and 230, no lead
    // at 0, 120 and 240.
    return (static_cast<int64_t>(timer) + lead) % period == 0;
}

// The flash that comes before a shot; it also picks where along the cloud the shot falls.
void Warn(cEnemyObjectBase& o) {
    // `fparam2` is kept until the shot that follows this warning, which fires from the same
    // offset.
    o.fparam2 = ToFloat(HalfRand() % (2 * kWarningSpread + 1) - kWarningSpread);
    g_CharacterManager.CreateEffect(o.prevX + o.fparam2, o.prevY, kWarningEffect, 0.0f, 0.0f, 0.0f, 0.0f,
                                    0.0f);
}

bool InPlayView(const cEnemyObjectBase& o) {
    const float sx = g_Camera.scrollX, sy = g_Camera.scrollY;
    // The box is half-open: a cloud exactly at the scroll edge counts as inside, one exactly 1070
    // or 720 past it does not.
    return sx <= o.prevX && o.prevX < sx + kPlayViewWidth && sy <= o.prevY && o.prevY < sy + kPlayViewHeight;
}

void MakeIceBullet(const cEnemyObjectBase& cloud, int mode, float speed, float heading) {
    g_CharacterManager.CreateMapObject(cloud.prevX + cloud.fparam2, cloud.prevY, kIceBulletKind, mode,
                                       Moving(speed, heading));
}

// Holds a splinter or a boss's flake at 200 until `hold` counts, then fades it out.
void FadeAfter(cEnemyObjectBase& o, int hold, float step) {
    // Example: a splinter (hold 200, step 6) starts fading when `timer` reaches 200 and finishes
    // on its 32nd fading frame (200 − 32 × 6 = 8). A boss flake (hold 40, step 15) takes 13
    // frames.
    if (o.timer < hold) {
        o.direction = 200.0f;
        return;
    }
    o.direction -= step;
    if (o.direction <= 10.0f) o.finished = true;
}

void TakeFlakeShot(cEnemyObjectBase& o, const cPlayerBullet& shot) {
    // The shot's place and angle are recorded even for a flake already at 0 HP, which takes no
    // more damage.
    o.lastShotX = shot.x;
    o.lastShotY = shot.y;
    o.hitAngle = shot.angle;
    if (!(o.hp > 0.0f)) return;
    o.Damage(shot.power);
    if (o.state == 0 && o.timer >= kSplinterWait && o.mode == 0) {
        o.state = 1;
        o.timer = 0;
        // The splinter appears where the shot struck, heading half a turn away from the shot's
        // angle. The sum is taken in 64 bits so that it is defined for any angle.
        const float away = static_cast<float>(static_cast<int64_t>(o.hitAngle) + 0x8000);
        g_CharacterManager.CreateMapObject(o.lastShotX, o.lastShotY, kSplinterKind, 1, Moving(0.0f, away));
    }
    // The lock is checked only inside this shot callback, so it lifts only when a shot lands 100
    // or more counts after the splinter.
    if (o.state == 1 && o.timer >= kSplinterLock) {
        o.state = 0;
        o.timer = 0;
    }
}
}  // namespace

cCloud::cCloud(int kind, float hp, int score, int halfSize, float sheetRow, float cEnemyObjectBase::*alpha,
               float trailFade, float shotFade, float sparkTint)
    : m_sheetRow(sheetRow),
      m_alpha(alpha),
      m_trailFade(trailFade),
      m_shotFade(shotFade),
      m_sparkTint(sparkTint) {
    SetBodyWithoutHits(*this, kCloudRadius, halfSize, halfSize, kind, hp, score);
    // Every cloud starts with `direction` at 255, but only the plain and draw-only clouds read
    // `direction` as alpha.
    direction = kFullAlpha;
}

void cCloud::Drift() {
    MoveByAngle();
    // Once a cloud has lost any HP, its fades stay; only an unhurt cloud is reset to full opacity.
    if (hp == maxHp) Alpha() = kFullAlpha;
    Breathe(*this, breathingUp);
}

void cCloud::SetShape() {
    // Any other `mode` keeps the previous half sizes, and Draw leaves such a cloud undrawn.
    if (mode == 0) {
        halfWidth = 80;
        halfHeight = 40;
    } else if (mode == 1 || mode == 2) {
        halfWidth = 40;
        halfHeight = 40;
    }
}

void cCloud::CollideAsCloud() {
    SetShape();
    // After the trail hit, `invulnerableFrames` is 1, which covers the shot step below as well.
    if (IsNearStickTrail()) {
        Damage(kTrailDamage);
        invulnerableFrames = 1;
        Alpha() -= m_trailFade;
    }
    // A cloud the trail just struck is invulnerable for the rest of the step: the shots still
    // fade it and are still stopped.
    const stSoftShotRules rules{&ShotInsideHitBox,
                                [](cEnemyObjectBase& o, const cPlayerBullet& shot) {
                                    // The cast reaches the cloud's own shot fade; a cloud at 0 HP,
                                    // or with NaN HP, ignores the shot entirely.
                                    auto& cloud = static_cast<cCloud&>(o);
                                    if (!(cloud.hp > 0.0f)) return;
                                    cloud.Damage(shot.power);
                                    cloud.Alpha() -= cloud.m_shotFade;
                                },
                                kCloudPuffEffect, m_sparkTint};
    SoftShotStep(*this, rules);
}

void cCloud::Draw() {
    // Sizes in 64 bits: a swell counter placed near the int limits still gives a defined size.
    const int64_t c = param4;
    // Example for mode 1 with `param4` 10: the 122-pixel cell at x 241 is drawn 132 pixels square
    // with its anchor at (66, 66). The row comes from `m_sheetRow` (0, 122 or 244).
    const int64_t h = c / 2;
    stDrawRect source{0.0f, m_sheetRow, 122.0f, 122.0f};
    int64_t offsetX = 61 + h, width = 122 + c;
    switch (mode) {
        case 0:
            source.w = 240.0f;
            offsetX = 120 + h;
            width = 240 + 2 * c;
            break;
        case 1:
            source.x = 241.0f;
            break;
        case 2:
            source.x = 363.0f;
            break;
        default:
            return;
    }
    stObjectSprite sprite = ObjectSprite(source, static_cast<float>(offsetX), static_cast<float>(61 + h),
                                         static_cast<float>(width), static_cast<float>(122 + c));
    sprite.group = kWorld1EnemyImageGroup;
    sprite.depth = kObjectFrontDepth;
    sprite.colour = WhiteWithAlpha(FloatToInt(Alpha()));
    DrawObjectSprite(*this, sprite);
}

// The plain cloud: kind 100, score 500, 15 HP, alpha kept in `direction`, faded by 10 for a trail
// hit and by 10 for a shot.
NormalCloud::NormalCloud() : NormalCloud(100, 500) {}

NormalCloud::NormalCloud(int kind, int score)
    : cCloud(kind, 15.0f, score, 40, 0.0f, &cEnemyObjectBase::direction, 10.0f, 10.0f, 0.0f) {}

void NormalCloud::Update() {
    Drift();
}

void NormalCloud::Collide() {
    CollideAsCloud();
}

NormalCloud_DrawOnly::NormalCloud_DrawOnly() : NormalCloud(422, 0) {}

// It skips Drift, whose reset to full alpha while unhurt would undo the fade in Collide every
// frame.
void NormalCloud_DrawOnly::Update() {
    MoveByAngle();
    if (hp <= 0.0f) Defeat();
    Breathe(*this, breathingUp);
}

void NormalCloud_DrawOnly::Collide() {
    SetShape();
    if (timer < 120) return;
    // From 255 the cloud fades by 3 each frame and is finished on the 85th frame after the wait.
    Alpha() -= 3.0f;
    if (Alpha() <= 0.0f) {
        Alpha() = 0.0f;
        finished = true;
    }
}

ThunderCloud::ThunderCloud()
    : cCloud(103, 17.0f, 2500, 60, 122.0f, &cEnemyObjectBase::fparam0, 5.0f, 5.0f, 1.0f) {
    dropSmallGems = 3;
}

void ThunderCloud::Update() {
    Drift();
    const int n = ShotPeriod(direction);
    if (!InPlayView(*this)) return;
    if (Due(timer, n, kWarningLead)) Warn(*this);
    if (!Due(timer, n)) return;
    const float x = prevX + fparam2;
    // Mode 0 drops lightning straight down at speed 7 and mode 1 aims it at her at speed 4. Any
    // other `param6` warns but never fires.
    if (param6 == 0) {
        g_CharacterManager.FireEnemyBullet(x, prevY, 1, kLightningKind, 7.0f, kDownAngle, 0.0f, 0.0f);
    } else if (param6 == 1) {
        g_CharacterManager.FireEnemyBullet(x, prevY, 1, kLightningKind, 4.0f, ToFloat(AngleToPlayer()), 0.0f,
                                           0.0f);
    }
}

void ThunderCloud::Collide() {
    CollideAsCloud();
}

IceCloud::IceCloud() : cCloud(106, 17.0f, 3500, 40, 244.0f, &cEnemyObjectBase::fparam0, 10.0f, 5.0f, 2.0f) {
    dropMiddleGems = 1;
}

void IceCloud::Update() {
    Drift();
    const int n = ShotPeriod(fparam1);
    if (Due(timer, n, kWarningLead)) Warn(*this);
    // At timer 0 every period is due, so this check holds back a shot that no warning came before.
    // The first shot falls at `timer` = period.
    if (!Due(timer, n) || timer < 1) return;
    if (param6 == 0) {
        // A little either side of straight down.
        const int heading = HalfRand() % 4001 + 14384;
        MakeIceBullet(*this, 0, 1.0f, ToFloat(heading));
    } else if (param6 == 1) {
        MakeIceBullet(*this, 1, 3.0f, direction);
    }
}

void IceCloud::Collide() {
    CollideAsCloud();
}

IceBullet::IceBullet() {
    SetEnemyBody(*this, 25, 25, 25, kIceBulletKind, 20.0f, 3000);
}

void IceBullet::Update() {
    MoveByAngle();
    if (mode == 0) {
        // The fall is added on top of MoveByAngle's move, so a mode-0 block keeps its launch drift
        // and also drops faster and faster.
        if (vy <= kFallTop) vy = static_cast<float>(static_cast<double>(vy) + kFallGain);
        y += vy;
    }
    moveAngle = WrapAngle(static_cast<int64_t>(moveAngle) + kIceSpin);
    // The hit box is refreshed after both moves so that it matches this frame's position.
    UpdateHitBox();
}

void IceBullet::Draw() {
    stObjectSprite sprite = ObjectSprite({483.0f, 0.0f, 46.0f, 51.0f}, 23.0f, 25.0f, 46.0f, 51.0f);
    sprite.group = kWorld1EnemyImageGroup;
    sprite.angle = SpriteAngle(moveAngle);
    DrawObjectSprite(*this, sprite);
}

SnowFrake::SnowFrake() {
    SetEnemyBody(*this, 35, 50, 50, 115, 100.0f, 7500);
    dropSmallGems = 2;
    dropMiddleGems = 3;
}

void SnowFrake::Update() {
    MoveByAngle();
    // Boss flakes (mode 10) fade soon after 40 counts and splinters after 200. Every other flake
    // is held at full alpha (255) each frame.
    if (mode == 10) {
        FadeAfter(*this, 40, 15.0f);
    } else if (mode == 1) {
        FadeAfter(*this, 200, 6.0f);
    } else {
        direction = kFullAlpha;
    }
}

void SnowFrake::Collide() {
    // Unlike a cloud, a flake struck by the trail gets no invulnerability, so shots in the same
    // step still count.
    if (IsNearStickTrail()) Damage(kFlakeTrailDamage);
    SoftShotStep(*this, {&ShotWithinRadius, &TakeFlakeShot, kFlakeSparkEffect, 0.0f});
}

void SnowFrake::Draw() {
    // The spin is added in Draw, so it advances once per drawn frame rather than per update.
    moveAngle = WrapAngle(static_cast<int64_t>(moveAngle) + kFlakeSpin);
    const int alpha = FloatToInt(direction);
    stDrawRect source{890.0f, 441.0f, 100.0f, 100.0f};
    uint32_t angleDrawn = SpriteAngle(angle);
    uint32_t colour = PackAlpha(alpha, kFrostWhite);
    if (mode != 10) {
        // Flake mode 0 uses the cell at x 790 and a splinter (mode 1) the one at x 890. Both turn
        // with `moveAngle` and are drawn white. Boss flakes turn with `angle` in frost white.
        source.x = static_cast<float>(790 + 100 * static_cast<int64_t>(mode));
        angleDrawn = SpriteAngle(moveAngle);
        colour = WhiteWithAlpha(alpha);
    }
    stObjectSprite sprite = ObjectSprite(source, 50.0f, 50.0f, 100.0f, 100.0f);
    sprite.depth = kObjectFrontDepth;
    sprite.angle = angleDrawn;
    sprite.colour = colour;
    DrawObjectSprite(*this, sprite);
}

bool RegisterCloudKinds() {
    bool ok = true;
    // Each group of three kinds shares one class, and `&=` still attempts every registration after
    // a failure.
    for (int kind = 100; kind <= 102; ++kind) ok &= RegisterObjectKind(kind, &MakeObject<NormalCloud>);
    for (int kind = 103; kind <= 105; ++kind) ok &= RegisterObjectKind(kind, &MakeObject<ThunderCloud>);
    for (int kind = 106; kind <= 108; ++kind) ok &= RegisterObjectKind(kind, &MakeObject<IceCloud>);
    ok &= RegisterObjectKind(115, &MakeObject<SnowFrake>);
    ok &= RegisterObjectKind(kSplinterKind, &MakeObject<SnowFrake>);
    ok &= RegisterObjectKind(kIceBulletKind, &MakeObject<IceBullet>);
    ok &= RegisterObjectKind(422, &MakeObject<NormalCloud_DrawOnly>);
    return ok;
}
