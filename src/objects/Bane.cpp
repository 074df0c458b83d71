/*
 * A spring gimmick that throws the heroine and map objects away from its face, plus the
 * registration of the gimmick kinds. Collide turns heading into a facing and uses it to pick one
 * row of kSpringFaces: a contact test for the heroine, a throw for her, and a combined
 * test-and-throw for objects. The spring's speed is the throw power. Only modes 0 and 1 move
 * anything, but every contact still plays the bounce. PlayBounce starts the bounce animation that
 * Draw steps through. An unknown heading leaves the spring without collisions and drawn unrotated.
 */
#include <cmath>

#include "engine/sound/SoundHandles.h"
#include "objects/GimmickDraw.h"
#include "objects/MapGimmicks.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/ObjectMaker.h"
#include "stage/Player.h"

namespace {
constexpr int kSpringEffect = 69;
constexpr int kBouncing = 10;

enum class eFacing { None, Up, Down, Left, Right };

// Exact float comparisons: only the listed headings have a facing, so 8 and 0 both face up and a
// heading such as 1.5 gives None.
eFacing FacingOf(float heading) {
    if (heading == 8.0f || heading == 0.0f) return eFacing::Up;
    if (heading == 2.0f) return eFacing::Down;
    if (heading == 4.0f) return eFacing::Left;
    if (heading == 6.0f) return eFacing::Right;
    return eFacing::None;
}

void SpringEffect(float x, float y, float angle) {
    g_CharacterManager.CreateEffect(x, y, kSpringEffect, 0.0f, angle, 0.0f, 0.0f, 0.0f);
}

// Odd poses become 7 and even poses 6; for example, pose 3 gives 7.
int ThrownPose(int pose) {
    return pose % 2 != 0 ? 7 : 6;
}

// One facing of the spring: whether the heroine's edge lies exactly on its face, how it
// throws her, and how it throws an object against its face (false when the object is not
// there to be thrown).
struct stSpringFace {
    bool (*heroineOnFace)(const cEnemyObjectBase& spring, const cPlayer& p);
    void (*throwHeroine)(cPlayer& p, float power);
    bool (*throwObject)(const cEnemyObjectBase& spring, cEnemyObjectBase& o, bool throws, float power);
};

// Strict overlap of the horizontal spans, so an object whose edge only touches the spring's edge
// is not beside it.
bool BesideH(const cEnemyObjectBase& spring, const cEnemyObjectBase& o) {
    return o.hitLeft < spring.hitRight && spring.hitLeft < o.hitRight;
}
// The spring's vertical span is shrunk by 3 px at each end, so an object that only grazes a corner
// is not counted.
bool BesideV(const cEnemyObjectBase& spring, const cEnemyObjectBase& o) {
    return o.hitTop < spring.hitBottom - 3.0f && spring.hitTop + 3.0f < o.hitBottom;
}

bool HeroineOnUp(const cEnemyObjectBase& s, const cPlayer& p) {
    // Her bottom must equal the spring's top exactly, so she is thrown only while standing on it,
    // not while passing near it.
    return p.hitBoxLeft < s.hitRight && s.hitLeft < p.hitBoxRight && p.hitBoxBottom == s.hitTop;
}
void ThrowHeroineUp(cPlayer& p, float power) {
    p.pose = ThrownPose(p.pose);
    p.velY = -power;
    // Clearing onFloor lets the upward velocity take effect instead of leaving her on the floor.
    p.onFloor = 0;
    SpringEffect(p.settledX, p.settledY + 10.0f, 16384.0f);
}
bool ThrowObjectUp(const cEnemyObjectBase& s, cEnemyObjectBase& o, bool throws, float power) {
    // Objects with spareFlag0 set are never thrown up; the others must be within 2 px of the face.
    if (o.spareFlag0 || !BesideH(s, o) || std::fabs(o.hitBottom - s.hitTop) > 2.0f) return false;
    if (throws) {
        o.vy = -(power * 0.8f);
        // Moves the object 2 px off the face as well as giving it speed.
        o.y -= 2.0f;
        SpringEffect(o.prevX, o.prevY + 10.0f, 16384.0f);
    }
    return true;
}

bool HeroineOnDown(const cEnemyObjectBase& s, const cPlayer& p) {
    return p.hitBoxLeft < s.hitRight && s.hitLeft < p.hitBoxRight && p.hitBoxTop == s.hitBottom;
}
void ThrowHeroineDown(cPlayer& p, float power) {
    p.pose = ThrownPose(p.pose);
    p.velY = power;
    SpringEffect(p.settledX, p.settledY, -16384.0f);
    SpringEffect(p.settledX, p.settledY - 10.0f, -16384.0f);
}
bool ThrowObjectDown(const cEnemyObjectBase& s, cEnemyObjectBase& o, bool throws, float power) {
    // The window grows with the object's vertical speed. For example, with vy -5, hitTop 103 and
    // spring bottom 100, the tests are 98 <= 102 and 98 <= 108, so it is thrown; with vy 0 it must
    // lie within 2 px.
    if (!BesideH(s, o) || !(o.hitTop + o.vy <= s.hitBottom + 2.0f && s.hitBottom - 2.0f <= o.hitTop - o.vy)) {
        return false;
    }
    if (throws) {
        o.vy = power * 0.8f;
        o.y += 2.0f;
        SpringEffect(o.prevX, o.prevY - 10.0f, -16384.0f);
    }
    return true;
}

bool HeroineOnRight(const cEnemyObjectBase& s, const cPlayer& p) {
    return p.hitBoxTop < s.hitBottom && s.hitTop < p.hitBoxBottom && p.hitBoxLeft == s.hitRight;
}
void ThrowHeroineRight(cPlayer& p, float power) {
    p.pose = 4;
    p.springTimer = 10;
    p.velX = power;
    SpringEffect(p.settledX - 10.0f, p.settledY, 32768.0f);
}
bool ThrowObjectRight(const cEnemyObjectBase& s, cEnemyObjectBase& o, bool throws, float power) {
    if (!BesideV(s, o) ||
        !(o.hitLeft + o.speed <= s.hitRight + 2.0f && s.hitRight - 2.0f <= o.hitLeft - o.speed)) {
        return false;
    }
    if (throws) {
        // Sideways throws give objects 0.6 of the power, against 0.8 for vertical throws.
        o.speed = power * 0.6f;
        o.x += 2.0f;
        SpringEffect(o.prevX - 10.0f, o.prevY, 32768.0f);
    }
    return true;
}

bool HeroineOnLeft(const cEnemyObjectBase& s, const cPlayer& p) {
    return p.hitBoxTop < s.hitBottom && s.hitTop < p.hitBoxBottom && p.hitBoxRight == s.hitLeft;
}
void ThrowHeroineLeft(cPlayer& p, float power) {
    p.pose = 5;
    p.springTimer = 10;
    p.velX = -power;
    SpringEffect(p.settledX + 10.0f, p.settledY, 0.0f);
}
bool ThrowObjectLeft(const cEnemyObjectBase& s, cEnemyObjectBase& o, bool throws, float power) {
    if (!BesideV(s, o) ||
        !(o.hitRight - o.speed <= s.hitLeft + 2.0f && s.hitLeft - 2.0f <= o.hitRight + o.speed)) {
        return false;
    }
    if (throws) {
        o.speed = -(power * 0.6f);
        o.x -= 2.0f;
        SpringEffect(o.prevX + 10.0f, o.prevY, 0.0f);
    }
    return true;
}

// Indexed by eFacing; a spring without a facing does nothing.
constexpr stSpringFace kSpringFaces[] = {
    {nullptr, nullptr, nullptr},
    {HeroineOnUp, ThrowHeroineUp, ThrowObjectUp},
    {HeroineOnDown, ThrowHeroineDown, ThrowObjectDown},
    {HeroineOnLeft, ThrowHeroineLeft, ThrowObjectLeft},
    {HeroineOnRight, ThrowHeroineRight, ThrowObjectRight},
};
}  // namespace

