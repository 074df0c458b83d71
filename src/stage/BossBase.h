#pragma once
// The base of every boss (stage, crystal and world bosses) and the two slots the factory
// fills. A boss is a stage object that lives outside the map-object list: the stage runs it
// through its slot (Update, then Collide after the heroine's stick, then KnockBack) and
// draws it while it is active.
//
// A boss fights in stocks (at most ten): each stock has its own maximum HP, time limit and
// score value; the score value shrinks with the time left, and beating the stock pays what
// is left, drops gems and goes on to the next stock or to the boss's death.
//
// Behaviour is a chain of steps (member functions, one call a frame). `action` holds the
// current step; a step hands over by binding another one:
//
//     class Boss_X : public cBossBase {
//     public:
//         Boss_X() { kind = 250; Bind(&Boss_X::Entry); }
//         void Init() override { stockMaxHp[0] = 600.0f; ...; g_StageStatus.noDamage = 1; }
//         void Draw() override { if (bossState == eBossState::Defeated) return; ...; DrawHud(); }
//     private:
//         void Entry() { EntryProtocol({}, mode == 0 ? ActionOf(&Boss_X::Attack) : Action{},
//                                      [this] { x -= 2.0f; }); }
//         void Attack() { ...; if (AttackEnd(ActionOf(&Boss_X::Dying))) return; }
//         void Dying() { DyingProtocol(180, ActionOf(&cBossBase::FinishShared)); }
//     };
//
// The stage bosses' Update is the template of StageBossUpdate (the default); a boss with a
// second entry step overrides Update with StageBossUpdate(variant, ActionOf(&Boss_X::Entry2)).
// Rebinding inside a step is safe: `action` is a plain member-function pointer. Steps that
// several boss classes share live as free functions in src/bosses; they call the public
// members below.
//
// Field map (the stage object's fields as a boss uses them): `timer` is the step's frame
// counter (Update adds 1 before the step, so a step's first frame sees 1; every hand-over
// that starts a phase sets it to 0); `mode` the variant the factory passes; `heading` and
// `direction` the two movement floats (p2, p3); `strongHit` the laser-hit flag;
// `invulnerableFrames` the hit cooldown; `hitAngle` the spark base angle (bosses never
// write it); `work13` the up/down flag of a bounce; `moveAngle` the draw angle; `fparam0`
// the "initialised" marker (Init has run); `subKind` the pose; `state` a sub-step.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "stage/EnemyObjectBase.h"
#include "stage/StageCallouts.h"

namespace eBossState {
enum : int { Entry = 0, Fighting = 2, Defeated = 4 };
}

constexpr int kBossStockCount = 10;

// Gems of one beaten stock: small, medium, large (large only while the heroine took no
// damage since the boss's Init).
struct stStockGems {
    int small = 0;
    int medium = 0;
    int large = 0;
};

// How an entry step brings the boss in (EntryProtocol).
struct stEntryRule {
    int length = 260;      // frames of entry before the fight starts
    int extraRight = 0;    // widens the view window on the right (some bosses enter from there)
    bool viewTest = true;  // false: the entry runs wherever the boss is
};

class cBossBase : public cEnemyObjectBase {
public:
    // The current step of a boss: a member function of cBossBase or of a class derived
    // from it (ActionOf converts), called once a frame.
    using Action = void (cBossBase::*)();
    // The entry's movement of one frame, and a test run before the entry length is checked.
    using Move = std::function<void()>;
    using Hook = std::function<bool()>;

    cBossBase();
    ~cBossBase() override;

    template <class T>
    static constexpr Action ActionOf(void (T::*step)()) {
        static_assert(std::is_base_of_v<cBossBase, T>, "a boss step is a member of a boss class");
        return static_cast<Action>(step);
    }
    // Makes `step` the current step; an empty step binds nothing (the bound one stays).
    void Bind(Action step) {
        if (step) action = step;
    }
    template <class T>
    void Bind(void (T::*step)()) {
        Bind(ActionOf(step));
    }

    // The stage's calls.
    void KnockBack() override;  // previous position := position, nothing else
    void Collide() override;    // cooldown, hit box, shot test
    void HitByPlayerShots() override;
    // Nothing while cooling down or invincible; else HP -= damageFactor x amount and the
    // cooldown grows by 1 (so at most one damaging hit a frame).
    void Damage(float amount) override;
    // The stage bosses' per-frame step: StageBossUpdate().
    void Update() override;

