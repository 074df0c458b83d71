/*
 * Drives the fourth stage boss through the shared stage-boss helpers. The constructor binds
 * Approach, which runs the entry and then hands over to the attack that AttackOfVariant picks;
 * Update passes the shared update variant 4 and Approach2 for the second entry. Each attack runs
 * once a frame off `timer` and `work13`, the sub-phase it switches between. Attacks end in Dying,
 * 180 frames before the shared finish, except variant 10, which leaves through FlyAway instead.
 */
#include "bosses/Boss4thStage.h"

#include "bosses/BossRegistration.h"
#include "bosses/StageBossSteps.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/math/Convert.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectMath.h"
#include "stage/Camera.h"
#include "stage/StageStatus.h"
#include "stage/StageSteps.h"

namespace {

constexpr int kKind = 256;
constexpr float kHp = 900.0f;
constexpr float kSecondRowHp = 1000.0f;
constexpr float kLongHp = 1000.0f;
constexpr float kShortHp = 500.0f;
constexpr int kValue = 8000000;
constexpr int kFightFrames = 8000;  // 133 seconds
constexpr int kDyingFrames = 180;
constexpr int kSecondEntryVariant = 4;
constexpr int kLeavingVariant = 10;
// It comes in whether or not the view shows it.
constexpr stEntryRule kEntry{260, 0, false};
constexpr stEntryRule kSecondEntry{360, 120, true};

constexpr int kAccelerating = 7;
constexpr int kPetal = 16;
constexpr int kHalfTurn = 32768;
constexpr int kTurn = 65536;
// Attack0's fixed point.
constexpr float kHomeX = 535.0f, kHomeY = 360.0f;
constexpr int kFlowerSmall = 134;

}  // namespace

Boss_4thStage::Boss_4thStage() {
    SetStageBossBody(*this, kKind);
    Bind(&Boss_4thStage::Approach);
}

void Boss_4thStage::Init() {
    stockMaxHp[0] = kHp;
    stockMaxHp[1] = kSecondRowHp;
    hp = maxHp = kHp;
    stockScore[0] = kValue;
    // Variant 0 fights longer than its table says; variants 1 and 2 change the table too.
    if (mode == 0) hp = maxHp = kLongHp;
    // For example, variant 2 sets stock 0, hp and maxHp all to 500, while variant 0 raises only hp
    // and maxHp to 1000 and leaves stock 0 at 900.
    if (mode == 1) stockMaxHp[0] = hp = maxHp = kLongHp;
    if (mode == 2) stockMaxHp[0] = hp = maxHp = kShortHp;
    stockGems[0] = {23, 8, 1};
    stockTimer = kFightFrames;
    scoreValue = kValue;
    g_StageStatus.noDamage = 1;
}

void Boss_4thStage::Update() {
    StageBossUpdate(kSecondEntryVariant, ActionOf(&Boss_4thStage::Approach2));
}

void Boss_4thStage::Draw() {
    if (bossState == eBossState::Defeated) return;
    if (bossState == eBossState::Fighting) DrawHud();
    // The 194 x 219 sprite is drawn 1.5 times larger, at 291 x 329. The offsets are about half of
    // that, which centres it on the last position.
    const float sx = prevX - 145.0f - g_Camera.scrollX;
    const float sy = prevY - 164.0f - g_Camera.scrollY;
    EnqueueDrawCommand(GetImageGroup(kWorld1EnemyImageGroup), {581, 367, 194, 219}, {sx, sy, 291, 329},
                       kObjectDepth, 0, 0.5f, 0.5f, 0xFFFFFFFFu, 0);
}

cBossBase::Action Boss_4thStage::AttackOfVariant() const {
    switch (mode) {
        case 0:
            return ActionOf(&Boss_4thStage::Attack0);
        case 1:
            return ActionOf(&Boss_4thStage::Attack1);
        case 2:
            return ActionOf(&Boss_4thStage::Attack2);
        case 3:
            return ActionOf(&Boss_4thStage::Attack3);
        case 4:
            return ActionOf(&Boss_4thStage::Attack4);
        case kLeavingVariant:
            return ActionOf(&Boss_4thStage::Attack0);
        // Any other variant gets an empty action.
        default:
            return Action{};
    }
}

void Boss_4thStage::Approach() {
    EntryProtocol(kEntry, AttackOfVariant(), [this] {
        // Slides left 2 points a frame until x drops below 1600.
        if (x >= 1600.0f) x -= 2.0f;
        Variant3Slide(*this);
    });
}

void Boss_4thStage::Approach2() {
    EntryProtocol(
        kSecondEntry, Action{}, [this] { SecondEntryMove(*this); },
        [this] {
            // Until the second-entry check passes, the entry keeps moving. Once it passes, Attack4
            // and the fighting state are set here and true is returned.
            if (!SecondEntryHigh(*this)) return false;
            Bind(&Boss_4thStage::Attack4);
            bossState = eBossState::Fighting;
            return true;
        });
}

void Boss_4thStage::Flower(int petals, int step, float spreadBack, float speedBack, float changeBack) {
    const float base = heading;
    // Petal i sits step x i from the base minus spreadBack. With 16 petals, step 400 and spread
    // 3600, the forward fan runs from base - 3200 to base + 2800. The forward petals always use
    // speed 0.5 and change 0.02; only the backward ones take the arguments.
    for (int i = 1; i <= petals; ++i) {
        const float a = static_cast<float>(step * i);
        BossFire(prevX, prevY, kAccelerating, kPetal, 0.5f, base - spreadBack + a, 0.02f);
        BossFire(prevX, prevY, kAccelerating, kPetal, speedBack, base + kHalfTurn - spreadBack + a,
                 changeBack);
    }
}

