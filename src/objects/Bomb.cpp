/*
 * A bomb that moves by its angle and counts through three states before exploding: state 0 ends
 * when timer equals 30, state 1 when it equals 120, and state 2 explodes when it equals 2. The
 * blast scatters four effects, ends flagK objects and breaks bomb-breakable chips within 90 units,
 * and damages the heroine within 70. After exploding, the bomb ends itself. Draw shows only states
 * 0 and 1.
 */
#include <cmath>

#include "engine/math/Convert.h"
#include "engine/draw/DrawQueue.h"
#include "objects/MapGimmicks.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"

namespace {
constexpr int kBlastEffect = 56;
constexpr int kShatterEffect = 16;
constexpr float kBlastReach = 90.0f;
constexpr float kHeroineReach = 70.0f;

float Distance(float ax, float ay, float bx, float by) {
    const float dx = ax - bx, dy = ay - by;
    return std::sqrt(dx * dx + dy * dy);
}

void Effect(float x, float y, int kind) {
    g_CharacterManager.CreateEffect(x, y, kind, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
}
}  // namespace

Bomb::Bomb() {
    SetBodyWithoutHits(*this, 24, 25, 25, 166, 3.0f, 1000);
    flagE = true;
    turnAtWalls = true;
}

void Bomb::Update() {
    MoveByAngle();
    // Absolute bounds, not the view's: a bomb placed below them ends at once.
    const float half = ToFloat(halfHeight);
    // With halfHeight 25, the bomb lives only while prevY lies in (-35, 1055].
    if (prevY <= half - 60.0f || prevY > half + 1030.0f) finished = true;
    if (heading > 0.0f) {
        // A positive heading is a delay: for example, heading 60 sets timer to -60. Zeroing
        // heading makes this happen only once.
        timer = -FloatToInt(heading);
        heading = 0.0f;
    }
    switch (state) {
        case 0:
            if (timer == 30) {
                state = 1;
                timer = 0;
                drawFrames = 0;
            }
            break;
        case 1:
            if (timer == 120) {
                state = 2;
                timer = 0;
            }
            break;
        case 2:
            if (timer == 2) Explode();
            break;
        default:
            break;
    }
}

void Bomb::Explode() {
    // a and b are each at most 60. The four effects mirror one offset into each quadrant; for
    // example, a 10 and b 40 place them at (x+10, y+40), (x-10, y-40), (x-10, y+40) and (x+10,
    // y-40).
    const int a = HalfRand() % 61;
    const int b = HalfRand() % 61;
    const float fa = ToFloat(a), fb = ToFloat(b);
    Effect(x + fa, y + fb, kBlastEffect);
    Effect(x - fa, y - fb, kBlastEffect);
    Effect(x - fa, y + fb, kBlastEffect);
    Effect(x + fa, y - fb, kBlastEffect);
    auto& objects = g_CharacterManager.mapObjects;
    for (size_t i = 0; i < objects.size(); ++i) {
        cEnemyObjectBase& o = *objects[i];
        // Distances use x and y, not prevX and prevY, and exactly 90 still counts as in reach.
        if (!o.flagK || Distance(o.x, o.y, x, y) > kBlastReach) continue;
        o.finished = true;
        Effect(o.x, o.y, kShatterEffect);
    }
    auto& chips = g_CharacterManager.tileHitObjects;
    for (size_t i = 0; i < chips.size(); ++i) {
        cMapHitObjectBase& c = *chips[i];
        if (!c.bombBreakable || Distance(c.x, c.y, x, y) > kBlastReach) continue;
        c.broken = true;
        Effect(c.x, c.y, kShatterEffect);
    }
    // The reach test is made once and used for both calls below, each of which asks for 1 damage.
    const bool reaches = Distance(g_Player.settledX, g_Player.settledY, x, y) <= kHeroineReach;
    if (reaches) g_Player.Damage(1);
    if (reaches) g_Player.Damage(1);
    finished = true;
}

void Bomb::Collide() {
    CollideWithObjects();
}

void Bomb::Draw() {
    // While timer is 0 or below, the animation stays on its first picture.
    if (timer <= 0) drawFrames = 0;
    float sx = 0.0f;
    if (state == 0) {
        // Column 36 plus one step every 3 frames; for example, drawFrames 6 gives column 38, so sx
        // is 1520.
        sx = ToFloat(36 + drawFrames / 3) * 40.0f;
    } else if (state == 1) {
        // drawFrames wraps at 5, so state 1 cycles through columns 43, 44 and 45.
        if (drawFrames >= 5) drawFrames = 0;
        sx = ToFloat(43 + drawFrames / 2) * 40.0f;
    } else {
        return;
    }
    const stDrawRect dest{prevX - 20.0f - g_Camera.scrollX,
                          ToFloat(FloatToInt(prevY)) - 50.0f - g_Camera.scrollY, 40.0f, 80.0f};
    EnqueueSpriteEx(kObjectImageGroup, {sx, 820.0f, 40.0f, 80.0f}, dest, kGimmickDepth, 0, 0.5f, 0.5f,
                    0xFFFFFFFFu, 0);
}
