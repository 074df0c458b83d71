/*
 * A mid-stage checkpoint and a treasure chest. The checkpoint marks itself reached when the
 * heroine comes near. It then saves the route state and her restart position. While the route
 * stays on the saved point, it keeps the camera scroll that best lines it up, and it spins up to
 * one full turn. The chest counts her stick turns while she is within reach, in the direction its
 * `mode` asks for, and throws a gem for each counted turn. Once the count reaches `heading` it
 * opens: it drops its gems, its item and its score. Both draw one 164-pixel cell of the sheet.
 */
#include "objects/CheckpointChest.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/input/Input.h"
#include "engine/math/Convert.h"
#include "engine/math/Random.h"
#include "engine/sound/SoundHandles.h"
#include "objects/ObjectDraw.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectMaker.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"

namespace {
constexpr int kMarkEffect = 85;
constexpr float kCheckpointReach = 120.0f;
constexpr float kCheckpointOnTop = 1.0f;
constexpr int kCheckpointSpin = 1200;
constexpr int kCheckpointFullTurn = 0x10000;

constexpr float kChestReach = 140.0f;
constexpr int kTurnPerCount = 6000;
// Her turning is held within two counts, so no saved turn speed can run it past the int range;
// a frame still adds at most one count.
constexpr int kChestAngleLimit = 2 * kTurnPerCount;
constexpr int kOpenVoice = 6;
constexpr float kItemSpeed = 3.0f;
constexpr int kLifeUpKind = 430;
constexpr int kTensionUpKind = 431;
constexpr int kOneUpKind = 15;

constexpr float kCellSize = 164.0f;
constexpr float kHalfCell = 82.0f;

// One gem thrown out of the chest at a random heading (drawn first) and speed.
void DropOneGem(const cEnemyObjectBase& o, int variant) {
    const int heading = HalfRand() % 65537;
    // The speed runs from 6.0 (a draw of 0) to 9.0 (a draw of 100000000); a draw of 50000000 gives
    // 7.5.
    const double speed = 6.0 + 3.0 * (GenRand() % 100000001u) / 100000000.0;
    g_CharacterManager.DropJem(o.prevX, o.prevY, variant, static_cast<float>(speed), ToFloat(heading));
}

// Draws a 164-pixel square cell taken from `sourceX`, `sourceY`, centred on its middle and turned
// by the object's `moveAngle`.
void DrawCell(const cEnemyObjectBase& o, int64_t sourceX, float sourceY, uint16_t depth) {
    stObjectSprite sprite = ObjectSprite({static_cast<float>(sourceX), sourceY, kCellSize, kCellSize},
                                         kHalfCell, kHalfCell, kCellSize, kCellSize);
    sprite.angle = SpriteAngle(o.moveAngle);
    sprite.depth = depth;
    DrawObjectSprite(o, sprite);
}
}  // namespace

ChuukanPoint::ChuukanPoint() {
    SetInertBody(*this, 80, 80, 80, 72, 10.0f, 1000);
}

void ChuukanPoint::Update() {
    const float distance = DistanceToPlayer();
    // Standing right on it (as a retry puts her) marks it reached without a second fanfare.
    if (distance <= kCheckpointOnTop && state == 0) {
        state = 1;
        moveAngle = 0;
    }
    // Saves only the stScrollRouteState part of the current route into the checkpoint slot,
    // together with her position as the restart point.
    if (distance <= kCheckpointReach && state == 0) {
        g_CharacterManager.CreateEffect(prevX, prevY, kMarkEffect, 50.0f, 0.0f, 5.0f, 80.0f, 0.0f);
        PlaySe(g_SeSecretmoon);
        state = 1;
        moveAngle = 0;
        g_ScrollRoute.checkpoint = static_cast<const stScrollRouteState&>(g_ScrollRoute);
        g_StageStatus.checkpointReached = 1;
        g_Player.checkpointX = prevX;
        g_Player.checkpointY = prevY;
    }
    if (state != 1) return;
    // These are the distances of the checkpoint from the spot 550 across and 360 down from the
    // current scroll.
    const float dx = std::fabs(g_Camera.scrollX + 550.0f - prevX);
    const float dy = std::fabs(g_Camera.scrollY + 360.0f - prevY);
    // The scroll is tracked only while the route and point index still match the saved ones, so it
    // freezes once the route moves on. With `<=`, a later equal distance replaces an earlier one.
    // Because the fields start at 999, the first frame closer than that is always recorded.
    if (g_ScrollRoute.routeNumber == g_ScrollRoute.checkpoint.routeNumber &&
        g_ScrollRoute.pointIndex == g_ScrollRoute.checkpoint.pointIndex) {
        if (dx <= bestDx) {
            bestDx = dx;
            g_Camera.checkpointScrollX = g_Camera.scrollX;
        }
        if (dy <= bestDy) {
            bestDy = dy;
            g_Camera.checkpointScrollY = g_Camera.scrollY;
        }
    }
    // The spin grows by 1200 a frame and stops at one full turn: from 0 it reaches 0x10000 on the
    // 55th frame (54 × 1200 = 64800).
    moveAngle = std::min(moveAngle + kCheckpointSpin, kCheckpointFullTurn);
}

