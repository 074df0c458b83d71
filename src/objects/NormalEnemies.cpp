// NormalEnemy, its small and middle forms, and the enemy that aims once and flies straight.
#include <algorithm>

#include "engine/math/Angle.h"
#include "engine/math/Convert.h"
#include "objects/ObjectDraw.h"
#include "objects/WalkingEnemies.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/ObjectMaker.h"
#include "stage/ObjectMath.h"

namespace {
// Variant 1 re-aims once it leaves this box (world pixels) and has flown long enough.
constexpr float kBoxLeft = 50.0f, kBoxRight = 1800.0f, kBoxTop = 50.0f, kBoxBottom = 1950.0f;
constexpr int kReaimFrames = 60;
constexpr int kBodyLastFrame = 79;

// Every class of this file turns back at walls.
void SetFlyingBody(cEnemyObjectBase& o, int radius, int halfWidth, int halfHeight, int kind, float hp,
                   int gems, int score) {
    SetEnemyBody(o, radius, halfWidth, halfHeight, kind, hp, score);
    o.dropSmallGems = gems;
    o.reverseAtWalls = true;
}

// The flying body: four frames of five counts per row, four rows from the row base, and a
// tail 70 pixels behind it along the heading. The count starts over after the last frame.
void DrawFlyingBody(cEnemyObjectBase& o, int rowBase) {
    const int c = o.drawFrames;
    const uint32_t angle = HeadingSpriteAngle(o);
    stObjectSprite body =
        ObjectSprite({ToFloat(1011 + 100 * ((c % 20) / 5)), ToFloat(rowBase + 50 * (c / 20)), 100.0f, 50.0f},
                     50.0f, 25.0f, 100.0f, 50.0f);
    body.angle = angle;
    DrawObjectSprite(o, body);

    const int h = static_cast<int>(angle);
    stObjectSprite tail = body;
    tail.source = {1411.0f, ToFloat(527 + 50 * ((c % 12) / 3)), 100.0f, 50.0f};
    tail.offsetX = 50.0f + 70.0f * CosAngle(h);
    tail.offsetY = 25.0f + 70.0f * SinAngle(h);
    tail.depth = kObjectBackDepth;
    DrawObjectSprite(o, tail);
    if (c >= kBodyLastFrame) o.drawFrames = 0;
}

void MoveAndFall(cEnemyObjectBase& o, double gravity) {
    o.MoveByAngle();
    o.vy = static_cast<float>(static_cast<double>(o.vy) + gravity);
    o.y += o.vy;
}
}  // namespace

NormalEnemy::NormalEnemy() {
    SetFlyingBody(*this, 26, 30, 30, 42, 1.0f, 1, 1000);
}

void NormalEnemy::Update() {
    if (mode == 10) {
        TurnToPlayer(1000);
        MoveByAngle();
    } else if (mode == 1) {
        if (state == 0) {
            hp = 5.0f;
            maxHp = 5.0f;
            dropSmallGems = 3;
            score = 3000;
            state = 1;
        }
        MoveByAngle();
        const bool outside = x < kBoxLeft || x > kBoxRight || y < kBoxTop || y > kBoxBottom;
        if (outside && timer > kReaimFrames) {
            heading = ToFloat(AngleToPlayer());
            timer = 0;
        }
    } else if (mode == 2) {
        MoveAndFall(*this, 0.2);
        UpdateHitBox();
    } else {
        MoveByAngle();
    }
}

void NormalEnemy::Draw() {
    if (speed == 0.0f) {
        stObjectSprite standing =
            ObjectSprite({StandingCellX(mode), 0.0f, 80.0f, 80.0f}, 30.0f, 30.0f, 60.0f, 60.0f);
        standing.angle = HeadingSpriteAngle(*this);
        DrawObjectSprite(*this, standing);
        return;
    }
    DrawFlyingBody(*this, mode == 10 ? 927 : mode == 1 ? 727 : 527);
}

