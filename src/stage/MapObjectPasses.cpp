/*
 * Runs the per-frame passes over CharacterManager's lists. UpdateMapObjects ages every map object,
 * switches it on inside the activation window and finishes it after long spells outside the
 * retirement box. It also sets chip and effect visibility from the camera and drops enemy bullets,
 * shots and gems that stray too far. The AI, collision and knock-back passes then act only on
 * objects that are active and old enough. KnockBack's prevX/prevY is the position the window and
 * retirement tests read. CompactMapObjects removes finished objects and broken chips, and the draw
 * passes follow the same active and visible flags.
 */
#include <algorithm>
#include <cmath>

#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/math/Angle.h"
#include "stage/BossBase.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/DrawLayers.h"
#include "stage/StageStatus.h"

namespace {

// The retirement box in absolute world pixels: beyond the outer box an object is switched
// off, beyond the inner one it only counts toward retirement.
constexpr float kRetireOuterLow = -200.0f;
constexpr float kRetireOuterHigh = 2240.0f;
constexpr float kRetireInnerLow = -40.0f;
constexpr float kRetireInnerRight = 1870.0f;
constexpr float kRetireInnerBottom = 2080.0f;
// An active object counts one frame for each frame it spends beyond the inner box and is finished
// at 300; any frame back inside resets the count.
constexpr int kRetireFrames = 300;

// Objects of this kind are left out of the stage draw pass.
constexpr int kScrollPointKind = 225;

bool Aged(const cEnemyObjectBase& o) {
    return o.active && o.age >= kObjectActAge;
}

// The camera keeps to the map (its scroll runs from 0 to the map's size less the screen's).
constexpr float kScreenWidth = 1280.0f;
constexpr float kScreenHeight = 720.0f;

// Gone for good: wholly outside the map with a gap wider than its own reach between it and the
// edge, and beyond the activation window wherever the camera stands on the map.
bool FarOutsideMap(const cEnemyObjectBase& o) {
    // Reach is the largest of radius, halfWidth and halfHeight, and never below 0.
    const double reach = std::max({static_cast<double>(o.radius), static_cast<double>(o.halfWidth),
                                   static_cast<double>(o.halfHeight), 0.0});
    const double x = o.prevX, y = o.prevY;
    const double w = g_Camera.mapWidth, h = g_Camera.mapHeight;
    // Outside means a gap of twice the reach. With reach 20, prevX −50 is outside (−50 + 40 < 0),
    // but −30 is not.
    if (!(x + 2 * reach < 0.0 || y + 2 * reach < 0.0 || x - 2 * reach > w || y - 2 * reach > h)) return false;
    // The camera place nearest to it, the widest window (no HUD panel).
    const float maxX = static_cast<float>(g_Camera.mapWidth) - kScreenWidth;
    const float maxY = static_cast<float>(g_Camera.mapHeight) - kScreenHeight;
    // When the map is narrower than the screen, maxX is negative and the clamp range becomes
    // maxX..0. With a map width of 4000, maxX is 2720, so an object at x −500 is tested against
    // camera x 0.
    const float cx = std::clamp(o.prevX - kScreenWidth / 2, std::min(0.0f, maxX), std::max(0.0f, maxX));
    const float cy = std::clamp(o.prevY - kScreenHeight / 2, std::min(0.0f, maxY), std::max(0.0f, maxY));
    return !InActivationWindow(o, cx, cy, 0.0f);
}

void AgeAndPlace(cEnemyObjectBase& o, float cx, float cy, float hudWidth) {
    // Age rises every frame for every object, and nothing below runs until it reaches
    // kObjectActAge.
    ++o.age;
    if (o.age < kObjectActAge) return;
    // alwaysActive objects skip both the window and the retirement box. A damageable one at hp 0
    // or below is neither switched on nor timed, but keeps whatever active value it had.
    if (o.alwaysActive) {
        if (!(o.damageable && o.hp <= 0.0f)) {
            o.active = true;
            ++o.timer;
        }
        return;
    }
    // The window only switches objects on; leaving it never clears active, as only the outer box
    // below does that. A followsScroll object moves with the scroll on each frame it is inside the
    // window.
    if (InActivationWindow(o, cx, cy, hudWidth)) {
        if (o.followsScroll) o.FollowScroll();
        o.active = true;
    }
    if (!o.active) {
        // Switched off by the box below once it left, and far outside the map: the camera stays
        // on the map, so the activation window never reaches it again and its own leaving test
        // never runs. Kept, it would stay in the list for good.
        if (o.offScreenFrames > 0 && FarOutsideMap(o)) o.finished = true;
        return;
    }
    // Inactive objects have already returned above, so their timer and offScreenFrames stop while
    // they are switched off.
    ++o.timer;
    // An active object at prevX 2000 lies between the two boxes and counts up. At 2300 it counts
    // this frame and is switched off.
    if (o.prevX <= kRetireOuterLow || o.prevX > kRetireOuterHigh || o.prevY <= kRetireOuterLow ||
        o.prevY > kRetireOuterHigh) {
        o.active = false;
        ++o.offScreenFrames;
    } else if (o.prevX <= kRetireInnerLow || o.prevX > kRetireInnerRight || o.prevY <= kRetireInnerLow ||
               o.prevY > kRetireInnerBottom) {
        ++o.offScreenFrames;
    } else {
        o.offScreenFrames = 0;
    }
    if (o.offScreenFrames >= kRetireFrames) o.finished = true;
}

// A free record that lies in view is switched on as kind 0 like any other: the ring then
// passes over it until it leaves the view again.
void ViewTestEffects(std::vector<cEffectObject>& ring, float cx, float cy) {
    // The x band runs from cx − 40 − width to cx + 1350 + width, but the y band ends at cy + 780
    // without adding the height.
    for (cEffectObject& e : ring) {
        if (e.isProtected) {
            e.active = 1;
            continue;
        }
        const float w = static_cast<float>(e.width);
        const float h = static_cast<float>(e.height);
        const bool inView =
            cx - 40.0f - w <= e.x && e.x < cx + 1350.0f + w && cy - 40.0f - h <= e.y && e.y < cy + 780.0f;
        e.active = inView ? 1 : 0;
        if (!inView) e.kind = 0;
    }
}

// Angles are masked to 0..65535, and cosine reads the table a quarter turn (0x4000) ahead.
float SinOf(int angle) {
    return g_SinTable[angle & 0xFFFF];
}
float CosOf(int angle) {
    return g_SinTable[(angle + 0x4000) & 0xFFFF];
}

// A shot touches a map object: the circle about its previous position, or its fixed box.
bool ShotTouchesObject(const cPlayerBullet& s, const cEnemyObjectBase& o) {
    const float r = static_cast<float>(s.radius);
    // A fixed box is tested against the shot's bounding square; otherwise the test is circle to
    // circle around the object's prevX/prevY.
    if (o.hitBoxFixed) {
        return s.x + r >= o.hitLeft && s.x - r <= o.hitRight && s.y + r >= o.hitTop && s.y - r <= o.hitBottom;
    }
    const float dx = s.x - o.prevX;
    const float dy = s.y - o.prevY;
    return std::sqrt(dx * dx + dy * dy) <= static_cast<float>(o.radius) + r;
}

bool ShotTouchesChip(const cPlayerBullet& s, const cMapHitObjectBase& c) {
    const float r = static_cast<float>(s.radius);
    if (!(s.x + r >= c.hitLeft && s.x - r <= c.hitRight && s.y + r >= c.hitTop && s.y - r <= c.hitBottom))
        return false;
    // Inside the box, a slope keeps one triangle. The test uses only the shot's centre and is
    // strict, so a centre exactly on the diagonal misses. For slope 1 in a box 0..40, a shot at
    // (10, 30) touches and one at (30, 10) does not.
    switch (c.slope) {
        case 1:
            return s.y - c.hitTop > s.x - c.hitLeft;
        case 3:
            return s.y - c.hitTop > c.hitRight - s.x;
        case 7:
            return c.hitBottom - s.y > s.x - c.hitLeft;
        case 9:
            return c.hitBottom - s.y > c.hitRight - s.x;
        default:
            return true;
    }
}

void DrawOffScreenMarker(cEnemyObjectBase& o) {
    const float cx = g_Camera.scrollX;
    const float cy = g_Camera.scrollY;
    // On a corner the marker sits at x 1020 or 10 and y 690 or 10. Otherwise it takes the object's
    // own unclamped screen coordinate on the other axis. An object inside the band gets no marker.
    const bool right = o.prevX > cx + 1020.0f;
    const bool left = o.prevX < cx - 20.0f;
    const bool below = o.prevY > cy + 740.0f;
    const bool above = o.prevY < cy - 20.0f;
    float dx, dy;
    if (right && below) {
        dx = 1020.0f;
        dy = 690.0f;
    } else if (left && above) {
        dx = 10.0f;
        dy = 10.0f;
    } else if (left && below) {
        dx = 10.0f;
        dy = 690.0f;
    } else if (right && above) {
        dx = 1020.0f;
        dy = 10.0f;
    } else if (right) {
        dx = 1020.0f;
        dy = o.prevY - cy;
    } else if (left) {
        dx = 10.0f;
        dy = o.prevY - cy;
    } else if (below) {
        dx = o.prevX - cx;
        dy = 690.0f;
    } else if (above) {
        dx = o.prevX - cx;
        dy = 10.0f;
    } else
        return;
    // The arrow points along the angle to the player, turned by half a turn (0x8000).
    const uint32_t angle = static_cast<uint32_t>(o.AngleToPlayer() + 0x8000);
    EnqueueSpriteEx(kAddEffectImageGroup, stDrawRect{632.0f, 0.0f, 29.0f, 37.0f},
                    stDrawRect{dx, dy, 29.0f, 37.0f}, kEffectDepth, angle, 0.5f, 0.5f, WhiteWithAlpha(150),
                    0);
}

}  // namespace

