/*
 * Runs the seventh stage's boss through one chain. The constructor binds Approach, whose entry
 * protocol hands over to the attack that AttackOfVariant picks for the variant. Each attack ends
 * through AttackEnd or ClearingEnd into Dying, and Dying leads after 180 frames into EndStage.
 * Init sets the stock per variant before the fight. Attack0's curtains and sweep keep their
 * progress in the five float members, which ResetCurtains zeroes between phases, and Attack4
 * combines Dash and Ring into a cycle of pauses and bursts.
 */
#include "bosses/Boss7thStage.h"

#include <cstdint>

#include "bosses/BossRegistration.h"
#include "bosses/StageBossSteps.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/math/Convert.h"
#include "engine/math/Random.h"
#include "engine/sound/SoundHandles.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectMath.h"
#include "stage/StageStatus.h"
#include "stage/StageSteps.h"

namespace {

constexpr int kKind = 262;
constexpr float kHp = 1500.0f;
constexpr float kEscortHp = 2600.0f;
constexpr float kRushHp = 1200.0f;
constexpr int kValue = 12000000;
constexpr int kFightFrames = 18000;      // 300 seconds
constexpr int kLongFightFrames = 59940;  // 999 seconds
constexpr int kDyingFrames = 180;
constexpr int kEscortVariant = 1;
constexpr int kRushVariant = 3;
constexpr int kBoxVariant = 4;
constexpr int kSameAsFirstVariant = 10;
// It waits for the view, without the extra room on the right.
constexpr stEntryRule kEntry{260, 0, true};

constexpr int kStraight = 1;
constexpr int kAccelerating = 7;
constexpr int kTurning = 12;
constexpr int kBeam = 30;
constexpr float kBeamSpeed = 14.0f;
constexpr int kDown = 16384;
constexpr int kRight = 0;
constexpr int kHalfTurn = 32768;
constexpr float kCurtainSpeed = 2.0f;
// Attack0 hovers over the view's top.
constexpr float kPerchX = 535.0f, kPerchY = 90.0f;
constexpr float kSideX = 50.0f, kSideY = 350.0f;

constexpr int kSpikeBall = 37;
constexpr int kAppearEffect = 85;

// One segment of the escort: where the boss goes (the second point from `until` on, when
// given) and when it throws.
struct stEscortRow {
    int route, index;
    float x1, y1;
    int until;  // 0: the first point all along
    float x2, y2;
    float speed;
    int throws[3];  // frames; 0 none
    float throwSpeed;
    bool sound, effect;
};
constexpr stEscortRow kEscort[] = {
    {0, 0, 950, 350, 0, 0, 0, 2, {0, 0, 0}, 0, false, false},
    {0, 1, 950, 660, 300, 535, 660, 2, {400, 480, 560}, 3, false, true},
    {0, 2, 950, 360, 0, 0, 0, 1, {600, 880, 1280}, 2, true, true},
    {0, 3, 950, 360, 0, 0, 0, 1, {1700, 1800, 1900}, 2, true, true},
    {0, 4, 950, 620, 300, 550, 620, 1, {1400, 1800, 2200}, 2, true, true},
    {0, 5, 950, 620, 500, 550, 360, 1, {1400, 1800, 2200}, 2, true, true},
    {1, 0, 950, 100, 300, 550, 100, 1, {1400, 1800, 2200}, 2, true, true},
    {1, 1, 950, 100, 500, 950, 360, 1, {1400, 1800, 2200}, 2, true, true},
    {1, 2, 950, 620, 500, 550, 620, 1, {1400, 1800, 2200}, 2, true, true},
    {1, 3, 950, 620, 500, 550, 360, 1, {1400, 1800, 2200}, 2, true, true},
    {2, 0, 950, 100, 300, 550, 100, 1, {1400, 1800, 2200}, 2, false, false},
    {2, 1, 950, 100, 500, 950, 360, 1, {1400, 1800, 2200}, 2, false, false},
};

// Attack4's view box, relative to the camera.
constexpr float kBoxLeft = 50.0f, kBoxRight = 1000.0f, kBoxTop = 50.0f, kBoxBottom = 670.0f;
constexpr int kRingTurn = 4000;
constexpr int kRingStep = 655;
constexpr int kRingCount = 100;

}  // namespace