Bane::Bane() {
    SetBodyWithoutHits(*this, 20, 30, 30, 61, 1.0f, 1000);
    solid = true;
    // The object loop in Collide skips objects without flagJ, so springs are never thrown by each
    // other.
    flagJ = false;
}

void Bane::PlayBounce() {
    // Restarting drawFrames at 0 makes each bounce replay the animation from its first picture.
    drawFrames = 0;
    PlaySe(g_SeBane);
    subKind = kBouncing;
}

void Bane::Collide() {
    const eFacing facing = FacingOf(heading);
    if (facing == eFacing::None) return;
    const stSpringFace& face = kSpringFaces[static_cast<int>(facing)];
    cPlayer& p = g_Player;
    // Modes other than 0 and 1 still play the bounce on contact but push nothing.
    const bool throws = mode == 0 || mode == 1;
    const float power = speed;

    auto throwHeroine = [&]() {
        if (throws) face.throwHeroine(p, power);
        PlayBounce();
    };
    // Her contact is judged twice a frame, so a throw makes its effect and sound twice; the up
    // spring judges it the second time only while her special is off, and then zeroes her special timer.
    if (face.heroineOnFace(*this, p)) throwHeroine();
    if (facing == eFacing::Up) {
        if (!p.specialActive && face.heroineOnFace(*this, p)) {
            throwHeroine();
            p.specialTimer = 0;
        }
    } else if (face.heroineOnFace(*this, p)) {
        throwHeroine();
    }

    auto& objects = g_CharacterManager.mapObjects;
    for (size_t i = 0; i < objects.size(); ++i) {
        cEnemyObjectBase& o = *objects[i];
        // Each object thrown plays its own bounce, so several objects in one frame restart the
        // animation several times.
        if (!o.active || !o.flagJ) continue;
        if (face.throwObject(*this, o, throws, power)) PlayBounce();
    }
}

