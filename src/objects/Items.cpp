/*
 * Handles the pickups the heroine collects: gems of three sizes and the life, tension and
 * extra-life items. Each Collide homes the item at her within its reach after the slide period and
 * brakes it outside that reach, takes it when her stick's trail touches it, and grants the item's
 * effect. Slide then moves the item along its heading and copies the new place into prevX and
 * prevY. The gems are drawn from their size row; the other items are drawn with a turning glow,
 * and all items sparkle now and then. Registration maps several kinds to these classes and
 * installs the gem maker for the ring.
 */
#include "objects/Items.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/SaveData.h"
#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawRect.h"
#include "engine/math/Angle.h"
#include "engine/math/Convert.h"
#include "engine/sound/SoundHandles.h"
#include "objects/ObjectDraw.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/ObjectHits.h"
#include "stage/ObjectMaker.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"
#include "stage/StageGauges.h"
#include "stage/StageStatus.h"

namespace {
constexpr int kJemKind = 17;
constexpr int kTensionUpKind = 14;
constexpr int kOneUpKind = 15;
constexpr int kItemRadius = 30;
constexpr int kJemRadius = 17;

// Reach within which an attracted item steers at her.
constexpr float kJemReach = 360.0f;
constexpr float kLifeUpReach = 180.0f;
constexpr float kBoostReach = 200.0f;  // TensionUP and OneUP
// Counts of `timer` in which a fresh item only slides.
constexpr int kSlideCounts = 30;
// Homing adds kHomingGain only while speed is at most 20, so speed can end just under 20.7; for
// example, 19.9 becomes 20.6 and then stops rising.
constexpr float kHomingTopSpeed = 20.0f;
constexpr double kHomingGain = 0.7;
constexpr double kIdleBrake = 0.1;
constexpr double kScatterBrake = 0.2;
// The large gem homes in from anywhere, at a lower top speed.
constexpr float kLargeGemTopSpeed = 10.0f;
constexpr double kLargeGemGain = 0.3;

constexpr int kSparkleEffect = 60;
constexpr int kGemTrailEffect = 29;
constexpr int kLifeUpEffect = 113;
constexpr int kTensionUpEffect = 114;
constexpr int kOneUpEffect = 115;
constexpr int kPickUpSparkles = 8;
constexpr int kLargeGemBurst = 16;
constexpr int kSparkleEvery = 10;

// One row per gem size, indexed by `mode` 0..2. Each row holds the sound handle's address,
// dereferenced at pickup; the cooldown passed to PlaySeLimited; the base points; and the sheet
// cell with its half size, used for centring.
struct stGemRow {
    SoundPlayer::ISoundPlayer** sound;
    int cooldown;
    int points;
    stDrawRect source;
    float half;
};
const stGemRow kGemRows[3] = {
    {&g_SeJem_s, 9, 100, {1440.0f, 0.0f, 40.0f, 40.0f}, 20.0f},
    {&g_SeJem_m, 10, 1000, {1480.0f, 40.0f, 40.0f, 40.0f}, 20.0f},
    {&g_SeJem_l, 11, 10000, {1680.0f, 40.0f, 54.0f, 54.0f}, 27.0f},
};
constexpr uint32_t kGemColour = WhiteWithAlpha(150);
// Tension that a TensionUP of mode 0, 1 or 2 adds, capped by the room left below the maximum.
constexpr int kTensionSteps[3] = {10, 15, 20};

constexpr float kItemHalf = 34.0f, kItemSize = 69.0f;
const stDrawRect kLifeUpCell{1321.0f, 41.0f, 69.0f, 69.0f};
const stDrawRect kTensionUpCell{1390.0f, 41.0f, 69.0f, 69.0f};
const stDrawRect kOneUpCell{1321.0f, 110.0f, 69.0f, 69.0f};
const stDrawRect kGlowCell{943.0f, 158.0f, 58.0f, 68.0f};
constexpr uint16_t kGlowDepth = 39769;
constexpr uint32_t kGlowColour = WhiteWithAlpha(200);
constexpr int kGlowSpin = 160;

bool InGemTable(int mode) {
    return mode >= 0 && mode <= 2;
}

void Effect(const cEnemyObjectBase& o, int kind, float first = 0.0f, float second = 0.0f) {
    g_CharacterManager.CreateEffect(o.prevX, o.prevY, kind, first, second, 0.0f, 0.0f, 0.0f);
}

// Adds in double precision and rounds back to float only once.
float AddToSpeed(float speed, double change) {
    return static_cast<float>(static_cast<double>(speed) + change);
}

// Lowers speed by `by` and clamps it at zero, so a negative speed also becomes zero.
void Brake(cEnemyObjectBase& o, double by) {
    if (o.speed > 0.0f) o.speed = AddToSpeed(o.speed, -by);
    if (o.speed <= 0.0f) o.speed = 0.0f;
}

// The attracted phase: steer at her within reach, brake outside it. True when her stick's
// trail touches the item.
bool Attract(cEnemyObjectBase& o, float reach) {
    // For the first 30 counts the item only slides and cannot be taken. At exactly 30, an item out
    // of reach neither homes nor brakes.
    if (o.timer < kSlideCounts) return false;
    if (o.DistanceToPlayer() <= reach) {
        o.heading = ToFloat(o.AngleToPlayer());
        if (o.speed <= kHomingTopSpeed) o.speed = AddToSpeed(o.speed, kHomingGain);
    } else if (o.timer > kSlideCounts) {
        Brake(o, kIdleBrake);
    }
    // The touch is tested whether or not she is within reach.
    return o.TouchesStickTrail();
}

// The item's own move; tests and drawing use the new place at once.
void Slide(cEnemyObjectBase& o) {
    // heading is stored as a float and converted to the angle type that CosAngle and SinAngle
    // take.
    const int h = FloatToAngle(o.heading);
    o.x += CosAngle(h) * o.speed;
    o.y += SinAngle(h) * o.speed;
    o.prevX = o.x;
    o.prevY = o.y;
}

void PickUpSparkles(const cEnemyObjectBase& o) {
    // Eight sparkles of size 4 at angles i*8192, from 0 up to 57344.
    for (int i = 0; i < kPickUpSparkles; ++i) Effect(o, kSparkleEffect, 4.0f, ToFloat(i * 8192));
}

void Sparkle(const cEnemyObjectBase& o, float size) {
    // Fires when drawFrames is a multiple of 10, at a random angle from HalfRand.
    if (o.drawFrames % kSparkleEvery == 0) Effect(o, kSparkleEffect, size, ToFloat(HalfRand() % 65537));
}

// Body, then its glow turning behind it, then now and then a sparkle.
void DrawItem(cEnemyObjectBase& o, const stDrawRect& cell, int spin) {
    stObjectSprite body = ObjectSprite(cell, kItemHalf, kItemHalf, kItemSize, kItemSize);
    body.group = kObjectImageGroup;
    body.wholePixel = true;
    DrawObjectSprite(o, body);
    // param2 holds the glow's angle; it advances by spin on each draw and is wrapped. LifeUP
    // passes -160, so its glow turns the other way.
    o.param2 = WrapAngle(static_cast<int64_t>(o.param2) + spin);
    stObjectSprite glow = ObjectSprite(kGlowCell, 58.0f, 68.0f, 116.0f, 136.0f);
    glow.group = kAddEffectImageGroup;
    glow.depth = kGlowDepth;
    glow.angle = static_cast<uint32_t>(o.param2);
    glow.colour = kGlowColour;
    glow.wholePixel = true;
    DrawObjectSprite(o, glow);
    Sparkle(o, 2.0f);
}

void SetItemBody(cEnemyObjectBase& o, int radius, int kind) {
    SetBodyWithoutHits(o, radius, 30, 30, kind, 1.0f, 1000);
}
}  // namespace

