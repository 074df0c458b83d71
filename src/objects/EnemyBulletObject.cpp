/*
 * Drives the enemy bullets: Collide moves each record once a frame, CollideWithObjects tests it
 * against solid objects and solid chips, and Draw queues one or two quads for it. Collide advances
 * the position by the motion mode held in state and adds the Manhattan distance moved to
 * travelledDistance. It calls CollideWithObjects only once that distance reaches
 * kEnemyBulletFreeTravel, and a hit bursts and retires the record. Draw picks a look by subKind,
 * trying the round kinds 1-24 and then the large kinds 25-38. That choice also sets the radius,
 * spin and pulse values that the stop test and later draws read. Retire zeroes state, subKind and
 * the distance and marks the record inactive.
 */
#include "objects/EnemyBulletObject.h"

#include <cmath>
#include <cstdint>

#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/math/Convert.h"
#include "objects/ObjectDraw.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/ObjectMath.h"

// One quad of a bullet's look: its sheet, source, size, offset from the centre, angle and colour.
struct stBulletSprite {
    int group;
    stDrawRect source;
    float w, h, offsetX, offsetY;
    int angle;
    // Horizontal pivot fraction of the quad; Queue always passes 0.5 for the vertical pivot.
    float pivotX;
    uint32_t colour;
};

namespace {
constexpr int kBurstEffect = 21;
constexpr int kTrailEffect = 58;
// The subKind whose bullets leave a puff of kTrailEffect every third frame.
constexpr int kTrailKind = 35;
// Past this size a curving bullet's angle sheds whole turns, so it never overflows.
constexpr double kAngleShedLimit = 16777216.0;

EnemyBullet* MakeEnemyBulletObject() {
    return new EnemyBulletObject();
}

int RandomAngle() {
    return HalfRand() % 65537;
}

// The angle after adding a change rate: summed in double, truncated, and brought back by
// whole turns once it grows large (only its low 16 bits steer).
int AddToAngle(int angle, float rate) {
    // Example: angle 20000 with rate 3000.7 sums to 23000.7 and truncates to 23000. A sum whose
    // size passes 16777216 is reduced modulo 65536 and keeps its sign.
    double sum = std::trunc(static_cast<double>(angle) + static_cast<double>(rate));
    if (std::fabs(sum) > kAngleShedLimit) sum = std::fmod(sum, 65536.0);
    return FloatToInt(sum);
}

using stSprite = stBulletSprite;

void Queue(const stSprite& s, float x, float y) {
    // The screen rectangle is the world position plus the sprite's offset, minus the camera
    // scroll.
    const stDrawRect dest{x + s.offsetX - g_Camera.scrollX, y + s.offsetY - g_Camera.scrollY, s.w, s.h};
    EnqueueSpriteEx(s.group, s.source, dest, kEnemyBulletDepth, static_cast<uint32_t>(s.angle), s.pivotX,
                    0.5f, s.colour, 0);
}

// A glow centred on the bullet, or at the offset given.
stSprite Glow(float w, float h, int angle, uint32_t colour) {
    return {kAddEffectImageGroup,
            {550.0f, 190.0f, 100.0f, 100.0f},
            w,
            h,
            -w / 2.0f,
            -h / 2.0f,
            angle,
            0.5f,
            colour};
}
}  // namespace

EnemyBulletObject::EnemyBulletObject() = default;

void EnemyBulletObject::MoveByDirection() {}

void EnemyBulletObject::Retire() {
    // Clearing the distance gives a record that is fired again its free travel through walls.
    travelledDistance = 0.0f;
    state = 0;
    subKind = 0;
    active = false;
}

void EnemyBulletObject::Burst() {
    const float r = ToFloat(radius);
    for (int i = 0; i < 5; ++i) {
        const int angleDrawn = RandomAngle();
        // Five effects at random angles, placed the radius right of and below the position, plus 2
        // more pixels down.
        g_CharacterManager.CreateEffect(prevX + r, prevY + r + 2.0f, kBurstEffect, 6.0f, ToFloat(angleDrawn),
                                        0.0f, 0.0f, 0.0f);
    }
}

