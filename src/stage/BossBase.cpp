/*
 * Implements the boss base. A per-frame template counts frames, ticks the time bonus, runs Init
 * once and calls the bound step. Shared protocols for entry, fight start, stock end and dying let
 * a step hand over by binding the next one. Stock ends go to g_StageCallouts.bossStockEnded with
 * the boss's slot. Replaced bosses are parked until DeleteReplacedBosses runs, so a boss replaced
 * while it runs stays alive until then. The state reset empties the slots, the parked list and the
 * one-shot log flags.
 */
#include "stage/BossBase.h"

#include <vector>

#include "engine/math/Convert.h"
#include "engine/math/Random.h"
#include "engine/sound/SoundHandles.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "stage/StageCallouts.h"
#include "stage/StageGauges.h"
#include "stage/StageScene.h"
#include "stage/StageStatus.h"

std::unique_ptr<cBossBase> g_CurrentBoss;
std::unique_ptr<cBossBase> g_SecondBoss;

namespace {
std::vector<std::unique_ptr<cBossBase>> g_replacedBosses;
// Faults a stand-in or a bad table can cause are logged once per run, not once a frame.
bool g_loggedNoAction = false;
bool g_loggedBadRow = false;

void ResetBossSlots() {
    ClearBossSlots();
    g_loggedNoAction = false;
    g_loggedBadRow = false;
}
REGISTER_STATE_RESET(ResetBossSlots);

constexpr int kLifeUpKind = 430;
constexpr int kBossDefeatVoice = 4;
constexpr float kFlyAwayAcceleration = 0.03f;
constexpr float kFlyAwaySpeed = 6.0f;
constexpr float kViewMargin = 120.0f;
constexpr float kScreenWidth = 1280.0f;
constexpr float kScreenHeight = 720.0f;
// The leaving variant of the stage and crystal bosses: its end, beaten or timed out, is a flight.
constexpr int kFlyAwayVariant = 10;

// The stock tables have kBossStockCount rows; a bad row is logged once per run and the caller then
// does nothing.
bool ValidRow(int row) {
    if (row >= 0 && row < kBossStockCount) return true;
    if (!g_loggedBadRow) {
        LogError("boss stock row %d is outside 0..%d; ignored", row, kBossStockCount - 1);
        g_loggedBadRow = true;
    }
    return false;
}

void Effect(float x, float y, int kind, float speed = 0.0f, float angle = 0.0f) {
    g_CharacterManager.CreateEffect(x, y, kind, speed, angle, 0.0f, 0.0f, 0.0f);
}

// `count` bursts of `kind`, each at speed base + RandRangeF(0, span) in a random direction
// (the direction drawn first).
void Burst(float x, float y, int kind, int count, float base, float span) {
    for (int i = 0; i < count; ++i) {
        const int angle = RandRange(0, 65536);
        const float speed = RandRangeF(0.0f, span) + base;
        Effect(x, y, kind, speed, static_cast<float>(angle));
    }
}

// `count` gems of `kind`, each at speed 5 + RandRangeF(1, top) in a random direction (the
// direction drawn first).
void Gems(float x, float y, int kind, int count, float top) {
    for (int i = 0; i < count; ++i) {
        const int heading = RandRange(0, 65536);
        const float speed = RandRangeF(1.0f, top) + 5.0f;
        g_CharacterManager.DropJem(x, y, kind, speed, static_cast<float>(heading));
    }
}
}  // namespace

cBossBase::cBossBase() = default;

cBossBase::~cBossBase() = default;

void cBossBase::Init() {}

void cBossBase::Update() {
    StageBossUpdate();
}

void cBossBase::StageBossUpdate(int secondEntryVariant, Action secondEntry) {
    timer += 1;
    if (bossState == eBossState::Fighting) TickTimeBonus();
    // The second entry is bound only before Init has run (fparam0 still 0) and only for its
    // variant. Its own Init call sets fparam0, so the block below does not run Init again in the
    // same frame.
    if (secondEntry && mode == secondEntryVariant && fparam0 == 0.0f) {
        Bind(secondEntry);
        fparam0 = 1.0f;
        Init();
    }
    if (fparam0 == 0.0f) {
        fparam0 = 1.0f;
        Init();
    }
    // Without a bound step the boss still gets its hit box each frame; the error is logged once
    // per run.
    if (action) {
        (this->*action)();
    } else if (!g_loggedNoAction) {
        LogError("boss of kind %d has no step bound; it stands still", factoryKind);
        g_loggedNoAction = true;
    }
    UpdateHitBox();
}

