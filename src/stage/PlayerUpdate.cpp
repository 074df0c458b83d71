// The heroine's frame: special attack, volleys, laser and movement.
#include <cstdint>

#include "engine/core/GameState.h"
#include "engine/input/Input.h"
#include "engine/math/Angle.h"
#include "engine/math/Random.h"
#include "engine/sound/SoundHandles.h"
#include "platform/StateReset.h"
#include "stage/CharacterManager.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"
#include "stage/StageGauges.h"
#include "stage/StageStatus.h"

// Wobble phase shared by both laser shots. It advances by 1200 per firing frame, wraps within 16
// bits, and is zeroed by the state-reset hook below.
int g_LaserWobbleAngle = 0;

namespace {
constexpr int kStyleCount = 6;
constexpr float kShotSpeed = 20.0f;
constexpr float kFlashSpeed = 2.0f;
constexpr int kFlashEffect = 94;
constexpr int kSpecialEndEffect = 71;
constexpr int kSparkleEffect = 87;
constexpr int kAfterSpecialInvincible = 60;
constexpr int kSpinPerFrame = 4000;
constexpr int kHurtFrozenAbove = 70;
constexpr int kShotSoundLimiter = 6;
constexpr int kLaserSoundPeriod = 120;
constexpr int kWobbleStep = 1200;
constexpr int kCrushShove = 4;

// One row per stick style, picked by SlotStickStyle in Update. Angles are in 65536ths of a turn,
// so 0x8000 points the opposite way.
struct stStickStyle {
    int shotKind;
    int tipOffsetX;  // subtracted from the reach
    int tipOffsetY;
    int tipSpread;  // added to the tip shots' angle
    int laserKind;  // -1 fires no laser
    bool laserWobbleFront;
    // Laser frames per 0.1 of tension drained.
    int laserDrainPeriod;
    // During the special, 1.0 tension is drained whenever frameCount is a multiple of this.
    int specialDrainPeriod;
    int flashOffsetX;
};

const stStickStyle kStyles[kStyleCount] = {
    {0, 10, 10, 0, 1, true, 20, 8, 10},   {3, 20, 10, 2000, 1, true, 8, 4, 10},
    {5, 10, 10, 0, 1, true, 20, 8, 10},   {7, 40, 40, 0, 8, false, 25, 8, 40},
    {9, 10, 10, 0, 10, false, 20, 8, 10}, {11, 10, 10, 0, -1, false, 8, 8, 10},
};

void Shot(float x, float y, int kind, int angle, float extra) {
    g_CharacterManager.FirePlayerShot(x, y, kind, kShotSpeed, ToFloat(angle), extra);
}

void Effect(float x, float y, int kind, float speed, int angle) {
    g_CharacterManager.CreateEffect(x, y, kind, speed, ToFloat(angle), 0.0f, 0.0f, 0.0f);
}

void FireVolley(cPlayer& p, const stStickStyle& st, int style) {
    const int reach = p.stickReach;
    const int s = p.stickAngle;
    // Each weaponMode step turns the volley a quarter turn, and d2 fires the opposite way.
    const int d1 = s + p.weaponMode * 0x4000;
    const int d2 = d1 + 0x8000;
    const float px = p.settledX;
    const float py = p.settledY;
    // Style 4 shots carry the negated stick turn rate; the other styles carry 0.
    const float extra = style == 4 ? ToFloat(-p.stickTurnDelta) : 0.0f;
    // Style 3's tip offset is L - 40 both ways; style 1's is L - 20 across and L - 10 down.
    const float tipX = ToFloat(reach - st.tipOffsetX) * CosAngle(s);
    const float tipY = ToFloat(reach - (style == 1 ? 10 : st.tipOffsetX)) * SinAngle(s);

    // The shot sound plays only while this limiter slot is at or below zero. Adding 5 holds it off
    // until the slot is brought back down.
    if (g_SeCooldown[kShotSoundLimiter] <= 0) {
        g_SeCooldown[kShotSoundLimiter] += 5;
        PlaySe(g_SePlayershot_s);
    }

    auto& shots = g_CharacterManager;
    // Each side fires a centre shot 10 px out, plus two tip shots shifted ±tip and turned
    // ±tipSpread: six shots per volley.
    for (int side = 0; side < 2; ++side) {
        const int d = side == 0 ? d1 : d2;
        const float bx = px + 10.0f * CosAngle(d);
        const float by = py + 10.0f * SinAngle(d);
        Shot(bx, by, st.shotKind, d, extra);
        if (side == 0 && style == 5) {
            // The first shot turns at a random rate of its own.
            const int rotation = RandRange(0, 65536);
            const int size = static_cast<int>(shots.playerShots.size());
            if (size > 0) {
                // The slot just before the ring cursor, wrapped. With 64 slots and cursor 0: (-1 %
                // 64 + 64) % 64 = 63.
                const int last = ((shots.shotRing.cursor - 1) % size + size) % size;
                if (shots.playerShots[last].active) shots.playerShots[last].spin = rotation;
            }
        }
        Shot(bx + tipX, by + tipY, st.shotKind, d + st.tipSpread, extra);
        Shot(bx - tipX, by - tipY, st.shotKind, d - st.tipSpread, extra);
    }

    // Six flashes: 20 px out on each side, then those two shifted both ways along the stick. The
    // vertical shift always uses reach - 10.
    const float flashX = ToFloat(reach - st.flashOffsetX) * CosAngle(s);
    const float flashY = ToFloat(reach - 10) * SinAngle(s);
    const float c1x = px + 20.0f * CosAngle(d1), c1y = py + 20.0f * SinAngle(d1);
    const float c2x = px + 20.0f * CosAngle(d2), c2y = py + 20.0f * SinAngle(d2);
    Effect(c1x, c1y, kFlashEffect, kFlashSpeed, d1);
    Effect(c2x, c2y, kFlashEffect, kFlashSpeed, d2);
    Effect(c1x + flashX, c1y + flashY, kFlashEffect, kFlashSpeed, d1);
    Effect(c2x + flashX, c2y + flashY, kFlashEffect, kFlashSpeed, d2);
    Effect(c1x - flashX, c1y - flashY, kFlashEffect, kFlashSpeed, d1);
    Effect(c2x - flashX, c2y - flashY, kFlashEffect, kFlashSpeed, d2);
}

void FireLaser(cPlayer& p, const stStickStyle& st, int style) {
    // The laser sound plays whenever frameCount is a multiple of 120, not every frame.
    if (p.frameCount % kLaserSoundPeriod == 0) PlaySe(g_SePlayershot_m);
    ++p.laserDrainCount;
    g_LaserWobbleAngle += kWobbleStep;
    g_LaserWobbleAngle &= 0xFFFF;
    // For example, style 1 (period 8) loses 0.1 tension every 8 laser frames.
    if (p.laserDrainCount >= st.laserDrainPeriod) {
        p.laserDrainCount = 0;
        AddTension(-0.1f);
    }
    // Style 5 still plays the sound, drains tension and moves the wobble, but fires no shot.
    if (st.laserKind < 0) return;
    const int s = p.stickAngle;
    const int w = g_LaserWobbleAngle;
    const float r = ToFloat(p.stickReach - 10);
    const float px = p.settledX;
    const float py = p.settledY;
    const float extra = style == 4 ? ToFloat(-p.stickTurnDelta) : 0.0f;
    float fx = px + r * CosAngle(s);
    float fy = py + r * SinAngle(s);
    // Only the front shot's wobble is optional. The back shot always wobbles, half a turn out of
    // phase.
    if (st.laserWobbleFront) {
        fx += 10.0f * CosAngle(w);
        fy += 10.0f * SinAngle(w);
    }
    Shot(fx, fy, st.laserKind, s, extra);
    const int back = s + 0x8000;
    Shot(px + r * CosAngle(back) + 10.0f * CosAngle(w + 0x8000),
         py + r * SinAngle(back) + 10.0f * SinAngle(w + 0x8000), st.laserKind, back, extra);
}

void ResetLaserWobble() {
    g_LaserWobbleAngle = 0;
}
REGISTER_STATE_RESET(ResetLaserWobble);
}  // namespace

