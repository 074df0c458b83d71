// The shield bearer and the stage panel.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/math/Angle.h"
#include "engine/math/Convert.h"
#include "objects/ObjectDraw.h"
#include "objects/WalkingEnemies.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/ObjectMath.h"

namespace {
constexpr float kShieldReach = 52.0f;
constexpr float kBackOffset = 40.0f;
constexpr float kBackReach = 30.0f;
constexpr int kPanelGuardFrames = 60;

bool Within(float ax, float ay, float bx, float by, float reach) {
    const float dx = ax - bx;
    const float dy = ay - by;
    return std::sqrt(dx * dx + dy * dy) <= reach;
}

void Stop(cPlayerBullet& shot) {
    shot.SpawnDeflectSparks();
    shot.Retire();
}
}  // namespace

MoonShieldEnemy::MoonShieldEnemy() {
    SetEnemyBody(*this, 15, 20, 20, 59, 10.0f, 4000);
    dropMiddleGems = 2;
    reverseAtWalls = true;
    subKind = 1;
}

void MoonShieldEnemy::Update() {
    MoveByAngle();
}

// The back test runs on every shot, also one the shield has just stopped: a shot inside both
// circles is stopped and still hurts.
void MoonShieldEnemy::Collide() {
    strongHit = false;
    const int h = FloatToAngle(heading);
    const float backX = prevX - kBackOffset * CosAngle(h);
    const float backY = prevY - kBackOffset * SinAngle(h);
    auto& shots = g_CharacterManager.playerShots;
    auto test = [&](cPlayerBullet& shot) {
        if (!shot.active) return;
        const float reach = ToFloat(shot.radius);
        if (Within(prevX, prevY, shot.x, shot.y, reach + kShieldReach)) Stop(shot);
        if (Within(backX, backY, shot.x, shot.y, reach + kBackReach)) {
            if (shot.strong) strongHit = true;
            Damage(shot.power);
            Stop(shot);
        }
    };
    // Inside a pass only the shots near the bearer can reach either circle (the back one lies
    // within kBackOffset of it), in ring order. The list is copied: a defeat makes objects,
    // and the index's answer is only good until its next question.
    if (const std::vector<uint32_t>* near = g_CharacterManager.passIndex.ShotsReaching(
            prevX, prevY, static_cast<double>(std::max(kShieldReach, kBackOffset + kBackReach)))) {
        const std::vector<uint32_t> candidates(near->begin(), near->end());
        for (uint32_t i : candidates) test(shots[i]);
    } else {
        for (size_t i = 0; i < shots.size(); ++i) test(shots[i]);
    }
    BounceOnWall();
}

void MoonShieldEnemy::Draw() {
    stObjectSprite sprite = ObjectSprite({241.0f, 42.0f, 148.0f, 116.0f}, 72.0f, 58.0f, 148.0f, 116.0f);
    sprite.angle = HeadingSpriteAngle(*this);
    DrawObjectSprite(*this, sprite);
}

StagePanel::StagePanel() {
    SetEnemyBody(*this, 20, 20, 20, 42, 10.0f, 300);
    dropSmallGems = 1;
    turnAtWalls = true;
    knockByShots = false;
}

void StagePanel::Update() {
    UpdateHitBox();
    if (timer > kPanelGuardFrames) return;
    if (mode == 0) hp = 10.0f;
    if (mode == 1) hp = 30.0f;
    if (mode == 2) hp = 100.0f;
}

void StagePanel::Draw() {
    DrawObjectSprite(*this, ObjectSprite({241.0f, 1.0f, 40.0f, 40.0f}, ToFloat(halfWidth),
                                         ToFloat(halfHeight), 40.0f, 40.0f));
}
