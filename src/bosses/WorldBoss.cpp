/*
 * Runs the frame all world bosses share. Update counts timer once bossState is 1 or more, ticks
 * the time bonus while fighting, and then calls the bound step. An intro waits on InIntroView and
 * ends with StartWorldFight, which binds the phase that PhaseOfVariant picks by mode. Each phase
 * calls EndTest. Once HP or the stock timer runs out, EndTest applies the rule's steps, settles
 * the stock and binds Leave, which binds Finish for the next frame.
 */
#include "bosses/WorldBoss.h"

#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/ObjectMath.h"
#include "stage/StageStatus.h"

namespace {
constexpr int kLifeUpKind = 430;
constexpr float kIntroMargin = 120.0f;
constexpr float kIntroRight = 1400.0f;  // 1280 plus the margin the boss enters through
constexpr float kIntroBottom = 840.0f;  // 720 plus the margin
constexpr float kFightFactor = 0.5f;
// Where a leaving boss settles, relative to the camera: it steps back from at or past the
// first value and forward from at or below the second, and stands still in between.
constexpr float kRestX = 900.0f, kRestXLow = 896.0f;
constexpr float kRestY = 360.0f, kRestYLow = 357.0f;
constexpr float kLeaveStep = 2.0f;
constexpr int kSwayStep = 200;
constexpr double kSwayHeight = 0.6;
}  // namespace

void cWorldBoss::Update() {
    if (bossState >= 1) timer += 1;
    if (bossState == eBossState::Fighting) TickTimeBonus();
    const Action step = action;
    // A step that binds another step only changes which action the next Update calls.
    if (step != nullptr) (this->*step)();
}

bool cWorldBoss::InIntroView() const {
    const float camX = g_Camera.scrollX;
    const float camY = g_Camera.scrollY;
    const float half = static_cast<float>(halfHeight);
    // With the camera at 0,0 and halfHeight 47, the window is x from -120 up to below 1400 minus
    // the HUD width, and y from -167 up to below 887.
    return prevX >= camX - kIntroMargin &&
           prevX < camX + kIntroRight - static_cast<float>(g_StageStatus.hudWidth) &&
           prevY >= camY - half - kIntroMargin && prevY < camY + kIntroBottom + half;
}

cBossBase::Action cWorldBoss::PhaseOfVariant(Action p0, Action p1, Action p2, Action p3) const {
    switch (mode) {
        case 0:
            return p0;
        case 1:
            return p1;
        case 2:
            return p2;
        case 3:
            return p3;
        default:
            return {};
    }
}

void cWorldBoss::StartWorldFight(Action next, int talk, bool setNoDamage) {
    damageFactor = kFightFactor;
    g_Camera.scrollLock = 1;
    if (setNoDamage) g_StageStatus.noDamage = 1;
    bossState = eBossState::Fighting;
    // Zeroed here so that the next Update's increment makes the phase's first frame timer 1.
    timer = 0;
    stockIndex = 0;
    StartStock(0);
    invincible = false;
    if (talk >= 0) StartTalk(static_cast<uint32_t>(talk));
    Bind(next);
}

bool cWorldBoss::FightOver() const {
    return hp <= 0.0f || stockTimer <= 0;
}

void cWorldBoss::ClearField() {
    g_CharacterManager.ClearEnemyBullets();
    FlagAllListedObjects();
}

void cWorldBoss::DropLifeUp() {
    const int toPlayer = AngleToPlayer();
    g_CharacterManager.CreateMapObject(prevX, prevY, kLifeUpKind, 0,
                                       Moving(3.0f, static_cast<float>(toPlayer)));
}

void cWorldBoss::SettleStock() {
    if (hp <= 0.0f) {
        OnStockDefeated();
    } else {
        OnTimeUp();
    }
}

bool cWorldBoss::EndTest(const stEndRule& rule) {
    if (!FightOver()) return false;
    // Taken before `first` runs, so the clear and LifeUP choices follow how the fight ended.
    const bool beaten = hp <= 0.0f;
    if (rule.first) (this->*rule.first)();
    if (rule.clear == eClear::Always || (rule.clear == eClear::OnDefeat && beaten)) ClearField();
    if (rule.lifeUp == eLifeUp::Always || (rule.lifeUp == eLifeUp::OnDefeat && beaten)) DropLifeUp();
    if (rule.stateFourFirst) bossState = eBossState::Defeated;
    SettleStock();
    Bind(&cWorldBoss::Leave);
    return true;
}

void cWorldBoss::Leave() {
    const float camX = g_Camera.scrollX;
    const float camY = g_Camera.scrollY;
    // Each axis moves at most 2 pixels a call and stays put inside the open bands 357..360 and
    // 896..900. With the camera at 0, y 361 becomes 359 and y 356 becomes 358.
    if (y >= camY + kRestY) y -= kLeaveStep;
    if (y <= camY + kRestYLow) y += kLeaveStep;
    if (x >= camX + kRestX) x -= kLeaveStep;
    if (x <= camX + kRestXLow) x += kLeaveStep;
    damageFactor = kFightFactor;
    Bind(&cBossBase::Finish);
}

void cWorldBoss::Sway() {
    angle = AddToAngle(angle, kSwayStep);
    // Adds 0.6 times the sine of the advancing angle each frame, so the offsets over a turn
    // largely cancel and y swings about its start instead of drifting.
    y = static_cast<float>(static_cast<double>(y) + kSwayHeight * static_cast<double>(SinAngle(angle)));
}

void cWorldBoss::SetWorldBossBody(int bodyKind, int bodyRadius, int halfW, int halfH) {
    SetEnemyBody(*this, bodyRadius, halfW, halfH, bodyKind, 500.0f, 1000);
    stockMaxHp[0] = 500.0f;
    stockMaxHp[1] = 550.0f;
    stockMaxHp[2] = 600.0f;
    stockMaxHp[3] = 700.0f;
}

void cWorldBoss::SetWorldStocks(const stWorldStock (&stocks)[4]) {
    for (int i = 0; i < 4; ++i) {
        // These overwrite the stock presets SetWorldBossBody writes, so the presets survive only
        // if this is not called afterwards.
        stockMaxHp[i] = stocks[i].hp;
        stockTime[i] = stocks[i].time;
        stockScore[i] = stocks[i].score;
        stockGems[i] = stocks[i].gems;
    }
    hp = maxHp = stocks[0].hp;
    stockCount = 4;
}
