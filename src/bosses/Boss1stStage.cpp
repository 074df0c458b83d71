/*
 * Runs the fight of kind 250. The constructor sets up the body and binds Approach. Update hands
 * the stage boss step the alternate entry Approach2. Each entry step switches to the attack that
 * AttackOfVariant picks from `mode`, once EntryProtocol lets the fight start. Every attack moves
 * the boss, fires on its own `timer` schedule, raises the damage factor as it repeats, and ends
 * through AttackEnd into Dying, which passes control to cBossBase::Finish. s_patrolUp is shared by
 * every instance and is cleared only by the registered state reset.
 */
#include "bosses/Boss1stStage.h"

#include "bosses/StageBossSteps.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/math/Convert.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectMaker.h"
#include "stage/StageStatus.h"
#include "stage/StageSteps.h"

uint8_t Boss_1stStage::s_patrolUp = 0;

namespace {

void ResetPatrolFlag() {
    Boss_1stStage::s_patrolUp = 0;
}
REGISTER_STATE_RESET(ResetPatrolFlag);

constexpr int kKind = 250;
constexpr float kHp = 600.0f;
constexpr float kVariant3Hp = 800.0f;
constexpr float kDropInHp = 300.0f;
constexpr int kValue = 2000000;
constexpr int kDyingFrames = 180;
// The entry slides in from the right, so its view window reaches 120 pixels past the view.
constexpr stEntryRule kEntry{260, 120, true};

constexpr int kStraight = 1;
constexpr int kAccelerating = 7;
constexpr int kWalkerKind = 42;
constexpr int kLeft = 32768;

}  // namespace

Boss_1stStage::Boss_1stStage() {
    SetStageBossBody(*this, kKind);
    Bind(&Boss_1stStage::Approach);
}

void Boss_1stStage::Init() {
    // Both stocks get 600 HP, though only stock 0's score and gems are set here. Variant 3 then
    // raises stock 0 alone to 800, and the live HP copies stock 0.
    stockMaxHp[0] = stockMaxHp[1] = kHp;
    if (mode == 3) stockMaxHp[0] = kVariant3Hp;
    stockScore[0] = kValue;
    hp = maxHp = stockMaxHp[0];
    stockGems[0] = {10, 3, 1};
    scoreValue = kValue;
    g_StageStatus.noDamage = 1;
}

void Boss_1stStage::Update() {
    StageBossUpdate(2, ActionOf(&Boss_1stStage::Approach2));
}

void Boss_1stStage::Draw() {
    if (bossState == eBossState::Defeated) return;
    if (bossState == eBossState::Fighting) DrawHud();
    // The 154-pixel source cell is drawn at 240 by 240, so subtracting 120 centres it on the
    // previous position. The sprite turns by moveAngle.
    const float sx = prevX - 120.0f - g_Camera.scrollX;
    const float sy = prevY - 120.0f - g_Camera.scrollY;
    EnqueueDrawCommand(GetImageGroup(kEnemyImageGroup), {0, 554, 154, 154}, {sx, sy, 240, 240}, kObjectDepth,
                       static_cast<uint32_t>(moveAngle), 0.5f, 0.5f, 0xFFFFFFFFu, 0);
}

// Maps `mode` 0..5 to its attack. Any other mode gets an empty Action, which EntryProtocol then
// receives as the attack to start.
cBossBase::Action Boss_1stStage::AttackOfVariant() const {
    switch (mode) {
        case 0:
            return ActionOf(&Boss_1stStage::Attack0);
        case 1:
            return ActionOf(&Boss_1stStage::Attack1);
        case 2:
            return ActionOf(&Boss_1stStage::Attack2);
        case 3:
            return ActionOf(&Boss_1stStage::Attack3);
        case 4:
            return ActionOf(&Boss_1stStage::Attack4);
        case 5:
            return ActionOf(&Boss_1stStage::Attack5);
        default:
            return Action{};
    }
}

void Boss_1stStage::Approach() {
    EntryProtocol(kEntry, AttackOfVariant(), [this] {
        // Slides left 2 pixels a frame while x is at least 400 past the wave anchor. For example,
        // with the anchor at 1000, a boss at 1402 moves to 1400, then 1398, and stops.
        if (x >= g_StageStatus.waveAnchorX + 400.0f) x -= 2.0f;
    });
}

