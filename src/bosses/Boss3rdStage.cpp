/*
 * Runs the third stage boss the same way as the second. Approach waits out an entry rule that
 * ignores the view, then binds the attack that AttackOfVariant picks, and every attack ends
 * through AttackEnd into Dying and FinishShared. Update hands variant 4 to Approach2 through
 * StageBossUpdate. Attack0 lays a slow spiral of bubbles and then a ring of bullets, Attack2 sways
 * up and down firing aimed pairs, and the leaving variant exits from Attack0 through Leave and
 * FlyAway. Draw pulses an additive halo and spins it together with the body.
 */
#include "bosses/Boss3rdStage.h"

#include <cstdint>

#include "bosses/BossRegistration.h"
#include "bosses/StageBossSteps.h"
#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/math/Convert.h"
#include "engine/math/Random.h"
#include "stage/Camera.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectMath.h"
#include "stage/StageStatus.h"
#include "stage/StageSteps.h"

namespace {

constexpr int kKind = 254;
constexpr float kHp = 700.0f;
constexpr float kVariant0Hp = 950.0f;
constexpr float kVariant2Hp = 500.0f;
constexpr int kValue = 6000000;
constexpr int kFightFrames = 6400;  // 107 seconds
constexpr int kDyingFrames = 180;
constexpr int kSecondEntryVariant = 4;
constexpr int kLeavingVariant = 10;
// It comes in whether or not the view shows it.
constexpr stEntryRule kEntry{260, 0, false};
constexpr stEntryRule kSecondEntry{360, 120, true};

constexpr int kStraight = 1;
constexpr int kBubble = 113;
constexpr int kSpiralStart = 16000;
constexpr int kSpiralStep = 380;
constexpr int kSpiralEnd = 50752;  // after 92 bubbles
constexpr int kGlowLow = 20;
constexpr int kGlowHigh = 180;
constexpr int kSpinStep = 100;

}  // namespace

Boss_3rdStage::Boss_3rdStage() {
    SetStageBossBody(*this, kKind);
    Bind(&Boss_3rdStage::Approach);
}

void Boss_3rdStage::Init() {
    stockMaxHp[0] = stockMaxHp[1] = kHp;
    hp = maxHp = kHp;
    stockScore[0] = kValue;
    // Variant 0 fights longer than its table says; variant 2 shorter.
    if (mode == 0) hp = maxHp = kVariant0Hp;
    if (mode == 2) stockMaxHp[0] = hp = maxHp = kVariant2Hp;
    stockGems[0] = {20, 7, 1};
    stockTimer = kFightFrames;
    scoreValue = kValue;
    g_StageStatus.noDamage = 1;
}

void Boss_3rdStage::Update() {
    StageBossUpdate(kSecondEntryVariant, ActionOf(&Boss_3rdStage::Approach2));
}

void Boss_3rdStage::Draw() {
    if (bossState == eBossState::Fighting) DrawHud();
    if (bossState == eBossState::Defeated) return;
    // The glow moves 1 a draw between 20 and 180, 160 draws each way.
    glowLevel += glowRising ? 1 : -1;
    if (glowLevel >= kGlowHigh) glowRising = false;
    if (glowLevel <= kGlowLow) glowRising = true;
    // The spin runs for as long as the boss is drawn (a pause, an endless entry): kept in one
    // turn so it never overflows.
    moveAngle = WrapAngle(static_cast<int64_t>(moveAngle) + kSpinStep);
    const float camX = g_Camera.scrollX, camY = g_Camera.scrollY;
    const uint32_t glow = WhiteWithAlphaByte(glowLevel);
    // The 280 halo is centred by 140 and the 233 by 258 body by 116 and 129, about half of each
    // size; both turn by moveAngle.
    EnqueueDrawCommand(GetImageGroup(kAddEffectImageGroup), {1272, 150, 280, 280},
                       {prevX - 140.0f - camX, prevY - 140.0f - camY, 280, 280}, kObjectDepth,
                       static_cast<uint32_t>(moveAngle), 0.5f, 0.5f, glow, 0);
    EnqueueDrawCommand(GetImageGroup(kEnemyImageGroup), {1025, 1, 233, 258},
                       {prevX - 116.0f - camX, prevY - 129.0f - camY, 233, 258}, kObjectDepth,
                       static_cast<uint32_t>(moveAngle), 0.5f, 0.5f, 0xFFFFFFFFu, 0);
}

