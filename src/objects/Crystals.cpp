/*
 * Spinning star and diamond crystals, their small shards and an indestructible bouncing star.
 * Every crystal's body comes from the shared helpers, with sizes, HP, score and gems set by big or
 * small. Each Update moves the crystal by `mode` and then ends it after the last count. Collide
 * applies her shots and, once HP is gone, makes the destruction effects only once, guarded by
 * `state`. Drawing spins the angle and picks a colour column from `mode`. The small star reuses
 * the small diamond's Update and Collide and differs only in its sprite.
 */
#include "objects/Crystals.h"

#include <cstdint>

#include "engine/draw/DrawRect.h"
#include "engine/math/Convert.h"
#include "engine/sound/SoundHandles.h"
#include "objects/ObjectDraw.h"
#include "objects/SharedBodies.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/ObjectHits.h"
#include "stage/ObjectMaker.h"
#include "stage/ObjectMath.h"

namespace {
constexpr int kStarKind = 150;
constexpr int kDiaKind = 170;
constexpr int kStarMiniKind = 425;
constexpr int kDiaMiniKind = 426;
constexpr int kMutekiKind = 427;
constexpr int kCrystalSoundGroup = 3;
// Counts of `timer` after which a crystal is gone.
constexpr int kLastCount = 35999;

// Homing resumes once `timer` passes 119, that is from count 120 after the last hit.
constexpr int kStunCounts = 119;
constexpr int kHomingStep = 600;
constexpr float kAnswerSpeed = 7.0f;
// After answering, the cooldown counts 7 frames down to 0, so answers come at most every 8 frames.
constexpr float kAnswerCooldown = 7.0f;
constexpr float kShardSpeed = 6.0f;
// Five points of a star, the first a little left of straight right.
constexpr int kStarShardFirst = -3277;
constexpr int kStarShardStep = 13107;
// The four diagonals; the last a whole turn past the first diagonal.
constexpr int kDiaShardHeadings[4] = {0x6000, 0xA000, 0xE000, 0x12000};

// The view the invincible star bounces in, from the camera's scroll.
constexpr float kBounceLeft = 20.0f, kBounceRight = 1050.0f;
constexpr float kBounceTop = 20.0f, kBounceBottom = 700.0f;

constexpr float kStarRow = 440.0f, kDiaRow = 520.0f;
constexpr float kCellLeft = 1120.0f, kCellSize = 80.0f;
constexpr float kBigSize = 80.0f, kMiniSize = 40.0f;
constexpr int kRestSpin = 30;
constexpr float kSpinPerSpeed = 50.0f;

void SetCrystalBody(cEnemyObjectBase& o, int radius, int kind, float hp, int score, int smallGems,
                    int middleGems) {
    // The one radius sets all three body sizes; every crystal also uses defeat sound group 3.
    SetEnemyBody(o, radius, radius, radius, kind, hp, score);
    o.dropSmallGems = smallGems;
    o.dropMiddleGems = middleGems;
    o.defeatSoundGroup = kCrystalSoundGroup;
}

void SetBigCrystalBody(cEnemyObjectBase& o, int kind) {
    // Big crystals: radius 35, 32 HP, score 2600, 4 small and 1 middle gem. Small ones: radius 16,
    // 2 HP, score 500, 2 small gems.
    SetCrystalBody(o, 35, kind, 32.0f, 2600, 4, 1);
}

void SetMiniCrystalBody(cEnemyObjectBase& o, int kind) {
    SetCrystalBody(o, 16, kind, 2.0f, 500, 2, 0);
}

// Spins a turn step each drawn frame (star +1, diamond -1): 30 at rest, else 50 per unit of
// speed. Kept within one turn: only 16 bits are drawn, and any speed (NaN, 1e30) gives a
// defined angle.
void Spin(cEnemyObjectBase& o, int sign) {
    if (o.speed == 0.0f) {
        o.moveAngle = WrapAngle(static_cast<int64_t>(o.moveAngle) + sign * kRestSpin);
        return;
    }
    // Example: at speed 2 a star turns by 100 each drawn frame.
    const float turned = ToFloat(o.moveAngle) + static_cast<float>(sign) * (o.speed * kSpinPerSpeed);
    o.moveAngle = WrapAngle(FloatToInt(turned));
}

void DrawCrystal(cEnemyObjectBase& o, float row, float size, int sign) {
    Spin(o, sign);
    // A negative `mode` gives a negative remainder, and both -1 and -2 become column 2. The
    // columns are at x 1120, 1200 and 1280.
    int colour = o.mode % 3;
    if (colour < 0) colour = 2;
    const stDrawRect source{kCellLeft + kCellSize * static_cast<float>(colour), row, kCellSize, kCellSize};
    stObjectSprite sprite = ObjectSprite(source, size / 2.0f, size / 2.0f, size, size);
    sprite.group = kObjectImageGroup;
    sprite.angle = SpriteAngle(o.moveAngle);
    DrawObjectSprite(o, sprite);
}

// Mode 1: aims at her until first hurt, then flies along the last aim.
void Charge(cEnemyObjectBase& o) {
    // Until hurt, the crystal only re-aims each frame and stays put. On the frame it is first
    // hurt, it aims one last time and starts moving along that heading.
    if (o.fparam0 == 0.0f) {
        if (o.hp != o.maxHp) o.fparam0 = 1.0f;
        o.heading = ToFloat(o.AngleToPlayer());
    }
    if (o.fparam0 == 1.0f) o.MoveByAngle();
}

void MakeShard(const cEnemyObjectBase& o, int kind, float speed, int heading) {
    g_CharacterManager.CreateMapObject(o.prevX, o.prevY, kind, 0, Moving(speed, ToFloat(heading)));
}

void EndAfterLastCount(cEnemyObjectBase& o) {
    if (o.timer > kLastCount) o.finished = true;
}
}  // namespace