void cPlayer::Update() {
    const int style = SlotStickStyle();
    const stStickStyle& st = kStyles[style];

    ++frameCount;
    // Recomputed from the base each frame, so the hp bonus (5 per point) never piles up.
    hpReachBonus = 5 * hp;
    stickReach = baseStickReach + 5 * hp;

    if (springTimer > 0) --springTimer;

    if (specialTimer > 0) {
        --specialTimer;
        // Keyed to frameCount rather than the special timer. The swing sound also plays on the
        // final frame, when the timer reaches 0.
        if (frameCount % st.specialDrainPeriod == 0) AddTension(-1.0f);
        if (specialTimer % 6 == 0) PlaySe(g_SeSwing);
        // When the special ends it spawns the end effect, clears the charge and grants 60
        // invincible frames.
        if (specialTimer == 0) {
            Effect(settledX + 14.0f, settledY + 20.0f, kSpecialEndEffect, 0.0f, 0);
            specialActive = 0;
            chargeCount = 0;
            invincibleTimer = kAfterSpecialInvincible;
        }
    }

    // While the special is active, the stick spins 4000 per frame and the firing block below is
    // skipped.
    if (specialActive) stickAngle += kSpinPerFrame;

    if (invincibleTimer > 0) --invincibleTimer;
    // hurt is cleared only once invincibility has fully run out.
    if (invincibleTimer == 0) hurt = 0;

    if (g_SceneId == eSceneId::Stage && !specialActive) {
        if (frameCount % 2 == 0 && (weaponMode == 1 || weaponMode == 3)) FireVolley(*this, st, style);
        if (weaponMode == 0 || weaponMode == 2) FireLaser(*this, st, style);
    }

    const bool free = !hurt && !goalReached;
    // A hurt player stays frozen while invincibleTimer is above 70. At 90, that means 20 frames
    // without moving.
    if (free || (hurt && invincibleTimer <= kHurtFrozenAbove)) {
        // Neutral input (-1) stops the player at once instead of coasting.
        if (g_InputAngle[0] == -1) velX = velY = 0.0f;
        posX += velX;
        posY += velY;
        // One correction per frame, so the angle is pulled back by a single turn at most.
        if (stickAngle >= 65536) stickAngle -= 65536;
        if (stickAngle <= -65536) stickAngle += 65536;
        if ((velX != 0.0f || velY != 0.0f) && frameCount % 3 == 0) {
            // Every third frame of movement, one sparkle appears at each of the seven stick
            // points.
            for (int i = 0; i < 7; ++i) Effect(stickPointX[i], stickPointY[i], kSparkleEffect, 0.0f, 0);
        }
        // A pose change restarts the animation from frame 0.
        if (pose != prevPose) animFrame = 0;
        prevPose = pose;
    }

    // Runs after the move and the stick spin, so it sees this frame's position and angle.
    BuildStickHitPoints();

    if (crushed) {
        Damage(10);
        // While crushed, the player takes 10 damage each frame and is shoved 4 px: left on even
        // poses, right on odd ones. settledX and the hit box follow the new x.
        posX += pose % 2 == 0 ? -ToFloat(kCrushShove) : ToFloat(kCrushShove);
        velY = 0.0f;
        settledX = posX;
        hitBoxLeft = posX - ToFloat(halfWidth);
        hitBoxRight = posX + ToFloat(halfWidth);
    }
}