cBossBase::Action Boss_3rdStage::AttackOfVariant() const {
    switch (mode) {
        case 0:
            return ActionOf(&Boss_3rdStage::Attack0);
        case 1:
            return ActionOf(&Boss_3rdStage::Attack1);
        case 2:
            return ActionOf(&Boss_3rdStage::Attack2);
        case 3:
            return ActionOf(&Boss_3rdStage::Attack3);
        case 4:
            return ActionOf(&Boss_3rdStage::Attack4);
        case kLeavingVariant:
            return ActionOf(&Boss_3rdStage::Attack0);
        default:
            return Action{};
    }
}

void Boss_3rdStage::Approach() {
    EntryProtocol(kEntry, AttackOfVariant(), [this] {
        // Here the limit is a world x of 1500, not one measured from the camera.
        if (x >= 1500.0f) x -= 2.0f;
        Variant3Slide(*this);
    });
}

void Boss_3rdStage::Approach2() {
    EntryProtocol(
        kSecondEntry, Action{}, [this] { SecondEntryMove(*this); },
        [this] {
            if (!SecondEntryHigh(*this)) return false;
            Bind(&Boss_3rdStage::Attack4);
            bossState = eBossState::Fighting;
            return true;
        });
}

void Boss_3rdStage::Attack0() {
    g_Camera.scrollLock = 1;
    if (stockIndex == 0) {
        Bounce(*this, 0.5f);
        HoldRight(*this);
        // Whenever timer is 1 or less the spiral restarts at 16000. This also resets the angle on
        // the frame after the ring, so the ring fires only once.
        if (timer <= 1) angle = kSpiralStart;
        // The first bubble comes at timer 121, the first multiple of 11 past 120. Bubbles then
        // follow 11 frames apart with a random push from 3 to 8, each 380 further round.
        if (timer >= 120 && timer % 11 == 0) {
            const float push = RandRangeF(3.0f, 8.0f);
            g_CharacterManager.CreateMapObject(prevX, prevY, kBubble, 0,
                                               Moving(push, static_cast<float>(angle)));
            angle += kSpiralStep;
        }
        if (angle >= kSpiralEnd) {
            timer = -260;
            AddDamageFactor(0.3f);
            // 36 bullets 1820 apart, from 1820 to 65520. The timer of -260 holds off the next
            // spiral until it climbs back past 120, 381 frames later at one a frame.
            for (int a = 1820; a <= 65520; a += 1820)
                BossFire(prevX, prevY, kStraight, 23, 1.5f, static_cast<float>(a));
        }
    }
    if (mode == kLeavingVariant) {
        if (Leave(*this)) Bind(&cBossBase::FlyAway);
        return;
    }
    AttackEnd(ActionOf(&Boss_3rdStage::Dying));
}

void Boss_3rdStage::Attack1() {
    RectPatrol(*this, 2);
    AttackEnd(ActionOf(&Boss_3rdStage::Dying));
}

void Boss_3rdStage::Attack2() {
    invincible = false;
    // Unlike Attack0, this attack clears the scroll lock.
    g_Camera.scrollLock = 0;
    // The sway and the shots run only while work13 is 0; SnowflakeRow and FollowScroll run either
    // way.
    if (work13 == 0) {
        // The sway angle grows 80 a frame and moves y by up to 3.
        angle = AddToAngle(angle, 80);
        y += 3.0f * SinAngle(angle);
        // Every 16 frames from timer 0 there are two shots: one from 80 above, aimed 4000 to one
        // side of the heroine, and one from 80 below, aimed 4000 to the other side.
        if (timer >= 0 && timer % 16 == 0) {
            const int above = AngleToPlayer();
            BossFire(prevX, prevY - 80.0f, kStraight, 6, 3.0f, static_cast<float>(above - 4000));
            const int below = AngleToPlayer();
            BossFire(prevX, prevY + 80.0f, kStraight, 6, 3.0f, static_cast<float>(below + 4000));
        }
        // Outside 200 to 1800 in y, the sway angle jumps to 0 or 32768, restarting the swing from
        // there.
        if (y < 200.0f) angle = 0;
        if (y > 1800.0f) angle = 32768;
    }
    SnowflakeRow(*this);
    FollowScroll();
    AttackEnd(ActionOf(&Boss_3rdStage::Dying));
}

void Boss_3rdStage::Attack3() {
    CirclingRain(*this);
    AttackEnd(ActionOf(&Boss_3rdStage::Dying));
}

void Boss_3rdStage::Attack4() {
    ScrollChase(*this);
    AttackEnd(ActionOf(&Boss_3rdStage::Dying));
}

void Boss_3rdStage::Dying() {
    DyingProtocol(kDyingFrames, ActionOf(&cBossBase::FinishShared));
}

bool RegisterThirdStageBoss() {
    return RegisterBossKind<Boss_3rdStage>(kKind);
}