void Boss_1stStage::Approach2() {
    const bool started = EntryProtocol(kEntry, AttackOfVariant(), [this] {
        // Drops 2 pixels a frame until it is more than 100 pixels below the view's top.
        if (y <= g_Camera.scrollY + 100.0f) y += 2.0f;
    });
    // Only on the frame the attack starts are the live and max HP cut to 300, overriding Init's
    // stock value.
    if (started) hp = maxHp = kDropInHp;
}

void Boss_1stStage::KeepLeftOfRightEdge() {
    if (x >= g_Camera.scrollX + 980.0f) x -= 2.0f;
}

void Boss_1stStage::Attack0() {
    g_Camera.scrollLock = 1;
    // Only stock 0 has a pattern. On any other stock this attack just waits for AttackEnd.
    if (stockIndex == 0) {
        stockGems[0] = {10, 5, 1};
        Bounce(*this, 1.0f);
        KeepLeftOfRightEdge();
        const float gunY = prevY - 2.0f;
        // Three-way volleys: kind 18 straight at her and kind 17 at 9000 angle units to either
        // side, re-aimed at every volley.
        if (EveryFrom(timer, 60, 0, 200)) {
            const int a = AngleToPlayer();
            BossFire(prevX, gunY, kStraight, 18, 2.0f, a);
            BossFire(prevX, gunY, kStraight, 17, 2.0f, a - 9000);
            BossFire(prevX, gunY, kStraight, 17, 2.0f, a + 9000);
        }
        if (EveryFrom(timer, 20, 220, 320)) {
            const int a = AngleToPlayer();
            for (const int heading : {a, a - 10000, a + 10000})
                g_CharacterManager.CreateMapObject(prevX, prevY, kWalkerKind, 0,
                                                   Moving(3.0f, static_cast<float>(heading)));
        }
        // The rotating volleys aim once at frame 500 and then turn 9000 units per volley. Aimed at
        // 0, the volleys centre on 0, 9000, 18000 and so on, each with two shots 8000 units to the
        // sides.
        if (timer == 500) actionWork1 = AngleToPlayer();
        if (EveryFrom(timer, 30, 540, 800)) {
            const int w = actionWork1;
            BossFire(prevX, gunY, kStraight, 7, 4.0f, w);
            BossFire(prevX, gunY, kStraight, 7, 4.0f, w - 8000);
            BossFire(prevX, gunY, kStraight, 7, 4.0f, w + 8000);
            actionWork1 = w + 9000;
        }
        // The cycle repeats every 1000 frames, and each loop adds 0.1 to the damage factor.
        if (timer >= 1000) {
            AddDamageFactor(0.1f);
            timer = 0;
        }
    }
    AttackEnd(ActionOf(&Boss_1stStage::Dying));
}

void Boss_1stStage::Attack1() {
    invincible = false;
    Bounce(*this, 2.0f);
    KeepLeftOfRightEdge();
    // Every 40 frames, one kind 10 bullet flies straight left at 4 pixels a frame.
    if (timer % 40 == 0) {
        BossFire(prevX, prevY - 2.0f, kStraight, 10, 4.0f, kLeft);
        AddDamageFactor(0.05f);
    }
    AttackEnd(ActionOf(&Boss_1stStage::Dying));
}

void Boss_1stStage::Crossfire(float speed) {
    constexpr float kChange = 0.003f;
    // The left corners fire left (32768) and the right corners fire right (0). At speed 0 the
    // bullets start still, and the accelerating kind adds 0.003 a frame.
    BossFire(prevX - 60.0f, prevY + 80.0f, kAccelerating, 7, speed, kLeft, kChange);
    BossFire(prevX - 60.0f, prevY - 80.0f, kAccelerating, 7, speed, kLeft, kChange);
    BossFire(prevX + 60.0f, prevY + 80.0f, kAccelerating, 7, speed, 0, kChange);
    BossFire(prevX + 60.0f, prevY - 80.0f, kAccelerating, 7, speed, 0, kChange);
}

void Boss_1stStage::Attack2() {
    invincible = false;
    Bounce(*this, 2.0f);
    KeepLeftOfRightEdge();
    // In the first part the crossfire starts still and each volley raises the damage factor. The
    // second part fires moving crossfire. The timer loops at 920.
    if (EveryFrom(timer, 80, 0, 460)) {
        AddDamageFactor(0.07f);
        Crossfire(0.0f);
    }
    if (EveryFrom(timer, 30, 620, 850)) Crossfire(3.0f);
    if (timer >= 920) timer = 0;
    AttackEnd(ActionOf(&Boss_1stStage::Dying));
}