void Bane::Draw() {
    // Modes other than 0 and 1 are not drawn.
    if (mode != 0 && mode != 1) return;
    const float base = mode == 0 ? 60.0f : 240.0f;
    float sx = base;
    if (subKind == kBouncing) {
        if (drawFrames > 11) {
            drawFrames = 0;
            subKind = 0;
        }
        // drawFrames 0 to 11 gives pictures 0, 1 and 2 of the bounce. For example, in mode 0 with
        // drawFrames 7, 7/4 is 1, so sx is 120. At 12 the bounce ends and the rest picture
        // returns.
        sx = base + static_cast<float>(drawFrames / 4) * 60.0f;
    }
    uint32_t rotation = 0;
    switch (FacingOf(heading)) {
        case eFacing::Down:
            rotation = 0x8000;
            break;
        case eFacing::Left:
            // The negative quarter turn wraps to 0xFFFFC000 in the unsigned value; up and None
            // stay at 0.
            rotation = static_cast<uint32_t>(-0x4000);
            break;
        case eFacing::Right:
            rotation = 0x4000;
            break;
        default:
            break;
    }
    DrawGimmickSprite(*this, {sx, 120.0f, 60.0f, 60.0f}, 30.0f, rotation);
}

// Every class of the family, springs to bombs.
bool RegisterGimmickKinds() {
    // Uses &= so every registration is still tried after one fails, and the result is false if any
    // failed.
    bool ok = RegisterObjectKind(61, &MakeObject<Bane>);
    // Kinds 65, 66 and 67 all make the same class.
    for (int kind = 65; kind <= 67; ++kind) ok &= RegisterObjectKind(kind, &MakeObject<Toge_Normal>);
    ok &= RegisterObjectKind(37, &MakeObject<Toge_Move>);
    ok &= RegisterObjectKind(36, &MakeObject<TogeBall>);
    ok &= RegisterObjectKind(166, &MakeObject<Bomb>);
    return ok;
}
