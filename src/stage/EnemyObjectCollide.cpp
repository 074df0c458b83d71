// Default collision of stage objects against solid objects, platforms, solid map chips and
// the map edges, and the surface crawler.
#include <algorithm>
#include <cstdint>

#include "engine/math/Convert.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyObjectBase.h"
#include "stage/ObjectMath.h"

namespace {
constexpr int kHalfTurn = 0x8000;
constexpr float kHalfTurnF = 32768.0f;
// Slope chips are 80-pixel chips whose surface runs diagonally across the box.
constexpr float kSlopeChipSize = 80.0f;

void TurnHalf(cEnemyObjectBase& e) {
    // An angle from data may lie near the int limit: past it, the turned angle is brought back
    // into one turn, which points the same way.
    const int64_t turned = int64_t{e.angle} + kHalfTurn;
    e.angle = turned > INT32_MAX ? WrapAngle(turned) : static_cast<int>(turned);
    e.heading += kHalfTurnF;
}

// What an object that meets a wall does: reverse, turn back, or nothing.
void ReactToWall(cEnemyObjectBase& e) {
    if (e.reverseAtWalls) {
        TurnHalf(e);
    } else if (e.turnAtWalls) {
        e.speed = -e.speed;
    }
}

bool BoxesOverlap(const cEnemyObjectBase& e, const cEnemyObjectBase& o) {
    return e.hitLeft < o.hitRight && e.hitRight > o.hitLeft && e.hitTop < o.hitBottom &&
           e.y + ToFloat(e.halfHeight) > o.hitTop;
}

bool OverlapsPreviousCentre(const cEnemyObjectBase& e, const cEnemyObjectBase& o) {
    return e.hitLeft < o.prevX + ToFloat(o.halfWidth) && e.hitRight > o.prevX - ToFloat(o.halfWidth);
}

void CollideWithSolid(cEnemyObjectBase& e, const cEnemyObjectBase& o) {
    const float hw = ToFloat(e.halfWidth);
    const float hh = ToFloat(e.halfHeight);
    e.touching = true;
    if (OverlapsPreviousCentre(e, o) && e.y > e.prevY &&
        o.hitTop >= e.prevY + hh - e.speed - o.speed - 2.0f) {
        e.knockX = 0.0f;
        e.knockY = 0.0f;
        if (e.reverseAtWalls) {
            TurnHalf(e);
        } else if (e.turnAtWalls) {
            e.speed = -e.speed;
        } else {
            e.y = o.hitTop - hh - 2.0f;
            e.HitCeiling();
        }
        return;
    }
    if (o.hitLeft <= e.prevX && e.prevX <= o.hitRight && e.prevY > e.y && e.hitTop - e.vy >= o.hitBottom) {
        if (e.reverseAtWalls) {
            TurnHalf(e);
        } else if (e.turnAtWalls) {
            e.speed = -e.speed;
        } else {
            e.y = o.hitBottom + hh + 2.0f;
        }
        return;
    }
    const float ohh = ToFloat(o.halfHeight);
    if (e.y - hh < o.prevY + ohh && e.y + hh > o.prevY - ohh) {
        e.flagI = true;
        if (o.prevX > e.hitRight) {
            e.pushedRight = true;
            e.x = o.prevX - ToFloat(o.halfWidth) - hw;
            ReactToWall(e);
        }
        if (e.hitLeft > o.prevX) {
            e.pushedLeft = true;
            e.x = o.prevX + ToFloat(o.halfWidth) + hw;
            ReactToWall(e);
        }
    }
}

void CollideWithPlatform(cEnemyObjectBase& e, const cEnemyObjectBase& o) {
    const float hh = ToFloat(e.halfHeight);
    if (BoxesOverlap(e, o) && OverlapsPreviousCentre(e, o) && e.vy - o.vy >= 0.0f &&
        o.hitTop >= e.prevY + hh - e.vy + o.vy - 2.0f) {
        e.y = o.hitTop - hh;
        e.HitCeiling();
    }
}

bool ChipOverlaps(const cEnemyObjectBase& e, const cMapHitObjectBase& c) {
    return e.hitLeft < c.hitRight && e.hitRight > c.hitLeft && e.hitTop < c.hitBottom &&
           e.hitBottom > c.hitTop;
}

void CollideWithFullChip(cEnemyObjectBase& e, const cMapHitObjectBase& c) {
    const float hw = ToFloat(e.halfWidth);
    const float hh = ToFloat(e.halfHeight);
    const float chw = ToFloat(c.halfWidth);
    const float chh = ToFloat(c.halfHeight);
    if (e.hitRight > c.x - chw && e.hitLeft < c.x + chw && e.y >= e.prevY && c.hitTop >= e.y) {
        if (e.reverseAtWalls) {
            TurnHalf(e);
        } else if (e.turnAtWalls && !e.sideStop) {
            e.speed = -e.speed;
            e.y = c.hitTop - hh;
        } else {
            e.y = c.hitTop - hh;
            e.HitCeiling();
        }
        return;
    }
    if (e.hitRight >= c.hitLeft && c.hitRight >= e.hitLeft && e.prevY > e.y && e.prevY - hh >= c.hitBottom) {
        if (e.reverseAtWalls || e.turnAtWalls) {
            if (e.reverseAtWalls) {
                TurnHalf(e);
            } else {
                e.speed = -e.speed;
            }
            e.y = e.prevY;
            e.headBump = true;
            e.hitTop = e.prevY - hh;
            e.hitBottom = e.prevY + hh;
        } else {
            e.LandOn(c.hitBottom + hh + 4.0f);
        }
        return;
    }
    if (e.y - hh < c.y + chh && e.y + hh > c.y - chh) {
        e.flagI = true;
        if (c.hitLeft > e.prevX) {
            e.pushedRight = true;
            e.x = c.x - chw - hw;
            ReactToWall(e);
        }
        if (e.prevX > c.hitRight) {
            e.pushedLeft = true;
            e.x = c.x + chw + hw;
            ReactToWall(e);
        }
    }
}

// Slopes 1 and 3: `rise` is how far the surface lies above the chip's bottom edge at the
// object's leading side.
void CollideWithFloorSlope(cEnemyObjectBase& e, const cMapHitObjectBase& c, float rise) {
    const float hh = ToFloat(e.halfHeight);
    if (!(e.hitBottom - c.hitTop > rise)) return;
    if (e.reverseAtWalls) {
        TurnHalf(e);
    } else if (e.turnAtWalls && e.sideStop) {
        e.y = c.hitBottom - (kSlopeChipSize - rise) - hh;
        e.HitCeiling();
    } else if (e.turnAtWalls) {
        e.speed = -e.speed;
    } else {
        // Placed by the rise alone, not on the surface; kept as the objects were tuned.
        e.y = c.hitBottom - rise;
        e.HitCeiling();
    }
}

void CollideWithChip(cEnemyObjectBase& e, const cMapHitObjectBase& c) {
    e.touching = true;
    switch (c.slope) {
        case 0:
            CollideWithFullChip(e, c);
            break;
        case 1:
            CollideWithFloorSlope(e, c, std::max(0.0f, e.hitLeft - c.hitLeft));
            break;
        case 3:
            CollideWithFloorSlope(e, c, std::max(0.0f, c.hitRight - e.hitRight));
            break;
        case 7:
            if (c.hitBottom - e.hitTop > e.hitLeft - c.hitLeft) ReactToWall(e);
            break;
        case 9:
            if (c.hitBottom - e.hitTop > c.hitRight - e.hitRight) ReactToWall(e);
            break;
        default:
            break;
    }
}
}  // namespace

