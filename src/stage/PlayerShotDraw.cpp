// Drawing of the heroine's shots with their shared sparkle trail.
#include <cstdint>

#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/math/Angle.h"
#include "engine/math/Random.h"
#include "platform/StateReset.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectMath.h"
#include "stage/PlayerBullet.h"
#include "stage/PlayerShotTrail.h"

namespace {
constexpr uint16_t kShotDepth = 39766;
constexpr int kTrailEffect = 86;

// Zeroes every shared trail, so after a state reset each look draws a fresh threshold the next
// time a shot of that look is drawn.
void ResetShotTrails() {
    for (auto& trail : g_ShotTrails) trail = stShotTrail{};
}
REGISTER_STATE_RESET(ResetShotTrails);

// Queues one additive sprite at the shot depth. The angle is cut to its low 16 bits, so -1 arrives
// as 0xFFFF. The alpha byte tints a white colour.
void Sprite(const stDrawRect& source, const stDrawRect& destination, int angle, int alpha) {
    EnqueueSpriteEx(kAddEffectImageGroup, source, destination, kShotDepth,
                    static_cast<uint32_t>(angle) & 0xFFFFu, 0.5f, 0.5f, WhiteWithAlphaByte(alpha), 0);
}

// Ball looks: 0 the ordinary shot, 4 type 3, 8 type 5.
struct stBallLook {
    int spinStep;
    int animWrap;     // the counter goes back to 0 once it passes this
    int animDivisor;  // frames per animation frame
    float sourceX, sourceY;
};

// Maps a shot level to its look and its shared trail slot. For any other level it returns null and
// leaves trailIndex as the caller set it.
const stBallLook* BallLook(int level, int& trailIndex) {
    static const stBallLook kLooks[3] = {
        {800, 18, 5, 78.0f, 445.0f}, {4500, 14, 4, 0.0f, 345.0f}, {600, 14, 4, 1255.0f, 431.0f}};
    switch (level) {
        case 0:
            trailIndex = 0;
            return &kLooks[0];
        case 4:
            trailIndex = 1;
            return &kLooks[1];
        case 8:
            trailIndex = 2;
            return &kLooks[2];
        default:
            return nullptr;
    }
}

// Frames until the next sparkle: the remainder runs from 0 to 16, giving 6 to 22.
int NewTrailThreshold() {
    return 6 + HalfRand() % 17;
}

// Called once per drawn shot of a look, so the counter rises faster when more of those shots are
// drawn. On reaching the threshold it restarts and places a sparkle within ±10 px. The y offset is
// drawn before the x offset, so swapping the two draws changes the random sequence.
void AdvanceTrail(const cPlayerBullet& shot, stShotTrail& trail) {
    if (trail.threshold == 0) trail.threshold = NewTrailThreshold();
    trail.counter += 1;
    if (trail.counter < trail.threshold) return;
    trail.counter = 0;
    trail.threshold = NewTrailThreshold();
    const int b = HalfRand() % 21 - 10;
    const int a = HalfRand() % 21 - 10;
    g_CharacterManager.CreateEffect(shot.x + ToFloat(a), shot.y + ToFloat(b), kTrailEffect, 0.0f, 0.0f, 0.0f,
                                    0.0f, 0.0f);
}

void DrawBall(cPlayerBullet& shot, const stBallLook& look, stShotTrail& trail) {
    const float sx = g_Camera.scrollX;
    const float sy = g_Camera.scrollY;
    shot.spin += look.spinStep;
    shot.animCount += 1;
    // The counter runs from 0 to animWrap inclusive. For look 0 (wrap 18, divisor 5) that gives
    // frames 0 to 3, at source x 78, 108, 138 and 168.
    if (shot.animCount > look.animWrap) shot.animCount = 0;
    const int f = shot.animCount / look.animDivisor;
    const float frameX = look.sourceX + 30.0f * ToFloat(f);
    Sprite({frameX, look.sourceY, 30.0f, 30.0f}, {shot.x - sx - 15.0f, shot.y - sy - 15.0f, 30.0f, 30.0f},
           shot.spin, 230);
    shot.alpha += 10;
    // Climbs by 10 and drops back to 100 on reaching 200, so once in range it pulses through
    // 100..190.
    if (shot.alpha >= 200) shot.alpha = 100;
    // A 37x14 tail piece, centred 15 px behind the ball along its heading.
    Sprite({78.0f, 475.0f, 37.0f, 14.0f},
           {shot.x - sx - 18.0f - 15.0f * CosAngle(shot.angle),
            shot.y - sy - 7.0f - 15.0f * SinAngle(shot.angle), 37.0f, 14.0f},
           shot.angle, shot.alpha);
    AdvanceTrail(shot, trail);
}

int LaserAlpha(float power) {
    if (power >= 2.0f) return 220;
    if (power >= 1.5f) return 170;
    if (power >= 1.0f) return 130;
    return 50;
}

void DrawLaser(cPlayerBullet& shot) {
    // Levels 1-3 and 13-15 both map to steps 0-2; 13 and above draw the wide form.
    const int step = shot.level >= 13 ? shot.level - 13 : shot.level - 1;  // 0, 1, 2
    const bool wide = shot.level >= 13;
    const float sourceY = 32.0f * ToFloat(step);
    const float sourceH = step == 2 ? 33.0f : 31.0f;
    // For example, level 15 gives step 2, source y 64 and a 33-px source stretched to 48, lifted
    // 16.
    const float height = wide ? (step == 2 ? 48.0f : 45.0f) : sourceH;
    const float lift = step == 2 ? 16.0f : 15.0f;
    // Recomputed from power every frame, so the laser never keeps an alpha of its own.
    shot.alpha = LaserAlpha(shot.power);
    Sprite({1483.0f, sourceY, 78.0f, sourceH},
           {shot.x - g_Camera.scrollX - 39.0f, shot.y - g_Camera.scrollY - lift, 78.0f, height}, shot.angle,
           shot.alpha);
}
}  // namespace

stShotTrail g_ShotTrails[kShotTrailLooks];

void cPlayerBullet::Draw() {
    int trailIndex = 0;
    // Levels 0, 4 and 8 draw balls, 1-3 and 13-15 draw lasers, and any other level draws nothing.
    if (const stBallLook* look = BallLook(level, trailIndex)) {
        DrawBall(*this, *look, g_ShotTrails[trailIndex]);
    } else if ((level >= 1 && level <= 3) || (level >= 13 && level <= 15)) {
        DrawLaser(*this);
    }
}
