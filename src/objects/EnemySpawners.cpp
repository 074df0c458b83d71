/*
 * Spawners that, while near the screen, count frames and create a child map object each time the
 * count reaches fparam1. cEnemySpawner::Update holds the shared timing: it resets the timer off
 * screen and lets a subclass set itself up in Enter. It then sets damageability and scroll
 * following from fparam4, applies a one-time phase from fparam2, shows a warning and an
 * announcement for marked spawners, and caps the number of children by fparam3. Each subclass's
 * MakeChildren only chooses where children appear and which way they head. Every child is made
 * through MakeChild, which copies the spawner's kind selector, variant, speed and params into the
 * creation call.
 */
#include "objects/EnemySpawners.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/math/Angle.h"
#include "engine/math/Convert.h"
#include "objects/ObjectDraw.h"
#include "objects/ShotTimer.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectMaker.h"
#include "stage/ObjectMath.h"
#include "stage/StageStatus.h"

namespace {
constexpr float kSpawnMargin = 230.0f;
constexpr float kDriftMargin = 220.0f;
constexpr float kScreenWidth = 1280.0f, kScreenHeight = 720.0f;
// A heading of exactly 65536 makes CreateEnemyZone aim at her instead.
constexpr float kAimAtHer = 65536.0f;
constexpr int kWarningEffect = 35;
constexpr int kAnnounceEffect = 38;
constexpr float kWarningLead = 30.0f;
constexpr float kCellSize = 110.0f;
constexpr float kCellY = 444.0f;

bool InSpawnWindow(const cEnemyObjectBase& o, float margin) {
    const float sx = g_Camera.scrollX, sy = g_Camera.scrollY;
    const float w = ToFloat(g_StageStatus.hudWidth);
    const float hh = ToFloat(o.halfHeight);
    // Example: a scroll of 0, no HUD and a margin of 230 accept x from -230 to 1510; the vertical
    // window is also widened by the half height.
    return sx - margin <= o.prevX && o.prevX <= sx + kScreenWidth - w + margin &&
           sy - hh - margin <= o.prevY && o.prevY <= sy + kScreenHeight + margin + hh;
}

// A placement offset picked from -half .. half (64-bit: any half width is defined).
float RandomOffset(int32_t half) {
    // The span is computed in 64 bits, so a half of INT32_MAX gives 4294967295 without overflow.
    const int64_t span = 2 * static_cast<int64_t>(half) + 1;
    return static_cast<float>(static_cast<int64_t>(HalfRand()) % span - half);
}

// A screen-relative coordinate, or the spawner's own when the offset is 0.
float ScreenOr(float scroll, int32_t offset, float own) {
    // An offset of exactly 0 cannot place a child at the screen edge, because 0 selects the
    // spawner's own coordinate.
    return offset != 0 ? static_cast<float>(static_cast<double>(scroll) + offset) : own;
}

float Sum(float base, float offset) {
    return static_cast<float>(static_cast<double>(base) + offset);
}

// The child of a spawner: its kind and variant, and the spawner's movement and params.
void MakeChild(const cEnemyObjectBase& o, float x, float y, float heading, float p6, float p13) {
    // Moving sets the speed and heading. The other fields map onto the child's, with param3
    // arriving as fparam2 and p13 as fparam3. The child's kind comes from fparam0 and its variant
    // from mode.
    stCreateParams p = Moving(o.speed, heading);
    p.direction = o.direction;
    p.param4 = ToFloat(o.param4);
    p.param6 = p6;
    p.param1 = ToFloat(o.param1);
    p.param2 = ToFloat(o.param2);
    p.fparam2 = ToFloat(o.param3);
    p.fparam3 = p13;
    g_CharacterManager.CreateMapObject(x, y, FloatToInt(o.fparam0), o.mode, p);
}
}  // namespace

cEnemySpawner::cEnemySpawner(int kind, int smallGems, int middleGems, float cellX) : m_cellX(cellX) {
    // The spawner starts with no hit flags and is then made damageable; Update changes that flag
    // from fparam4.
    SetBodyWithoutHits(*this, 45, 55, 55, kind, 50.0f, 1000);
    damageable = true;
    noObjectCollision = true;
    knockByShots = false;
    dropSmallGems = smallGems;
    dropMiddleGems = middleGems;
}