namespace {
// The solid walk skips the object itself; by identity, since gems and bosses all keep serial 0,
// the serial of the first object made.
bool IsSelf(const cEnemyObjectBase& e, const cEnemyObjectBase& o) {
    return &o == &e;
}

// One flag's walk as the plain loop over the map objects makes it:
//   for each object o that carries the flag: contact(e, o); e.UpdateHitBox();
// Inside a pass only the objects whose boxes overlap e's are visited, still in list order.
// `contact` acts only on an object whose box overlaps e's, and the box refresh after an object
// it did not act on repeats the one before, so both are left out; but the first object is
// always visited, since e's box may be stale until the refresh after it.
template <typename Carries, typename Contact>
void WalkFlagged(cEnemyObjectBase& e, ePassFlag which, Carries carries, Contact contact) {
    auto& objects = g_CharacterManager.mapObjects;
    cObjectPassIndex& index = g_CharacterManager.passIndex;
    const std::vector<uint32_t>* flagged = index.Flagged(which);
    if (!flagged) {
        for (size_t i = 0; i < objects.size(); ++i) {
            const cEnemyObjectBase& o = *objects[i];
            if (!carries(o)) continue;
            contact(e, o);
            e.UpdateHitBox();
        }
        return;
    }
    uint32_t from = 0;
    {
        const auto first =
            std::find_if(flagged->begin(), flagged->end(), [&](uint32_t k) { return carries(*objects[k]); });
        if (first == flagged->end()) return;
        from = *first + 1;
        contact(e, *objects[*first]);
        e.UpdateHitBox();
    }
    cFlaggedCursor cursor(index, which);
    for (;;) {
        const int64_t next = cursor.Next(from, e.hitLeft, e.hitTop, e.hitRight, e.y + ToFloat(e.halfHeight));
        if (next < 0) return;
        from = static_cast<uint32_t>(next) + 1;
        const cEnemyObjectBase& o = *objects[static_cast<size_t>(next)];
        if (!carries(o)) continue;
        contact(e, o);
        e.UpdateHitBox();
    }
}
}  // namespace