void ChuukanPoint::Draw() {
    DrawCell(*this, int64_t{state} * 164 + 464, 449.0f, kObjectDepth);
}

Takarabako_Pomepome::Takarabako_Pomepome() {
    SetInertBody(*this, 80, 80, 80, 72, 10.0f, 5000);
    dropSmallGems = 10;
    dropMiddleGems = 3;
}

void Takarabako_Pomepome::Update() {
    // Beyond 140 pixels the chest does nothing, so neither turning nor opening can happen from
    // afar.
    if (DistanceToPlayer() > kChestReach) return;
    const int64_t turn = SlotTurnSpeed();
    const ButtonMask held = g_InputState[0].held;
    const bool left = (held & Button::TURN_L) != 0, right = (held & Button::TURN_R) != 0;
    if (mode == 0 && left && !right) {
        // Example: an angle of -5500 turned by 800 gives -6300, which passes -5999. The count goes
        // up by one, a gem is thrown and the angle becomes -300.
        int64_t turned = angle - turn;
        moveAngle = WrapAngle(int64_t{moveAngle} - turn);
        if (turned < -(kTurnPerCount - 1)) {
            work6 = SaturatingIncrement(work6);
            turned += kTurnPerCount;
            DropOneGem(*this, 0);
        }
        angle = static_cast<int>(std::clamp<int64_t>(turned, -kChestAngleLimit, kChestAngleLimit));
    }
    if (mode == 1 && right && !left) {
        int64_t turned = angle + turn;
        moveAngle = WrapAngle(int64_t{moveAngle} + turn);
        if (turned > kTurnPerCount - 1) {
            work6 = SaturatingIncrement(work6);
            turned -= kTurnPerCount;
            DropOneGem(*this, 0);
        }
        angle = static_cast<int>(std::clamp<int64_t>(turned, -kChestAngleLimit, kChestAngleLimit));
    }
    // The special sets the count to `heading` as an int, so for a whole-number `heading` the check
    // below opens the chest in the same frame.
    if (g_Player.specialActive) work6 = FloatToInt(heading);
    if (heading <= static_cast<float>(work6)) Open();
}

void Takarabako_Pomepome::Open() {
    DropGems(*this);
    // In case 1, `itemCount` has just been set to 1, so each of the three item cases makes exactly
    // one item. Any other `param4` makes none.
    if (param4 > 0) itemCount = param4;
    int itemKind = 0, items = 0;
    switch (param4) {
        case 1:
            itemKind = kLifeUpKind;
            items = itemCount;
            break;
        case 2:
            itemKind = kTensionUpKind;
            items = 1;
            break;
        case 3:
            itemKind = kOneUpKind;
            items = 1;
            break;
        default:
            break;
    }
    // Each item flies off at speed 3 on its own random heading from 0 to 65536.
    for (int i = 0; i < items; ++i) {
        const int heading = HalfRand() % 65537;
        g_CharacterManager.CreateMapObject(prevX, prevY, itemKind, 0, Moving(kItemSpeed, ToFloat(heading)));
    }
    AddScore(score);
    finished = true;
    g_Player.PlayVoice(kOpenVoice);
}

void Takarabako_Pomepome::Draw() {
    // Mode 0 draws the cell at x 390 and mode 1 the cell at x 554, both from the top row and
    // behind the objects.
    DrawCell(*this, int64_t{mode} * 164 + 390, 0.0f, kGimmickBackDepth);
}

bool RegisterCheckpointChest() {
    // `&=` runs every registration even after one fails, and the result is false if any of them
    // failed.
    bool ok = RegisterObjectKind(209, &MakeObject<ChuukanPoint>);
    ok &= RegisterObjectKind(72, &MakeObject<Takarabako_Pomepome>);
    ok &= RegisterObjectKind(73, &MakeObject<Takarabako_Pomepome>);
    return ok;
}