void EnemyBulletObject::Collide() {
    // The timer is counted here, and the lifetime test at the end of this method reads it.
    ++timer;
    const float c = CosAngle(angle);
    const float s = SinAngle(angle);
    switch (state) {
        // State 1 moves in a straight line at constant speed.
        case 1:
            prevX += c * speed;
            prevY += s * speed;
            travelledDistance += std::fabs(c * speed) + std::fabs(s * speed);
            break;
        case 7:
            prevX += c * speed;
            prevY += s * speed;
            // Speed changes after the move, so the distance counted uses the new speed; a negative
            // fparam0 slows the bullet.
            speed += fparam0;
            travelledDistance += std::fabs(c * speed) + std::fabs(s * speed);
            break;
        case 12: {
            prevX += c * speed;
            prevY += s * speed;
            // State 12 turns by fparam0 after moving, and the distance is measured along the new
            // heading.
            angle = AddToAngle(angle, fparam0);
            travelledDistance += std::fabs(CosAngle(angle) * speed) + std::fabs(SinAngle(angle) * speed);
            break;
        }
        // Any other state neither moves nor adds distance.
        default:
            break;
    }
    // Below 60 of travel the bullet passes through walls; past it, every frame is tested.
    if (travelledDistance >= kEnemyBulletFreeTravel) CollideWithObjects();
    if (subKind == kTrailKind && timer % 3 == 0) {
        // Drawn last argument first.
        const int spread = HalfRand() % 2001;
        const int r2 = HalfRand() % 41 - 20;
        const int r1 = HalfRand() % 41 - 20;
        // Example: with heading 0 the trail angle lies between 31768 and 33768, around the half
        // turn of 32768.
        const float reverse = ToFloat(angle) + 31768.0f + ToFloat(spread);
        // The puff sits 9 pixels right and 6 down from the position, jittered by up to 20 pixels
        // each way.
        g_CharacterManager.CreateEffect(prevX + 9.0f + ToFloat(r1), prevY + 6.0f + ToFloat(r2), kTrailEffect,
                                        3.0f, reverse, 0.0f, 0.0f, 0.0f);
    }
    // fparam1 is the lifetime in counts of this timer; 0 means no lifetime.
    if (fparam1 != 0.0f && ToFloat(timer) >= fparam1) Retire();
}

void EnemyBulletObject::CollideWithObjects() {
    const float r = ToFloat(radius);
    // The bullet is tested as a square of its radius around its previous position.
    const float left = prevX - r, right = prevX + r, top = prevY - r, bottom = prevY + r;
    CharacterManager& m = g_CharacterManager;
    auto testBox = [&](float boxLeft, float boxTop, float boxRight, float boxBottom) {
        // Overlap is strict, so boxes that only share an edge do not stop it.
        if (boxRight > left && boxLeft < right && boxBottom > top && boxTop < bottom) {
            Burst();
            Retire();
        }
    };
    // With the indexed pass the manager's prebuilt solid boxes are used; otherwise every map
    // object is scanned and only solid ones are tested.
    if (m.bulletPassIndexed) {
        for (const CharacterManager::stBox& b : m.solidObjectBoxes) testBox(b.left, b.top, b.right, b.bottom);
    } else {
        for (size_t i = 0; i < m.mapObjects.size(); ++i) {
            const cEnemyObjectBase& o = *m.mapObjects[i];
            if (o.solid) testBox(o.hitLeft, o.hitTop, o.hitRight, o.hitBottom);
        }
    }
    auto& chips = g_CharacterManager.tileHitObjects;
    auto testChip = [&](const cMapHitObjectBase& c) {
        if (!c.solid) return;
        if (!(c.hitRight > left && c.hitLeft < right && c.hitBottom > top && c.hitTop < bottom)) return;
        bool stops = false;
        // Slope 0 is a full block. Slopes 1, 3, 7 and 9 fill one triangle of the chip, split on
        // its diagonal, at the lower left, lower right, upper left and upper right. Any other
        // slope never stops a bullet.
        switch (c.slope) {
            case 0:
                stops = true;
                break;
            case 1:
                // Example: a chip with left 0 and top 0 stops a bullet at (10, 30), since 30 > 10
                // puts it below the diagonal; at (30, 10) the bullet flies on.
                stops = (prevY - c.hitTop) > (prevX - c.hitLeft);
                break;
            case 3:
                stops = (prevY - c.hitTop) > (c.hitRight - prevX);
                break;
            case 7:
                stops = (c.hitBottom - prevY) > (prevX - c.hitLeft);
                break;
            case 9:
                stops = (c.hitBottom - prevY) > (c.hitRight - prevX);
                break;
            default:
                break;
        }
        if (stops) {
            Burst();
            Retire();
        }
    };
    // Only the chips near the bullet are visited, still in list order.
    if (const std::vector<uint32_t>* near = m.ChipsNear(left, top, right, bottom)) {
        for (uint32_t i : *near) testChip(*chips[i]);
    } else {
        // With no near list, every chip is tested.
        for (size_t i = 0; i < chips.size(); ++i) testChip(*chips[i]);
    }
}