void Boss_1stStage::Attack3() {
    invincible = false;
    Bounce(*this, 2.0f);
    if (timer % 60 == 0) {
        AddDamageFactor(0.05f);
        // Turns 3600 units before each pair, wrapped, so the pattern comes round after about 18
        // pairs (65536 / 3600).
        angle = WrapAngle(static_cast<int64_t>(angle) + 3600);
        // The pair leaves from 120 above and 120 below in opposite directions, starting at 6 and
        // changing by -0.02 a frame, so each reaches speed 0 after 300 frames.
        BossFire(prevX, prevY + 120.0f, kAccelerating, 7, 6.0f, angle, -0.02f);
        BossFire(prevX, prevY - 120.0f, kAccelerating, 7, 6.0f, angle + kLeft, -0.02f);
    }
    AttackEnd(ActionOf(&Boss_1stStage::Dying));
}

void Boss_1stStage::Attack4() {
    invincible = false;
    // With work13 at 0 the boss moves left until it is 80 pixels from the view's left edge. At 1
    // it moves right up to world x 1840. Any other value leaves x alone.
    if (work13 == 0) {
        x -= 3.0f;
        if (x <= g_Camera.scrollX + 80.0f) work13 = 1;
    } else if (work13 == 1) {
        x += 3.0f;
        if (x >= 1840.0f) work13 = 0;
    }
    // The lower turn lies far below the view: the boss patrols out of sight down there.
    y += s_patrolUp == 0 ? 3.0f : -3.0f;
    // Both turns are measured from the camera, so if the camera moves, the turns move with it.
    if (y >= g_Camera.scrollY + 1960.0f) s_patrolUp = 1;
    if (y <= g_Camera.scrollY + 80.0f) s_patrolUp = 0;
    if (EveryFrom(timer, 20, 120, 400)) {
        AddDamageFactor(0.03f);
        // Each bullet starts still, aimed at her position at firing time, and speeds up by 0.01 a
        // frame.
        BossFire(prevX, prevY, kAccelerating, 17, 0.0f, AngleToPlayer(), 0.01f);
    }
    if (timer >= 420) timer = 0;
    AttackEnd(ActionOf(&Boss_1stStage::Dying));
}

void Boss_1stStage::GappedRing(int bulletKind) {
    const int a = AngleToPlayer();
    // i runs from 1 to 100 in steps of 655 units, about 65536 in all. Values of i whose last digit
    // is 1..3 are skipped, so the first bullet goes at a+2620 (i=4).
    for (int i = 1; i <= 100; ++i) {
        const int r = i % 10;
        if (r >= 1 && r <= 3) continue;
        BossFire(prevX, prevY - 2.0f, kStraight, bulletKind, 4.0f, a + 655 * i);
    }
}

void Boss_1stStage::Attack5() {
    invincible = false;
    if (work13 == 0) {
        x -= 5.0f;
        // Unlike Attack4, these turns are world coordinates: x 100 and 1800, y 100 and 1940.
        if (x <= 100.0f) work13 = 1;
    } else if (work13 == 1) {
        x += 5.0f;
        if (x >= 1800.0f) work13 = 0;
    }
    // The vertical direction is the factory's third float, a raw value from the spawner:
    // 0 goes down and anything else up, until a turn writes 0 or 1.
    y += direction == 0.0f ? 5.0f : -5.0f;
    if (y >= 1940.0f) {
        direction = 1.0f;
        // Each vertical turn raises the damage factor and fires one ring: kind 14 at the bottom
        // turn, kind 15 at the top.
        AddDamageFactor(0.03f);
        GappedRing(14);
    } else if (y <= 100.0f) {
        direction = 0.0f;
        AddDamageFactor(0.03f);
        GappedRing(15);
    }
    if (EveryFrom(timer, 20, 120, 400))
        BossFire(prevX, prevY, kAccelerating, 17, 0.0f, AngleToPlayer(), 0.01f);
    if (timer >= 520) timer = 0;
    AttackEnd(ActionOf(&Boss_1stStage::Dying));
}

void Boss_1stStage::Dying() {
    // Runs the dying step for 180 frames, then hands over to cBossBase::Finish.
    DyingProtocol(kDyingFrames, ActionOf(&cBossBase::Finish));
}

bool RegisterFirstStageBoss() {
    if (RegisterObjectKind(kKind, &MakeBoss<Boss_1stStage>)) return true;
    LogError("boss kind %d was not registered", kKind);
    return false;
}