    // The boss HUD (gauge, stock icons, panel, time and score); each boss's Draw calls it
    // while fighting.
    virtual void DrawHud();
    // Fills the stock tables and HP; sets g_StageStatus.noDamage as the boss's kind says.
    // Empty here; it may run more than once, so it must be idempotent.
    virtual void Init();
    // damageFactor += amount, at most exactly 1.0.
    virtual void AddDamageFactor(float amount);
    // The gems of stockGems[row] at the previous position; a row outside 0..9 drops nothing.
    virtual void SpawnBurst(int row);
    // One frame of the stock's time: the score value falls in proportion to the time left
    // and is 0 at time-up.
    virtual void TickTimeBonus();
    // HP, max HP, time and score value of stock i; a row outside 0..9 does nothing.
    virtual void StartStock(int i);
    // A stock was beaten: burst, bossbrake, bullets cleared, the score value paid, gems,
    // stockIndex + 1, HP 1.0 (alive until the next step starts a stock or dies).
    virtual void OnStockDefeated();
    // A stock ran out of time: burst and bullets cleared; nothing paid, no gems.
    virtual void OnTimeUp();

    // Shared steps any boss may bind.
    // The end of a beaten boss: the field flagged, bullets cleared, a LifeUP left, the boss
    // finished and inactive (it keeps its slot), the survival wave advanced.
    void FinishShared();
    // FinishShared after HP 0 and bossState Defeated (the world bosses bind it too).
    void Finish();
    // Leaves up and to the left, speeding up to 6; never ends by itself.
    void FlyAway();
    // Every map object not yet finished is finished (bosses are not in that list).
    static void FlagAllListedObjects();

    // Starts talk scenario n over the stage (the stage's state becomes Talk).
    static void StartTalk(uint32_t scenario);

    float stockMaxHp[kBossStockCount] = {};
    stStockGems stockGems[kBossStockCount] = {};
    int stockTime[kBossStockCount] = {3600, 3600, 3600, 3600, 3600, 3600, 3600, 3600, 3600, 3600};
    int stockTimer = 3600;  // frames left in the running stock
    int stockScore[kBossStockCount] = {1000000, 1000000, 1000000, 1000000, 1000000,
                                       1000000, 1000000, 1000000, 1000000, 1000000};
    // What beating the running stock pays; the heroine's damage zeroes it while the boss
    // fights in the first slot.
    int scoreValue = 0;
    int stockCount = 1;  // stocks not yet beaten (the HUD's icons); never below 0
    int actionWork1 = 0;
    int actionWork2 = 0;
    int actionWork3 = 0;
    int stockIndex = 0;  // stocks beaten so far: the next gem row
    int actionWork4 = 0;
    // Shots only spark, Damage does nothing, the gauge hides. A boss is made invincible and
    // stays so until its fight starts, also while it waits unseen outside the view.
    bool invincible = true;
    float damageFactor = 1.0f;
    int bossState = eBossState::Entry;
    Action action = nullptr;
    // For the report of a stock's end (g_StageCallouts.bossStockEnded): the row the running
    // stock started from (0 while Init fills HP directly), the stocks this boss has ended, and
    // whether one runs now (from the fight's start or a StartStock until its end).
    int stockRow = 0;
    int stocksEnded = 0;
    bool stockRunning = false;

    // The stage calls it after the boss's frame: the first stock runs once the fight starts; a
    // boss that leaves the fight (defeated or finished) with its stock running reports it
    // finished.
    void TrackStock();
    // Reports the running stock's end from `slot` (-1: the slot the boss is in).
    void ReportStockEnd(eBossStockEnd how, int paid, int slot = -1);

protected:
    // The per-frame template: frame count, time bonus while fighting, the second entry
    // (bound once, for that variant, before Init), Init once, the step, the hit box.
    void StageBossUpdate(int secondEntryVariant = -1, Action secondEntry = {});
    // One frame of an entry step: nothing while the boss is outside the view window; then
    // move, invincible, Init on the first frames; `beforeLength` true ends the frame; at
    // `length` frames the fight starts with `attack` (true then).
    bool EntryProtocol(const stEntryRule& rule, Action attack, const Move& move,
                       const Hook& beforeLength = {});
    // Scroll lock, frame 0, stock 0, vulnerable, fighting, `attack` bound (an empty attack
    // leaves the entry bound, to run its cycle again).
    void StartFight(Action attack);
    // After an attack's frame: HP gone (stock beaten) or time up binds `dying`; true then.
    bool AttackEnd(Action dying);
    // One frame of dying: invincible, HP 0, defeated; bossbrake and a defeat voice on the
    // first frame; `finish` bound once the frame counter passes `length`.
    void DyingProtocol(int length, Action finish);

private:
    void ShotSparks(float x, float y, bool blocked);
};

extern std::unique_ptr<cBossBase> g_CurrentBoss;  // the first slot
extern std::unique_ptr<cBossBase> g_SecondBoss;

// Puts a boss into a slot (first or second); the boss it replaces is deleted after the frame.
void ReplaceBoss(std::unique_ptr<cBossBase>& slot, std::unique_ptr<cBossBase> boss);
// Deletes the bosses that were replaced (end of the frame).
void DeleteReplacedBosses();
// Empties both slots, deleting their bosses and the replaced ones.
void ClearBossSlots();