CrystalStar::CrystalStar() {
    SetBigCrystalBody(*this, kStarKind);
}

void CrystalStar::Update() {
    if (mode == 0) {
        MoveByAngle();
    } else if (mode == 1) {
        Charge(*this);
    } else if (mode == 2) {
        // A shot hit in the last collision step restarts `timer`, so each hit begins the stun
        // again.
        if (shotHitThisFrame) timer = 0;
        if (timer > kStunCounts) TurnToPlayer(kHomingStep);
    }
    EndAfterLastCount(*this);
}

void CrystalStar::Collide() {
    HitByPlayerShots();
    if (hp > 0.0f) return;
    // The sparkles and five small stars come only from a drifting star; a nonzero `param4`
    // suppresses the small stars.
    if (mode == 0 && state == 0) {
        SparkleBurst(*this, kCrystalSparkles);
        if (param4 == 0) {
            for (int i = 0; i < 5; ++i)
                MakeShard(*this, kStarMiniKind, kShardSpeed, kStarShardFirst + kStarShardStep * i);
        }
    }
    // Collide keeps running while HP is 0 or below, so `state` makes sure ScatterBreakUp happens
    // just once.
    if (state == 0) {
        state = 1;
        ScatterBreakUp(*this);
    }
}

void CrystalStar::Draw(cEnemyObjectBase& o) {
    DrawCrystal(o, kStarRow, kBigSize, 1);
}

void CrystalStar::Draw() {
    Draw(*this);
}

CrystalDia::CrystalDia() {
    SetBigCrystalBody(*this, kDiaKind);
}

void CrystalDia::Update() {
    if (mode == 0) {
        MoveByAngle();
    } else if (mode == 1) {
        Charge(*this);
    } else if (mode == 2) {
        // Reads the shot flag of the last collision step.
        if (direction > 0.0f) {
            direction -= 1.0f;
        } else if (shotHitThisFrame) {
            MakeShard(*this, kDiaMiniKind, kAnswerSpeed, AngleToPlayer());
            direction = kAnswerCooldown;
        }
    }
    EndAfterLastCount(*this);
}

