// The heroine's stick tests, push-outs and view bounds. She is hurt through her stick: its
// hit points meet bosses, objects, bullets and chips; her body box only decides how solid
// things push her out.
#include <cmath>
#include <cstdint>

#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/math/Angle.h"
#include "engine/math/Random.h"
#include "engine/sound/SoundHandles.h"
#include "platform/StateReset.h"
#include "stage/BossBase.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/ObjectHits.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"
#include "stage/StageCallouts.h"
#include "stage/StageGauges.h"
#include "stage/StageStatus.h"

namespace {
// Marks an unused stick point. PointExists treats a point as absent only when both of its
// coordinates hold this value.
constexpr float kMissing = -100.0f;
// Boss, chip, bullet and panel tests use points 0..6. Object tests also use 7 and 8, which
// BuildStickHitPoints places only for reach 120 and above.
constexpr int kBulletTestPoints = 7;  // points 0..6
constexpr int kObjectTestPoints = 9;  // points 0..8
// An object is tested against the stick only once its age reaches 120.
constexpr int kObjectTestAge = 120;
// The view rectangle used to cull objects, chips and bullets is kViewWidth by kViewHeight from the
// camera scroll.
constexpr float kViewWidth = 1070.0f;
constexpr float kViewHeight = 720.0f;
constexpr float kClampRight = 1080.0f;  // the 1280-pixel screen less the 200-pixel HUD
constexpr float kClampMargin = 4.0f;
constexpr int kLeftBehindDamage = 10;
constexpr int kBurstRays = 12;
// Ray k of the ring burst leaves at angle k * kBurstAngleStep, for k = 1..12.
constexpr int kBurstAngleStep = 5461;
// Compared with a map object's kind in TouchWorldMapPanels.
constexpr int kPanelStage = 500;
constexpr int kPanelWorld = 501;
constexpr int kPanelShop = 502;
constexpr int kPanelCustom = 503;

// Whether a panel touched the stick last frame: the focus sound plays once per touch.
bool g_PanelTouchedLastFrame = false;

// Takes HalfRand modulo 65537, so the result lies in 0..65536.
int RandomAngle() {
    return HalfRand() % 65537;
}
// Inclusive range a..b, which needs b >= a. For example, (3, 6) gives 3 + r % 4, one of 3..6.
int RandomSpeed(int a, int b) {
    return a + HalfRand() % (b - a + 1);
}

float Distance(float ax, float ay, float bx, float by) {
    const float dx = ax - bx;
    const float dy = ay - by;
    return std::sqrt(dx * dx + dy * dy);
}

bool PointExists(const cPlayer& p, int i) {
    return !(p.stickPointX[i] == kMissing && p.stickPointY[i] == kMissing);
}

void Effect(float x, float y, int kind, float speed, int angle) {
    g_CharacterManager.CreateEffect(x, y, kind, speed, ToFloat(angle), 0.0f, 0.0f, 0.0f);
}

// n effects at random angles with speeds a..b (the angle, the last argument, drawn first).
void RandomEffects(int n, float x, float y, int kind, int a, int b) {
    for (int i = 0; i < n; ++i) {
        const int angle = RandomAngle();
        const int speed = RandomSpeed(a, b);
        Effect(x, y, kind, ToFloat(speed), angle);
    }
}

// An effect 81 somewhere in the square of the given half side around (x, y).
// halfSide is a radius from data plus a margin: taken in 64 bits, as the radius may sit at the
// int limit.
void StrikeFlash(float x, float y, int64_t halfSide) {
    // A negative half side is raised to 0, so span is at least 1 and the modulo never divides by
    // zero. For example, halfSide 100 gives span 201 and offsets of -100..100. The y offset is
    // drawn before the x offset.
    if (halfSide < 0) halfSide = 0;
    const int64_t span = 2 * halfSide + 1;
    const int64_t oy = HalfRand() % span - halfSide;
    const int64_t ox = HalfRand() % span - halfSide;
    Effect(x + static_cast<float>(ox), y + static_cast<float>(oy), 81, 0.0f, 0);
}

// The stick counts as a blade in style 5, weapon mode 0 or 2, with tension at least 1.
bool IsBlade(const cPlayer& p) {
    return SlotStickStyle() == 5 && (p.weaponMode == 0 || p.weaponMode == 2) && g_StageStatus.tension >= 1.0f;
}

// The comparisons are strict, so boxes that only share an edge do not overlap.
bool Overlaps(float l1, float t1, float r1, float b1, float l2, float t2, float r2, float b2) {
    return l1 < r2 && r1 > l2 && t1 < b2 && b1 > t2;
}

// A stick point against an object by its shape; false for a shape the stick cannot touch.
bool PointTouchesObject(const cPlayer& p, const cEnemyObjectBase& e, float px, float py) {
    // Shapes are tried in a fixed order: a circle around (prevX, prevY) for stick-hittable or
    // damageable objects, then the fixed box (tested without any reach), then a segment out to
    // (work7, work8), then the rotated box.
    const float reach = ReachSum(e.radius, p.pickupReach);
    if (e.stickHittable || e.damageable) return Distance(px, py, e.prevX, e.prevY) <= reach;
    if (e.hitBoxFixed) return px > e.hitLeft && px < e.hitRight && py > e.hitTop && py < e.hitBottom;
    if (e.flagB) return PointSegmentDistance(px, py, e.prevX, e.prevY, e.work7, e.work8) <= reach;
    if (e.rotatedHitBox) return InsideRotatedBox(e, px, py, ToFloat(p.pickupReach));
    return false;
}

float BladeDamage(float tension, float scale) {
    // Tiers are taken as fractions of the scale. With scale 100, tension 92 gives 3, 75 gives 2.3
    // and 60 gives 2. Tension from 5 up to half the scale gives 1.4. Below 5 the result is 0, so
    // the blade does no damage.
    if (tension >= 0.9f * scale) return 3.0f;
    if (tension >= 0.7f * scale) return 2.3f;
    if (tension >= 0.5f * scale) return 2.0f;
    if (tension >= 5.0f) return 1.4f;
    return 0.0f;
}

// Shared by the boss, object and chip passes of one frame. Each contact overwrites damage, so the
// last one wins, and ProcessStickHits applies it in a single Damage call.
struct stContact {
    bool hit = false;
    int damage = 0;
};

// Only a fighting boss is tested. The blade deals 3 and costs 0.1 tension; the special deals 3
// more, 4 in all, with sound, effects, a hit-stop of 1 and a shake. Otherwise a hittable living
// boss hurts her with its sparkCount, and the first such point ends the pass.
void BossHits(cPlayer& p, stContact& c) {
    cBossBase* boss = g_CurrentBoss.get();
    if (!boss || !boss->active || boss->bossState != eBossState::Fighting) return;
    const bool blade = IsBlade(p);
    for (int i = 0; i < kBulletTestPoints; ++i) {
        const float px = p.stickPointX[i];
        const float py = p.stickPointY[i];
        if (Distance(px, py, boss->prevX, boss->prevY) > ReachSum(boss->radius, p.pickupReach)) continue;
        // Re-read for each point. Once a hit adds invulnerable frames, the remaining points of the
        // same pass no longer damage the boss.
        const bool canHurtBoss = boss->invulnerableFrames <= 0 && !boss->invincible;
        if (blade) {
            if (canHurtBoss) {
                AddTension(-0.1f);
                boss->Damage(3.0f);
                boss->invulnerableFrames += 2;
            }
        } else if (p.specialActive) {
            if (canHurtBoss) {
                boss->Damage(4.0f);
                PlaySe(g_SeEnemybullethit_m);
                boss->invulnerableFrames += 2;
                StrikeFlash(boss->prevX, boss->prevY, int64_t{boss->radius} + 80);
                RandomEffects(2, boss->prevX, boss->prevY, 27, 3, 6);
                RandomEffects(1, boss->prevX, boss->prevY, 13, 5, 10);
                g_StageStatus.hitStop = 1;
                ShakeCamera(4, 8.0f);
            }
        } else if (p.invincibleTimer <= 0 && boss->stickHittable && boss->hp > 0.0f) {
            c.damage = boss->sparkCount;
            SpawnRingBurst(px, py);
            c.hit = true;
            return;
        }
    }
}

void StrikeEffects(const cEnemyObjectBase& e, int shakeFrames, float shakeStrength) {
    StrikeFlash(e.prevX, e.prevY, int64_t{e.radius} + 80);
    RandomEffects(2, e.prevX, e.prevY, 27, 3, 6);
    RandomEffects(1, e.prevX, e.prevY, 13, 5, 10);
    ShakeCamera(shakeFrames, shakeStrength);
}

// For a shielded object, every touching point applies damage (5 in style 5, else 4), and
// invulnerableFrames only gates the effects. For other objects, only stick-hittable or damageable
// ones are tested, and the first touching point deals 4 or 3, then returns. A kill sets hit-stop 2
// or 4.
void SpecialAgainstObject(cPlayer& p, cEnemyObjectBase& e, int style) {
    if (e.shielded) {
        for (int i = 0; i < kObjectTestPoints; ++i) {
            if (Distance(p.stickPointX[i], p.stickPointY[i], e.prevX, e.prevY) >
                ReachSum(e.radius, p.pickupReach))
                continue;
            e.Damage(style == 5 ? 5.0f : 4.0f);
            if (e.invulnerableFrames == 0) {
                e.invulnerableFrames = 2;
                StrikeEffects(e, 4, 6.0f);
            }
            if (e.hp <= 0.0f) {
                g_StageStatus.hitStop = 2;
                ShakeCamera(4, 6.0f);
            }
        }
        return;
    }
    if (!e.stickHittable && !e.damageable) return;
    for (int i = 0; i < kObjectTestPoints; ++i) {
        const float px = p.stickPointX[i];
        const float py = p.stickPointY[i];
        const bool touch = e.hitBoxFixed
                               ? (px > e.hitLeft && px < e.hitRight && py > e.hitTop && py < e.hitBottom)
                               : Distance(px, py, e.prevX, e.prevY) <= ReachSum(e.radius, p.pickupReach);
        if (!touch) continue;
        e.Damage(style == 5 ? 4.0f : 3.0f);
        if (e.invulnerableFrames == 0) {
            e.invulnerableFrames = 2;
            StrikeEffects(e, 2, 6.0f);
        }
        if (e.hp <= 0.0f) g_StageStatus.hitStop = 4;
        return;
    }
}

void BladeStrike(cEnemyObjectBase& e) {
    const float x = e.prevX, y = e.prevY;
    StrikeFlash(x, y, int64_t{e.radius} + 80);
    RandomEffects(3, x, y, 91, 5, 10);
    RandomEffects(5, x, y, 27, 3, 6);
    RandomEffects(3, x, y, 24, 5, 13);
    RandomEffects(4, x, y, 13, 5, 10);
}

// Skipped while she is invincible, for objects whose half-size box is off the view, and for dead
// objects. The blade marks strongHit on every touching point, but damages at most once per
// invulnerability window and keeps scanning. Any other touch hurts her. The burst is skipped if an
// earlier contact already hit.
void StickAgainstObject(cPlayer& p, cEnemyObjectBase& e, stContact& c) {
    if (p.invincibleTimer > 0) return;
    const float sx = g_Camera.scrollX, sy = g_Camera.scrollY;
    const float hw = ToFloat(e.halfWidth), hh = ToFloat(e.halfHeight);
    if (!(sx <= e.prevX + hw && sx + kViewWidth >= e.prevX - hw && sy <= e.prevY + hh &&
          sy + kViewHeight >= e.prevY - hh)) {
        return;
    }
    if (e.hp <= 0.0f) return;
    const bool blade = IsBlade(p);
    for (int i = 0; i < kObjectTestPoints; ++i) {
        if (!PointExists(p, i)) continue;
        const float px = p.stickPointX[i];
        const float py = p.stickPointY[i];
        if (!PointTouchesObject(p, e, px, py)) continue;
        if (blade) {
            e.strongHit = true;
            if (e.invulnerableFrames <= 0) {
                const float d = BladeDamage(g_StageStatus.tension, g_StageStatus.tensionScale);
                if (d > 0.0f) {
                    e.Damage(d);
                    e.invulnerableFrames = 1;
                    BladeStrike(e);
                }
            }
            continue;
        }
        c.damage = e.sparkCount;
        if (!c.hit) SpawnRingBurst(px, py);
        c.hit = true;
        return;
    }
}

// The side is chosen from the settled position plus velocity with an 8-pixel allowance, checking
// top, bottom, right and left in that order, and she is placed 1 pixel clear. For example, hh 20,
// settledY 100, velY 5 and top 120 give 107 <= 120, so posY becomes 99.
void PushOutOfObject(cPlayer& p, const cEnemyObjectBase& e) {
    if (!Overlaps(p.hitBoxLeft, p.hitBoxTop, p.hitBoxRight, p.hitBoxBottom, e.hitLeft, e.hitTop, e.hitRight,
                  e.hitBottom)) {
        return;
    }
    const float hw = ToFloat(p.halfWidth), hh = ToFloat(p.halfHeight);
    const bool overlapsX = p.hitBoxLeft < e.hitRight && p.hitBoxRight > e.hitLeft;
    const bool overlapsY = p.hitBoxTop < e.hitBottom && p.hitBoxBottom > e.hitTop;
    if (overlapsX && p.settledY + hh - 8.0f - p.velY <= e.hitTop) {
        p.posY = e.hitTop - hh - 1.0f;
    } else if (overlapsX && p.settledY - hh + 8.0f + p.velY >= e.hitBottom) {
        p.posY = e.hitBottom + hh + 1.0f;
    } else if (overlapsY && p.settledX - hw + 8.0f + p.velX >= e.hitRight) {
        p.posX = e.hitRight + hw + 1.0f;
    } else if (overlapsY && p.settledX + hw - 8.0f - p.velX <= e.hitLeft) {
        p.posX = e.hitLeft - hw - 1.0f;
    }
}

void ObjectHits(cPlayer& p, stContact& c) {
    const int style = SlotStickStyle();
    auto& objects = g_CharacterManager.mapObjects;
    for (size_t k = 0; k < objects.size(); ++k) {
        cEnemyObjectBase* e = objects[k].get();
        if (!e || !e->active || e->age < kObjectTestAge) continue;
        if (p.specialActive) {
            SpecialAgainstObject(p, *e, style);
        } else {
            StickAgainstObject(p, *e, c);
        }
        // A solid object pushes her out whether or not the stick or special pass touched it.
        if (e->solid) PushOutOfObject(p, *e);
    }
}

// With matchTop set, looks for a solid chip with the same left and right whose bottom equals this
// top, one stacked directly above. Without it, looks for one whose top equals this bottom. The
// floats are compared for exact equality.
bool IsSolidChipAt(float left, float right, float top, float bottom, bool matchTop) {
    for (const auto& h : g_CharacterManager.tileHitObjects) {
        if (!h || !h->solid) continue;
        if (h->hitLeft != left || h->hitRight != right) continue;
        if (matchTop ? h->hitBottom == top : h->hitTop == bottom) return true;
    }
    return false;
}

// Something solid continues the wall past this edge: a chip or an object with the same top
// and bottom whose side meets it.
bool AdjoinsEdge(const cMapHitObjectBase& chip, bool leftEdge) {
    // The chip itself is skipped only in the chip list. Matches need exact equality of tops,
    // bottoms and the meeting side.
    for (const auto& h : g_CharacterManager.tileHitObjects) {
        if (!h || !h->solid || h.get() == &chip) continue;
        if (h->hitTop != chip.hitTop || h->hitBottom != chip.hitBottom) continue;
        if (leftEdge ? h->hitRight == chip.hitLeft : h->hitLeft == chip.hitRight) return true;
    }
    for (const auto& o : g_CharacterManager.mapObjects) {
        if (!o || !o->solid) continue;
        if (o->hitTop != chip.hitTop || o->hitBottom != chip.hitBottom) continue;
        if (leftEdge ? o->hitRight == chip.hitLeft : o->hitLeft == chip.hitRight) return true;
    }
    return false;
}

// True when a solid object's bottom lies on the chip's top across the chip's left or right edge,
// and her settled x is on that same side of the chip's centre.
bool ObjectRestsOnEdge(const cPlayer& p, const cMapHitObjectBase& chip) {
    for (const auto& o : g_CharacterManager.mapObjects) {
        if (!o || !o->solid || o->hitBottom != chip.hitTop) continue;
        const bool atLeft = o->hitLeft <= chip.hitLeft && chip.hitLeft <= o->hitRight;
        const bool atRight = o->hitLeft <= chip.hitRight && chip.hitRight <= o->hitRight;
        if (atLeft && p.settledX < chip.x) return true;
        if (atRight && p.settledX > chip.x) return true;
    }
    return false;
}

void BreakChip(cPlayer& p, cMapHitObjectBase& chip, bool fullDebris) {
    chip.broken = true;
    PlaySe(g_SeBrakeblock);
    g_StageStatus.hitStop = 2;
    ShakeCamera(4, 6.0f);
    // Debris flies from the chip's centre toward her settled position, and its sparks also start
    // there.
    if (fullDebris) SmashDebris(chip.x, chip.y, p.settledX, p.settledY, p.settledX, p.settledY);
}

// Each case compares the point's distance from one box edge with its distance from another. For
// example, slope 1 on a box from (0,0) to (32,32) with point (10,20) gives 20 > 10, so the point
// is inside.
bool SlopeContains(int slope, const cMapHitObjectBase& h, float px, float py) {
    switch (slope) {
        case 1:
            return (py - h.hitTop) > (px - h.hitLeft);
        case 3:
            return (py - h.hitTop) > (h.hitRight - px);
        case 7:
            return (h.hitBottom - py) > (px - h.hitLeft);
        case 9:
            return (h.hitBottom - py) > (h.hitRight - px);
        default:
            return false;
    }
}

// Sets her half a pixel away from the settled position: slope 1 gives +0.5 x and -0.5 y, and slope
// 9 gives -0.5 x and +0.5 y.
void SlopeNudge(cPlayer& p, int slope) {
    const float dx = slope == 1 || slope == 7 ? 0.5f : -0.5f;
    const float dy = slope == 1 || slope == 3 ? -0.5f : 0.5f;
    p.posX = p.settledX + dx;
    p.posY = p.settledY + dy;
}

// Slope chips need a point inside both the box and the slope test. The nudge applies even while
// she is invincible. A break needs c.hit, which may come from an earlier boss or object contact.
// Flat chips use a circle of halfSize around the centre and stop at the first contact. Other slope
// values are ignored.
void StickAgainstChip(cPlayer& p, cMapHitObjectBase& h, stContact& c) {
    const bool isSlope = h.slope == 1 || h.slope == 3 || h.slope == 7 || h.slope == 9;
    for (int i = 0; i < kBulletTestPoints; ++i) {
        if (!PointExists(p, i)) continue;
        const float px = p.stickPointX[i];
        const float py = p.stickPointY[i];
        if (isSlope) {
            const bool inside = px > h.hitLeft && px < h.hitRight && py > h.hitTop && py < h.hitBottom;
            if (!inside) continue;
            // Set for any point inside the box, even one that misses the slope test. It only
            // matters if some contact sets c.hit.
            c.damage = 1;
            if (!SlopeContains(h.slope, h, px, py)) continue;
            if (p.invincibleTimer <= 0) {
                SpawnRingBurst(px, py);
                c.hit = true;
            }
            SlopeNudge(p, h.slope);
            if (p.specialActive && c.hit) BreakChip(p, h, true);
        } else if (h.slope == 0) {
            if (p.invincibleTimer > 0 || c.hit) continue;
            if (Distance(px, py, h.x, h.y) > ReachSum(h.halfSize, p.pickupReach)) continue;
            if (p.specialActive) {
                BreakChip(p, h, true);
                return;
            }
            SpawnRingBurst(px, py);
            c.damage = 1;
            c.hit = true;
            return;
        }
    }
}

// Only flat chips push her. She is marked crushed when her settled centre is inside the chip.
// Landing applies when she is falling or still and the chip's top is at or below her previous
// feet. A chip with another solid chip directly on top, or with an object resting on the matching
// edge, does not lift her.
void BodyAgainstChip(cPlayer& p, const cMapHitObjectBase& h) {
    if (h.slope != 0) return;
    if (!Overlaps(p.hitBoxLeft, p.hitBoxTop, p.hitBoxRight, p.hitBoxBottom, h.hitLeft, h.hitTop, h.hitRight,
                  h.hitBottom)) {
        return;
    }
    const float hw = ToFloat(p.halfWidth), hh = ToFloat(p.halfHeight);
    if (p.settledX > h.hitLeft && p.settledX < h.hitRight && p.settledY > h.hitTop &&
        p.settledY < h.hitBottom) {
        // Move returns at once while crushed, and side push-outs below are skipped. BeginHitFrame
        // clears the flag.
        p.crushed = 1;
    }
    const bool overlapsX = p.hitBoxLeft < h.hitRight && p.hitBoxRight > h.hitLeft;
    if (overlapsX && p.velY >= 0.0f && h.hitTop >= p.settledY + hh - p.velY) {
        if (!IsSolidChipAt(h.hitLeft, h.hitRight, h.hitTop, h.hitBottom, true) && !ObjectRestsOnEdge(p, h)) {
            p.posY = h.hitTop - hh;
        }
        return;
    }
    if (p.settledX >= h.hitLeft && p.settledX <= h.hitRight && p.velY < 0.0f &&
        p.hitBoxTop - p.velY >= h.hitBottom) {
        if (!IsSolidChipAt(h.hitLeft, h.hitRight, h.hitTop, h.hitBottom, false)) p.posY = h.hitBottom + hh;
        return;
    }
    const bool overlapsY = p.hitBoxTop < h.hitBottom && p.hitBoxBottom > h.hitTop;
    // A side push-out is skipped on an edge that another solid piece continues, so she is not
    // pushed out at seams. velX is zeroed either way.
    if (overlapsY && !p.crushed) {
        p.wallSideContact = 1;
        if (h.x > p.settledX && !AdjoinsEdge(h, true)) {
            p.pushedOutLeft = 1;
            p.posX = h.hitLeft - hw;
        }
        if (h.x < p.settledX && !AdjoinsEdge(h, false)) {
            p.pushedOutRight = 1;
            p.posX = h.hitRight + hw;
        }
        p.velX = 0.0f;
    }
}

// Inclusive edges: a chip that just touches the view counts as in view.
bool ChipInView(const cMapHitObjectBase& h) {
    const float sx = g_Camera.scrollX, sy = g_Camera.scrollY;
    return h.x + ToFloat(h.halfWidth) >= sx && h.x - ToFloat(h.halfWidth) <= sx + kViewWidth &&
           h.y + ToFloat(h.halfHeight) >= sy && h.y - ToFloat(h.halfHeight) <= sy + kViewHeight;
}

void ChipHits(cPlayer& p, stContact& c) {
    auto& chips = g_CharacterManager.tileHitObjects;
    for (size_t k = 0; k < chips.size(); ++k) {
        cMapHitObjectBase* h = chips[k].get();
        if (!h || !h->solid || !h->visible || !ChipInView(*h)) continue;
        StickAgainstChip(p, *h, c);
        BodyAgainstChip(p, *h);
        // Rebuilds her box and points after each chip, so the next chip is tested against the
        // position this one pushed her to.
        p.BuildStickHitPoints();
    }
}

// Never true while she moves upward. Otherwise true when her feet are within 1 pixel of the top of
// an overlapping flat, visible, unbroken solid chip or an active solid object.
bool StandsOnSomething(const cPlayer& p) {
    if (p.velY < 0.0f) return false;
    const float feet = p.posY + ToFloat(p.halfHeight);
    for (const auto& h : g_CharacterManager.tileHitObjects) {
        if (!h || !h->solid || !h->visible || h->slope != 0 || h->broken) continue;
        if (p.hitBoxLeft < h->hitRight && p.hitBoxRight > h->hitLeft && std::fabs(h->hitTop - feet) <= 1.0f) {
            return true;
        }
    }
    for (const auto& o : g_CharacterManager.mapObjects) {
        if (!o || !o->active || !o->solid) continue;
        if (p.hitBoxLeft < o->hitRight && p.hitBoxRight > o->hitLeft && std::fabs(o->hitTop - feet) <= 1.0f) {
            return true;
        }
    }
    return false;
}

// Left and right clamps are skipped during wall-side contact. The top clamp adds the margin, and
// the bottom clamp puts her feet exactly on the view's lower edge.
void ClampToView(cPlayer& p) {
    const float sx = g_Camera.scrollX, sy = g_Camera.scrollY;
    const float hw = ToFloat(p.halfWidth), hh = ToFloat(p.halfHeight);
    if (sx >= p.hitBoxLeft && !p.wallSideContact) {
        p.velX = 0.0f;
        p.posX = sx + hw + kClampMargin;
    }
    if (p.hitBoxRight >= sx + kClampRight && !p.wallSideContact) {
        p.velX = 0.0f;
        p.posX = sx + kClampRight - hw - kClampMargin;
    }
    if (sy >= p.hitBoxTop) {
        p.velY = 0.0f;
        p.posY = sy + hh + kClampMargin;
    }
    if (p.hitBoxBottom >= sy + kViewHeight) {
        p.velY = 0.0f;
        p.posY = sy + kViewHeight - hh;
    }
}

void ResetPanelTouch() {
    g_PanelTouchedLastFrame = false;
}
REGISTER_STATE_RESET(ResetPanelTouch);
}  // namespace