void Boss_4thStage::Attack0() {
    g_Camera.scrollLock = 1;
    // work13 is the sub-phase: 0 sets up once, 1 fires the quickening volleys and 2 fires the
    // turning stream.
    if (work13 == 0) {
        work13 = 1;
        direction = 100.0f;
        heading = 0.0f;
        SpreadStep() = 9000.0f;
    }
    if (work13 == 1) {
        cEnemyObjectBase::Approach(kHomeX, kHomeY, 1.0f);
        // A volley fires when timer is a multiple of the interval. The interval starts at 100 and
        // drops by 4 after each volley; at 50 or below it jumps to 110. The interval > 0 test
        // keeps the modulo from dividing by zero.
        const int interval = FloatToInt(direction);
        if (interval > 0 && timer % interval == 0) {
            direction -= 4.0f;
            Flower(16, 400, 3600.0f, 0.1f, 0.01f);
            // The base angle advances by the spread step, which grows by 1000 each volley and
            // wraps from 16000 back to 9000.
            heading += SpreadStep();
            SpreadStep() += 1000.0f;
        }
        if (direction <= 50.0f) direction = 110.0f;
        if (SpreadStep() >= 16000.0f) SpreadStep() = 9000.0f;
        if (heading >= static_cast<float>(kTurn)) heading -= static_cast<float>(kTurn);
        // After 1800 frames the stream starts aimed at a quarter turn, and 0.1 is added to the
        // damage factor.
        if (timer >= 1800) {
            timer = 0;
            work13 = 2;
            heading = 16384.0f;
            AddDamageFactor(0.1f);
        }
    } else if (work13 == 2) {
        if (timer % 20 == 0) {
            Flower(14, 500, 3000.0f, 0.5f, 0.02f);
            // The base turns 3000 per flower until frame 300, and 4200 after that.
            heading += timer <= 300 ? 3000.0f : 4200.0f;
        }
        if (timer >= 900) {
            timer = 0;
            AddDamageFactor(0.1f);
            work13 = 1;
            // Back to volleys, but the spread step now starts at 7000 instead of 9000.
            direction = 110.0f;
            heading = 0.0f;
            SpreadStep() = 7000.0f;
        }
    }
    // Variant 10 checks only Leave, so it never reaches ClearingEnd or Dying.
    if (mode == kLeavingVariant) {
        if (Leave(*this)) Bind(&cBossBase::FlyAway);
        return;
    }
    if (ClearingEnd(*this)) Bind(&Boss_4thStage::Dying);
}

void Boss_4thStage::Attack1() {
    invincible = false;
    g_Camera.scrollMode = 2;
    g_Camera.scrollLock = 0;
    speed = 2.0f;
    TurnToPlayer(500);
    if (timer % 50 == 0) {
        stCreateParams p = Moving(0.0f, 32768.0f);
        p.param4 = 2.0f;
        g_CharacterManager.CreateMapObject(prevX, prevY, kFlowerSmall, 0, p);
    }
    if (work13 == 0) {
        if (timer % 360 == 0) {
            // Fires 27 bullets at 2427 steps off her angle. The last, at 65529, is 7 short of a
            // full turn, so one flies nearly at her.
            for (int a = 2427; a <= 65529; a += 2427)
                BossFire(prevX, prevY, kAccelerating, 22, 0.3f, static_cast<float>(AngleToPlayer() + a),
                         0.007f);
        }
        // Slow rings run for 1200 frames, then 500 frames of fast pairs 5000 either side of her.
        // Each switch adds to the damage factor.
        if (timer >= 1200) {
            work13 = 1;
            timer = 0;
            AddDamageFactor(0.05f);
        }
    } else if (work13 == 1) {
        if (timer % 32 == 0) {
            BossFire(prevX, prevY, kAccelerating, 12, 7.0f, static_cast<float>(AngleToPlayer() - 5000),
                     0.01f);
            BossFire(prevX, prevY, kAccelerating, 12, 7.0f, static_cast<float>(AngleToPlayer() + 5000),
                     0.01f);
        }
        if (timer >= 500) {
            work13 = 0;
            timer = 0;
            AddDamageFactor(0.1f);
        }
    }
    if (ClearingEnd(*this)) Bind(&Boss_4thStage::Dying);
}

void Boss_4thStage::Attack2() {
    invincible = false;
    g_Camera.scrollLock = 0;
    if (work13 == 0) {
        // Sways only while work13 is 0: 150 units a frame, which is one full swing about every 437
        // frames, moving up to 3 points a frame.
        angle = AddToAngle(angle, 150);
        y += 3.0f * SinAngle(angle);
    }
    SnowflakeRow(*this);
    FollowScroll();
    AttackEnd(ActionOf(&Boss_4thStage::Dying));
}

void Boss_4thStage::Attack3() {
    CirclingRain(*this);
    AttackEnd(ActionOf(&Boss_4thStage::Dying));
}

void Boss_4thStage::Attack4() {
    ScrollChase(*this);
    AttackEnd(ActionOf(&Boss_4thStage::Dying));
}

void Boss_4thStage::Dying() {
    DyingProtocol(kDyingFrames, ActionOf(&cBossBase::FinishShared));
}

bool RegisterFourthStageBoss() {
    return RegisterBossKind<Boss_4thStage>(kKind);
}