bool InActivationWindow(const cEnemyObjectBase& o, float cx, float cy, float hudWidth) {
    const float hw = static_cast<float>(o.halfWidth);
    const float hh = static_cast<float>(o.halfHeight);
    // With camera x 0, a HUD width of 250 and halfWidth 20, the x band runs from −140 to just
    // under 1110.
    return cx - 120.0f - hw <= o.prevX && o.prevX < cx + 1280.0f - hudWidth + 60.0f + hw &&
           cy - 120.0f - hh <= o.prevY && o.prevY < cy + 840.0f + hh;
}

bool InActivationWindow(const cEnemyObjectBase& o) {
    return InActivationWindow(o, g_Camera.scrollX, g_Camera.scrollY,
                              static_cast<float>(g_StageStatus.hudWidth));
}

void UpdateMapObjects() {
    CharacterManager& m = g_CharacterManager;
    // The camera is read once, so every test in this pass uses the same scroll.
    const float cx = g_Camera.scrollX;
    const float cy = g_Camera.scrollY;
    const float hud = static_cast<float>(g_StageStatus.hudWidth);

    for (size_t i = 0; i < m.mapObjects.size(); ++i) AgeAndPlace(*m.mapObjects[i], cx, cy, hud);

    for (auto& chip : m.tileHitObjects) {
        const float hw = static_cast<float>(chip->halfWidth);
        const float hh = static_cast<float>(chip->halfHeight);
        // Only visible chips are drawn and tested against shots, so this band also limits which
        // chips shots can hit.
        chip->visible = cx - 120.0f - hw <= chip->x && chip->x < cx + 1400.0f - hud + hw &&
                        cy - 120.0f - hh <= chip->y && chip->y < cy + 720.0f + hh + 120.0f;
    }

    ViewTestEffects(m.effectsA, cx, cy);
    ViewTestEffects(m.effectsB, cx, cy);

    for (auto& b : m.enemyBullets) {
        if (!b->active) continue;
        if (b->prevX <= cx - 600.0f || b->prevX > cx + 1670.0f || b->prevY <= cy - 600.0f ||
            b->prevY > cy + 1320.0f) {
            // Besides clearing active, this resets the travelled distance, state and sub-kind.
            b->travelledDistance = 0.0f;
            b->state = 0;
            b->subKind = 0;
            b->active = false;
        }
    }
    for (cPlayerBullet& s : m.playerShots) {
        if (!s.active) continue;
        // Shots leave through Retire, and their window is tighter than the one for enemy bullets.
        if (s.x <= cx - 180.0f || s.x > cx + 1250.0f || s.y <= cy - 180.0f || s.y > cy + 900.0f) s.Retire();
    }
    for (auto& g : m.gems) {
        if (!g->active) continue;
        if (g->prevX <= cx - 900.0f || g->prevX > cx + 2180.0f - hud || g->prevY <= cy - 900.0f ||
            g->prevY > cy + 1000.0f) {
            g->speed = 0.0f;
            g->heading = 0.0f;
            g->mode = 0;
            g->active = false;
        }
    }
    // A boss with hp left is forced on every frame, whatever the retirement box did to it.
    if (g_CurrentBoss && g_CurrentBoss->hp > 0.0f) g_CurrentBoss->active = true;
    if (g_SecondBoss && g_SecondBoss->hp > 0.0f) g_SecondBoss->active = true;
}