void cEnemySpawner::Update() {
    // Outside the wider window the count restarts, so the spawner begins again from zero each time
    // it comes back into range.
    if (!InSpawnWindow(*this, kSpawnMargin)) {
        timer = 0;
        return;
    }
    Enter();
    // With fparam4 set the spawner is damageable. Without it, inside the narrower 220 window it
    // follows the scroll and is made undamageable. In the 10-pixel band between the two windows
    // the flag keeps its last value.
    if (fparam4 != 0.0f) {
        damageable = true;
    } else if (InSpawnWindow(*this, kDriftMargin)) {
        // The ageing pass already moved a scroll follower inside its window this frame.
        if (!(followsScroll && !alwaysActive && InActivationWindow(*this))) FollowScroll();
        damageable = false;
    }
    if (fparam2 != 0.0f) {
        const int64_t started = static_cast<int64_t>(timer) + FloatToInt(fparam2);
        // The phase is added once, clamped to plus or minus kShotPhaseLimit, and fparam2 is
        // cleared so later frames skip this step.
        timer = static_cast<int32_t>(std::clamp<int64_t>(started, -kShotPhaseLimit, kShotPhaseLimit));
        fparam2 = 0.0f;
    }
    // Exact float equality, so the warning fires on the one frame 30 counts before fparam1, and
    // only when fparam4 is 1.
    if (ToFloat(timer) == fparam1 - kWarningLead && fparam4 == 1.0f)
        g_CharacterManager.CreateEffect(prevX, prevY, kWarningEffect, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    // An fparam3 of 0 means no limit, and 1 or more allows that many children. Values between 0
    // and 1, or below 0, allow none.
    const bool withinCount = fparam3 == 0.0f || (fparam3 >= 1.0f && fparam3 > ToFloat(childrenMade));
    if (!(ToFloat(timer) >= fparam1 && withinCount)) return;
    if (fparam4 == 1.0f && m_announces)
        g_CharacterManager.CreateEffect(prevX, prevY, kAnnounceEffect, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    // The count is raised before MakeChildren, so the first call sees childrenMade as 1.
    childrenMade = SaturatingIncrement(childrenMade);
    timer = 0;
    MakeChildren();
}

void cEnemySpawner::Draw() {
    if (fparam4 != 1.0f) return;
    const float offsetX = kCellSize / 2.0f + (prevX - std::trunc(prevX));
    const float offsetY = kCellSize / 2.0f + (prevY - std::trunc(prevY));
    stObjectSprite sprite =
        ObjectSprite({m_cellX, kCellY, kCellSize, kCellSize}, offsetX, offsetY, kCellSize, kCellSize);
    sprite.depth = kMarkerDepth;
    DrawObjectSprite(*this, sprite);
}

CreateEnemyZone::CreateEnemyZone() : cEnemySpawner(81, 5, 2, 0.0f) {}

void CreateEnemyZone::MakeChildren() {
    const float aim = heading == kAimAtHer ? ToFloat(AngleToPlayer()) : heading;
    MakeChild(*this, prevX, prevY, aim, ToFloat(param6), 0.0f);
}

// OutScreen, Random and Special all construct with kind 82, with marker cells at x 110, 220 and
// 110.
CreateEnemyZone_OutScreen::CreateEnemyZone_OutScreen() : cEnemySpawner(82, 6, 2, kCellSize) {}

void CreateEnemyZone_OutScreen::MakeChildren() {
    // param6 and param3 are the x and y offsets from the scroll, and param6 also reaches the child
    // as its param6.
    const float x = ScreenOr(g_Camera.scrollX, param6, prevX);
    const float y = ScreenOr(g_Camera.scrollY, param3, prevY);
    MakeChild(*this, x, y, heading, ToFloat(param6), 0.0f);
}

CreateEnemyZone_Random::CreateEnemyZone_Random() : cEnemySpawner(82, 6, 2, 2.0f * kCellSize) {
    m_announces = false;
}

void CreateEnemyZone_Random::MakeChildren() {
    // HalfRand is drawn for y before x; param2 bounds the random spread in y and param5 in x.
    const float y = Sum(ScreenOr(g_Camera.scrollY, param3, prevY), RandomOffset(param2));
    const float x = Sum(ScreenOr(g_Camera.scrollX, param6, prevX), RandomOffset(param5));
    MakeChild(*this, x, y, heading, ToFloat(param6), 0.0f);
}

CreateEnemyZone_Special::CreateEnemyZone_Special() : cEnemySpawner(82, 0, 0, kCellSize) {
    knockByShots = true;
}

void CreateEnemyZone_Special::Enter() {
    // Runs once, since state 1 stops later frames from moving the anchor.
    if (state != 0) return;
    // A nonzero param2 or param5 makes that axis's anchor scroll-relative, placed at param3 or
    // param6 from the scroll.
    anchorY = param2 != 0 ? Sum(g_Camera.scrollY, ToFloat(param3)) : prevY;
    anchorX = param5 != 0 ? Sum(g_Camera.scrollX, ToFloat(param6)) : prevX;
    state = 1;
}

void CreateEnemyZone_Special::MakeChildren() {
    const float sx = g_Camera.scrollX, sy = g_Camera.scrollY;
    const float formation = ToFloat(param6);
    // param6 selects the formation and is also passed on as each child's param6.
    switch (param6) {
        case 0: {
            // The first spawn starts the ring at -0x4000, 800 pixels from the point (scroll + 580,
            // scroll + 360) on the negative-sine side. Each later spawn steps 2000 further round.
            if (childrenMade == 1) angle = -0x4000;
            anchorX = Sum(sx + 580.0f, 800.0f * CosAngle(angle));
            anchorY = Sum(sy + 360.0f, 800.0f * SinAngle(angle));
            // The child heads half a turn plus 2000 from its ring angle.
            MakeChild(*this, anchorX, anchorY,
                      ToFloat(WrapAngle(static_cast<int64_t>(angle) + 2000 + 0x8000)), 0.0f, 0.0f);
            angle = WrapAngle(static_cast<int64_t>(angle) + 2000);
            break;
        }
        // Cases 1-4 build a line, each spawn moving the anchor 60 pixels right, left, down or up.
        case 1:
            MakeChild(*this, anchorX, anchorY, heading, formation, 0.0f);
            anchorX += 60.0f;
            break;
        case 2:
            MakeChild(*this, anchorX, anchorY, heading, formation, 0.0f);
            anchorX -= 60.0f;
            break;
        case 3:
            MakeChild(*this, anchorX, anchorY, heading, formation, 0.0f);
            anchorY += 60.0f;
            break;
        case 4:
            MakeChild(*this, anchorX, anchorY, heading, formation, 0.0f);
            anchorY -= 60.0f;
            break;
        case 5:
            // Eight children, 200 pixels apart from the scroll's x to 1400 past it, 40 pixels
            // above the scroll's y.
            for (int k = 0; k <= 1400; k += 200)
                MakeChild(*this, sx + ToFloat(k), sy - 40.0f, heading, formation, 0.0f);
            break;
        case 6:
            // Eight children in a column at the spawner's x, from 200 above the scroll's y to 1200
            // below it.
            for (int k = 0; k <= 1400; k += 200)
                MakeChild(*this, prevX, sy - 200.0f + ToFloat(k), heading, formation, 0.0f);
            break;
        case 7: {
            const int32_t d = FloatToInt(direction);
            // The heading is jittered by up to direction either way.
            MakeChild(*this, anchorX, anchorY, Sum(heading, RandomOffset(d)), formation, 0.0f);
            break;
        }
        case 8:
        case 9:
            // i takes 11 values, 0 to 65530 in steps of 6553, placing 11 children round a
            // 150-pixel circle. Formation 8 centres the circle on the screen's right edge at the
            // spawner's height, and formation 9 centres it 150 pixels above the spawner.
            for (int i = 0; i <= 65530; i += 6553) {
                if (param6 == 8) {
                    anchorX = sx + 1280.0f + 150.0f * CosAngle(i);
                    anchorY = prevY + 150.0f * SinAngle(i);
                } else {
                    anchorX = prevX + 150.0f * CosAngle(i);
                    anchorY = prevY - 150.0f + 150.0f * SinAngle(i);
                }
                angle = i;
                // Each child heads a quarter turn from its circle angle and gets an fparam3 of 1;
                // angle is left at the last value, 65530.
                MakeChild(*this, anchorX, anchorY, ToFloat(i + 0x4000), formation, 1.0f);
            }
            break;
        default:
            break;
    }
}

bool RegisterEnemySpawners() {
    // Every registration is tried, and the result is false if any of them fails.
    bool ok = RegisterObjectKind(81, &MakeObject<CreateEnemyZone>);
    ok &= RegisterObjectKind(82, &MakeObject<CreateEnemyZone_OutScreen>);
    ok &= RegisterObjectKind(83, &MakeObject<CreateEnemyZone_Random>);
    ok &= RegisterObjectKind(84, &MakeObject<CreateEnemyZone_Special>);
    return ok;
}
