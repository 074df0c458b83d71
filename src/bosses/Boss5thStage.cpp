/*
 * Runs the fifth stage boss as a chain of bound actions. The constructor binds Approach, and
 * Update passes variant 4 and Approach2 to StageBossUpdate. Each entry then hands over to the
 * attack that AttackOfVariant picks, and every attack hands over to Dying when its end test
 * passes. Init fills the one stock and raises the stage's noDamage flag. Attack0 holds the
 * scripted pattern, while Attack1 to Attack4 set the camera's scrolling and wait on AttackEnd.
 */
#include "bosses/Boss5thStage.h"

#include "bosses/BossRegistration.h"
#include "bosses/StageBossSteps.h"
#include "engine/math/Random.h"
#include "stage/Camera.h"
#include "stage/StageStatus.h"
#include "stage/StageSteps.h"

namespace {

constexpr int kKind = 258;
constexpr float kHp = 900.0f;
constexpr int kValue = 10000000;
constexpr int kFightFrames = 12000;  // 200 seconds
constexpr int kDyingFrames = 180;
constexpr int kSecondEntryVariant = 4;
constexpr int kSameAsFirstVariant = 10;
// It waits for the view, without the extra room on the right.
constexpr stEntryRule kEntry{260, 0, true};
constexpr stEntryRule kSecondEntry{360, 120, true};

constexpr int kHomingTurn = 100;
constexpr int kSmallestRadius = 100;
constexpr int kLargestRadius = 550;
constexpr int kRadiusStep = 2;
// A swell lasts until the attack's count reaches this.
constexpr int kSwellFrames = 6;
constexpr float kHitsPerAnswer = 4.0f;
constexpr int kAccelerating = 7;
constexpr int kSlowBullet = 28;
constexpr int kWalker = 42;

// Slower as it weakens, then a last rush.
float SpeedOfHp(float hp, float maxHp) {
    // The lowest band is tested first, so each HP value falls in exactly one band. With 900 max,
    // 80 HP (≤ 90) gives 2.0, 200 HP (≤ 225) gives 0.5, 400 HP (≤ 450) gives 1.2, and anything
    // above 450 gives 1.0.
    const double h = hp, top = maxHp;
    if (h <= top * 0.1) return 2.0f;
    if (h <= top * 0.25) return 0.5f;
    if (h <= top * 0.5) return 1.2f;
    return 1.0f;
}

}  // namespace

Boss_5thStage::Boss_5thStage() {
    SetStageBossBody(*this, kKind);
    Bind(&Boss_5thStage::Approach);
}

void Boss_5thStage::Init() {
    stockScore[0] = kValue;
    stockMaxHp[0] = stockMaxHp[1] = kHp;
    hp = maxHp = kHp;
    stockGems[0] = {26, 9, 1};
    stockTimer = kFightFrames;
    scoreValue = kValue;
    g_StageStatus.noDamage = 1;
}

void Boss_5thStage::Update() {
    // This is the only place the file names Approach2, handing it to StageBossUpdate together with
    // variant 4.
    StageBossUpdate(kSecondEntryVariant, ActionOf(&Boss_5thStage::Approach2));
}

void Boss_5thStage::Draw() {
    // Nothing is drawn once defeated, and the HUD is drawn only while fighting.
    if (bossState == eBossState::Defeated) return;
    if (bossState == eBossState::Fighting) DrawHud();
    DrawSpinningBall(*this);
}

cBossBase::Action Boss_5thStage::AttackOfVariant() const {
    switch (mode) {
        case 0:
            return ActionOf(&Boss_5thStage::Attack0);
        case 1:
            return ActionOf(&Boss_5thStage::Attack1);
        case 2:
            return ActionOf(&Boss_5thStage::Attack2);
        case 3:
            return ActionOf(&Boss_5thStage::Attack3);
        case 4:
            return ActionOf(&Boss_5thStage::Attack4);
        case kSameAsFirstVariant:
            return ActionOf(&Boss_5thStage::Attack0);
        default:
            // Any other variant gets an empty Action, which Approach hands to EntryProtocol as its
            // attack.
            return Action{};
    }
}

