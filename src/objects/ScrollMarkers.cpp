/*
 * Constructors, per-frame steps and kind registration for the markers that steer the forced
 * scroll. ScrollPoint and the two switch classes only set up bodies. ScrollBunki does the work.
 * When the heroine reaches an unused branch (state 0), its Collide selects a route and marks every
 * branch inside the camera window as used (state 1, timer 0). Collide then retires a used branch
 * once timer reaches 40. Draw spins the sprite every frame and uses `speed` as alpha, fading it
 * after use; unless `fparam4` hides it, it also spawns sparkle and mark effects.
 * RegisterScrollMarkers maps kinds to factories and reports whether every registration succeeded.
 */
#include "objects/ScrollMarkers.h"

#include <algorithm>
#include <cstdint>

#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/math/Angle.h"
#include "engine/math/Convert.h"
#include "stage/Camera.h"
#include "stage/CameraRoute.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectMaker.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"

ScrollPoint::ScrollPoint() {
    SetInertBody(*this, 20, 30, 30, kScrollPointKind, 999999.0f, 1000);
    spareFlag0 = true;
}

namespace {
constexpr int kScrollBranchKind = 226;
constexpr int kMarkEffect = 85;
constexpr int kSparkleEffect = 97;
constexpr int kBranchUsedFrames = 40;
constexpr float kBranchWindowWidth = 1100.0f;
constexpr float kBranchWindowHeight = 720.0f;
constexpr int kBranchSpin = 60;
constexpr int kSparkleStep = 1000;
constexpr float kSparkleOrbit = 66.0f;
constexpr int kBranchAlpha = 164;
constexpr int kBranchFade = 4;
}  // namespace

ScrollBunki::ScrollBunki() {
    SetInertBody(*this, 120, 30, 30, kScrollBranchKind, 1.0f, 1000);
    alwaysActive = true;
}

void ScrollBunki::Collide() {
    // Only an unused branch reacts; once in state 1 it never re-selects a route.
    if (state == 0 && DistanceToPlayer() <= ReachSum(radius, g_Player.pickupReach)) {
        // The float heading is truncated to an int route number.
        SelectScrollRoute(FloatToInt(heading));
        // A hidden branch (non-zero fparam4) still switches the route but shows no mark effect.
        if (fparam4 == 0.0f)
            g_CharacterManager.CreateEffect(prevX, prevY, kMarkEffect, 50.0f, 0.0f, 6.0f, 80.0f, 0.0f);
        const float sx = g_Camera.scrollX, sy = g_Camera.scrollY;
        auto& objects = g_CharacterManager.mapObjects;
        // The touched branch is in this list too, so it is marked used only if its own prevX/prevY
        // lies inside the window.
        for (size_t i = 0; i < objects.size(); ++i) {
            cEnemyObjectBase& o = *objects[i];
            if (o.kind != kind) continue;
            // Strict bounds on a window 1100 wide and 720 tall from the scroll origin: with
            // scrollX 500 only prevX in (500, 1600) counts, so a branch exactly on an edge stays
            // usable.
            if (sx < o.prevX && o.prevX < sx + kBranchWindowWidth && sy < o.prevY &&
                o.prevY < sy + kBranchWindowHeight) {
                // State 1 stops this branch reacting and starts its fade; timer restarts so the
                // 40-frame check below measures from this moment.
                o.state = 1;
                o.timer = 0;
            }
        }
    }
    if (state == 1 && timer >= kBranchUsedFrames) finished = true;
}

void ScrollBunki::Draw() {
    // Widened to 64 bits before adding, so WrapAngle sees the true sum for any stored angle.
    moveAngle = WrapAngle(int64_t{moveAngle} + kBranchSpin);
    if (state == 0) {
        // `speed` doubles as alpha: held at 164 while unused.
        speed = ToFloat(kBranchAlpha);
    } else if (state == 1) {
        // Each Draw after use takes 4 off, so 164 reaches 0 after 41 calls; the clamp below keeps
        // later negative values at alpha 0.
        speed -= ToFloat(kBranchFade);
    }
    // Hidden branches keep spinning and fading but queue no effects and no sprite.
    if (fparam4 != 0.0f) return;
    // Every second draw frame the orbit angle advances 1000 and two sparkles appear on opposite
    // sides, 66 pixels from (x, y).
    if (drawFrames % 2 == 0) {
        angle = WrapAngle(int64_t{angle} + kSparkleStep);
        const float ox = kSparkleOrbit * CosAngle(angle), oy = kSparkleOrbit * SinAngle(angle);
        g_CharacterManager.CreateEffect(x + ox, y + oy, kSparkleEffect, 3.0f, 49152.0f, 0.0f, 0.0f, 0.0f);
        g_CharacterManager.CreateEffect(x - ox, y - oy, kSparkleEffect, 3.0f, 49152.0f, 0.0f, 0.0f, 0.0f);
    }
    // A mark effect every 140 draw frames, including frame 0.
    if (drawFrames % 140 == 0) {
        g_CharacterManager.CreateEffect(prevX, prevY, kMarkEffect, 50.0f, 0.0f, 5.0f, 30.0f, 0.0f);
    }
    const int alpha = std::clamp(FloatToInt(speed), 0, 255);
    // A 132x132 square centred on prevX/prevY in screen coordinates.
    const stDrawRect dest{prevX - g_Camera.scrollX - 66.0f, prevY - g_Camera.scrollY - 66.0f, 132.0f, 132.0f};
    EnqueueSpriteEx(kAddEffectImageGroup, {128.0f, 130.0f, 132.0f, 132.0f}, dest, kEffectDepth,
                    static_cast<uint32_t>(moveAngle), 0.5f, 0.5f, WhiteWithAlpha(alpha), 0);
}

ScrollSwitch::ScrollSwitch() {
    SetBodyWithoutHits(*this, 30, 30, 30, 1, 1.0f, 1000);
    alwaysActive = true;
    flagK = false;
}

void ScrollSwitch::Collide() {}

GravityChangeSwitch::GravityChangeSwitch() {
    SetBodyWithoutHits(*this, 20, 30, 30, 9, 1.0f, 1000);
}

void GravityChangeSwitch::Collide() {}

bool RegisterScrollMarkers() {
    bool ok = RegisterObjectKind(kScrollPointKind, &MakeObject<ScrollPoint>);
    ok &= RegisterObjectKind(kScrollBranchKind, &MakeObject<ScrollBunki>);
    // Kinds 1 to 8 all make the same inert ScrollSwitch.
    for (int k = 1; k <= 8; ++k) ok &= RegisterObjectKind(k, &MakeObject<ScrollSwitch>);
    ok &= RegisterObjectKind(9, &MakeObject<GravityChangeSwitch>);
    return ok;
}