void ShakeCamera(int frames, float strength) {
    // A new shake is ignored while one is still running.
    if (g_Camera.shakeFrames <= 0) {
        g_Camera.shakeFrames = frames;
        g_Camera.shakeAmplitude = strength;
    }
}

// u points from the smashed spot toward the target. Debris is spread within u ± 7000, and sparks
// within u ± 12000 from the spark point.
void SmashDebris(float smashedX, float smashedY, float towardX, float towardY, float sparkX, float sparkY) {
    const int u = Atan2AngleF(towardX - smashedX, towardY - smashedY);
    for (int i = 0; i < 4; ++i) {
        const int angle = u - 7000 + HalfRand() % 14001;
        Effect(smashedX, smashedY, 24, ToFloat(RandomSpeed(5, 13)), angle);
    }
    for (int i = 0; i < 5; ++i) {
        const int angle = u - 7000 + HalfRand() % 14001;
        Effect(smashedX, smashedY, 13, ToFloat(RandomSpeed(5, 10)), angle);
    }
    for (int i = 0; i < 6; ++i) {
        const int angle = u - 12000 + HalfRand() % 24001;
        Effect(sparkX, sparkY, 77, ToFloat(RandomSpeed(8, 15)), angle);
    }
}

// t is the unnormalised projection of AP onto AB. Before A, the result is the distance to A. Past
// B, it is the distance to B. In between, it is the cross product over the length. For A(0,0),
// B(10,0), P(5,3): t = 50, len2 = 100, result 30 / 10 = 3. A zero-length segment gives t = 0, so
// there is no division.
float PointSegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float abx = bx - ax, aby = by - ay;
    const float apx = px - ax, apy = py - ay;
    const float t = abx * apx + aby * apy;
    if (t <= 0.0f) return Distance(px, py, ax, ay);
    const float len2 = abx * abx + aby * aby;
    if (t >= len2) return Distance(px, py, bx, by);
    return std::fabs(abx * apy - aby * apx) / std::sqrt(len2);
}