Boss_7thStage::Boss_7thStage() {
    SetStageBossBody(*this, kKind);
    Bind(&Boss_7thStage::Approach);
}

void Boss_7thStage::Init() {
    // Both stocks start at 1500; the escort, rush and box variants then change only stock 0 and
    // the time limit.
    stockMaxHp[0] = stockMaxHp[1] = kHp;
    if (mode == kEscortVariant) {
        stockMaxHp[0] = kEscortHp;
        stockTimer = kLongFightFrames;
    } else if (mode == kRushVariant) {
        stockMaxHp[0] = kRushHp;
        stockTimer = kLongFightFrames;
    } else if (mode == kBoxVariant) {
        hitBoxFixed = true;
        halfWidth = 230;
        halfHeight = 225;
        stockTimer = kLongFightFrames;
    } else {
        stockTimer = kFightFrames;
    }
    // HP and maximum come from stock 0 after the variant's change, so the escort starts at 2600
    // and the rush at 1200.
    hp = maxHp = stockMaxHp[0];
    stockScore[0] = kValue;
    damageFactor = 0.5f;
    stockGems[0] = {35, 14, 1};
    scoreValue = kValue;
}

void Boss_7thStage::Draw() {
    if (bossState == eBossState::Defeated) return;
    if (bossState == eBossState::Fighting) DrawHud();
    if (mode != kBoxVariant) {
        DrawSpinningBall(*this);
        return;
    }
    // The 487 by 466 box image is drawn centred on the previous position, offset by half its size.
    EnqueueDrawCommand(GetImageGroup(kEnemyImageGroup), {0, 984, 487, 466},
                       {prevX - 243.0f - g_Camera.scrollX, prevY - 233.0f - g_Camera.scrollY, 487, 466},
                       kObjectDepth, 0, 0.5f, 0.5f, 0xFFFFFFFFu, 0);
}

cBossBase::Action Boss_7thStage::AttackOfVariant() const {
    switch (mode) {
        case 0:
            return ActionOf(&Boss_7thStage::Attack0);
        case 1:
            return ActionOf(&Boss_7thStage::Attack1);
        case 2:
            return ActionOf(&Boss_7thStage::Attack2);
        case 3:
            return ActionOf(&Boss_7thStage::Attack3);
        case 4:
            return ActionOf(&Boss_7thStage::Attack4);
        case kSameAsFirstVariant:
            return ActionOf(&Boss_7thStage::Attack0);
        default:
            // Any variant not listed gets an empty action.
            return Action{};
    }
}

void Boss_7thStage::Approach() {
    EntryProtocol(kEntry, AttackOfVariant(), [this] {
        // It slides in 2 pixels a frame while 1000 or more right of the camera, and the rush
        // variant also heads for the side point at 3.4.
        if (x >= g_Camera.scrollX + 1000.0f) x -= 2.0f;
        if (mode == kRushVariant) cEnemyObjectBase::Approach(kSideX, kSideY, 3.4f);
    });
}

void Boss_7thStage::BeamVolley(float d1, int a, int b) {
    BossFire(prevX + d1, prevY, kStraight, kBeam, kBeamSpeed, static_cast<float>(a));
    BossFire(prevX - d1, prevY, kStraight, kBeam, kBeamSpeed, static_cast<float>(b));
    BossFire(prevX + 60.0f, prevY, kStraight, kBeam, kBeamSpeed, static_cast<float>(a - 6000));
    BossFire(prevX - 60.0f, prevY, kStraight, kBeam, kBeamSpeed, static_cast<float>(b + 6000));
}

void Boss_7thStage::Sweep(int step) {
    // sweepDir 0 raises the angle and 1 lowers it. With step 100 from 6000, the angle passes 26768
    // after 208 calls, at 26800, and then falls back toward 6000.
    actionWork1 += sweepDir == 0.0f ? step : -step;
    if (actionWork1 >= 26768) sweepDir = 1.0f;
    if (actionWork1 <= 6000) sweepDir = 0.0f;
}