bool cBossBase::EntryProtocol(const stEntryRule& rule, Action attack, const Move& move,
                              const Hook& beforeLength) {
    if (rule.viewTest) {
        // The entry window runs from 120 left of the scroll to the screen's right edge, less the
        // HUD, plus extraRight. Vertically it reaches 120 plus half the boss's height beyond each
        // edge. With scrollX 1000, hudWidth 280 and extraRight 0, prevX must lie in [880, 2000).
        const float left = g_Camera.scrollX - kViewMargin;
        const float right = g_Camera.scrollX + kScreenWidth - static_cast<float>(g_StageStatus.hudWidth) +
                            static_cast<float>(rule.extraRight);
        const float half = static_cast<float>(halfHeight);
        const float top = g_Camera.scrollY - half - kViewMargin;
        const float bottom = g_Camera.scrollY + kScreenHeight + kViewMargin + half;
        // The test uses prevX and prevY. Outside the window the frame ends without moving, but
        // timer keeps counting in Update, so frames spent off-screen still count toward the entry
        // length.
        if (!(prevX >= left && prevX < right && prevY >= top && prevY < bottom)) return false;
    }
    if (move) move();
    invincible = true;
    if (timer <= 1) Init();
    if (beforeLength && beforeLength()) return false;
    if (timer >= rule.length) {
        StartFight(attack);
        return true;
    }
    return false;
}

void cBossBase::StartFight(Action attack) {
    g_Camera.scrollLock = 1;
    timer = 0;
    stockIndex = 0;
    invincible = false;
    bossState = eBossState::Fighting;
    Bind(attack);
}

bool cBossBase::AttackEnd(Action dying) {
    // HP is checked before time, so a stock beaten on its last frame counts as beaten, not as
    // timed out.
    if (hp <= 0.0f) {
        OnStockDefeated();
        Bind(dying);
        return true;
    }
    if (stockTimer <= 0) {
        OnTimeUp();
        Bind(dying);
        return true;
    }
    return false;
}

void cBossBase::DyingProtocol(int length, Action finish) {
    invincible = true;
    hp = 0.0f;
    bossState = eBossState::Defeated;
    // OnStockDefeated and OnTimeUp both set timer to 0 before dying is bound, so the next frame
    // sees 1 and plays these only once.
    if (timer <= 1) {
        PlaySe(g_SeBossbrake);
        g_Player.PlayVoice(kBossDefeatVoice);
    }
    if (timer > length) {
        timer = 0;
        Bind(finish);
    }
}

void cBossBase::AddDamageFactor(float amount) {
    damageFactor += amount;
    // Clamped so that repeated additions never pass 1.0; 0.7 + 0.5 gives exactly 1.0.
    if (damageFactor >= 1.0f) damageFactor = 1.0f;
}

void cBossBase::StartStock(int i) {
    if (!ValidRow(i)) return;
    stockRow = i;
    stockRunning = true;
    hp = maxHp = stockMaxHp[i];
    stockTimer = stockTime[i];
    scoreValue = stockScore[i];
}

void cBossBase::TickTimeBonus() {
    // The timer falls first, then the value loses value/timeLeft. Starting from 1,000,000 with the
    // timer going to 3599, about 278 is taken. Over the stock, the value tracks V x (t - 1)/(T -
    // 1), a roughly straight line that reaches 0 with one frame left.
    stockTimer -= 1;
    if (stockTimer <= 0) {
        stockTimer = 0;
        scoreValue = 0;
    }
    // Single precision, as the bonus always fell; a double would round some values up by 1.
    if (stockTimer > 0)
        scoreValue -= FloatToInt(static_cast<float>(scoreValue) * (1.0f / static_cast<float>(stockTimer)));
}

void cBossBase::SpawnBurst(int row) {
    if (!ValidRow(row)) return;
    const stStockGems& g = stockGems[row];
    Gems(prevX, prevY, 0, g.small, 6.0f);
    Gems(prevX, prevY, 1, g.medium, 4.0f);
    if (g_StageStatus.noDamage == 1) Gems(prevX, prevY, 2, g.large, 4.0f);
}

