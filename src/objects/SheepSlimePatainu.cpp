// The sheep, the slime and the runner.
#include <cstdint>

#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/math/Angle.h"
#include "engine/math/Convert.h"
#include "engine/math/Random.h"
#include "objects/ObjectDraw.h"
#include "objects/WalkingEnemies.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/ObjectMath.h"

namespace {
constexpr int kSheepDefaultPeriod = 230;
constexpr int kSheepDefaultShots = 5;
constexpr float kRunnerGoneX = -1000.0f;
constexpr uint16_t kRunnerDepth = 32767;

}  // namespace

Enemy_Sheep::Enemy_Sheep() {
    SetEnemyBody(*this, 30, 25, 25, 62, 30.0f, 4000);
    reverseAtWalls = true;
    dropSmallGems = 3;
    shakeFrames = 3;
    shakeAmplitude = 3;
    defeatSoundGroup = 1;
}

void Enemy_Sheep::Update() {
    CharacterManager& m = g_CharacterManager;
    if (mode == 1 && shotHitThisFrame) {
        const float angle = ToFloat(static_cast<int>((GenRand() / 2) % 65537));
        m.FireEnemyBullet(prevX, prevY - 2.0f, 7, 35, 2.0f, angle, 0.02f, 0.0f);
    } else if (mode == 2) {
        int period = FloatToInt(fparam0);
        if (period == 0) period = kSheepDefaultPeriod;
        // A negative period from data would divide by nothing sensible: one frame is the least.
        if (period < 1) period = 1;
        int count = FloatToInt(fparam1);
        if (count == 0) count = kSheepDefaultShots;
        if (shotsFired < count && timer % period == 0) {
            m.FireEnemyBullet(prevX, prevY - 2.0f, 1, 34, 4.0f, ToFloat(AngleToPlayer()), 0.0f, 0.0f);
            ++shotsFired;
        }
    }
    // The wobble: a circle of radius param4 whose angle param1 turns by param5 a frame
    // (kept within one turn, so any step from data stays defined).
    x += ToFloat(param4) * CosAngle(param1);
    y += ToFloat(param4) * SinAngle(param1);
    param1 = WrapAngle(static_cast<int64_t>(param1) + param5);
    MoveByAngle();
}

void Enemy_Sheep::Draw() {
    if (drawFrames >= 32) drawFrames = 0;
    const int f = drawFrames / 8;
    // Another variant has no row: its empty source queues nothing.
    stDrawRect source;
    if (mode == 0) source = {ToFloat(336 + 101 * f), 383.0f, 101.0f, 65.0f};
    if (mode == 1) source = {ToFloat(325 + 101 * f), 830.0f, 101.0f, 65.0f};
    if (mode == 2) source = {ToFloat(325 + 101 * f), 895.0f, 101.0f, 65.0f};
    stObjectSprite sprite = ObjectSprite(source, 50.0f, 32.0f, 101.0f, 65.0f);
    sprite.flip = CosAngle(FloatToAngle(heading)) * speed > 0.0f ? 0 : 1;
    DrawObjectSprite(*this, sprite);
}

Slime::Slime() {
    SetEnemyBody(*this, 20, 25, 25, 31, 5.0f, 1500);
    reverseAtWalls = true;
    dropSmallGems = 2;
    subKind = 1;
}

void Slime::Update() {
    if (timer <= 1) angle = FloatToAngle(heading);
    TurnToPlayer(200);
}

void Slime::Draw() {
    if (drawFrames >= 28) drawFrames = 0;
    stObjectSprite sprite = ObjectSprite({ToFloat(463 + 71 * (drawFrames / 7)), 612.0f, 71.0f, 53.0f}, 35.0f,
                                         26.0f, 71.0f, 53.0f);
    sprite.flip = CosAngle(angle) * speed < 0.0f ? 1 : 0;
    DrawObjectSprite(*this, sprite);
}

Patainu::Patainu() {
    SetEnemyBody(*this, 18, 30, 30, 36, 3.0f, 1000);
}

void Patainu::Update() {
    ++timer;
    if (prevX < kRunnerGoneX) finished = true;
    // `heading` holds the movement mode; a value between the modes does not move.
    if (heading <= 1.0f || heading == 3.0f) {
        PatrolX(0.1f);
    } else if (heading == 2.0f) {
        MoveAlongAngle();
    }
}

// Shots pass through it; only the stick hurts it.
void Patainu::Collide() {}

void Patainu::Draw() {
    if (!(heading == 0.0f || heading >= 2.0f)) return;
    if (drawFrames >= 36) drawFrames = 0;
    const int f = drawFrames / 9;
    const float sourceX = ToFloat(55 * (speed < 0.0f ? f : f + 4));
    // The camera scroll is taken off like every other object's, so it stays in place on
    // stages that scroll.
    const stDrawRect destination{ToFloat(FloatToInt(prevX - 27.0f)) - g_Camera.scrollX,
                                 prevY - 17.0f - g_Camera.scrollY, 55.0f, 35.0f};
    EnqueueDrawCommand(GetImageGroup(kEnemyImageGroup), {sourceX, 230.0f, 55.0f, 35.0f}, destination,
                       kRunnerDepth, 0, 0.5f, 0.5f, 0xFFFFFFFFu, 0);
}