void CharacterManager::UpdateMapObjectsAI() {
    for (size_t i = 0; i < mapObjects.size(); ++i) {
        cEnemyObjectBase* o = mapObjects[i].get();
        // The loop reads size on each pass, so objects appended during an Update are also updated
        // this frame.
        if (Aged(*o)) o->Update();
    }
}

void CharacterManager::CollideMapObjects() {
    cObjectPassScope scope;
    for (size_t i = 0; i < mapObjects.size(); ++i) {
        cEnemyObjectBase* o = mapObjects[i].get();
        if (!Aged(*o)) continue;
        passIndex.BeginObject(i);
        o->Collide();
        passIndex.EndObject(i);
    }
}

void CharacterManager::StepMapObjects() {
    for (size_t i = 0; i < mapObjects.size(); ++i) {
        cEnemyObjectBase* o = mapObjects[i].get();
        if (Aged(*o)) o->KnockBack();
    }
}

void CharacterManager::CollideEnemyBullets() {
    cObjectPassScope scope;
    // The boxes are rebuilt on every call from all solid objects, active or not. bulletPassIndexed
    // is true only while the bullets collide.
    solidObjectBoxes.clear();
    for (const auto& o : mapObjects) {
        if (o->solid) solidObjectBoxes.push_back({o->hitLeft, o->hitTop, o->hitRight, o->hitBottom});
    }
    bulletPassIndexed = true;
    for (size_t i = 0; i < enemyBullets.size(); ++i) {
        if (enemyBullets[i]->active) enemyBullets[i]->Collide();
    }
    bulletPassIndexed = false;
}

