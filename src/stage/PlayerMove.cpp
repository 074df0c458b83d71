// The heroine's life: resets, movement input, damage, recovery and lives.
#include <cmath>
#include <cstdint>

#include "engine/core/GameState.h"
#include "engine/core/SaveData.h"
#include "engine/input/Input.h"
#include "engine/math/Angle.h"
#include "engine/math/Random.h"
#include "engine/sound/SoundHandles.h"
#include "stage/BossBase.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"
#include "stage/StageGauges.h"
#include "stage/StageStatus.h"

namespace {
constexpr int kHpIconKinds = 5;
constexpr int kMaxHpLimit = kStickPointCount;  // one HUD icon per HP point
constexpr int kChargeSoundCount = 5;
constexpr int kChargeFullCount = 60;
constexpr int kChargeSparkEffect = 17;
constexpr int kChargeFullEffect = 70;
constexpr float kChargeSparkSpeed = 8.4f;
constexpr float kChargeSparkDistance = 100.0f;
constexpr int kSpecialVoice = 3;
constexpr int kChangeVoice = 1;
constexpr int kDamageVoice = 0;
constexpr int kDefeatVoice = 2;
constexpr int kRecoverVoice = 8;
constexpr int kDamageShakeFrames = 10;
constexpr float kDamageShakeStrength = 5.0f;
constexpr int kMaxLives = 9999;

// Halves GenRand, then takes it modulo 5, giving 0..4.
int DrawIconKind() {
    return static_cast<int>((GenRand() / 2) % kHpIconKinds);
}

// Keeps max HP in 1..kStickPointCount, so every hpIconKind index stays in range.
int ClampMaxHp(int64_t v) {
    if (v < 1) return 1;
    if (v > kMaxHpLimit) return kMaxHpLimit;
    return static_cast<int>(v);
}

// Saturates to the int range instead of wrapping.
int ClampToInt(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int>(v);
}

// Modes 1 and 3 are shot modes. CHANGE cycles the modes 0..3.
bool IsShotMode(int mode) {
    return mode == 1 || mode == 3;
}

// Gives her MAX HP back; only the points she lacks get new icon kinds.
void RefillHp(cPlayer& p) {
    const int maxHp = SlotMaxHp();
    if (p.hp >= maxHp) return;
    // A negative hp starts the refill at index 0.
    for (int i = p.hp < 0 ? 0 : p.hp; i < maxHp; ++i) p.hpIconKind[i] = DrawIconKind();
    p.hp = maxHp;
}
}  // namespace

float SlotMoveSpeed() {
    const float v = g_SaveData.m_MoveSpeed[CurrentSlotOrFirst()];
    // A stored speed that is NaN or infinite falls back to 7.
    return std::isfinite(v) ? v : 7.0f;
}

int SlotTurnSpeed() {
    const int v = g_SaveData.m_RotationSpeed[CurrentSlotOrFirst()];
    // Clamped to at most one full turn either way.
    if (v > kAngleUnitsPerTurn) return kAngleUnitsPerTurn;
    if (v < -kAngleUnitsPerTurn) return -kAngleUnitsPerTurn;
    return v;
}

int SlotMaxHp() {
    return ClampMaxHp(g_SaveData.m_MaxHp[CurrentSlotOrFirst()]);
}

int SlotStickStyle() {
    const int v = CurrentStickStyle();
    // An out-of-range style becomes 0, which keeps kStickLooks indexing safe.
    return v >= 0 && v <= 5 ? v : 0;
}

int SlotMaxTension() {
    const int v = CurrentMaxTension();
    if (v < 1) return 1;
    if (v > kMaxTensionLimit) return kMaxTensionLimit;
    // Clamped to 1..kMaxTensionLimit.
    return v;
}

// Full HP, with every icon kind redrawn, not only the missing ones.
void ResetPlayerForRun() {
    cPlayer& p = g_Player;
    p.animFrame = 0;
    p.invincibleTimer = 0;
    p.hurt = 0;
    p.specialTimer = 0;
    p.hp = SlotMaxHp();
    for (int i = 0; i < kStickPointCount; ++i) p.hpIconKind[i] = DrawIconKind();
}