// The steps are tested in order, so a step reached in this frame also fires in it; only the
// return to step 0 waits for the next turn.
void Boss_7thStage::TopCurtain() {
    const float camX = g_Camera.scrollX, camY = g_Camera.scrollY;
    auto fire = [&](int bulletKind) {
        // Each curtain bullet starts at the view's top and falls at speed 2.
        BossFire(camX + curtainX, camY, kStraight, bulletKind, kCurtainSpeed, static_cast<float>(kDown));
    };
    // Traced from x 0: the eleventh call fires at 1000 and moves to 1100, ending step 0. Step 1
    // then fires a second bullet at 1100 in that same call and leaves x at 1010.
    if (curtainStep == 0.0f) {
        fire(20);
        curtainX += 100.0f;
        if (curtainX >= 1100.0f) curtainStep = 1.0f;
    }
    if (curtainStep == 1.0f) {
        fire(19);
        curtainX -= 90.0f;
        if (curtainX <= 0.0f) curtainStep = 2.0f;
    }
    if (curtainStep == 2.0f) {
        fire(19);
        curtainX += 80.0f;
        if (curtainX >= 1100.0f) curtainStep = 3.0f;
    }
    if (curtainStep == 3.0f) {
        fire(18);
        curtainX -= 77.0f;
        if (curtainX <= 0.0f) curtainStep = 0.0f;
    }
}

// Three sweeps down, up and down the view's left edge, then silence until the phase ends.
void Boss_7thStage::SideCurtain() {
    const float camX = g_Camera.scrollX, camY = g_Camera.scrollY;
    auto fire = [&](int bulletKind) {
        // Each side bullet starts on the view's left edge and flies right at speed 2.
        BossFire(camX, camY + sideY, kStraight, bulletKind, kCurtainSpeed, static_cast<float>(kRight));
    };
    if (sideStep == 0.0f) {
        fire(20);
        sideY += 130.0f;
        if (sideY >= 1100.0f) sideStep = 1.0f;
    }
    if (sideStep == 1.0f) {
        fire(19);
        sideY -= 120.0f;
        if (sideY <= 0.0f) sideStep = 2.0f;
    }
    if (sideStep == 2.0f) {
        fire(18);
        sideY += 110.0f;
        if (sideY >= 1100.0f) sideStep = 3.0f;
    }
}

void Boss_7thStage::ResetCurtains() {
    // This also zeroes sweepDir, so the next phase's sweep starts rising.
    curtainX = curtainStep = sweepDir = sideY = sideStep = 0.0f;
}

void Boss_7thStage::Attack0() {
    g_Camera.scrollLock = 1;
    // Only stock 0 attacks, but the end test below runs in every frame.
    if (stockIndex == 0) {
        cEnemyObjectBase::Approach(kPerchX, kPerchY, 2.0f);
        switch (work13) {
            case 0:
                // Two beams close in on her from either side, one volley at a time.
                if (timer <= 1) {
                    // The two beam angles start at 0 and a half turn, from opposite sides.
                    actionWork1 = 0;
                    actionWork2 = kHalfTurn;
                }
                if (timer % 3 == 0) {
                    BeamVolley(180.0f, actionWork1, actionWork2);
                    const int a = AngleToPlayer();
                    // Each angle steps 400 toward her angle and snaps to it on the volley after it
                    // passes her. With her at 10000, 9800 becomes 10200 and then 10000.
                    actionWork1 = actionWork1 < a ? actionWork1 + 400 : a;
                    actionWork2 = actionWork2 > a ? actionWork2 - 400 : a;
                }
                if (timer >= 300) {
                    work13 = 1;
                    timer = 0;
                }
                break;
            case 1:
                Sweep(100);
                // From here one sweeping angle feeds both sides of the volley.
                if (timer % 3 == 0) BeamVolley(180.0f, actionWork1, actionWork1);
                if (timer >= 700) {
                    work13 = 2;
                    timer = 0;
                    // Only the top curtain's fields and the sweep direction are zeroed here; the
                    // side curtain's are still zero from construction or the last ResetCurtains.
                    curtainX = curtainStep = sweepDir = 0.0f;
                }
                break;
            case 2:
                Sweep(50);
                if (timer % 3 == 0) BeamVolley(180.0f, actionWork1, actionWork1);
                // Every 20 frames the curtain fires one bullet, or two at a step's turn.
                if (timer % 20 == 0) TopCurtain();
                if (timer >= 1200) {
                    work13 = 3;
                    timer = 0;
                    ResetCurtains();
                }
                break;
            case 3:
                Sweep(30);
                if (timer % 3 == 0) BeamVolley(150.0f, actionWork1, actionWork1);
                if (timer % 30 == 0) SideCurtain();
                if (timer >= 1200) {
                    // After the fourth phase the cycle restarts with the closing beams; the phases
                    // last 300, 700, 1200 and 1200 frames.
                    work13 = 0;
                    timer = 0;
                    ResetCurtains();
                }
                break;
            default:
                break;
        }
    }
    if (ClearingEnd(*this)) Bind(&Boss_7thStage::Dying);
}