namespace {
// The solid chips in list order, each tested against the box as the contacts before it left
// it: after a contact the chips near the moved box are looked up again, from the next one on.
void CollideWithChips(cEnemyObjectBase& e) {
    CharacterManager& m = g_CharacterManager;
    auto& chips = m.tileHitObjects;
    size_t from = 0;
    for (bool again = true; again;) {
        again = false;
        const std::vector<uint32_t>* near = m.ChipsNear(e.hitLeft, e.hitTop, e.hitRight, e.hitBottom);
        if (!near) {
            for (size_t i = from; i < chips.size(); ++i) {
                const cMapHitObjectBase& c = *chips[i];
                if (!c.solid || !ChipOverlaps(e, c)) continue;
                CollideWithChip(e, c);
                e.UpdateHitBox();
            }
            return;
        }
        for (auto it = std::lower_bound(near->begin(), near->end(), static_cast<uint32_t>(from));
             it != near->end(); ++it) {
            const cMapHitObjectBase& c = *chips[*it];
            if (!c.solid || !ChipOverlaps(e, c)) continue;
            from = *it + 1;
            CollideWithChip(e, c);
            e.UpdateHitBox();
            again = true;
            break;
        }
    }
}
}  // namespace

void cEnemyObjectBase::CollideWithObjects() {
    flagI = false;
    standing = false;
    headBump = false;
    touching = false;
    if (hp > 0.0f) {
        WalkFlagged(
            *this, ePassFlag::Solid,
            [this](const cEnemyObjectBase& o) { return o.solid && !IsSelf(*this, o); },
            [](cEnemyObjectBase& e, const cEnemyObjectBase& o) {
                if (BoxesOverlap(e, o)) CollideWithSolid(e, o);
            });
        WalkFlagged(
            *this, ePassFlag::Platform,
            [](const cEnemyObjectBase& o) { return static_cast<bool>(o.platform); },
            [](cEnemyObjectBase& e, const cEnemyObjectBase& o) { CollideWithPlatform(e, o); });
        CollideWithChips(*this);
    }
    if (angle > 0x10000) angle -= 0x10000;
    if (heading > 65536.0f) heading -= 65536.0f;
}

namespace {
struct stCrawlBox {
    float left, top, right, bottom;
};

enum class eCrawlHit { None, Contact, Corner };

// Whether a surface with the box (l, t, r, b) stops a crawler moving in `direction`; places
// the crawler flush against it when it does.
eCrawlHit CrawlAgainst(cEnemyObjectBase& e, int direction, const stCrawlBox& box, float l, float t, float r,
                       float b) {
    const float radius = ToFloat(e.radius);
    const bool down = direction == 0 || direction == 2;
    if (down || direction == 8) {
        const float edge = down ? box.bottom : box.top;
        if (!(t <= edge && edge <= b)) return eCrawlHit::None;
        if (box.right == l || box.left == r) return eCrawlHit::Corner;
        if (!(box.left < r && box.right > l)) return eCrawlHit::None;
        e.y = down ? t - radius : b + radius;
        return eCrawlHit::Contact;
    }
    if (direction == 4 || direction == 6) {
        const float edge = direction == 4 ? box.left : box.right;
        if (!(l <= edge && edge <= r)) return eCrawlHit::None;
        if (box.bottom == t || box.top == b) return eCrawlHit::Corner;
        if (!(box.top < b && box.bottom > t)) return eCrawlHit::None;
        e.x = direction == 4 ? r + radius : l - radius;
        return eCrawlHit::Contact;
    }
    return eCrawlHit::None;
}

stCrawlBox CrawlBox(const cEnemyObjectBase& e) {
    const float radius = ToFloat(e.radius);
    return {e.x - radius, e.y - radius, e.x + radius, e.y + radius};
}

int TurnFromSurface(int side, int direction) {
    switch (direction) {
        case 4:
            return side == 0 ? 2 : 8;
        case 6:
            return side == 0 ? 8 : 2;
        case 8:
            return side == 0 ? 4 : 6;
        default:
            return side == 0 ? 6 : 4;  // down or falling
    }
}

int TurnRoundCorner(int side, int direction) {
    switch (direction) {
        case 2:
            return side == 0 ? 4 : 6;
        case 4:
            return side == 0 ? 8 : 2;
        case 6:
            return side == 0 ? 2 : 8;
        case 8:
            return side == 0 ? 6 : 4;
        default:
            return direction;
    }
}
}  // namespace

