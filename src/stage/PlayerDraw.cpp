// The heroine's drawing: the stick (her figure is part of its picture) and its pieces, the
// tension aura, the blade glow and the special attack's wings.
#include <algorithm>
#include <cstdint>

#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/math/Angle.h"
#include "engine/math/Convert.h"
#include "platform/StateReset.h"
#include "stage/Camera.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"

namespace {
// animFrame runs 0..41 and wraps to 0. It only advances while hitStop is not positive, so a
// hit-stop freeze also holds the even/odd blink below.
constexpr int kAnimFrames = 42;

// One look per stick style: the source rectangle in the player image and the drawn height. The
// drawn width is always twice the reach.
struct stStickLook {
    stDrawRect source;
    float height;
};
// Indexed by SlotStickStyle, which keeps the style in 0..5, so every index has an entry.
const stStickLook kStickLooks[6] = {
    {{0, 0, 160, 24}, 24},   {{0, 349, 160, 24}, 24}, {{0, 270, 160, 24}, 24},
    {{0, 320, 160, 28}, 28}, {{0, 245, 160, 24}, 24}, {{0, 295, 160, 24}, 24},
};
const stDrawRect kMuzzle{0, 24, 26, 26};
const stDrawRect kEndCap{29, 24, 7, 26};
const stDrawRect kStyle4Tip{160, 245, 31, 24};
const stDrawRect kWing{0, 50, 125, 121};
const stDrawRect kAura{702, 899, 217, 64};
const stDrawRect kGlow{1002, 0, 184, 184};

// The aura's pulse runs on for the whole process, one step per Draw call.
struct stAuraPulse {
    // On the first step, width is seeded from the stick reach. After that it only moves with the
    // pulse, so later reach changes do not resize the aura until a state reset.
    bool started = false;
    int width = 0;
    int height = 64;
    bool growing = false;
    int alpha = 200;
    bool rising = false;
};
stAuraPulse g_AuraPulse;

// Every sprite is drawn centred on its rectangle (pivot 0.5, 0.5) at object depth, tinted white
// with the given alpha. The angle is masked to its low 16 bits, so angles past the range wrap.
void Put(int group, const stDrawRect& source, float x, float y, float w, float h, int angle, int alpha) {
    EnqueueSpriteEx(group, source, stDrawRect{x, y, w, h}, kObjectDepth,
                    static_cast<uint32_t>(angle) & 0xFFFFu, 0.5f, 0.5f, WhiteWithAlpha(alpha), 0);
}

// Alpha falls by 15 or rises by 11. Height and width change together by 3, so width stays height +
// (2*reach - 24). Each direction flips only after the change. For example, alpha 200 falls to 50
// after ten steps, turns to rising, and climbs to 204 before falling again. Height falls from 64
// to 13, then grows up to 91.
void StepAuraPulse(int reach) {
    stAuraPulse& a = g_AuraPulse;
    if (!a.started) {
        a.started = true;
        a.width = 2 * reach + 40;
    }
    a.alpha += a.rising ? 11 : -15;
    if (a.alpha >= 200) a.rising = false;
    if (a.alpha < 51) a.rising = true;
    const int step = a.growing ? 3 : -3;
    a.height += step;
    a.width += step;
    if (a.height <= 15) a.growing = true;
    if (a.height >= 90) a.growing = false;
}

// Registered with the state reset so the pulse starts again from its defaults, including a fresh
// width seed.
void ResetAuraPulse() {
    g_AuraPulse = stAuraPulse{};
}
REGISTER_STATE_RESET(ResetAuraPulse);
}  // namespace