void CrystalDia::Collide() {
    HitByPlayerShots();
    if (hp > 0.0f) return;
    if (state != 0) return;
    state = 1;
    if (mode != 0) {
        ScatterBreakUp(*this);
        return;
    }
    // Drifting diamonds shatter with sound and sparkles; their break-up is the defeat's alone.
    PlaySe(g_SeCrystalbreak);
    SparkleBurst(*this, kCrystalSparkles);
    if (param4 == 0) {
        for (const int heading : kDiaShardHeadings) MakeShard(*this, kDiaMiniKind, kShardSpeed, heading);
    }
}

void CrystalDia::Draw() {
    DrawCrystal(*this, kDiaRow, kBigSize, -1);
}

CrystalStar_mini::CrystalStar_mini() {
    SetMiniCrystalBody(*this, kStarMiniKind);
}

void CrystalStar_mini::Update() {
    // The small star shares the small diamond's update and collision, called on itself.
    CrystalDia_mini::Update(*this);
}

void CrystalStar_mini::Collide() {
    CrystalDia_mini::Collide(*this);
}

void CrystalStar_mini::Draw() {
    DrawCrystal(*this, kStarRow, kMiniSize, 1);
}

CrystalDia_mini::CrystalDia_mini() {
    SetMiniCrystalBody(*this, kDiaMiniKind);
}

void CrystalDia_mini::Draw() {
    DrawCrystal(*this, kDiaRow, kMiniSize, -1);
}

CrystalStar_Muteki::CrystalStar_Muteki() {
    SetBigCrystalBody(*this, kMutekiKind);
    damageable = false;
    shielded = true;
}

void CrystalStar_Muteki::Update() {
    // `speed` is reused as the horizontal velocity. Example: a heading of 0 gives a `vy` of 0 and
    // leaves `speed` as it was, so the star moves right.
    if (state == 0) {
        state = 1;
        const int a = FloatToAngle(heading);
        vy = SinAngle(a) * speed;
        speed = CosAngle(a) * speed;
    }
    if (state == 1) {
        x += speed;
        y += vy;
        const float sx = g_Camera.scrollX, sy = g_Camera.scrollY;
        // A wall flips the velocity only while it points outward. A star already past an edge
        // turns back once instead of flipping every frame. The walls lie 20 to 1050 across and 20
        // to 700 down from the scroll.
        if (x <= sx + kBounceLeft && speed < 0.0f) speed = -speed;
        if (x >= sx + kBounceRight && speed > 0.0f) speed = -speed;
        if (y <= sy + kBounceTop && vy < 0.0f) vy = -vy;
        if (y >= sy + kBounceBottom && vy > 0.0f) vy = -vy;
    }
    EndAfterLastCount(*this);
}

void CrystalStar_Muteki::Collide() {
    // Shots are applied but nothing here ever defeats it; only the last count ends it.
    HitByPlayerShots();
}

void CrystalStar_Muteki::Draw() {
    CrystalStar::Draw(*this);
}

bool RegisterCrystalKinds() {
    bool ok = true;
    // Kinds 150 to 152 all make the same star; the colour and behaviour come from `mode`.
    for (int kind = kStarKind; kind <= kStarKind + 2; ++kind)
        ok &= RegisterObjectKind(kind, &MakeObject<CrystalStar>);
    for (int kind = kDiaKind; kind <= kDiaKind + 2; ++kind)
        ok &= RegisterObjectKind(kind, &MakeObject<CrystalDia>);
    ok &= RegisterObjectKind(kStarMiniKind, &MakeObject<CrystalStar_mini>);
    ok &= RegisterObjectKind(kDiaMiniKind, &MakeObject<CrystalDia_mini>);
    ok &= RegisterObjectKind(kMutekiKind, &MakeObject<CrystalStar_Muteki>);
    return ok;
}
