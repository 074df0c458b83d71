/*
 * Steps written as static bodies that take any cEnemyObjectBase; each class's own override
 * forwards `*this` to them, so other classes can run the same movement or hit logic on themselves.
 * Includes the sparkle burst used when crystals break.
 */
#include "objects/SharedBodies.h"

#include "engine/math/Convert.h"
#include "engine/sound/SoundHandles.h"
#include "stage/CharacterManager.h"
#include "stage/ObjectMath.h"

void PushKedama::Update(cEnemyObjectBase& o) {
    o.MoveByAngle();
}

void PushKedama::Update() {
    Update(*this);
}

void CrystalDia_mini::Update(cEnemyObjectBase& o) {
    // The integer part of `direction` is the step for Circle and TurnToPlayer; a mode outside 0 to
    // 2 stays put but still ages out.
    const int step = FloatToInt(o.direction);
    if (o.mode == 0) {
        o.MoveByAngle();
    } else if (o.mode == 1) {
        o.Circle(step);
    } else if (o.mode == 2) {
        o.TurnToPlayer(step);
    }
    // The lifetime check runs in every mode.
    if (o.timer >= kMiniCrystalLifeFrames) o.finished = true;
}

void CrystalDia_mini::Update() {
    Update(*this);
}

void CrystalDia_mini::Collide(cEnemyObjectBase& o) {
    o.HitByPlayerShots();
    // Only variant 0 bursts, and the test holds on every call while hp stays at or below 0.
    if (o.hp <= 0.0f && o.mode == 0) {
        o.state = 1;
        PlaySe(g_SeCrystalbreak);
        SparkleBurst(o, kCrystalSparkles);
    }
}

void CrystalDia_mini::Collide() {
    Collide(*this);
}

void DarkBall::Collide(cEnemyObjectBase& o) {
    // Cleared first so only a hit found by this call's shot test restarts the swell.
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

void SparkleBurst(const cEnemyObjectBase& o, int count) {
    for (int i = 0; i < count; ++i) {
        // Four random draws per sparkle, in this order; reordering them changes the pattern
        // produced from the same random state.
        const int angle = HalfRand() & 0xFFFF;
        const uint32_t sizeDraw = GenRand();
        const int dy = HalfRand() % 61 - 30;
        const int dx = HalfRand() % 61 - 30;
        // sizeDraw % 100000001 lies in 0 to 100000000, so size runs from 1.0 to 5.0; a remainder
        // of 50000000 gives 3.0.
        const float size = static_cast<float>(1.0 + 4.0 * (sizeDraw % 100000001u) / 100000000.0);
        g_CharacterManager.CreateEffect(o.prevX + ToFloat(dx), o.prevY + ToFloat(dy), kSparkleEffect, size,
                                        ToFloat(angle), 0.0f, 0.0f, 0.0f);
    }
}