void EnemyBulletObject::StepPulse(int step, int low, int high, bool clampHigh) {
    // Example with step 24, low 51, high 229 and clamping: from 221 rising the value reaches 245,
    // is pinned to 230 and turns down; dropping below 51 turns it up again.
    pulseValue += pulseRising ? step : -step;
    if (pulseValue < low) pulseRising = true;
    if (pulseValue > high) {
        if (clampHigh) pulseValue = high + 1;
        pulseRising = false;
    }
}

// The looks of kinds 1-24: each with its glow.
bool EnemyBulletObject::PickRoundLook(stSprite& glow, stSprite& sprite) {
    const int k = subKind;
    const uint32_t body = WhiteWithAlpha(bodyAlpha);
    const float fk = ToFloat(k);
    // Spin angles keep to one turn: only their low 16 bits are drawn.
    auto spin = [this](int64_t delta) { moveAngle = WrapAngle(int64_t{moveAngle} + delta); };
    // The collision radius is set here from the look, so it follows the subKind as of the last
    // draw.
    if (k >= 1 && k <= 4) {
        StepPulse(24, 51, 229, true);
        radius = 19;
        // The pulse value becomes the glow's alpha.
        glow = Glow(70, 70, moveAngle, PackAlpha(pulseValue, 0x64FFFF));
        sprite = {
            kEnemyBulletImageGroup, {(fk - 1) * 49, 0, 49, 49}, 49, 49, -24, -24, moveAngle, 0.5f, body};
    } else if (k >= 5 && k <= 8) {
        radius = 12;
        glow = Glow(80, 50, angle, 0xFF64FFFFu);
        sprite = {kEnemyBulletImageGroup, {(fk - 5) * 50, 49, 50, 28}, 50, 28, -25, -14, angle, 0.5f, body};
    } else if (k >= 9 && k <= 12) {
        radius = 22;
        // Kinds 9-12 spin backward by 100 angle units per unit of speed on each draw.
        spin(-int64_t{FloatToInt(speed * 100.0f)});
        glow = Glow(70, 70, angle, 0xFF64FFFFu);
        sprite = {
            kEnemyBulletImageGroup, {fk * 50 - 378, 78, 50, 50}, 50, 50, -25, -25, moveAngle, 0.5f, body};
    } else if (k >= 13 && k <= 16) {
        radius = 23;
        spin(-600);
        glow = Glow(80, 80, angle, 0xFF6464FFu);
        sprite = {
            kEnemyBulletImageGroup, {fk * 52 - 604, 129, 52, 52}, 52, 52, -26, -26, moveAngle, 0.5f, body};
    } else if (k >= 17 && k <= 20) {
        // Kinds 17-20 pulse the body's height. Starting from 0 it climbs by 7 to 63, turns down
        // there because 63 passes 59, and falls back to 0. The y offset of minus half the height
        // keeps the body centred.
        StepPulse(7, 5, 59, false);
        radius = 23;
        glow = Glow(80, 80, angle, 0xFFFFFF78u);
        const float h = ToFloat(pulseValue);
        sprite = {kEnemyBulletImageGroup,
                  {fk * 57 - 688, 76, 57, 60},
                  57,
                  h,
                  -28,
                  -ToFloat(pulseValue / 2),
                  angle,
                  0.5f,
                  body};
    } else if (k >= 21 && k <= 24) {
        radius = 23;
        spin(-800);
        glow = Glow(100, 100, angle, 0xFF64FFFFu);
        sprite = {
            kEnemyBulletImageGroup, {fk * 74 - 1354, 1, 74, 74}, 74, 74, -37, -37, moveAngle, 0.5f, body};
    } else {
        return false;
    }
    return true;
}

