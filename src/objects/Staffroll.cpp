/*
 * Runs the staff-roll plates. Update moves a plate along its heading, works out the angle to the
 * player and the gun angle from `direction`, and passes both to the attack step that `mode`
 * indexes in kStaffModes. The steps key off the shared `timer`, and the ring steps keep turning
 * `param4` between volleys. Draw uses the same `mode` to pick a cell on a four-row sheet and
 * centres that 280×180 picture on the plate. RegisterStaffRoll ties kStaffrollKind to this class's
 * factory.
 */
#include "objects/Staffroll.h"

#include <cstdint>
#include <initializer_list>
#include <iterator>

#include "engine/draw/DrawQueue.h"
#include "engine/math/Angle.h"
#include "engine/math/Convert.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectMaker.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"

namespace {
constexpr int kStraight = 1;
constexpr int kAccelerating = 7;
// SpawnChasers creates this object kind every 90th frame in mode 4.
constexpr int kSpawnedKind = 151;
// Distance from the plate's last position to the muzzle point used by GunX and GunY.
constexpr float kGunReach = 80.0f;
// Horizontal stride between sheet cells; cells are 280 wide, so columns start 281 apart.
constexpr float kPlatePitch = 281.0f;

// Reorders the arguments for FireEnemyBullet, which takes motion before the bullet kind. Unless a
// step asks otherwise, the shot uses straight motion and no rate.
void Fire(float x, float y, int bulletKind, float speed, float angle, int motion = kStraight,
          float rate = 0.0f) {
    g_CharacterManager.FireEnemyBullet(x, y, motion, bulletKind, speed, angle, rate, 0.0f);
}

// The muzzle point lies 80 units from the plate's last position along angle `gun`.
float GunX(const cEnemyObjectBase& o, int gun) {
    return o.prevX + kGunReach * CosAngle(gun);
}
float GunY(const cEnemyObjectBase& o, int gun) {
    return o.prevY + kGunReach * SinAngle(gun);
}

// A ring of i = 1..100 at 655 × i, less the directions whose i mod 10 lies in 1..skipTo.
void FireRing(const cEnemyObjectBase& o, int skipTo, int bulletKind, float speed) {
    // skipTo 3 fires 70 bullets, 4 fires 60 and 6 fires 40. An i with i mod 10 == 0 is never
    // dropped.
    for (int i = 1; i <= 100; ++i) {
        const int tens = i % 10;
        if (tens >= 1 && tens <= skipTo) continue;
        // The sum is taken in 64 bits so that adding the stored offset cannot overflow; i = 100
        // gives 65500 plus the offset.
        const int64_t angle = static_cast<int64_t>(655) * i + o.param4;
        Fire(o.prevX, o.prevY - 2.0f, bulletKind, speed, static_cast<float>(angle));
    }
}

// The offset is an angle: turned, it stays within one turn whatever the stage file gave.
void TurnRing(cEnemyObjectBase& o, int by) {
    o.param4 = WrapAngle(static_cast<int64_t>(o.param4) + by);
}

// One row of the plate sheet: the mode drawn in its first column and the row's top edge.
struct stPlateRow {
    int first;
    float y;
};

// The sheet's row of a mode and the row's first mode; modes below 0 fall in the first row.
stPlateRow PlateRow(int mode) {
    // The rows hold modes 0–6, 7–10, 11–17 and 18 onward, with tops 181 apart. For example, mode 9
    // falls in the row whose first mode is 7, at y 181.
    if (mode <= 6) return {0, 0.0f};
    if (mode <= 10) return {7, 181.0f};
    if (mode <= 17) return {11, 362.0f};
    return {18, 543.0f};
}

// Where the plate aims this frame: at her, and along its gun.
struct stAim {
    int player;
    int gun;
};

// Mode 0: from frame 120 on, every fifth frame, one muzzle shot aimed at her.
void FireAimedFromGun(StaffrollObj& o, const stAim& a) {
    if (o.timer > 119 && o.timer % 5 == 0) Fire(GunX(o, a.gun), GunY(o, a.gun), 30, 7.0f, ToFloat(a.player));
}

void BurstOnce(StaffrollObj& o, const stAim&) {
    // Mode 1 sets hp and maxHp to 70 while the timer is at most 1, replacing the constructor's
    // values.
    if (o.timer <= 1) o.hp = o.maxHp = 70.0f;
    if (o.timer == 360) {
        // The 55 shots are 1191 apart, spanning 65505, nearly one full ring. They fire only on
        // frame 360.
        for (int k = 1; k <= 55; ++k) Fire(o.prevX, o.prevY - 2.0f, 18, 4.0f, ToFloat(1191 * k));
    }
}

void FireAlongGun(StaffrollObj& o, const stAim& a) {
    // Modes 2 and 3: every fifth frame, one shot along the gun angle. It starts at the plate's x
    // and 80·sin(gun) off its y.
    if (o.timer % 5 == 0) Fire(o.prevX, o.prevY + kGunReach * SinAngle(a.gun), 34, 8.0f, ToFloat(a.gun));
}

void SpawnChasers(StaffrollObj& o, const stAim& a) {
    // Mode 4 calls TurnToPlayer(350) only up to frame 460; after that its heading is left as it
    // is.
    if (o.timer <= 460) o.TurnToPlayer(350);
    if (o.timer % 90 == 0) {
        // Every 90th frame, spawns a mode-1 object of kind 151 moving at 0.1 along the angle to
        // her.
        g_CharacterManager.CreateMapObject(o.prevX, o.prevY, kSpawnedKind, 1,
                                           Moving(0.1f, ToFloat(a.player)));
    }
}

void SlowRing(StaffrollObj& o, const stAim&) {
    // Modes 5 and 6 fire one ring only on the frame the timer equals 160 or 80. The offset turns
    // by 4000 first, so each new ring is rotated 4000 from the last.
    if (o.timer == 160) {
        TurnRing(o, 4000);
        FireRing(o, 3, 14, 2.0f);
    }
}

void QuickRing(StaffrollObj& o, const stAim&) {
    if (o.timer == 80) {
        TurnRing(o, 4000);
        FireRing(o, 4, 14, 3.0f);
    }
}

void ColumnsUpAndDown(StaffrollObj& o, const stAim&) {
    // Every 150th frame, ten shots fire from each of two rows at x offsets −116 to +100. The upper
    // row heads towards negative y and the lower row towards positive y, both away from the plate.
    if (o.timer % 150 != 0) return;
    for (int d = 24; d <= 240; d += 24) {
        Fire(o.prevX - 140.0f + ToFloat(d), o.prevY - 100.0f, 8, 4.0f, -16384.0f);
        Fire(o.prevX - 140.0f + ToFloat(d), o.prevY + 100.0f, 8, 4.0f, 16384.0f);
    }
}

void RowsLeftAndRight(StaffrollObj& o, const stAim&) {
    // Every 150th frame, ten shots fire from each side at y offsets −74 to +70. The left column
    // flies at half a turn (negative x) and the right column at 0.
    if (o.timer % 150 != 0) return;
    for (int d = 16; d <= 160; d += 16) {
        Fire(o.prevX - 140.0f, o.prevY - 90.0f + ToFloat(d), 6, 4.0f, 32768.0f);
        Fire(o.prevX + 140.0f, o.prevY - 90.0f + ToFloat(d), 6, 4.0f, 0.0f);
    }
}

void TwinAimed(StaffrollObj& o, const stAim& a) {
    // Mode 11: every 12th frame from frame 120 to 800, two muzzle shots fire 6000 to either side
    // of her angle.
    if (o.timer > 119 && o.timer <= 800 && o.timer % 12 == 0) {
        Fire(GunX(o, a.gun), GunY(o, a.gun), 30, 7.0f, ToFloat(a.player + 6000));
        Fire(GunX(o, a.gun), GunY(o, a.gun), 30, 7.0f, ToFloat(a.player - 6000));
    }
}

// Charges sideways at her once she is level with it.
void ChargeWhenLevel(StaffrollObj& o, const stAim&) {
    if (o.DyToPlayer() <= 30.0f) {
        // The plate heads left (half a turn) when she is at or left of its x, otherwise right.
        // Nothing here resets heading or speed, so the charge continues after she leaves the line.
        o.heading = g_Player.settledX <= o.prevX ? 32768.0f : 0.0f;
        o.speed = 6.0f;
    }
}

void ShootBackWhenHit(StaffrollObj& o, const stAim& a) {
    // The first call only records hp, so the starting value never counts as a change. After that,
    // any frame whose hp differs from the last frame's fires one slow shot at her from 80 units
    // towards her.
    if (o.state == 0) {
        o.state = 1;
    } else if (o.hp != o.fparam0) {
        Fire(GunX(o, a.player), GunY(o, a.player), 3, 1.0f, ToFloat(a.player));
    }
    o.fparam0 = o.hp;
}

void RingTurningLeft(StaffrollObj& o, const stAim&) {
    if (o.timer == 100) {
        // Modes 15 and 16 differ only in turn direction and bullet kind; skipTo 6 leaves 40 shots
        // per ring.
        TurnRing(o, 5000);
        FireRing(o, 6, 20, 3.0f);
    }
}

void RingTurningRight(StaffrollObj& o, const stAim&) {
    if (o.timer == 100) {
        TurnRing(o, -5000);
        FireRing(o, 6, 19, 3.0f);
    }
}

void AcceleratingSpray(StaffrollObj& o, const stAim& a) {
    if (o.timer % 10 == 0) {
        // A random angle from 0 to 65536 for a non-negative draw. The shot starts at speed 0.5
        // with 0.01 as the rate of motion kAccelerating.
        const int spin = HalfRand() % 65537;
        Fire(GunX(o, a.player), GunY(o, a.player), 22, 0.5f, ToFloat(spin), kAccelerating, 0.01f);
    }
}

void Homing(StaffrollObj& o, const stAim&) {
    // Mode 19 clears stickHittable and hitBoxFixed every frame, undoing the constructor's
    // hitBoxFixed. It turns towards her with step 2000 until frame 600.
    o.stickHittable = false;
    o.hitBoxFixed = false;
    if (o.timer <= 600) o.TurnToPlayer(2000);
}

using StaffMode = void (*)(StaffrollObj& o, const stAim& a);

// Indexed by mode; a mode without a step only moves.
constexpr StaffMode kStaffModes[] = {
    FireAimedFromGun, BurstOnce,        FireAlongGun,      FireAlongGun,     SpawnChasers,      // 0-4
    SlowRing,         QuickRing,        ColumnsUpAndDown,  RowsLeftAndRight, RowsLeftAndRight,  // 5-9
    ColumnsUpAndDown, TwinAimed,        ChargeWhenLevel,   ChargeWhenLevel,  ShootBackWhenHit,  // 10-14
    RingTurningLeft,  RingTurningRight, AcceleratingSpray, nullptr,          Homing,            // 15-19
};
}  // namespace

