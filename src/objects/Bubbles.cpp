#include "objects/Bubbles.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/draw/DrawRect.h"
#include "objects/ObjectDraw.h"
#include "objects/SoftEnemySteps.h"
#include "platform/StateReset.h"
#include "stage/BoxGrid.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectMaker.h"
#include "stage/ObjectMath.h"

namespace {
constexpr int kBigKind = 112;
constexpr int kMiddleKind = 113;
constexpr int kSmallKind = 114;
constexpr float kTrailDamage = 5.0f;
constexpr int kShotSparkEffect = 42;
constexpr float kSplitSpeed = 3.0f;
constexpr int kQuarterTurn = 0x4000;
constexpr int kHalfTurn = 0x8000;
// A drift at or inside this size stops at once; a larger one loses kDriftDecay a frame.
constexpr double kDriftRest = 0.02;
constexpr double kDriftDecay = 0.01;
constexpr double kSpeedDecay = 0.02;
constexpr float kPicture[4] = {742.0f, 158.0f, 282.0f, 282.0f};
// No bubble's radius is ever larger (the big one's, before and after its first step).
constexpr int kLargestRadius = 120;
constexpr double kGridCell = 256.0;

const stBubbleSize kBig{140, 120, 0.03, true, 7200, kMiddleKind};
const stBubbleSize kMiddle{70, 65, 0.02, true, 3600, kSmallKind};
const stBubbleSize kSmall{35, 30, 0.02, false, 3600, 0};

float Decayed(float drift) {
    const double d = drift;
    if (d > kDriftRest) return static_cast<float>(d - kDriftDecay);
    if (d < -kDriftRest) return static_cast<float>(d + kDriftDecay);
    return 0.0f;
}

bool IsBubble(int kind) {
    return kind == kBigKind || kind == kMiddleKind || kind == kSmallKind;
}

// The bubbles of the map-object list by index, kept for the collision pass that is running so
// that each bubble's push looks at the bubbles near it and not at the whole list. During a pass
// the list only grows (objects are removed after it), an object's `kind` never changes and no
// bubble's drawn position moves (that is the knock-back step's), so the indices and places found
// once stay right; bubbles made since (split children) are offered to every query.
struct stBubbleIndex {
    bool valid = false;
    uint32_t pass = 0;
    size_t scanned = 0;
    std::vector<uint32_t> bubbles;
    size_t filed = 0;  // how many of `bubbles` the grid holds
    bool gridBuilt = false;
    cBoxGrid grid;
};
stBubbleIndex g_BubbleIndex;

void ResetBubbleIndex() {
    g_BubbleIndex = {};
}
REGISTER_STATE_RESET(ResetBubbleIndex);

// Calls `push` with the list index of every bubble that may lie within `reach` of (x, y), in
// list order (a superset: the caller makes the exact test).
template <class F>
void ForEachBubbleNear(float x, float y, float reach, const F& push) {
    const cObjectPassIndex& pass = g_CharacterManager.passIndex;
    const auto& objects = g_CharacterManager.mapObjects;
    stBubbleIndex& index = g_BubbleIndex;
    const auto scanNew = [&] {
        for (; index.scanned < objects.size(); ++index.scanned) {
            if (IsBubble(objects[index.scanned]->kind))
                index.bubbles.push_back(static_cast<uint32_t>(index.scanned));
        }
    };
    if (!index.valid || index.pass != pass.Passes() || index.scanned > objects.size()) {
        index.valid = true;
        index.pass = pass.Passes();
        index.scanned = 0;
        index.bubbles.clear();
        scanNew();
        std::vector<stGridBox> boxes;
        boxes.reserve(index.bubbles.size());
        for (const uint32_t i : index.bubbles)
            boxes.push_back({objects[i]->prevX, objects[i]->prevY, objects[i]->prevX, objects[i]->prevY, i});
        index.filed = index.bubbles.size();
        index.gridBuilt = index.grid.Build(boxes, kGridCell);
    }
    scanNew();
    if (!index.gridBuilt) {
        for (const uint32_t i : index.bubbles) push(i);
        return;
    }
    for (const uint32_t i : index.grid.Near(x - reach, y - reach, x + reach, y + reach)) push(i);
    for (size_t k = index.filed; k < index.bubbles.size(); ++k) push(index.bubbles[k]);
}

const stBubbleSize& SizeOf(const cEnemyObjectBase& o) {
    if (o.kind == kBigKind) return kBig;
    if (o.kind == kMiddleKind) return kMiddle;
    return kSmall;
}

// One shot that reached the bubble. The first shot that empties a big or middle bubble splits
// it; the children are appended to the object list while the collision pass walks it.
void TakeShot(cEnemyObjectBase& o, const cPlayerBullet& shot) {
    o.hitAngle = shot.angle;
    if (o.hp > 0.0f) o.Damage(shot.power);
    const int splitKind = SizeOf(o).splitKind;
    if (splitKind == 0 || !(o.hp <= 0.0f) || o.state != 0) return;
    o.state = 1;
    for (const int turn : {kQuarterTurn, -kQuarterTurn}) {
        const float heading = static_cast<float>(static_cast<int64_t>(o.hitAngle) + turn);
        g_CharacterManager.CreateMapObject(o.prevX, o.prevY, splitKind, 0, Moving(kSplitSpeed, heading));
    }
}
}  // namespace