void cEnemyObjectBase::MoveByDirection() {
    constexpr float kCrawlRightLimit = 1800.0f;
    angle = FloatToInt(heading);
    const int side = angle;
    int dir = FloatToInt(direction);
    switch (dir) {
        case 4:
            x -= speed;
            break;
        case 6:
            x += speed;
            break;
        case 8:
            y -= speed;
            break;
        default:
            y += speed;
            break;
    }
    bool contact = false;
    bool corner = false;
    auto note = [&](eCrawlHit hit) {
        if (hit == eCrawlHit::Contact) contact = true;
        if (hit == eCrawlHit::Corner) corner = true;
    };
    auto& chips = g_CharacterManager.tileHitObjects;
    for (size_t i = 0; i < chips.size(); ++i) {
        const cMapHitObjectBase& c = *chips[i];
        if (!(c.solid || c.solidB)) continue;
        if (side == 0 && !c.visible) continue;
        note(CrawlAgainst(*this, dir, CrawlBox(*this), c.hitLeft, c.hitTop, c.hitRight, c.hitBottom));
    }
    auto& objects = g_CharacterManager.mapObjects;
    for (size_t i = 0; i < objects.size(); ++i) {
        const cEnemyObjectBase& o = *objects[i];
        if (!o.solid || !o.active || &o == this) continue;
        note(CrawlAgainst(*this, dir, CrawlBox(*this), o.hitLeft, o.hitTop, o.hitRight, o.hitBottom));
    }
    const float hw = ToFloat(halfWidth);
    if (dir == 4 && x - hw <= 0.0f) {
        x = hw;
        contact = true;
    } else if (dir == 6 && x + hw >= kCrawlRightLimit) {
        x = kCrawlRightLimit - hw;
        contact = true;
    }
    if (contact) {
        dir = TurnFromSurface(side, dir);
        state = 0;
    } else if (corner) {
        state = 0;
    } else if (dir != 0) {
        dir = TurnRoundCorner(side, dir);
        state += 1;
        if (state > 9) dir = 0;
    }
    direction = static_cast<float>(dir);
    const float radius = ToFloat(this->radius);
    hitLeft = x - radius;
    hitRight = x + radius;
    hitTop = y - radius;
    hitBottom = y + radius;
}

void cEnemyObjectBase::BounceOnWall() {
    const float mapW = static_cast<float>(g_Camera.mapWidth);
    const float mapH = static_cast<float>(g_Camera.mapHeight);
    if (prevX < 20.0f) {
        if (reverseAtWalls) {
            x += 8.0f;
            TurnHalf(*this);
        } else if (turnAtWalls) {
            x += 8.0f;
            speed = -speed;
        }
    } else if (prevX + 20.0f > mapW - 200.0f) {
        if (reverseAtWalls) {
            x -= 8.0f;
            TurnHalf(*this);
        } else if (turnAtWalls) {
            x -= 8.0f;
            speed = -speed;
        }
    } else if (prevY < 20.0f) {
        if (reverseAtWalls) {
            y += 8.0f;
            TurnHalf(*this);
        } else if (turnAtWalls) {
            y += 8.0f;
            headBump = true;
            speed = -speed;
        }
    } else if (prevY + 20.0f > mapH) {
        if (reverseAtWalls) {
            y -= 8.0f;
            TurnHalf(*this);
        } else if (turnAtWalls) {
            y -= 8.0f;
            headBump = true;
            speed = -speed;
        }
    }
    UpdateHitBox();
}