void Boss_5thStage::Approach() {
    EntryProtocol(kEntry, AttackOfVariant(), [this] {
        // The boss steps 2 pixels left per frame while it is at least 1000 pixels right of the
        // scroll position, and Variant3Slide is applied on every frame as well.
        if (x >= g_Camera.scrollX + 1000.0f) x -= 2.0f;
        Variant3Slide(*this);
    });
}

void Boss_5thStage::Approach2() {
    EntryProtocol(
        kSecondEntry, Action{}, [this] { SecondEntryMove(*this); },
        [this] {
            // Until SecondEntryHigh reports true, the lambda returns false. On the frame it turns
            // true, the boss binds Attack4 and starts fighting itself, which is why the attack
            // passed above is empty.
            if (!SecondEntryHigh(*this)) return false;
            Bind(&Boss_5thStage::Attack4);
            bossState = eBossState::Fighting;
            return true;
        });
}

void Boss_5thStage::Attack0() {
    g_Camera.scrollLock = 1;
    // Only the first stock runs the pattern. ClearingEnd below is tested whatever the stock.
    if (stockIndex == 0) {
        speed = SpeedOfHp(hp, maxHp);
        TurnToPlayer(kHomingTurn);
        // The shot test runs after this step, so a hit frame swells the ball from the frame
        // after the one that counted it.
        if (work13 == 0) {
            // The ball shrinks 2 pixels every third frame, down to 100. From 160, for example,
            // that takes 30 steps, about 90 frames.
            if (radius > kSmallestRadius && timer % 3 == 0) radius -= kRadiusStep;
        } else if (work13 == 1) {
            // The ball grows 2 pixels per frame up to 550, and the swell ends once timer reaches
            // 6.
            if (radius < kLargestRadius) radius += kRadiusStep;
            if (timer >= kSwellFrames) work13 = 0;
        }
        if (shotHitThisFrame) {
            direction += 1.0f;
            work13 = 1;
        }
        // Every fourth counted hit frame resets the count and answers with one bullet and one
        // walker, each at its own random angle, from the boss's previous position.
        if (direction >= kHitsPerAnswer) {
            direction = 0.0f;
            const int bulletAngle = RandRange(0, 65536);
            BossFire(prevX, prevY, kAccelerating, kSlowBullet, 0.1f, static_cast<float>(bulletAngle), 0.05f);
            const int walkerHeading = RandRange(0, 65536);
            g_CharacterManager.CreateMapObject(prevX, prevY, kWalker, 0,
                                               Moving(1.0f, static_cast<float>(walkerHeading)));
        }
    }
    if (ClearingEnd(*this)) Bind(&Boss_5thStage::Dying);
}

void Boss_5thStage::Attack1() {
    invincible = false;
    g_Camera.scrollMode = 2;
    g_Camera.scrollLock = 0;
    // Every 1200 frames the timer restarts and the damage factor rises by 0.1.
    if (timer >= 1200) {
        timer = 0;
        AddDamageFactor(0.1f);
    }
    AttackEnd(ActionOf(&Boss_5thStage::Dying));
}

void Boss_5thStage::Attack2() {
    invincible = false;
    g_Camera.scrollLock = 0;
    FollowScroll();
    AttackEnd(ActionOf(&Boss_5thStage::Dying));
}

void Boss_5thStage::Attack3() {
    invincible = false;
    AttackEnd(ActionOf(&Boss_5thStage::Dying));
}

void Boss_5thStage::Attack4() {
    ScrollChase(*this);
    AttackEnd(ActionOf(&Boss_5thStage::Dying));
}

void Boss_5thStage::Dying() {
    // Plays the dying sequence for 180 frames, then hands over to the shared finish.
    DyingProtocol(kDyingFrames, ActionOf(&cBossBase::FinishShared));
}

bool RegisterFifthStageBoss() {
    return RegisterBossKind<Boss_5thStage>(kKind);
}