NormalEnemy_Small::NormalEnemy_Small() {
    SetFlyingBody(*this, 30, 30, 30, 420, 1.0f, 0, 300);
}

void NormalEnemy_Small::Update() {
    MoveAndFall(*this, mode == 10 ? 0.04 : 0.1);
    vy = std::min(vy, 2.0f * speed);
    // Contact was found by the previous frame's collision step: it dives no further.
    if (touching) finished = true;
}

void NormalEnemy_Small::Draw() {
    const stDrawRect source = mode == 10 ? stDrawRect{240.0f, 158.0f, 40.0f, 40.0f}
                                         : stDrawRect{StandingCellX(mode), 0.0f, 80.0f, 80.0f};
    stObjectSprite sprite = ObjectSprite(source, 15.0f, 15.0f, 30.0f, 30.0f);
    sprite.angle = HeadingSpriteAngle(*this);
    DrawObjectSprite(*this, sprite);
}

NormalEnemy_Middle::NormalEnemy_Middle() {
    SetFlyingBody(*this, 75, 75, 75, 62, 70.0f, 5, 6000);
    shakeFrames = 6;
    shakeAmplitude = 6;
    defeatSoundGroup = 1;
}

void NormalEnemy_Middle::AimAfterDelay(cEnemyObjectBase& o) {
    // The test runs on, so it aims again whenever `timer` reaches the current angle value.
    if (static_cast<float>(o.timer) >= o.heading) {
        o.heading = ToFloat(o.AngleToPlayer());
        o.direction = 1.0f;
    }
    if (o.direction == 1.0f) o.MoveByAngle();
}

void NormalEnemy_Middle::Update() {
    if (mode == 0) {
        MoveByAngle();
    } else if (mode == 1) {
        AimAfterDelay(*this);
    }
}

void NormalEnemy_Middle::Draw() {
    DrawHpGauge();
    stObjectSprite sprite =
        ObjectSprite({StandingCellX(mode), 0.0f, 80.0f, 80.0f}, 80.0f, 80.0f, 160.0f, 160.0f);
    sprite.angle = HeadingSpriteAngle(*this);
    DrawObjectSprite(*this, sprite);
}

TargetplayerMoveEnemy::TargetplayerMoveEnemy() {
    SetFlyingBody(*this, 20, 40, 10, 43, 1.0f, 1, 1200);
    subKind = 1;
}

void TargetplayerMoveEnemy::Update() {
    if (direction == 0.0f) {
        if (mode <= 0 || timer >= mode) {
            heading = ToFloat(AngleToPlayer());
            direction = 1.0f;
        }
        return;
    }
    MoveByAngle();
}

void TargetplayerMoveEnemy::Draw() {
    DrawFlyingBody(*this, 727);
}

// Every class of the family, this file's and those of SheepSlimePatainu.cpp and ShieldAndPanel.cpp.
bool RegisterWalkingEnemies() {
    bool ok = true;
    for (int kind : {42, 44}) ok &= RegisterObjectKind(kind, &MakeObject<NormalEnemy>);
    ok &= RegisterObjectKind(420, &MakeObject<NormalEnemy_Small>);
    for (int kind : {62, 63, 64}) ok &= RegisterObjectKind(kind, &MakeObject<NormalEnemy_Middle>);
    ok &= RegisterObjectKind(43, &MakeObject<TargetplayerMoveEnemy>);
    ok &= RegisterObjectKind(29, &MakeObject<Enemy_Sheep>);
    ok &= RegisterObjectKind(31, &MakeObject<Slime>);
    ok &= RegisterObjectKind(145, &MakeObject<Patainu>);
    ok &= RegisterObjectKind(59, &MakeObject<MoonShieldEnemy>);
    for (int kind : {51, 52, 53}) ok &= RegisterObjectKind(kind, &MakeObject<StagePanel>);
    return ok;
}