void SpawnRingBurst(float x, float y) {
    for (int k = 1; k <= kBurstRays; ++k) {
        Effect(x, y, 62, 8.0f, k * kBurstAngleStep);
        Effect(x, y, 57, 4.0f, k * kBurstAngleStep);
    }
}

// Clears the per-frame contact flags that the chip and object passes set, and restores the default
// push speed.
void cPlayer::BeginHitFrame() {
    pushSpeed = pushSpeedDefault;
    wallSideContact = pushedOutLeft = pushedOutRight = 0;
    crushed = 0;
    onFloor = 0;
}

void cPlayer::BuildStickHitPoints() {
    halfWidth = baseHalfWidth;
    halfHeight = baseHalfHeight;
    hitBoxTop = posY - ToFloat(halfHeight);
    hitBoxLeft = posX - ToFloat(halfWidth);
    hitBoxRight = posX + ToFloat(halfWidth);
    hitBoxBottom = posY + ToFloat(halfHeight);
    // Clears indices 0..kStickPointCount-2. The last index is left as it was.
    for (int i = 0; i < kStickPointCount - 1; ++i) stickPointX[i] = stickPointY[i] = kMissing;

    // Summed in 64 bits with the HP reach bonus. Below 60 there are no points. Reach 70 uses the
    // short table, 90 the middle one, 110 the long one, and 130 adds 7 at -100 and 8 at +100, or
    // +120 from 140.
    const int64_t reach = static_cast<int64_t>(hpReachBonus) + stickReach;
    if (reach < 60) return;
    struct stPoint {
        int index;
        float offset;
    };
    static const stPoint kShort[] = {{1, -40}, {2, -20}, {3, 0}, {4, 20}, {5, 40}};
    static const stPoint kMiddle[] = {{1, -60}, {2, -20}, {3, 0}, {4, 20}, {5, 60}};
    static const stPoint kLong[] = {{0, -80}, {1, -60}, {2, -20}, {3, 0}, {4, 20}, {5, 60}, {6, 80}};
    const float ux = CosAngle(stickAngle), uy = SinAngle(stickAngle);
    auto place = [&](int i, float offset) {
        stickPointX[i] = posX + offset * ux;
        stickPointY[i] = posY + offset * uy;
    };
    if (reach < 80) {
        for (const stPoint& q : kShort) place(q.index, q.offset);
        return;
    }
    if (reach < 100) {
        for (const stPoint& q : kMiddle) place(q.index, q.offset);
        return;
    }
    for (const stPoint& q : kLong) place(q.index, q.offset);
    if (reach < 120) return;
    place(7, -100.0f);
    place(8, reach < 140 ? 100.0f : 120.0f);
}

