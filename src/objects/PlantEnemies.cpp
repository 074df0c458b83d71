// The strawberry, its seed, the rose, the small flower and the ivy.
#include "objects/PlantEnemies.h"

#include <algorithm>
#include <cstdint>

#include "engine/math/Angle.h"
#include "engine/math/Convert.h"
#include "engine/sound/SoundHandles.h"
#include "objects/ObjectDraw.h"
#include "stage/ObjectMaker.h"
#include "objects/SharedBodies.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/ObjectMath.h"
#include "stage/StageStatus.h"

namespace {
// The kind registered to Tane below; strawberries and small flowers spawn it.
constexpr int kSeedKind = 130;
constexpr int kStrawberryKind = 128;
// Seeds fall only near the view: the play view widened by this margin on every side.
constexpr float kSeedMargin = 80.0f;
constexpr float kViewWidth = 1070.0f, kViewHeight = 720.0f;
// E.g. speed 4 gives 25 − 12 = 13 frames, and speed 6 gives 7, which is raised to 10. Mode 3
// always uses 50.
constexpr int64_t kSeedPeriodBase = 25, kSeedPeriodFloor = 10, kLoopSeedPeriod = 50;
constexpr int kBurstSparkles = 7;
constexpr int kFlowerSeeds = 9;
// Nine steps give 7281 … 65529, nearly one full turn.
constexpr int kFlowerSeedStep = 7281;
constexpr int kIvyDefaultHalfHeight = 512;
constexpr int kIvyShortest = 10;
constexpr int kIvyRegrowFrames = 4;

// One object made by another, at the maker's drawn position.
void MakeChild(const cEnemyObjectBase& maker, int kind, int mode, float speed, float heading,
               float direction) {
    // The heading and `direction` reach the child through its create parameters; `mode` is passed
    // separately.
    stCreateParams p = Moving(speed, heading);
    p.direction = direction;
    g_CharacterManager.CreateMapObject(maker.prevX, maker.prevY, kind, mode, p);
}

void Fire(const cEnemyObjectBase& o, int pattern, int bulletKind, float speed, float angle,
          float extra0 = 0.0f) {
    g_CharacterManager.FireEnemyBullet(o.prevX, o.prevY, pattern, bulletKind, speed, angle, extra0, 0.0f);
}

bool NearView(const cEnemyObjectBase& o) {
    const float sx = g_Camera.scrollX, sy = g_Camera.scrollY;
    // Inclusive bounds on every side of the widened view.
    return sx - kSeedMargin <= o.prevX && o.prevX <= sx + kViewWidth + kSeedMargin &&
           sy - kSeedMargin <= o.prevY && o.prevY <= sy + kViewHeight + kSeedMargin;
}

// Faster strawberries drop seeds more often, never more than one every 10 frames.
int64_t SeedPeriod(float speed) {
    return std::max(kSeedPeriodFloor, kSeedPeriodBase - 3 * static_cast<int64_t>(FloatToInt(speed)));
}

stObjectSprite World1Sprite(const stDrawRect& source, float offsetX, float offsetY, float width, float height,
                            int64_t angle) {
    stObjectSprite sprite = ObjectSprite(source, offsetX, offsetY, width, height);
    sprite.group = kWorld1EnemyImageGroup;
    sprite.angle = SpriteAngle(angle);
    return sprite;
}
}  // namespace

Ichigo::Ichigo() {
    SetEnemyBody(*this, 20, 25, 25, 128, 25.0f, 5000);
    dropSmallGems = 1;
    dropMiddleGems = 3;
    defeatSoundGroup = 1;
    reverseAtWalls = true;
    subKind = 1;
}

void Ichigo::Update() {
    // `angle` is taken from the heading on the first frames. Later only mode 3's seeds read it, so
    // seeds keep leaving along the start heading.
    if (timer <= 1) angle = FloatToAngle(heading);
    const int64_t period = mode == 3 ? kLoopSeedPeriod : SeedPeriod(speed);
    // Seeds drop only for modes 0-3, on multiples of the period, and only near the view; each one
    // is a still kind-130 child.
    if (mode >= 0 && mode <= 3 && static_cast<int64_t>(timer) % period == 0 && NearView(*this))
        MakeChild(*this, kSeedKind, 0, 0.0f, ToFloat(angle), 0.0f);

    if (mode == 0) {
        MoveByAngle();
    } else if (mode == 1) {
        MoveByAngle();
        // After `param4` frames the heading steps 500 a frame toward `direction` and stops exactly
        // on it, e.g. 0 → 500 → 1000 → 1200 for a target of 1200.
        if (timer >= param4) {
            heading = heading < direction ? std::min(heading + 500.0f, direction)
                                          : std::max(heading - 500.0f, direction);
        }
    } else if (mode == 2) {
        TurnToPlayer(300);
    } else if (mode == 3) {
        MoveByAngle();
        // The turn rate rises by 3 a frame up to timer 100, holds until 150, then falls by 3 a
        // frame through 250, so the loop tightens and then opens out.
        heading += direction;
        if (timer <= 100) direction += 3.0f;
        if (timer >= 150 && timer <= 250) direction -= 3.0f;
    }
}