void Boss_7thStage::Attack1() {
    invincible = false;
    g_Camera.scrollLock = 0;
    // Each scroll point the route reaches starts the segment's timetable again.
    const int index = g_ScrollRoute.pointIndex;
    if (index != actionWork3) timer = 0;
    actionWork3 = index;
    // Only the first row matching the route and point is used. With no match the boss neither
    // moves nor throws, but AttackEnd still runs.
    for (const stEscortRow& row : kEscort) {
        if (row.route != g_ScrollRoute.routeNumber || row.index != index) continue;
        // For example, route 0 point 1 heads for (950, 660) at speed 2 until frame 300, then for
        // (535, 660). It throws at 400, 480 and 560 at speed 3, with the effect but no sound.
        const bool second = row.until > 0 && timer >= row.until;
        cEnemyObjectBase::Approach(second ? row.x2 : row.x1, second ? row.y2 : row.y1, row.speed);
        for (const int frame : row.throws) {
            // A throw fires only on its exact frame; 0 marks an empty slot.
            if (frame == 0 || frame != timer) continue;
            if (row.sound) PlaySe(g_SeShot_m2);
            if (row.effect)
                g_CharacterManager.CreateEffect(prevX, prevY, kAppearEffect, 50.0f, 0.0f, 13.0f, 60.0f, 0.0f);
            g_CharacterManager.CreateMapObject(prevX, prevY, kSpikeBall, 0,
                                               Moving(row.throwSpeed, static_cast<float>(AngleToPlayer())));
        }
        break;
    }
    AttackEnd(ActionOf(&Boss_7thStage::Dying));
}

void Boss_7thStage::Attack2() {
    invincible = false;
    g_Camera.scrollLock = 0;
    FollowScroll();
    if (timer <= 300) {
        // For its first 300 frames it drifts toward the side point at 0.4, and after that it only
        // sways.
        cEnemyObjectBase::Approach(kSideX, kSideY, 0.4f);
    } else {
        // The angle turns 100 a frame and y moves by twice its sine, giving a slow up-and-down
        // sway.
        angle = AddToAngle(angle, 100);
        y += 2.0f * SinAngle(angle);
    }
    AttackEnd(ActionOf(&Boss_7thStage::Dying));
}

void Boss_7thStage::Attack3() {
    invincible = false;
    g_Camera.scrollLock = 0;
    FollowScroll();
    if (timer <= 300) {
        cEnemyObjectBase::Approach(kSideX, kSideY, 0.4f);
    } else if (g_ScrollRoute.speed != 0.0f) {
        // The scroll moves on: it rushes off to the right and is beaten there.
        cEnemyObjectBase::Approach(1000.0f, 350.0f, 4.0f);
        if (prevX >= g_Camera.scrollX + 900.0f) hp = 0.0f;
    } else if (timer >= 1800 && timer <= 5300) {
        cEnemyObjectBase::Approach(kSideX, kSideY, 1.0f);
        angle = AddToAngle(angle, 100);
        y += 2.0f * SinAngle(angle);
    }
    AttackEnd(ActionOf(&Boss_7thStage::Dying));
}

