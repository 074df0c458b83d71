// The dark ball and the dark mist.
#include "objects/DarkEnemies.h"

#include <cmath>
#include <cstdint>

#include "engine/draw/DrawColour.h"
#include "engine/math/Angle.h"
#include "engine/math/Convert.h"
#include "engine/sound/SoundHandles.h"
#include "objects/ObjectDraw.h"
#include "stage/ObjectMaker.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"

namespace {
constexpr float kPullStep = 2.0f;
constexpr int kSwellFrames = 10;
constexpr int kAuraSpin = 20;
constexpr uint32_t kAuraColour = WhiteWithAlpha(120);
constexpr int kStickPointsTested = 7;
constexpr float kStickReachExtra = 20.0f;
constexpr int kSwallowEffect = 24;
constexpr int kDispelEffect = 28;
constexpr int kFadeStep = 12;
constexpr int kFadeFrames = 20;
constexpr int kMistLastFrame = 42;

float Distance(float ax, float ay, float bx, float by) {
    const float dx = ax - bx, dy = ay - by;
    return std::sqrt(dx * dx + dy * dy);
}
}  // namespace

DarkBall::DarkBall() {
    SetEnemyBody(*this, 30, 30, 30, 140, 300.0f, 35000);
    dropSmallGems = 12;
    dropMiddleGems = 8;
    defeatSoundGroup = 2;
    knockByShots = false;
}

void DarkBall::Update() {
    // State 0 shrinks the ball one pixel every third timer frame, down to kDarkBallMinRadius. Any
    // other state grows it a pixel a frame up to kDarkBallMaxRadius and goes back to 0 once the
    // timer reaches 10.
    if (state == 0) {
        if (timer % 3 == 0 && radius > kDarkBallMinRadius) --radius;
    } else {
        if (radius < kDarkBallMaxRadius) ++radius;
        if (timer >= kSwellFrames) state = 0;
    }
    // Her push-out from walls runs later in the frame, so a wall between them holds her.
    if (radius >= kDarkBallPullRadius) {
        // The angle runs from the ball to her, so subtracting its cosine and sine moves her 2
        // pixels toward the ball's previous position.
        const int a = Atan2AngleF(g_Player.posX - prevX, g_Player.posY - prevY);
        g_Player.posX -= kPullStep * CosAngle(a);
        g_Player.posY -= kPullStep * SinAngle(a);
        // Her stick points are rebuilt from the moved position, so this frame's stick tests use
        // where she now is.
        g_Player.BuildStickHitPoints();
    }
    // The box is refreshed after the radius changes, so collision uses this frame's size.
    UpdateHitBox();
}

void DarkBall::Draw() {
    // The spin advances 20 angle units on each draw, and the aura turns the opposite way.
    angle = WrapAngle(static_cast<int64_t>(angle) + kAuraSpin);
    const float r = ToFloat(radius);
    // The aura's radius is 10 pixels larger than the body's, drawn in the additive group on the
    // back depth.
    stObjectSprite aura = ObjectSprite({1003.0f, 0.0f, 184.0f, 184.0f}, r + 10.0f, r + 10.0f,
                                       2.0f * r + 20.0f, 2.0f * r + 20.0f);
    aura.group = kAddEffectImageGroup;
    aura.depth = kObjectBackDepth;
    aura.angle = SpriteAngle(-static_cast<int64_t>(angle));
    aura.colour = kAuraColour;
    DrawObjectSprite(*this, aura);

    stObjectSprite body = ObjectSprite({718.0f, 63.0f, 219.0f, 219.0f}, r, r, 2.0f * r, 2.0f * r);
    body.group = kWorld1EnemyImageGroup;
    body.angle = SpriteAngle(angle);
    DrawObjectSprite(*this, body);
}

DarkMist::DarkMist() {
    // With no hit flags set, the default hit step leaves the mist alone, and Collide below deals
    // with shots and the stick.
    SetBodyWithoutHits(*this, 40, 40, 40, 140, 5.0f, 1000);
    dropSmallGems = 1;
    dropMiddleGems = 1;
    defeatSoundGroup = 2;
    noObjectCollision = true;
    knockByShots = false;
}

void DarkMist::Update() {
    // Movement runs in both states, so a fading mist keeps drifting.
    MoveByAngle();
    if (state == 0) {
        direction = 255.0f;
        return;
    }
    // Each fading Update takes 12 off the alpha, so twenty steps bring 255 down to 15 before the
    // timer ends the mist.
    direction -= ToFloat(kFadeStep);
    if (timer >= kFadeFrames) finished = true;
}

void DarkMist::Collide() {
    // Cleared each frame, so the flag reports only shots swallowed in this pass.
    shotHitThisFrame = false;
    if (state != 0) return;
    const float reach = ToFloat(radius);
    auto& shots = g_CharacterManager.playerShots;
    for (size_t i = 0; i < shots.size(); ++i) {
        cPlayerBullet& shot = shots[i];
        // A shot is swallowed when its centre lies within its radius plus the mist's radius of the
        // mist's previous position. The last swallowed shot in list order leaves its position in
        // lastShotX and lastShotY.
        if (!shot.active || Distance(shot.x, shot.y, prevX, prevY) > ToFloat(shot.radius) + reach) continue;
        shotHitThisFrame = true;
        lastShotX = shot.x;
        lastShotY = shot.y;
        shot.Retire();
        g_CharacterManager.CreateEffect(shot.x, shot.y, kSwallowEffect, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    // Each of the first seven stick points within 20 pixels beyond the radius adds a dispel effect
    // and a sound request. The loop does not stop at the first point that touches. State 1 with a
    // zero timer starts the fade.
    for (int i = 0; i < kStickPointsTested; ++i) {
        if (Distance(g_Player.stickPointX[i], g_Player.stickPointY[i], prevX, prevY) >
            reach + kStickReachExtra)
            continue;
        g_CharacterManager.CreateEffect(prevX, prevY, kDispelEffect, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        state = 1;
        timer = 0;
        PlaySeLimited(g_SeEnemydead_s, 8, 5);
    }
}

void DarkMist::Draw() {
    // drawFrames wraps at 42, so f runs 0 to 6 and the source steps across seven 80-pixel frames,
    // from x 0 to x 480.
    if (drawFrames >= kMistLastFrame) drawFrames = 0;
    const int f = drawFrames / 6;
    stObjectSprite sprite = ObjectSprite({ToFloat(80 * f), 806.0f, 80.0f, 80.0f}, 40.0f, 40.0f, 80.0f, 80.0f);
    sprite.group = kWorld1EnemyImageGroup;
    sprite.angle = SpriteAngle(angle);
    sprite.colour = WhiteWithAlphaByte(FloatToInt(direction));
    DrawObjectSprite(*this, sprite);
}

bool RegisterDarkEnemies() {
    bool ok = true;
    // &= lets every registration run and returns false if any of them fails.
    ok &= RegisterObjectKind(140, &MakeObject<DarkBall>);
    ok &= RegisterObjectKind(141, &MakeObject<DarkMist>);
    return ok;
}