const std::vector<uint32_t>* CharacterManager::ChipsNear(float left, float top, float right, float bottom) {
    // The chips are bucketed again on each call. With no grid built the result is null, and
    // callers scan the whole list.
    BucketChips();
    return chipGrid.Built() ? &chipGrid.Near(left, top, right, bottom) : nullptr;
}

void CharacterManager::CollideJems() {
    cObjectPassScope scope;
    for (size_t i = 0; i < gems.size(); ++i) {
        if (gems[i]->active) gems[i]->Collide();
    }
}

void CharacterManager::MovePlayerBullets() {
    for (size_t i = 0; i < playerShots.size(); ++i) {
        cPlayerBullet& s = playerShots[i];
        if (!s.active) continue;
        ++s.moveCount;
        s.x += CosOf(s.angle) * s.speed;
        s.y += SinOf(s.angle) * s.speed;
        // Types 9 and 10 turn by turn on each of their first 120 moves, and type 11 retires on its
        // 13th move.
        if ((s.type == 9 || s.type == 10) && s.moveCount <= 120) s.angle += s.turn;
        if (s.type == 11 && s.moveCount >= 13) s.Retire();
    }
}

void CharacterManager::UpdatePlayerBullets() {
    cObjectPassScope scope;
    for (size_t i = 0; i < playerShots.size(); ++i) {
        cPlayerBullet& s = playerShots[i];
        if (!s.active) continue;
        // The solid objects in list order, looked up afresh after each step.
        for (uint32_t from = 0;;) {
            const std::vector<uint32_t>& solids = *passIndex.Flagged(ePassFlag::Solid);
            // lower_bound needs the flagged indices in ascending order. Each search starts one
            // past the last index visited, so every solid object is tested at most once even if
            // the list changes.
            const auto next = std::lower_bound(solids.begin(), solids.end(), from);
            if (next == solids.end()) break;
            from = *next + 1;
            const cEnemyObjectBase& o = *mapObjects[*next];
            // active and solid are checked again here, and HitWall may run more than once for a
            // single shot.
            if (o.active && o.solid && ShotTouchesObject(s, o)) s.HitWall();
        }
        // A hit leaves the shot where it is, so one look at the chips near it serves.
        const float r = static_cast<float>(s.radius);
        auto testChip = [&s](const cMapHitObjectBase& c) {
            if (c.visible && c.solid && ShotTouchesChip(s, c)) s.HitWall();
        };
        // With no grid built, every chip is tested.
        if (const std::vector<uint32_t>* near = ChipsNear(s.x - r, s.y - r, s.x + r, s.y + r)) {
            for (uint32_t k : *near) testChip(*tileHitObjects[k]);
        } else {
            for (size_t k = 0; k < tileHitObjects.size(); ++k) testChip(*tileHitObjects[k]);
        }
    }
}