// The looks of kinds 25-38; kinds 25-28 have no glow.
bool EnemyBulletObject::PickLargeLook(stSprite& glow, bool& hasGlow, stSprite& sprite) {
    const int k = subKind;
    const uint32_t body = WhiteWithAlpha(bodyAlpha);
    const float fk = ToFloat(k);
    // Spin angles keep to one turn: only their low 16 bits are drawn.
    auto spin = [this](int64_t delta) { moveAngle = WrapAngle(int64_t{moveAngle} + delta); };
    if (k >= 25 && k <= 28) {
        radius = 50;
        // Kinds 25-28 spin forward by 300 units per unit of speed and draw no glow.
        spin(FloatToInt(speed * 300.0f));
        hasGlow = false;
        sprite = {kEnemyBulletImageGroup,
                  {(fk - 25) * 114, 182, 114, 114},
                  114,
                  114,
                  -57,
                  -57,
                  moveAngle,
                  0.5f,
                  body};
    } else if (k >= 29 && k <= 32) {
        radius = 24;
        glow = Glow(70, 70, angle, 0xFF6464FFu);
        // Example: kind 29 reads its source at x 497, and kind 32 at x 839.
        sprite = {
            kEnemyBulletImageGroup, {fk * 114 - 2809, 1, 58, 58}, 58, 58, -29, -29, moveAngle, 0.5f, body};
    } else if (k == 33) {
        radius = 24;
        glow = Glow(70, 70, angle, 0xFF64FFFFu);
        sprite = {kAddEffectImageGroup, {650, 191, 77, 77}, 56, 56, -28, -28, moveAngle, 0.5f, body};
    } else if (k == 34) {
        radius = 20;
        glow = Glow(100, 100, angle, 0xFFFF6450u);
        // Kind 34's body is drawn a quarter turn (0x4000) behind its heading.
        sprite = {kEnemyBulletImageGroup,
                  {509, 60, 120, 155},
                  120,
                  155,
                  -60,
                  -72,
                  WrapAngle(int64_t{angle} - 0x4000),
                  0.5f,
                  body};
    } else if (k == 35) {
        radius = 20;
        // drawFrames wraps once it passes 10, so drawFrames / 4 selects frames 0 to 2, each 78
        // pixels across the sheet.
        if (drawFrames > 10) drawFrames = 0;
        glow = Glow(100, 100, angle, 0xFFFF6450u);
        sprite = {kEnemyBulletImageGroup,
                  {457 + ToFloat(drawFrames / 4) * 78, 216, 78, 52},
                  78,
                  52,
                  -39,
                  -26,
                  angle,
                  0.5f,
                  body};
    } else if (k >= 36 && k <= 38) {
        radius = 8;
        if (drawFrames > 10) drawFrames = 0;
        glow = Glow(130, 100, angle, 0x826E64FFu);
        // Kinds 36, 37 and 38 read rows at y 269, 321 and 373.
        sprite = {kEnemyBulletImageGroup,
                  {457 + ToFloat(drawFrames / 4) * 112, fk * 52 - 1603, 112, 52},
                  112,
                  52,
                  -80,
                  -26,
                  angle,
                  0.8f,
                  body};
    } else {
        return false;
    }
    return true;
}

void EnemyBulletObject::Draw() {
    stSprite glow{};
    bool hasGlow = true;
    stSprite sprite{};
    // Kinds outside 1-38 draw nothing and leave the radius as it was.
    if (!PickRoundLook(glow, sprite) && !PickLargeLook(glow, hasGlow, sprite)) return;
    // The glow is queued first at the same depth, with the body queued after it.
    if (hasGlow) Queue(glow, prevX, prevY);
    Queue(sprite, prevX, prevY);
}

void RegisterEnemyBulletRecords() {
    SetEnemyBulletMaker(&MakeEnemyBulletObject);
    // Installed after the ring was built (a reset, then registration): rebuild it, so no
    // plain record and nothing of an earlier run is left in it.
    if (!g_CharacterManager.enemyBullets.empty()) CreateEnemyBulletRing();
}