cBubble::cBubble(int kind, int radius, int halfSize, float hp, int score, int smallGems, int middleGems) {
    SetEnemyBody(*this, radius, halfSize, halfSize, kind, hp, score);
    dropSmallGems = smallGems;
    dropMiddleGems = middleGems;
}

void cBubble::Update() {
    x += driftX;
    y += driftY;
    driftX = Decayed(driftX);
    driftY = Decayed(driftY);
    MoveByAngle();
    if (speed > 0.0f) speed = static_cast<float>(speed - kSpeedDecay);
    if (speed <= 0.0f) speed = 0.0f;
    Breathe(*this, breathingUp);
}

void cBubble::PushOff(const cEnemyObjectBase& other, const stBubbleSize& size) {
    if (!other.active || other.serial == serial || !IsBubble(other.kind)) return;
    const float dx = other.prevX - prevX;
    const float dy = other.prevY - prevY;
    const float reach = ToFloat(other.radius) + ToFloat(size.radius);
    // Most bubbles are far apart: a whole pixel past the reach on either axis is out of reach
    // whatever the rounding of the distance.
    if (std::fabs(dx) > reach + 1.0f || std::fabs(dy) > reach + 1.0f) return;
    if (!(std::sqrt(dx * dx + dy * dy) <= reach)) return;
    // Away from the other: -cos and -sin of the angle toward it.
    const int a = Atan2AngleF(dx, dy);
    if (-1.0f < driftX && driftX < 1.0f)
        driftX = static_cast<float>(driftX +
                                    static_cast<double>(g_SinTable[(a - kQuarterTurn) & 0xFFFF]) * size.push);
    if (-1.0f < driftY && driftY < 1.0f)
        driftY = static_cast<float>(driftY +
                                    static_cast<double>(g_SinTable[(a - kHalfTurn) & 0xFFFF]) * size.push);
}

void cBubble::PushApart(const stBubbleSize& size) {
    // By index: nothing is made while this walks the list, but the pass around it may append.
    const auto& objects = g_CharacterManager.mapObjects;
    if (g_CharacterManager.passIndex.IsOpen()) {
        const float reach = ToFloat(size.radius) + ToFloat(kLargestRadius) + 1.0f;
        ForEachBubbleNear(prevX, prevY, reach, [&](uint32_t i) { PushOff(*objects[i], size); });
        return;
    }
    for (size_t i = 0; i < objects.size(); ++i) PushOff(*objects[i], size);
}

void cBubble::CollideAsBubble(const stBubbleSize& size) {
    halfWidth = size.halfSize;
    halfHeight = size.halfSize;
    radius = size.radius;
    PushApart(size);
    if (IsNearStickTrail()) {
        Damage(kTrailDamage);
        if (size.trailShield) invulnerableFrames = 1;
    }
    // A bubble that has split takes no more shots; the test is made once, before any shot of
    // this step, so one step's shots make exactly one pair of children.
    if (size.splitKind == 0 || state == 0)
        SoftShotStep(*this, {&ShotWithinRadius, &TakeShot, kShotSparkEffect, 0.0f});
    if (hp <= 0.0f || timer >= size.lifetime) hp = 0.0f;
}

void cBubble::DrawScaled(int64_t base) {
    // 64-bit sizes: a breathing counter placed near the int limits still gives a defined size.
    const int64_t c = param4;
    const int64_t h = c / 2;
    const float offset = static_cast<float>(base / 2 + h);
    const float size = static_cast<float>(base + c);
    stObjectSprite sprite =
        ObjectSprite({kPicture[0], kPicture[1], kPicture[2], kPicture[3]}, offset, offset, size, size);
    sprite.depth = kObjectFrontDepth;
    DrawObjectSprite(*this, sprite);
}

Awa_big::Awa_big() : cBubble(kBigKind, 120, 180, 50.0f, 5000, 5, 2) {}

void Awa_big::Collide() {
    CollideAsBubble(kBig);
}

void Awa_big::Draw() {
    DrawHpGauge();
    DrawScaled(282);
}

Awa_middle::Awa_middle() : cBubble(kMiddleKind, 50, 50, 30.0f, 1200, 2, 0) {}

void Awa_middle::Collide() {
    CollideAsBubble(kMiddle);
}

void Awa_middle::Draw() {
    DrawScaled(141);
}

Awa_small::Awa_small() : cBubble(kSmallKind, 50, 50, 6.0f, 500, 1, 0) {}

void Awa_small::Collide() {
    CollideAsBubble(kSmall);
}

void Awa_small::Draw() {
    DrawScaled(70);
}

bool RegisterBubbleKinds() {
    bool ok = RegisterObjectKind(kBigKind, &MakeObject<Awa_big>);
    ok &= RegisterObjectKind(kMiddleKind, &MakeObject<Awa_middle>);
    ok &= RegisterObjectKind(kSmallKind, &MakeObject<Awa_small>);
    return ok;
}