void ResetPlayerForStage() {
    cPlayer& p = g_Player;
    p.velX = p.velY = 0.0f;
    p.goalReached = 0;
    p.hurt = 0;
    p.specialActive = 0;
    p.crushed = 0;
    p.wallSideContact = p.pushedOutLeft = p.pushedOutRight = 0;
    p.onFloor = 0;
    p.chargeCount = 0;
    p.pose = 0;
    p.specialTimer = 0;
    p.springTimer = 0;
    p.frameCount = 0;
    p.animFrame = 0;
    p.invincibleTimer = 0;
    // Each stage starts in mode 3, a shot mode, with the stick at angle 0x4000.
    p.weaponMode = 3;
    p.stickAngle = 0x4000;
    // Only tops HP up, and keeps her current icon kinds.
    RefillHp(p);
    p.stickReach = p.baseStickReach;
    g_StageStatus.tension = 0.0f;
}

void AddLives(int n) {
    int& lives = g_SaveData.m_Lives[CurrentSlotOrFirst()];
    // Summed in 64 bits. A total of 0 or less sets OutOfLives but is still stored. Above 9998 the
    // total becomes 9999; for example, 9998 + 5 stores 9999.
    int64_t total = static_cast<int64_t>(lives) + n;
    if (total <= 0) g_StageStatus.state = StageStateNum::OutOfLives;
    if (total > kMaxLives - 1) total = kMaxLives;
    lives = ClampToInt(total);
}

void cPlayer::Move() {
    if (crushed) return;

    const float s = SlotMoveSpeed();
    const int style = SlotStickStyle();
    const int inputAngle = g_InputAngle[0] & 0xFFFF;
    float f;
    // Speed factor: 2.0 or 2.4 during the special; otherwise 1.0 in shot modes or style 5, else
    // 0.6. With speed 7, a non-shot style-3 stick moves at 4.2. velY is negated from the input
    // angle's sine.
    if (specialActive) {
        f = IsShotMode(weaponMode) ? 2.0f : 2.4f;
    } else {
        f = IsShotMode(weaponMode) || style == 5 ? 1.0f : 0.6f;
    }
    velX = CosAngle(inputAngle) * f * s;
    velY = -SinAngle(inputAngle) * f * s;

    const ButtonMask held = g_InputState[0].held;
    const int maxTension = SlotMaxTension();
    // Charging needs tension within 5 of the maximum and both turn buttons held. Holding both
    // buttons also stops turning.
    const bool charging = g_StageStatus.tension >= static_cast<float>(maxTension - 5) &&
                          (held & Button::TURN_R) && (held & Button::TURN_L);
    if (charging) {
        ++chargeCount;
        if (chargeCount == kChargeSoundCount) PlaySe(g_SeCharge);
        if (chargeCount % 2 == 0) {
            // a2 is drawn first and drives the y offset, while a1 drives x. Each spark starts
            // within 100 of her on each axis and is aimed back at her.
            const int a2 = static_cast<int>((GenRand() / 2) % 65537);
            const int a1 = static_cast<int>((GenRand() / 2) % 65537);
            const float ex = settledX + kChargeSparkDistance * CosAngle(a1);
            const float ey = settledY + kChargeSparkDistance * SinAngle(a2);
            const int toHer = Atan2AngleF(settledX - ex, settledY - ey);
            g_CharacterManager.CreateEffect(ex, ey, kChargeSparkEffect, kChargeSparkSpeed,
                                            static_cast<float>(toHer), 0.0f, 0.0f, 0.0f);
        }
        if (chargeCount == kChargeFullCount) {
            PlaySe(g_SeCharge_end);
            g_CharacterManager.CreateEffect(settledX, settledY, kChargeFullEffect, 0.0f,
                                            static_cast<float>(stickAngle), 0.0f, 0.0f, 0.0f);
        }
    } else {
        // Letting go after 60 or more charge frames starts the special. For example, max tension
        // 50 gives 250 frames in style 1, else 400.
        if (chargeCount >= kChargeFullCount) {
            PlayVoice(kSpecialVoice);
            specialActive = 1;
            specialTimer = maxTension * (style == 1 ? 5 : 8);
            ++g_StageStatus.specialAttackCount;
        }
        chargeCount = 0;
    }

    stickTurnDelta = 0;
    const int oldAngle = stickAngle;
    if (!specialActive && !charging) {
        const int t = SlotTurnSpeed();
        const int half = t / 2;
        int step = 0;
        if (held & Button::TURN_R) {
            step = t;
        } else if (held & Button::TURN_L) {
            step = -t;
        }
        if (step != 0) {
            const int sign = step > 0 ? 1 : -1;
            // With turn speed 1000, the half step is 500: effect 1 turns by 500 and effect 2 by
            // 1500. The effect is cleared every frame, so it lasts only one Move.
            if (speedFieldEffect == 1) step -= sign * half;
            if (speedFieldEffect == 2) step += sign * half;
            stickAngle += step;
        }
    }
    // Old angle minus new, so turning right with a positive speed gives a negative delta.
    stickTurnDelta = oldAngle - stickAngle;
    speedFieldEffect = 0;

    // Weapon change only works in the stage scene. Entering a shot mode stops g_SePlayershot_m,
    // and any other mode plays it.
    if (g_SceneId == eSceneId::Stage && (g_InputState[0].pressed & Button::CHANGE)) {
        PlayVoice(kChangeVoice);
        weaponMode = (weaponMode + 1) % 4;
        if (weaponMode < 0) weaponMode = 0;
        if (IsShotMode(weaponMode)) {
            if (g_SePlayershot_m) g_SePlayershot_m->Stop();
        } else {
            PlaySe(g_SePlayershot_m);
        }
    }
}

