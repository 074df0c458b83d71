#include "stage/EnemyObjectBase.h"

// Movement, collision and defeat bodies are the shared behaviour of the object family;
// until they land, the base keeps them as empty steps so that objects stay where they are.

cEnemyObjectBase::cEnemyObjectBase() = default;
cEnemyObjectBase::~cEnemyObjectBase() = default;

void cEnemyObjectBase::SetPosition(const float& newX, const float& newY) {
    x = prevX = spawnX = newX;
    y = prevY = spawnY = newY;
    UpdateHitBox();
}

void cEnemyObjectBase::Reserved2() {}
void cEnemyObjectBase::Reserved3() {}
void cEnemyObjectBase::Tick() {}
void cEnemyObjectBase::Update() {}
void cEnemyObjectBase::KnockBack() {}
void cEnemyObjectBase::MoveX() { x += speed; }
void cEnemyObjectBase::MoveByAngle() {}
void cEnemyObjectBase::PatrolX(float) {}
void cEnemyObjectBase::PatrolY(float) {}
void cEnemyObjectBase::FallAndJump(float) {}
void cEnemyObjectBase::SineWave() {}
void cEnemyObjectBase::TurnToPlayer(int) {}
void cEnemyObjectBase::Circle(int) {}
void cEnemyObjectBase::FrictionAndGravity() {}
void cEnemyObjectBase::Defeat() {}
void cEnemyObjectBase::Dying() {}
void cEnemyObjectBase::MoveByDirection() {}
void cEnemyObjectBase::MoveAlongAngle() {}
void cEnemyObjectBase::FollowScroll() {}
void cEnemyObjectBase::Approach(float, float, float) {}
void cEnemyObjectBase::Reserved22(int) {}
void cEnemyObjectBase::Collide() {}
void cEnemyObjectBase::BounceOnWall() {}
void cEnemyObjectBase::HitByPlayerShots() {}
float cEnemyObjectBase::DistanceToPlayer() { return 0.0f; }
float cEnemyObjectBase::DxToPlayer() { return 0.0f; }
float cEnemyObjectBase::DyToPlayer() { return 0.0f; }
int cEnemyObjectBase::AngleToPlayer() { return 0; }
void cEnemyObjectBase::CollideWithObjects() {}
void cEnemyObjectBase::LandOn(float) {}
void cEnemyObjectBase::HitCeiling() {}

void cEnemyObjectBase::UpdateHitBox() {
    hitTop = y - static_cast<float>(halfHeight);
    hitLeft = x - static_cast<float>(halfWidth);
    hitRight = x + static_cast<float>(halfWidth);
    hitBottom = y + static_cast<float>(halfHeight);
}

void cEnemyObjectBase::Damage(float) {}

void cEnemyObjectBase::DrawFrame() {
    if (drawFrames < 10000) ++drawFrames;
    Draw();
}

void cEnemyObjectBase::Draw() {}
void cEnemyObjectBase::DrawHpGauge() {}