StaffrollObj::StaffrollObj() {
    // Half-width 140 and half-height 90 match the 280×180 picture that Draw centres on the plate.
    SetEnemyBody(*this, 60, 140, 90, kStaffrollKind, 150.0f, 30000);
    defeatSoundGroup = 3;
    dropSmallGems = 20;
    dropMiddleGems = 8;
    hitBoxFixed = true;
}

void StaffrollObj::Update() {
    MoveByAngle();
    // Both angles are worked out once per frame and shared by whichever step runs.
    const stAim aim{AngleToPlayer(), FloatToAngle(direction)};
    // Modes out of range and the empty slot 18 return here after moving, so those plates drift
    // without attacking.
    if (mode < 0 || mode >= static_cast<int>(std::size(kStaffModes)) || kStaffModes[mode] == nullptr) return;
    kStaffModes[mode](*this, aim);
}

void StaffrollObj::Draw() {
    // Modes 20 and above have no picture; negative modes fall into the first row.
    if (mode >= 20) return;
    const stPlateRow row = PlateRow(mode);
    // The column is the mode minus the row's first mode. For example, mode 13 gives 2 × 281 = 562
    // across and 362 down.
    const float sourceX = kPlatePitch * static_cast<float>(static_cast<int64_t>(mode) - row.first);
    const stDrawRect source{sourceX, row.y, 280.0f, 180.0f};
    // Centred on the plate and shifted into screen space by the camera scroll.
    const stDrawRect dest{prevX - 140.0f - g_Camera.scrollX, prevY - 90.0f - g_Camera.scrollY, 280.0f,
                          180.0f};
    EnqueueSpriteEx(kStaffrollImageGroup, source, dest, kObjectFrontDepth, 0, 0.5f, 0.5f, 0xFFFFFFFFu, 0);
}

bool RegisterStaffRoll() {
    return RegisterObjectKind(kStaffrollKind, &MakeObject<StaffrollObj>);
}