Jem::Jem() {
    SetItemBody(*this, kJemRadius, kJemKind);
}

void Jem::Collide() {
    // Jem advances its own timer here, before Attract reads it.
    ++timer;
    if (Attract(*this, kJemReach)) PickUp();
    // A fresh drop's scatter dies out.
    if (timer <= kSlideCounts) Brake(*this, kScatterBrake);
    // The large gem homes from any distance and during the slide period as well. Past the slide
    // period and out of reach, Attract brakes it by 0.1 while this adds 0.3, so its speed still
    // rises by 0.2 per frame up to about 10.
    if (mode == 2) {
        const int toHer = AngleToPlayer();
        heading = ToFloat(toHer);
        if (speed <= kLargeGemTopSpeed) speed = AddToSpeed(speed, kLargeGemGain);
        // On even counts of timer it emits trail sparks through Sparks.
        if (timer % 2 == 0) Sparks(1, prevX, prevY, kGemTrailEffect, 2, 4, toHer + 0x8000 - 2000, 4001);
    }
    Slide(*this);
}

void Jem::PickUp() {
    if (InGemTable(mode)) {
        const stGemRow& row = kGemRows[mode];
        stStageStatus& s = g_StageStatus;
        // The stage count and the current save slot's count rise together; SaturatingIncrement is
        // used for the slot's count.
        ++s.gemsCollected[mode];
        int& slotGems = g_SaveData.m_Gems[CurrentSlotOrFirst()][mode];
        slotGems = SaturatingIncrement(slotGems);
        s.gemFlash[mode] += 4;
        PlaySeLimited(*row.sound, row.cooldown, 3);
        // The multiplier rises by a tenth for each level above 1. At level 3 it is 1.2, so a
        // medium gem adds 1200 points, and the popup gets 1000 and 1.2.
        const double m = 1.0 + 0.1 * (static_cast<double>(s.level) - 1.0);
        AddScore(static_cast<int64_t>(m * row.points));
        PushHudPopup(row.points, static_cast<float>(m));
        if (mode == 2) {
            for (int i = 0; i < kLargeGemBurst; ++i) Effect(*this, kGemTrailEffect, 7.0f, ToFloat(i * 4096));
        }
    }
    // The sparkles and the reset below run for any mode; a mode outside 0..2 gives no count, sound
    // or score.
    PickUpSparkles(*this);
    speed = 0.0f;
    heading = 0.0f;
    mode = 0;
    active = false;
    // A ring gem waits in its ring; a placed one would be woken again where it lay by the
    // activation window and taken every frame after, so it ends here.
    if (factoryKind == kJemKind) finished = true;
}

