#pragma once
// The six giant crystals (kinds 271 to 276). One family: each waits until the view reaches
// it, drifts in, fights one timed stock with the single attack its variant picks, dies for
// 180 frames and ends the fight through the shared finish. The classes differ only in their
// table (stCrystalClass: the stock's HP, time, value and gems, the entry, which variant
// takes which attack, the sprite) and their attack steps.
//
// Variant 10 (second, fifth and sixth crystal, in the attacks that know it) marks a crystal
// that must not end the wave: beaten or outlasted, it pays its stock and flies away unseen.
// It relies on the stage waking every slotted boss whose HP is above 0 (the stock handlers
// leave 1.0), finished or not, so FlyAway keeps running; it never finishes, leaves no
// LifeUP and advances nothing.
//
// Every choice by variant is a comparison with the table's values, so any int a stage file
// gives selects nothing instead of reaching past a table. Field map beyond the boss base's:
// `vy` the sweep's vertical speed, `state` the step of a multi-step attack, `direction`
// and `heading` an attack's offset and mode, `fparam2` the third crystal's last ice offset,
// `angle` the fifth crystal's wave phase.
#include <cstdint>

#include "stage/BossBase.h"

// An attack picked by variant; the first row whose variant matches wins.
struct stVariantAction {
    int variant;
    cBossBase::Action action;
};

// A variant whose HP is not the table's; `intoTable` false keeps stock 0's entry as it was.
struct stVariantHp {
    int variant;
    float hp;
    bool intoTable;
};

// The crystal's one stock: what Init sets and the HUD shows.
struct stCrystalStock {
    float maxHp = 0.0f;
    float secondHp = 0.0f;  // stock 1's entry, set and never fought
    // One variant may fight with other HP (`hpOverride`); without it every variant takes maxHp.
    bool hasHpOverride = false;
    stVariantHp hpOverride{};
    int time = 0;  // frames
    // False: stock 0 keeps the base's default value and `score` is not read.
    bool setsScore = true;
    int score = 0;
    stStockGems gems;
};

// How it comes in. The entry's one special variant approaches (850, 150) at 2 pixels a frame
// (`approaches`) or slides further in and down. The second entry, taken by
// `secondEntryVariant`: whether it settles below the view's top, the attack that a variant-4
// crystal takes as soon as it is high enough (null: none), and the attack after 360 frames
// (null: the variant's own).
struct stCrystalEntry {
    int specialEntryVariant = 0;
    bool approaches = false;
    int secondEntryVariant = 0;
    bool secondEntryMoves = false;
    cBossBase::Action quickStart = nullptr;
    cBossBase::Action secondEntryAttack = nullptr;
};

// Which variant takes which attack: the first of the `count` rows whose variant matches, else
// `fallback` (null: the entry runs its cycle again).
struct stCrystalAttacks {
    stVariantAction rows[3] = {};
    int count = 0;
    cBossBase::Action fallback = nullptr;
};

// Its picture: the body cell and the range the glow's alpha swings through.
struct stCrystalSprite {
    int cell = 1;  // n of the sheet's cells "C1" ... "C6"
    int glowHigh = 0;
    int glowLow = 0;
};

struct stCrystalClass {
    int kind = 0;
    stCrystalStock stock;
    stCrystalEntry entry;
    stCrystalAttacks attacks;
    stCrystalSprite sprite;
};

class cCrystalBoss : public cBossBase {
public:
    explicit cCrystalBoss(const stCrystalClass& table);

    void Init() override;
    void Update() override;
    void Draw() override;

    void Entry();
    void Entry2();
    void Dying();

    // The attack the variant picks (null when it picks none).
    Action FirstAction() const;
    const stCrystalClass& Table() const { return m_table; }

    int glowAlpha = 50;
    uint8_t glowRising = 0;

protected:
    // The plain end after an attack's frame: HP gone or time up binds Dying (the field and the
    // bullets cleared first when `clearField`); true then.
    bool PlainEnd(bool clearField);
    // The variant-10 end: the stock paid (also at time-up) and the crystal flies away; true
    // then.
    bool FlyAwayEnd();
    // Stands and waits to be shot down: the scroll held, nothing else.
    void Hold();
    // Round the view's rectangle at 2 pixels a frame, easier every 1250 frames.
    void Patrol(bool clearField);

private:
    void EntryMove();
    const stCrystalClass& m_table;
};

class Boss_1stCrystal : public cCrystalBoss {
public:
    Boss_1stCrystal();
    void ActionA();
    void ActionB();
};

class Boss_2ndCrystal : public cCrystalBoss {
public:
    Boss_2ndCrystal();
    void ActionA();
    void ActionB();
};

class Boss_3rdCrystal : public cCrystalBoss {
public:
    Boss_3rdCrystal();
    void ActionA();
    void ActionB();
    void ActionC();
};

class Boss_4thCrystal : public cCrystalBoss {
public:
    Boss_4thCrystal();
    void ActionA();
    void ActionB();
};

class Boss_5thCrystal : public cCrystalBoss {
public:
    Boss_5thCrystal();
    void ActionA();
    void ActionB();
};

class Boss_6thCrystal : public cCrystalBoss {
public:
    Boss_6thCrystal();
    void ActionA();
    void ActionB();
};

// Kinds 271 to 276 in the factory; false (and logged) when one is refused.
bool RegisterCrystalBosses();
