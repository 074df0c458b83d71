#include "objects/SharedBodies.h"

#include "engine/math/Convert.h"

void PushKedama::Update(cEnemyObjectBase& o) {
    o.MoveByAngle();
}

void PushKedama::Update() {
    Update(*this);
}

void CrystalDia_mini::Update(cEnemyObjectBase& o) {
    const int step = FloatToInt(o.direction);
    if (o.mode == 0) {
        o.MoveByAngle();
    } else if (o.mode == 1) {
        o.Circle(step);
    } else if (o.mode == 2) {
        o.TurnToPlayer(step);
    }
    if (o.timer >= kMiniCrystalLifeFrames) o.finished = true;
}

void CrystalDia_mini::Update() {
    Update(*this);
}

void DarkBall::Collide(cEnemyObjectBase& o) {
    o.shotHitThisFrame = false;
    o.HitByPlayerShots();
    if (o.shotHitThisFrame) {
        o.timer = 0;
        o.state = 1;
    }
}

void DarkBall::Collide() {
    Collide(*this);
}