// Nothing runs once the goal is reached. Pickup reach is 40 during the special and 6 otherwise,
// widening every reach test. A settled position 100 or more outside the view's edges costs 10 HP;
// for example, scroll 0 and settledX -100.
void cPlayer::UpdateHitsAndBounds() {
    if (goalReached) return;
    pickupReach = specialActive ? 40 : 6;
    ProcessStickHits();
    ClampToView(*this);
    const float sx = g_Camera.scrollX, sy = g_Camera.scrollY;
    if (settledX <= sx - 100.0f || settledX >= sx + 1240.0f || settledY <= sy - 100.0f ||
        settledY >= sy + 820.0f) {
        SpawnRingBurst(settledX, settledY);
        Damage(kLeftBehindDamage);
    }
    BuildStickHitPoints();
}

void cPlayer::ProcessStickHits() {
    stContact c;
    BossHits(*this, c);
    ObjectHits(*this, c);
    ChipHits(*this, c);
    // One Damage call per frame, with the damage of the last contact.
    if (c.hit) Damage(c.damage);
    // onFloor is decided after all push-outs of this pass.
    onFloor = StandsOnSomething(*this) ? 1 : 0;
}

// Skipped while she is invincible. During the special, a touched bullet is deactivated with effect
// 9 and its other points are skipped. Otherwise each touching point of a bullet with hp above 0
// records its sparkCount, and the last one found is applied once at the end.
void cPlayer::ProcessEnemyBulletContacts() {
    if (invincibleTimer > 0) return;
    const float sx = g_Camera.scrollX, sy = g_Camera.scrollY;
    stContact c;
    for (auto& b : g_CharacterManager.enemyBullets) {
        if (!b || !b->active) continue;
        const float r = ToFloat(b->radius);
        // A bullet's position is (prevX, prevY): its motion step moves nothing else.
        const float bx = b->prevX, by = b->prevY;
        if (bx + r < sx || bx - r > sx + kViewWidth || by + r < sy || by - r > sy + kViewHeight) continue;
        for (int i = 0; i < kBulletTestPoints; ++i) {
            const float px = stickPointX[i], py = stickPointY[i];
            if (Distance(px, py, bx, by) > ReachSum(b->radius, pickupReach)) continue;
            if (specialActive) {
                b->active = false;
                Effect(px, py, 9, 0.0f, 0);
                break;
            }
            if (b->hp > 0.0f) {
                c.damage = b->sparkCount;
                SpawnRingBurst(px, py);
                c.hit = true;
            }
        }
    }
    if (c.hit) Damage(c.damage);
}