void cBossBase::OnStockDefeated() {
    Effect(prevX, prevY, 70);
    Burst(prevX, prevY, 72, 13, 7.0f, 6.0f);
    Burst(prevX, prevY, 77, 26, 3.0f, 5.0f);
    if (stockCount > 0) stockCount -= 1;
    PlaySe(g_SeBossbrake);
    g_CharacterManager.ClearEnemyBullets();
    angle = 0;
    speed = 0.0f;
    timer = 0;
    heading = 0.0f;
    direction = 0.0f;
    // Pays the value as TickTimeBonus has shrunk it over the fight, then reports the same amount.
    AddScore(scoreValue);
    PushHudPopup(scoreValue, 0.0f);
    ReportStockEnd(eBossStockEnd::Defeated, scoreValue);
    // Gems use the row before the increment: the first beaten stock drops stockGems[0].
    SpawnBurst(stockIndex);
    stockIndex += 1;
    hp = 1.0f;
    timer = 0;
}

void cBossBase::OnTimeUp() {
    ReportStockEnd(eBossStockEnd::TimeUp, 0);
    Effect(prevX, prevY, 70);
    g_CharacterManager.ClearEnemyBullets();
    angle = 0;
    speed = 0.0f;
    heading = 0.0f;
    direction = 0.0f;
    hp = 1.0f;
    timer = 0;
}

void cBossBase::TrackStock() {
    // Tracking starts with the fight only for a boss that has ended no stock yet, so the first
    // stock is counted from StartFight.
    if (!stockRunning && stocksEnded == 0 && bossState == eBossState::Fighting) stockRunning = true;
    if (stockRunning && (bossState == eBossState::Defeated || finished))
        ReportStockEnd(eBossStockEnd::Finished, 0);
}

void cBossBase::ReportStockEnd(eBossStockEnd how, int paid, int slot) {
    stBossStockEnd end;
    end.kind = factoryKind;
    end.variant = mode;
    // An explicit slot wins; otherwise the slot comes from matching the two slot pointers, or -1
    // if the boss is in neither.
    end.slot = slot >= 0 ? slot : this == g_CurrentBoss.get() ? 0 : this == g_SecondBoss.get() ? 1 : -1;
    // For the leaving variant (mode 10), a defeat or time-up is reported as FlewAway; a Finished
    // report keeps its kind.
    end.how = how != eBossStockEnd::Finished && mode == kFlyAwayVariant ? eBossStockEnd::FlewAway : how;
    end.stock = stocksEnded;
    end.row = stockRow;
    end.paid = paid;
    stocksEnded += 1;
    stockRunning = false;
    g_StageCallouts.bossStockEnded(end);
}

void cBossBase::FlagAllListedObjects() {
    for (const auto& o : g_CharacterManager.mapObjects) {
        if (!o->finished) o->finished = true;
    }
}

void cBossBase::FinishShared() {
    FlagAllListedObjects();
    g_CharacterManager.ClearEnemyBullets();
    const int toPlayer = AngleToPlayer();
    g_CharacterManager.CreateMapObject(prevX, prevY, kLifeUpKind, 0,
                                       Moving(3.0f, static_cast<float>(toPlayer)));
    finished = true;
    active = false;
    AdvanceWave();
}

void cBossBase::Finish() {
    hp = 0.0f;
    bossState = eBossState::Defeated;
    FinishShared();
}

void cBossBase::FlyAway() {
    bossState = eBossState::Defeated;
    speed += kFlyAwayAcceleration;
    // Speed grows by 0.03 a frame until it reaches 6, after 200 frames; x and y both fall, so the
    // flight is diagonal.
    if (speed > kFlyAwaySpeed) speed = kFlyAwaySpeed;
    invincible = true;
    x -= speed;
    y -= speed;
}

void cBossBase::StartTalk(uint32_t scenario) {
    g_StageCallouts.advStartScenario(scenario);
    g_StageStatus.state = StageStateNum::Talk;
    g_StageStatus.stateFrames = 0;
}

void ReplaceBoss(std::unique_ptr<cBossBase>& slot, std::unique_ptr<cBossBase> boss) {
    // A running stock is reported as finished before the boss leaves its slot; the slot number
    // follows which global was passed.
    if (slot && slot->stockRunning)
        slot->ReportStockEnd(eBossStockEnd::Finished, 0, &slot == &g_SecondBoss ? 1 : 0);
    if (slot) g_replacedBosses.push_back(std::move(slot));
    slot = std::move(boss);
}

void DeleteReplacedBosses() {
    g_replacedBosses.clear();
}

void ClearBossSlots() {
    g_CurrentBoss.reset();
    g_SecondBoss.reset();
    g_replacedBosses.clear();
}