void Jem::Draw() {
    if (InGemTable(mode)) {
        const stGemRow& row = kGemRows[mode];
        stObjectSprite sprite = ObjectSprite(row.source, row.half, row.half, row.source.w, row.source.h);
        sprite.group = kObjectImageGroup;
        sprite.colour = kGemColour;
        sprite.wholePixel = true;
        DrawObjectSprite(*this, sprite);
    }
    // Sparkles even when no gem cell is drawn for an out-of-table mode.
    Sparkle(*this, 1.0f);
}

LifeUP::LifeUP() {
    // Other code reads it as a gem.
    SetItemBody(*this, kItemRadius, kJemKind);
}

void LifeUP::Collide() {
    if (Attract(*this, kLifeUpReach)) {
        PickUpSparkles(*this);
        // Restores her health and shows the LifeUP effect, and the item ends.
        g_Player.RecoverHp();
        Effect(*this, kLifeUpEffect);
        finished = true;
    }
    Slide(*this);
}

void LifeUP::Draw() {
    DrawItem(*this, kLifeUpCell, -kGlowSpin);
}

TensionUP::TensionUP() {
    SetItemBody(*this, kItemRadius, kTensionUpKind);
}

void TensionUP::Collide() {
    if (Attract(*this, kBoostReach)) {
        PickUpSparkles(*this);
        PlaySe(g_SeTensionup);
        // The room left below the maximum tension, so one pickup does not raise tension past it.
        // For example, with a maximum of 100, tension 95 and mode 2, it adds min(5, 20) = 5.
        const int gap =
            FloatToInt(static_cast<double>(CurrentMaxTension()) - static_cast<double>(g_StageStatus.tension));
        // A mode outside 0..2 still plays the sound, shows the effect and ends, but adds no
        // tension.
        if (mode >= 0 && mode <= 2) AddTension(ToFloat(std::min(gap, kTensionSteps[mode])));
        Effect(*this, kTensionUpEffect);
        finished = true;
    }
    Slide(*this);
}

void TensionUP::Draw() {
    DrawItem(*this, kTensionUpCell, kGlowSpin);
}

void OneUP::Collide() {
    if (Attract(*this, kBoostReach)) {
        PickUpSparkles(*this);
        Effect(*this, kOneUpEffect);
        PlaySe(g_SeTensionup);
        // Adds one life and ends the item.
        AddLives(1);
        finished = true;
    }
    Slide(*this);
}

void OneUP::Draw() {
    DrawItem(*this, kOneUpCell, kGlowSpin);
}

// Kinds 14 and 431 both make TensionUP, and kinds 16 and 430 both make LifeUP. Every registration
// is attempted even after a failure, and the result is true only if all of them succeed.
bool RegisterItemKinds() {
    bool ok = RegisterObjectKind(kTensionUpKind, &MakeObject<TensionUP>);
    ok &= RegisterObjectKind(431, &MakeObject<TensionUP>);
    ok &= RegisterObjectKind(kOneUpKind, &MakeObject<OneUP>);
    ok &= RegisterObjectKind(16, &MakeObject<LifeUP>);
    ok &= RegisterObjectKind(430, &MakeObject<LifeUP>);
    ok &= RegisterObjectKind(kJemKind, &MakeObject<Jem>);
    return ok;
}

void RegisterJemRecords() {
    SetJemMaker(&MakeObject<Jem>);
    // Installed after the ring was built (a reset, then registration): rebuild it, so every
    // record is a gem.
    if (!g_CharacterManager.gems.empty()) CreateJemRing();
}