// Makes the current position the settled one, rebuilds the box, and shifts the history so index 0
// is newest.
void cPlayer::PushHistory() {
    settledX = posX;
    settledY = posY;
    hitBoxTop = posY - static_cast<float>(halfHeight);
    hitBoxLeft = posX - static_cast<float>(halfWidth);
    hitBoxRight = posX + static_cast<float>(halfWidth);
    hitBoxBottom = posY + static_cast<float>(halfHeight);
    for (int i = kPlayerHistoryCount - 1; i > 0; --i) {
        historyX[i] = historyX[i - 1];
        historyY[i] = historyY[i - 1];
    }
    historyX[0] = settledX;
    historyY[0] = settledY;
}

void cPlayer::Damage(int amount) {
    stStageStatus& st = g_StageStatus;
    // Ignored during the special, while hurt, after a forced game over, or after the goal.
    if (specialActive || hurt || st.forcedGameOver || goalReached) return;

    posX = settledX;
    posY = settledY;
    velX = 0.0f;
    // She is sent back to her settled position. Upward speed is kept, and anything else becomes
    // -1.
    if (!(velY < 0.0f)) velY = -1.0f;

    specialTimer = 0;
    springTimer = 0;
    st.noDamage = 0;

    if (g_Camera.shakeFrames <= 0) {
        g_Camera.shakeFrames = kDamageShakeFrames;
        g_Camera.shakeAmplitude = kDamageShakeStrength;
    }

    animFrame = 0;
    ++st.damageCount;
    st.levelsSinceRankUp = 0;
    // Rank drops by one but never below 1.
    st.rank = st.rank - 1 < 1 ? 1 : st.rank - 1;

    // Saturated subtraction. The pinch sound is checked before the floor at 0, so it plays only
    // when exactly 1 HP is left.
    hp = ClampToInt(static_cast<int64_t>(hp) - amount);
    PlaySe(g_SePlayerdamage);
    if (hp == 1) PlaySe(g_SePlayerpinch);
    if (hp < 0) hp = 0;

    invincibleTimer = hurtInvincibleFrames;
    hurt = 1;

    // Being hit during a boss fight zeroes that boss's score value.
    if (g_CurrentBoss && g_CurrentBoss->bossState == eBossState::Fighting) g_CurrentBoss->scoreValue = 0;

    if (hp > 0) {
        PlayVoice(kDamageVoice);
    } else {
        animFrame = 0;
        // At 0 HP the stage goes to its result state with the defeat voice.
        st.state = StageStateNum::Result;
        PlayVoice(kDefeatVoice);
    }
}

void cPlayer::RecoverHp() {
    // The sound plays even when HP is already full. Max HP here is bought HP plus base HP,
    // clamped, and one point is added at most.
    PlaySe(g_SeHpkaihuku);
    const int maxHp =
        ClampMaxHp(static_cast<int64_t>(g_SaveData.m_MaxHpBought[CurrentSlotOrFirst()]) + baseMaxHp);
    int m = maxHp - hp;
    if (m > 1) m = 1;
    if (m <= 0) return;
    // The new point's icon kind is drawn before hp moves onto it.
    if (hp >= 0 && hp < kStickPointCount) hpIconKind[hp] = DrawIconKind();
    hp += 1;
    PlayVoice(kRecoverVoice);
}

// Same placement as PinBelow, but only upward speed is cancelled, so falling speed is kept.
void cPlayer::BumpCeiling(float limit) {
    posY = limit + 1.0f;
    hitBoxTop = posY - static_cast<float>(halfHeight);
    hitBoxBottom = posY + static_cast<float>(halfHeight);
    if (velY < 0.0f) velY = 0.0f;
}

void cPlayer::PinBelow(float limit) {
    posY = limit + 1.0f;
    hitBoxTop = posY - static_cast<float>(halfHeight);
    hitBoxBottom = posY + static_cast<float>(halfHeight);
    velY = 0.0f;
}