void Boss_7thStage::Ring(int skipUpTo, int motion, int bulletKind, float bulletSpeed, float change) {
    // The offset comes from stage data and may be anywhere in the int range: kept in one turn,
    // it points the same ways without ever overflowing.
    param4 = WrapAngle(int64_t{param4} + kRingTurn);
    for (int i = 1; i <= kRingCount; ++i) {
        const int rest = i % 10;
        // With skipUpTo 5, indices ending in 1 to 5 are left out, so 50 bullets fly in ten arcs of
        // five. A skipUpTo of 4 leaves 60 bullets and 3 leaves 70.
        if (rest >= 1 && rest <= skipUpTo) continue;
        const int a = WrapAngle(int64_t{param4} + int64_t{kRingStep} * i);
        // Bullets start 2 above the previous position, and `change` goes to BossFire's last
        // parameter.
        BossFire(prevX, prevY - 2.0f, motion, bulletKind, bulletSpeed, static_cast<float>(a), change);
    }
}

bool Boss_7thStage::Dash(bool waitFirst) {
    if (timer <= 1) angle = AngleToPlayer();
    if (timer <= 60) {
        TurnToPlayer(100);
    } else {
        MoveByAngle();
    }
    // With waitFirst false, the box test also runs during the 60 turning frames, when MoveByAngle
    // is not called.
    if (waitFirst && timer <= 60) return false;
    const float camX = g_Camera.scrollX, camY = g_Camera.scrollY;
    // Outside means left of 50, right of 1000, above 50 or below 670, all measured from the
    // camera.
    return x < camX + kBoxLeft || x > camX + kBoxRight || y < camY + kBoxTop || y > camY + kBoxBottom;
}

void Boss_7thStage::Attack4() {
    invincible = false;
    g_Camera.scrollLock = 1;
    // Traced from work1 0: dashes 1 and 2 in phase 0 each end in a pause, and dash 3 goes to phase
    // 2. Dashes 4 to 7 then alternate phases 2 and 0, with a pause after each phase-2 dash. Dash 8
    // in phase 2 leads to phase 3, whose first ring makes work1 9, so work1 resets to 0 and the
    // cycle begins again after a pause.
    switch (work13) {
        case 0:
            speed = 2.0f;
            if (Dash(true)) {
                Ring(5, kStraight, 14, 2.0f, 0.0f);
                work1 += 1;
                timer = 0;
                work13 = work1 > 2 ? 2 : 1;
            }
            break;
        case 1:
            speed = 0.0f;
            if (timer >= 120) {
                timer = 0;
                work13 = 0;
            }
            break;
        case 2:
            speed = 2.0f;
            if (Dash(true)) {
                speed = 0.0f;
                Ring(4, kTurning, 20, 3.0f, 60.0f);
                work1 += 1;
                timer = 0;
                work13 = work1 > 6 ? 3 : 1;
            }
            break;
        case 3: {
            speed = 3.0f;
            const bool out = Dash(false);
            if (timer % 40 == 0) {
                const int a = RandRange(0, 65536);
                // Every 40 frames of phase 3 it fires one accelerating bullet in a random
                // direction, starting at speed 0.2.
                BossFire(prevX, prevY - 2.0f, kAccelerating, 35, 0.2f, static_cast<float>(a), 0.01f);
            }
            if (out) {
                speed = 0.0f;
                Ring(3, kTurning, 20, 4.0f, 60.0f);
                work1 += 1;
                timer = 0;
                if (work1 > 6) {
                    work1 = 0;
                    work13 = 1;
                }
            }
            break;
        }
        default:
            break;
    }
    AttackEnd(ActionOf(&Boss_7thStage::Dying));
}

void Boss_7thStage::Dying() {
    DyingProtocol(kDyingFrames, ActionOf(&Boss_7thStage::EndStage));
}

void Boss_7thStage::EndStage() {
    g_StageStatus.state = StageStateNum::StageClear;
    g_StageStatus.stateFrames = 0;
}

bool RegisterSeventhStageBoss() {
    return RegisterBossKind<Boss_7thStage>(kKind);
}
