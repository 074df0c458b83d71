#include "stage/EnemyObjectBase.h"

// The default movement, collision, hit and defeat bodies live in EnemyObjectMove.cpp,
// EnemyObjectCollide.cpp and EnemyObjectHits.cpp; the slots below stay empty in the base.

uint32_t g_ObjectFlagChanges = 0;

cEnemyObjectBase::cEnemyObjectBase() = default;
cEnemyObjectBase::~cEnemyObjectBase() = default;

void cEnemyObjectBase::SetPosition(const float& newX, const float& newY) {
    x = prevX = spawnX = newX;
    y = prevY = spawnY = newY;
    UpdateHitBox();
}

void cEnemyObjectBase::Reserved2() {}
void cEnemyObjectBase::Reserved3() {}
void cEnemyObjectBase::Update() {}
void cEnemyObjectBase::Dying() {}
void cEnemyObjectBase::Reserved22(int) {}

void cEnemyObjectBase::UpdateHitBox() {
    hitTop = y - static_cast<float>(halfHeight);
    hitLeft = x - static_cast<float>(halfWidth);
    hitRight = x + static_cast<float>(halfWidth);
    hitBottom = y + static_cast<float>(halfHeight);
}

void cEnemyObjectBase::Draw() {}