void cPlayer::Draw() {
    // While hit-stop is active, the frame counter stands still.
    if (g_StageStatus.hitStop <= 0) {
        ++animFrame;
        if (animFrame >= kAnimFrames) animFrame = 0;
    }
    const int style = SlotStickStyle();
    const int reach = stickReach;
    const float l = ToFloat(reach);
    const float sx = g_Camera.scrollX, sy = g_Camera.scrollY;
    const float x = posX - sx, y = posY - sy;
    const float ux = CosAngle(stickAngle), uy = SinAngle(stickAngle);
    const stStickLook& look = kStickLooks[style];
    // The drawn size and alpha are written back on every call, for code that reads the stick's
    // look.
    stickDrawWidth = 2 * reach;
    stickDrawHeight = static_cast<int>(look.height);
    stickAlpha = 255;

    // When not hurt, the stick is drawn once. During invincibility it is also drawn on even
    // frames, so a hurt heroine blinks and an unhurt one gets a second copy on even frames.
    auto stick = [&] {
        Put(kPlayerImageGroup, look.source, x - l, y - look.height / 2, 2 * l, look.height, stickAngle, 255);
    };
    if (!hurt) stick();
    if (invincibleTimer > 0 && animFrame % 2 == 0) stick();

    if (style == 0) {
        // The muzzle's turn depends on weaponMode, adding (weaponMode + 1) * 0x4000 to the stick
        // angle. The two end caps sit l along the stick's direction on either side, with the far
        // one turned by a further 0x8000.
        Put(kPlayerImageGroup, kMuzzle, x - 13, y - 13, 26, 26, stickAngle + (weaponMode + 1) * 0x4000, 255);
        Put(kPlayerImageGroup, kEndCap, x - 3 + l * ux, y - 13 + l * uy, 7, 26, stickAngle, 255);
        Put(kPlayerImageGroup, kEndCap, x - 3 - l * ux, y - 13 - l * uy, 7, 26, stickAngle + 0x8000, 255);
    }
    if (style == 4) {
        Put(kPlayerImageGroup, kStyle4Tip, x - 15 + (l + 15) * ux, y - 12 + (l + 15) * uy, 31, 24, stickAngle,
            255);
    }

    // Steps on every call, whether or not the aura is shown, so the pulse keeps running.
    StepAuraPulse(reach);
    const stAuraPulse& a = g_AuraPulse;
    const float tension = g_StageStatus.tension;
    // The aura appears only while tension is within 5 of the tension scale.
    if (tension >= g_StageStatus.tensionScale - 5.0f) {
        Put(kAddEffectImageGroup, kAura, x - ToFloat(a.width) / 2, y - ToFloat(a.height) / 2,
            ToFloat(a.width), ToFloat(a.height), stickAngle, a.alpha);
    }
    if (style == 5 && (weaponMode == 0 || weaponMode == 2) && tension >= 5.0f) {
        const float w = 2 * l + 40;
        // Glow alpha is ten times the tension, capped at 255. For example, tension 12 gives 120,
        // and anything from 25.5 up gives 255.
        const int alpha = std::min(FloatToInt(10.0f * tension), 255);
        Put(kAddEffectImageGroup, kGlow, x - w / 2, y - 30, w, 60, stickAngle, alpha);
    }
    if (specialActive) {
        // Wings sit half the reach out from the centre, along stickAngle - 6000, one on each side.
        // reach / 2 is integer division, so reach 81 gives 40.
        const int v = stickAngle - 6000;
        const float half = ToFloat(reach / 2);
        const float vx = half * CosAngle(v), vy = half * SinAngle(v);
        Put(kPlayerImageGroup, kWing, x - 62 - vx, y - 60 - vy, 125, 121, stickAngle, a.alpha);
        Put(kPlayerImageGroup, kWing, x - 62 + vx, y - 60 + vy, 125, 121, stickAngle + 0x8000, a.alpha);
        const float side = 2 * (l + 20);
        // Built in 64 bits so a large specialTimer cannot overflow before the cap. Timer 20 gives
        // 200, and 26 or more gives 255.
        const int64_t glowAlpha = std::min<int64_t>(10 * static_cast<int64_t>(specialTimer), 255);
        Put(kAddEffectImageGroup, kGlow, x - side / 2, y - side / 2, side, side, stickAngle,
            static_cast<int>(glowAlpha));
    }
}