void CompactMapObjects() {
    CharacterManager& m = g_CharacterManager;
    // Erasing destroys the finished objects through their unique_ptr.
    m.mapObjects.erase(std::remove_if(m.mapObjects.begin(), m.mapObjects.end(),
                                      [](const std::unique_ptr<cEnemyObjectBase>& o) { return o->finished; }),
                       m.mapObjects.end());
    auto broken = [](const std::unique_ptr<cMapHitObjectBase>& c) { return c->broken; };
    // find_if runs first, so ChipListChanged is called only when a chip is actually removed. The
    // indices ChipsNear returns are positions in this list, and they shift on erase.
    const auto firstBroken = std::find_if(m.tileHitObjects.begin(), m.tileHitObjects.end(), broken);
    if (firstBroken != m.tileHitObjects.end()) {
        m.tileHitObjects.erase(std::remove_if(firstBroken, m.tileHitObjects.end(), broken),
                               m.tileHitObjects.end());
        ChipListChanged();
    }
    DeleteReplacedBosses();
}

void DrawTileHitObjects() {
    auto& chips = g_CharacterManager.tileHitObjects;
    for (size_t i = 0; i < chips.size(); ++i) {
        if (chips[i]->visible) chips[i]->Draw();
    }
}

// The pass counts and draws itself; DrawFrame's hit-stop and blinking are not part of it.
static void CountAndDraw(cEnemyObjectBase& o) {
    // drawFrames stops counting at 10000.
    if (o.drawFrames < 10000) ++o.drawFrames;
    o.Draw();
}

void DrawMapObjects(bool worldMap) {
    auto& objects = g_CharacterManager.mapObjects;
    for (size_t i = 0; i < objects.size(); ++i) {
        cEnemyObjectBase& o = *objects[i];
        // The world map draws every active object, aged or not, and draws no off-screen markers.
        if (worldMap) {
            if (o.active) CountAndDraw(o);
            continue;
        }
        if (!Aged(o) || o.kind == kScrollPointKind) continue;
        CountAndDraw(o);
        DrawOffScreenMarker(o);
    }
}

void UpdateAndDrawEffects() {
    for (auto* ring : {&g_CharacterManager.effectsA, &g_CharacterManager.effectsB}) {
        for (size_t i = 0; i < ring->size(); ++i) {
            cEffectObject& e = (*ring)[i];
            if (!e.active) continue;
            // frame2 is advanced before UpdateAndDraw reads it.
            ++e.frame2;
            e.UpdateAndDraw();
        }
    }
}

void DrawEnemyBullets() {
    for (auto& b : g_CharacterManager.enemyBullets) {
        if (b->active) b->DrawFrame();
    }
}

void DrawJems() {
    for (auto& g : g_CharacterManager.gems) {
        if (g->active) g->DrawFrame();
    }
}

void DrawPlayerBullets() {
    for (cPlayerBullet& s : g_CharacterManager.playerShots) {
        if (s.active) s.Draw();
    }
}