void Ichigo::Draw() {
    // Drawn by `heading` rather than `angle`, so the sprite follows its turns.
    DrawObjectSprite(*this, World1Sprite({484.0f, 190.0f, 81.0f, 66.0f}, 40.0f, 33.0f, 81.0f, 66.0f,
                                         FloatToAngle(heading)));
}

Tane::Tane() {
    SetEnemyBody(*this, 16, 18, 18, 130, 2.0f, 200);
}

void Tane::Update() {
    // Moves by PushKedama's Update.
    PushKedama::Update(*this);
}

void Tane::Draw() {
    DrawObjectSprite(*this, World1Sprite({484.0f, 256.0f, 42.0f, 42.0f}, 21.0f, 21.0f, 42.0f, 42.0f, angle));
}

Bara::Bara() {
    SetEnemyBody(*this, 60, 60, 60, 131, 120.0f, 28000);
    dropSmallGems = 7;
    dropMiddleGems = 4;
    defeatSoundGroup = 2;
    knockByShots = false;
}

void Bara::Collide() {
    // It sleeps in state 0 until the first damage brings hp below `maxHp`. Then it wakes once: the
    // timer and animation restart.
    HitByPlayerShots();
    if (state != 0 || !(hp < maxHp)) return;
    timer = 0;
    drawFrames = 0;
    state = 1;
    subKind = 1;
    // The giant gets its real health and reach only on waking, so its first hit lands on the small
    // body.
    if (mode == 10) {
        hp = 2500.0f;
        maxHp = 2500.0f;
        radius = 150;
        score = 200000;
    }
}

void Bara::Update() {
    if (timer <= 1) angle = FloatToAngle(heading);
    // Nothing fires or moves while it sleeps.
    if (state == 0) return;
    if (mode == 0) {
        if (timer == 60 || timer == 600) {
            const int a = AngleToPlayer();
            // Eight slow accelerating shots from a − 9000 to a + 12000, fired at timer 60 and
            // again at 600.
            for (int k = 0; k < 8; ++k) Fire(*this, 7, 15, 0.1f, ToFloat(a - 9000 + 3000 * k), 0.02f);
        }
    } else if (mode == 1) {
        // One aimed shot every 5 frames from 60 to 140, which is 17 shots.
        if (timer >= 60 && timer <= 140 && timer % 5 == 0) Fire(*this, 1, 16, 6.0f, ToFloat(AngleToPlayer()));
    } else if (mode == 2) {
        if (timer % 60 == 0) Fire(*this, 1, 11, 1.0f, ToFloat(AngleToPlayer()));
    } else if (mode == 10) {
        // The giant keeps to a band near the top of the view, then leaves upwards.
        if (y < g_Camera.scrollY + 200.0f) y += 1.0f;
        // The ±1 steps hold y between scroll + 200 and + 250.
        if (y > g_Camera.scrollY + 250.0f) y -= 1.0f;
        dropSmallGems = 30;
        dropMiddleGems = 20;
        dropOneUps = 1;
        // Mode-2 strawberries head down (16384) at speed 4 with `direction` 200. They spawn at
        // timer 100 and at each multiple of 800, including 0 right after waking.
        if (timer % 800 == 0 || timer == 100) MakeChild(*this, kStrawberryKind, 2, 4.0f, 16384.0f, 200.0f);
        // After 3600 frames this outweighs the band: above it, y goes +1 − 3, a net of 2 up a
        // frame.
        if (timer > 3600) y -= 3.0f;
    }
}

void Bara::Draw() {
    DrawHpGauge();
    const float row = mode == 1 ? 586.0f : 367.0f;
    float sourceX = 0.0f;
    if (subKind == 1) {
        // After waking, frames 0-6 show the second cell and 7 onward the third; the count is held
        // at 9.
        if (drawFrames >= 9) drawFrames = 9;
        sourceX = ToFloat(194 * (drawFrames / 7 + 1));
    }
    const stDrawRect source{sourceX, row, 194.0f, 219.0f};
    if (mode == 10) {
        // Drawn at 1.5 times the cell size, with the offset grown by about half of the extra size
        // so it stays centred.
        DrawObjectSprite(*this, World1Sprite(source, 97.0f + 48.0f, 109.0f + 55.0f, 291.0f, 329.0f, angle));
    } else {
        DrawObjectSprite(*this, World1Sprite(source, 97.0f, 109.0f, 194.0f, 219.0f, angle));
    }
}

