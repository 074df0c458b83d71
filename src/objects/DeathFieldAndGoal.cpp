/*
 * Runs two stage objects: a death field that slides one way after a delay and destroys what its
 * box holds, and a goal disc that clears the stage. The field's Update moves it and refreshes its
 * box. Its Collide then damages the player whose settled position is inside, breaks chips, and
 * finishes map objects other than slimes and fields, firing a shatter burst for each. The disc's
 * Collide tests her against its box while its mode is 0, then sets her goal flag, pose and
 * fireworks. From then on it puts the stage into its clear state each frame the flag stays set.
 */
#include "objects/DeathFieldAndGoal.h"

#include <cmath>

#include "engine/math/Convert.h"
#include "engine/sound/SoundHandles.h"
#include "objects/GimmickDraw.h"
#include "objects/MapGimmicks.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectMaker.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"

namespace {
constexpr int kFieldKind = 38;
constexpr int kSlimeKind = 31;
constexpr int kGoalKind = 210;
constexpr int kFieldSpin = 700;
constexpr int kShatterPairs = 8;
constexpr int kShardEffect = 25;
constexpr int kFlashEffect = 36;

constexpr int kCelebrationStep = 5461;
constexpr int kGoalPoseOdd = 18;
constexpr int kGoalPoseEven = 19;

void Effect(float x, float y, int kind, float speed, float angle) {
    g_CharacterManager.CreateEffect(x, y, kind, speed, angle, 0.0f, 0.0f, 0.0f);
}

// Eight pairs of shards and flashes at the field, each effect's angle drawn just before it.
void Shatter(const cEnemyObjectBase& field) {
    for (int i = 0; i < kShatterPairs; ++i) {
        // Each angle is HalfRand modulo 65537, and each victim costs sixteen effects.
        const int shard = HalfRand() % 65537;
        Effect(field.prevX, field.prevY, kShardEffect, 7.0f, ToFloat(shard));
        const int flash = HalfRand() % 65537;
        Effect(field.prevX, field.prevY, kFlashEffect, 12.0f, ToFloat(flash));
    }
}

// Her box over the disc, her bottom level with its bottom, standing, alive, and not yet done.
bool ReachesGoal(const cEnemyObjectBase& disc, const cPlayer& p) {
    // Example: a disc bottom at 500 accepts her bottom anywhere from 499 to 501. The horizontal
    // overlap is strict, so edges that only touch do not count.
    return p.hitBoxRight > disc.hitLeft && disc.hitRight > p.hitBoxLeft &&
           std::fabs(disc.hitBottom - p.hitBoxBottom) <= 1.0f && p.onFloor && !p.goalReached && p.hp > 0;
}
}  // namespace

bool InsideDeathField(const cEnemyObjectBase& f, float x, float y) {
    // The comparisons are strict, so a point on an edge counts as outside.
    return f.hitLeft < x && x < f.hitRight && f.hitTop < y && y < f.hitBottom;
}

DeathField::DeathField() {
    SetBodyWithoutHits(*this, 60, 30, 30, kFieldKind, 1.0f, 1000);
    alwaysActive = true;
}

void DeathField::Update() {
    // A second count on top of the object pass's.
    ++timer;
    // With the second count, a param1 of 60 holds the field still for about 30 frames.
    if (timer < param1) return;
    switch (mode) {
        case 2:
            y += speed;
            break;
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
            // Any other mode leaves the field still and skips the box refresh.
            return;
    }
    // Nothing else moves its box: without this the drawn field would slide away from the
    // place it wipes out.
    UpdateHitBox();
}

void DeathField::Collide() {
    cPlayer& p = g_Player;
    if (InsideDeathField(*this, p.settledX, p.settledY)) p.Damage(1);

    for (const auto& chip : g_CharacterManager.tileHitObjects) {
        if (!InsideDeathField(*this, chip->x, chip->y)) continue;
        Shatter(*this);
        chip->broken = true;
    }
    auto& objects = g_CharacterManager.mapObjects;
    for (size_t i = 0; i < objects.size(); ++i) {
        cEnemyObjectBase& o = *objects[i];
        // Slimes and fields, this one included, are skipped.
        if (o.kind == kSlimeKind || o.kind == kFieldKind) continue;
        if (!InsideDeathField(*this, o.prevX, o.prevY)) continue;
        Shatter(*this);
        o.finished = true;
    }
}

void DeathField::Draw() {
    angle = WrapAngle(static_cast<int64_t>(angle) + kFieldSpin);
    DrawGimmickSprite(*this, stDrawRect{2580, 0, 120, 120}, 60.0f, static_cast<uint32_t>(angle));
}

GoalDisc::GoalDisc() {
    SetBodyWithoutHits(*this, 60, 30, 60, kGoalKind, 1.0f, 1000);
    alwaysActive = true;
}

void GoalDisc::Collide() {
    cPlayer& p = g_Player;
    if (mode == 0 && ReachesGoal(*this, p)) {
        p.goalReached = 1;
        // An odd pose becomes 18, and any other becomes 19.
        p.pose = p.pose % 2 != 0 ? kGoalPoseOdd : kGoalPoseEven;
        // Mode 1 keeps the reach test, the fireworks and the sound from running again.
        mode = 1;
        Celebrate();
        PlaySe(g_SeGoal);
    }
    // This check stands apart from the reach test, so the clear state and a clearStep of 0 are
    // written again each frame while the flag is set.
    if (p.goalReached) {
        stStageStatus& s = g_StageStatus;
        s.clearStep = 0;
        s.state = StageStateNum::StageClear;
    }
}

void GoalDisc::Celebrate() {
    for (int i = 0; i < 12; ++i) {
        // 5461 times 12 is 65532, so the twelve pairs sit almost evenly round one turn of 65536.
        // The 18-effect ring reuses the step and reaches 92837, past a full turn.
        const float k = ToFloat(kCelebrationStep * i);
        Effect(prevX, prevY, 13, 3.0f, k);
        Effect(prevX, prevY, 48, 6.0f, k);
    }
    for (int i = 0; i < 18; ++i) Effect(prevX, prevY, 12, 13.0f, ToFloat(kCelebrationStep * i));
    Effect(prevX + 100.0f, prevY + 250.0f, 101, 0.0f, 0.0f);
}

void GoalDisc::Draw() {
    DrawGimmickSprite(*this, stDrawRect{1200, 0, 60, 120},
                      stGimmickPlace{30.0f, 60.0f, 60.0f, 120.0f, kMarkerDepth});
}

bool RegisterDeathFieldAndGoal() {
    // Kinds 38 and 156 both build a DeathField.
    bool ok = RegisterObjectKind(38, &MakeObject<DeathField>);
    ok &= RegisterObjectKind(156, &MakeObject<DeathField>);
    ok &= RegisterObjectKind(kGoalKind, &MakeObject<GoalDisc>);
    return ok;
}
