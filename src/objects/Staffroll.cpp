#include "objects/Staffroll.h"

#include <cstdint>
#include <initializer_list>

#include "engine/draw/DrawQueue.h"
#include "engine/math/Angle.h"
#include "engine/math/Convert.h"
#include "stage/ObjectMaker.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"

namespace {
constexpr int kStraight = 1;
constexpr int kAccelerating = 7;
constexpr int kSpawnedKind = 151;
constexpr float kGunReach = 80.0f;
constexpr int kPlateDepth = 39757;
constexpr float kPlatePitch = 281.0f;

void Fire(float x, float y, int bulletKind, float speed, float angle, int motion = kStraight, float rate = 0.0f) {
    g_CharacterManager.FireEnemyBullet(x, y, motion, bulletKind, speed, angle, rate, 0.0f);
}

float GunX(const cEnemyObjectBase& o, int gun) { return o.prevX + kGunReach * CosAngle(gun); }
float GunY(const cEnemyObjectBase& o, int gun) { return o.prevY + kGunReach * SinAngle(gun); }

// A ring of i = 1..100 at 655 × i, less the directions whose i mod 10 lies in 1..skipTo.
void FireRing(const cEnemyObjectBase& o, int skipTo, int bulletKind, float speed) {
    for (int i = 1; i <= 100; ++i) {
        const int tens = i % 10;
        if (tens >= 1 && tens <= skipTo) continue;
        const int64_t angle = static_cast<int64_t>(655) * i + o.param4;
        Fire(o.prevX, o.prevY - 2.0f, bulletKind, speed, static_cast<float>(angle));
    }
}

// The offset is an angle: turned, it stays within one turn whatever the stage file gave.
void TurnRing(cEnemyObjectBase& o, int by) {
    o.param4 = WrapAngle(static_cast<int64_t>(o.param4) + by);
}

struct stPlateRow {
    int first;
    float y;
};

// The sheet's row of a mode and the row's first mode; modes below 0 fall in the first row.
stPlateRow PlateRow(int mode) {
    if (mode <= 6) return {0, 0.0f};
    if (mode <= 10) return {7, 181.0f};
    if (mode <= 17) return {11, 362.0f};
    return {18, 543.0f};
}
}  // namespace

StaffrollObj::StaffrollObj() {
    kind = kStaffrollKind;
    radius = 60;
    halfWidth = 140;
    halfHeight = 90;
    hp = maxHp = 150.0f;
    score = 30000;
    defeatSoundGroup = 3;
    dropSmallGems = 20;
    dropMiddleGems = 8;
    hitBoxFixed = true;
    stickHittable = true;
    damageable = true;
    flagF = false;
    flagC = false;
    subKind = 0;
    angle = 0;
}

void StaffrollObj::Update() {
    MoveByAngle();
    const int aim = AngleToPlayer();
    const int gun = FloatToAngle(direction);
    switch (mode) {
        case 0:
            if (timer > 119 && timer % 5 == 0) Fire(GunX(*this, gun), GunY(*this, gun), 30, 7.0f, ToFloat(aim));
            break;
        case 1:
            if (timer <= 1) hp = maxHp = 70.0f;
            if (timer == 360) {
                for (int k = 1; k <= 55; ++k) Fire(prevX, prevY - 2.0f, 18, 4.0f, ToFloat(1191 * k));
            }
            break;
        case 2:
        case 3:
            if (timer % 5 == 0) Fire(prevX, prevY + kGunReach * SinAngle(gun), 34, 8.0f, ToFloat(gun));
            break;
        case 4:
            if (timer <= 460) TurnToPlayer(350);
            if (timer % 90 == 0) {
                g_CharacterManager.CreateMapObject(prevX, prevY, kSpawnedKind, 1, 0.1f, ToFloat(aim), 0, 0, 0, 0, 0,
                                                   0, 0, 0, 0, 0, 0, 1.0f);
            }
            break;
        case 5:
            if (timer == 160) {
                TurnRing(*this, 4000);
                FireRing(*this, 3, 14, 2.0f);
            }
            break;
        case 6:
            if (timer == 80) {
                TurnRing(*this, 4000);
                FireRing(*this, 4, 14, 3.0f);
            }
            break;
        case 7:
        case 10:
            if (timer % 150 == 0) {
                for (int d = 24; d <= 240; d += 24) {
                    Fire(prevX - 140.0f + ToFloat(d), prevY - 100.0f, 8, 4.0f, -16384.0f);
                    Fire(prevX - 140.0f + ToFloat(d), prevY + 100.0f, 8, 4.0f, 16384.0f);
                }
            }
            break;
        case 8:
        case 9:
            if (timer % 150 == 0) {
                for (int d = 16; d <= 160; d += 16) {
                    Fire(prevX - 140.0f, prevY - 90.0f + ToFloat(d), 6, 4.0f, 32768.0f);
                    Fire(prevX + 140.0f, prevY - 90.0f + ToFloat(d), 6, 4.0f, 0.0f);
                }
            }
            break;
        case 11:
            if (timer > 119 && timer <= 800 && timer % 12 == 0) {
                Fire(GunX(*this, gun), GunY(*this, gun), 30, 7.0f, ToFloat(aim + 6000));
                Fire(GunX(*this, gun), GunY(*this, gun), 30, 7.0f, ToFloat(aim - 6000));
            }
            break;
        case 12:
        case 13:
            // Charges sideways at her once she is level with it.
            if (DyToPlayer() <= 30.0f) {
                heading = g_Player.settledX <= prevX ? 32768.0f : 0.0f;
                speed = 6.0f;
            }
            break;
        case 14:
            if (state == 0) {
                state = 1;
                fparam0 = hp;
            } else {
                if (hp != fparam0) Fire(GunX(*this, aim), GunY(*this, aim), 3, 1.0f, ToFloat(aim));
                fparam0 = hp;
            }
            break;
        case 15:
            if (timer == 100) {
                TurnRing(*this, 5000);
                FireRing(*this, 6, 20, 3.0f);
            }
            break;
        case 16:
            if (timer == 100) {
                TurnRing(*this, -5000);
                FireRing(*this, 6, 19, 3.0f);
            }
            break;
        case 17:
            if (timer % 10 == 0) {
                const int spin = HalfRand() % 65537;
                Fire(GunX(*this, aim), GunY(*this, aim), 22, 0.5f, ToFloat(spin), kAccelerating, 0.01f);
            }
            break;
        case 19:
            stickHittable = false;
            hitBoxFixed = false;
            if (timer <= 600) TurnToPlayer(2000);
            break;
        default:
            break;
    }
}

void StaffrollObj::Draw() {
    if (mode >= 20) return;
    const stPlateRow row = PlateRow(mode);
    const float sourceX = kPlatePitch * static_cast<float>(static_cast<int64_t>(mode) - row.first);
    const stDrawRect source{sourceX, row.y, 280.0f, 180.0f};
    const stDrawRect dest{prevX - 140.0f - g_Camera.scrollX, prevY - 90.0f - g_Camera.scrollY, 280.0f, 180.0f};
    EnqueueSpriteEx(kStaffrollImageGroup, source, dest, kPlateDepth, 0, 0.5f, 0.5f, 0xFFFFFFFFu, 0);
}

bool RegisterStaffRoll() {
    return RegisterObjectKind(kStaffrollKind, &MakeObject<StaffrollObj>);
}