void cPlayer::TouchWorldMapPanels() {
    stStageSelect& hub = g_StageSelect;
    // All four touched flags are cleared every call, so they describe only the current frame.
    hub.touchedStagePanel = hub.touchedWorldPanel = hub.touchedShopPanel = hub.touchedCustomPanel = 0;
    bool touched = false;
    for (auto& o : g_CharacterManager.mapObjects) {
        // Once a panel is touched, no further objects or points are tested, so the first panel
        // found wins.
        if (!o || !o->active || touched) continue;
        for (int i = 0; i < kBulletTestPoints && !touched; ++i) {
            if (!PointExists(*this, i)) continue;
            if (Distance(stickPointX[i], stickPointY[i], o->prevX, o->prevY) >
                ReachSum(pickupReach, o->radius))
                continue;
            switch (o->kind) {
                case kPanelStage:
                    hub.touchedStagePanel = 1;
                    hub.stage = o->mode;
                    // Checked access: the hub numbers panels 1..10 and a damaged mode names
                    // no entry (read as 0).
                    g_StageStatus.bestScore =
                        ReadStageEntry(g_SaveData.m_StageBestScore, g_CurrentSlot, hub.world, o->mode);
                    break;
                case kPanelWorld:
                    hub.touchedWorldPanel = 1;
                    hub.world = o->mode;
                    break;
                case kPanelShop:
                    hub.touchedShopPanel = 1;
                    hub.shopNumber = o->mode;
                    if (g_StageCallouts.updateShopStock) g_StageCallouts.updateShopStock(o->mode);
                    break;
                case kPanelCustom:
                    hub.touchedCustomPanel = 1;
                    break;
                default:
                    // A continue inside the switch continues the point loop, so a non-panel object
                    // does not end the search.
                    continue;
            }
            touched = true;
            // frameCount is not advanced here, so the marker effect appears only on frames where
            // the counter is a multiple of 60.
            if (frameCount % 60 == 0) {
                g_CharacterManager.CreateEffect(o->prevX, o->prevY, 85, 10.0f, 0.0f, 2.0f, 50.0f, 0.0f);
            }
        }
    }
    ClampToView(*this);
    // The focus sound plays only on the first frame of a touch, found by comparing with last
    // frame's flag.
    if (touched && !g_PanelTouchedLastFrame) PlaySe(g_SeStageonfocus);
    g_PanelTouchedLastFrame = touched;
}