Flower_Small::Flower_Small() {
    SetEnemyBody(*this, 25, 25, 25, 7, 2.0f, 1200);
    dropSmallGems = 2;
}

void Flower_Small::Update() {
    CrystalDia_mini::Update(*this);
}

void Flower_Small::Collide() {
    HitByPlayerShots();
    // The state guard makes the death reaction run only once.
    if (hp > 0.0f || state != 0) return;
    state = 1;
    PlaySeLimited(g_SeEnemydead_s, 8, 5);
    SparkleBurst(*this, kBurstSparkles);
    // `param4` 1 fires along `param1`, 2 fires at her, 3 scatters nine seeds at speed 4; other
    // values only burst.
    if (param4 == 1) {
        Fire(*this, 1, 4, 2.0f, ToFloat(param1));
    } else if (param4 == 2) {
        Fire(*this, 1, 14, 3.0f, ToFloat(AngleToPlayer()));
    } else if (param4 == 3) {
        for (int k = 1; k <= kFlowerSeeds; ++k)
            MakeChild(*this, kSeedKind, 0, 4.0f, ToFloat(kFlowerSeedStep * k), 0.0f);
    }
}

void Flower_Small::Draw() {
    // `moveAngle` is only the drawn angle: still flowers match `angle`, and moving ones spin 50 ×
    // speed per draw, e.g. 100 at speed 2.
    if (speed == 0.0f) {
        moveAngle = angle;
    } else {
        moveAngle = WrapAngle(static_cast<int64_t>(moveAngle) + FloatToInt(50.0f * speed));
    }
    // Cell by `param4`: 0 → 718, 1 or 2 → 784, anything else → 850.
    const float sourceX = param4 == 0 ? 718.0f : (param4 == 1 || param4 == 2) ? 784.0f : 850.0f;
    DrawObjectSprite(*this,
                     World1Sprite({sourceX, 0.0f, 66.0f, 63.0f}, 33.0f, 31.0f, 66.0f, 63.0f, moveAngle));
}

Tsuta::Tsuta() {
    SetBodyWithoutHits(*this, 60, 40, 0, 131, 99999.0f, 8000);
    dropSmallGems = 7;
    dropMiddleGems = 4;
    defeatSoundGroup = 2;
    rotatedHitBox = true;
    knockByShots = false;
}

void Tsuta::Update() {
    if (timer <= 1) angle = FloatToAngle(heading);
    // The direction it grows in, a quarter turn back from its facing.
    const int grow = angle - 0x4000;
    // Runs once, flagged by `fparam0`: the base is pushed 20 pixels along the facing's other side.
    if (fparam0 == 0.0f) {
        fparam0 = 1.0f;
        x += CosAngle(angle + 0x4000) * 20.0f;
        y += SinAngle(angle + 0x4000) * 20.0f;
    }
    if (param4 == 0) param4 = kIvyDefaultHalfHeight;
    if (state == 0) {
        // Each frame the half-height grows by 1 and the centre moves 1 along the growth direction,
        // so the base stays put and the tip extends by 2.
        if (halfHeight < param4) {
            ++halfHeight;
            x += CosAngle(grow);
            y += SinAngle(grow);
        }
    } else {
        // Any nonzero state shrinks it the same way, never below 10. Once the timer reaches 4 it
        // is set back to growing.
        if (halfHeight >= kIvyShortest) {
            --halfHeight;
            x -= CosAngle(grow);
            y -= SinAngle(grow);
        }
        if (timer >= kIvyRegrowFrames) state = 0;
    }
    // Refreshed after the move, so the rotated box matches the new length.
    UpdateHitBox();
}

void Tsuta::Collide() {
    // Uses DarkBall's collision.
    DarkBall::Collide(*this);
}

void Tsuta::Draw() {
    const float h = ToFloat(halfHeight);
    // Source and destination heights both follow `halfHeight`, so the drawn vine is exactly as
    // long as the body.
    DrawObjectSprite(*this, World1Sprite({938.0f, 0.0f, 86.0f, 2.0f * h}, 43.0f, h, 86.0f, 2.0f * h, angle));
}

bool RegisterPlantEnemies() {
    bool ok = true;
    for (int kind : {128, 129}) ok &= RegisterObjectKind(kind, &MakeObject<Ichigo>);
    ok &= RegisterObjectKind(130, &MakeObject<Tane>);
    ok &= RegisterObjectKind(131, &MakeObject<Bara>);
    for (int kind : {134, 135, 136}) ok &= RegisterObjectKind(kind, &MakeObject<Flower_Small>);
    ok &= RegisterObjectKind(133, &MakeObject<Tsuta>);
    return ok;
}
