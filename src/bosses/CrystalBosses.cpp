/*
 * Six crystal bosses share one base class that reads everything variant-specific from a
 * stCrystalClass table. Init takes the stock's HP, time, score and gems from it, FirstAction picks
 * the variant's attack from its rows or fallback, and Draw takes the sprite cell and glow bounds.
 * A crystal starts in Entry, and the shared stage-boss update can move one at the second-entry
 * variant to Entry2, which may quick-start its attack. Each attack ends through PlainEnd into
 * Dying and the shared finish, or, for variant 10 of some crystals, through FlyAwayEnd.
 */
#include "bosses/CrystalBosses.h"

#include <cstdint>

#include "bosses/BossRegistration.h"
#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/math/Convert.h"
#include "engine/math/Random.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "stage/StageSteps.h"

namespace {

constexpr int kDyingFrames = 180;
constexpr int kQuickStartVariant = 4;
constexpr int kFlyAwayVariant = 10;
constexpr float kQuickStartTop = 160.0f;  // below the view's top

// The entry waits for the view; the second entry reaches 120 pixels further right, as the
// crystal that takes it comes down from above rather than in from the right.
constexpr stEntryRule kEntry{260, 0, true};
constexpr stEntryRule kSecondEntry{360, 120, true};

constexpr int kStraight = 1;
constexpr int kDown = 16384;
constexpr int kLeft = 32768;
constexpr int kDownLeft = 24576;

constexpr int kNormalShotEnemy = 48;
constexpr int kBara = 131;
constexpr int kFlowerSmall = 134;
constexpr int kIceBullet = 421;

// Camera position shorthands, read fresh at each call.
float CamX() {
    return g_Camera.scrollX;
}
float CamY() {
    return g_Camera.scrollY;
}

// Tables of the six crystals, one builder each. A variant that no row names takes the
// fallback attack, or, with none, repeats its entry.
stCrystalClass FirstCrystal() {
    stCrystalClass c{};
    c.kind = 271;
    c.stock.maxHp = 500.0f;
    c.stock.secondHp = 500.0f;
    c.stock.time = 4800;
    c.stock.score = 2000000;
    c.stock.gems = {10, 5, 1};
    // Variant 3 takes the special entry and variant 4 the second. There is no fallback, so any
    // variant other than 0 or 1 gets the empty action.
    c.entry.specialEntryVariant = 3;
    c.entry.secondEntryVariant = 4;
    c.entry.secondEntryMoves = true;
    c.entry.quickStart = cBossBase::ActionOf(&Boss_1stCrystal::ActionB);
    c.entry.secondEntryAttack = cBossBase::ActionOf(&Boss_1stCrystal::ActionA);
    c.attacks.rows[0] = {0, cBossBase::ActionOf(&Boss_1stCrystal::ActionA)};
    c.attacks.rows[1] = {1, cBossBase::ActionOf(&Boss_1stCrystal::ActionB)};
    c.attacks.count = 2;
    c.sprite.cell = 1;
    c.sprite.glowHigh = 150;
    c.sprite.glowLow = 10;
    return c;
}

stCrystalClass SecondCrystal() {
    stCrystalClass c{};
    c.kind = 272;
    c.stock.maxHp = 800.0f;
    c.stock.secondHp = 800.0f;
    c.stock.time = 7200;
    c.stock.score = 4000000;
    c.stock.gems = {15, 6, 1};
    c.entry.specialEntryVariant = 3;
    c.entry.secondEntryVariant = 4;
    c.entry.secondEntryMoves = true;
    c.entry.quickStart = cBossBase::ActionOf(&Boss_2ndCrystal::ActionB);
    c.entry.secondEntryAttack = cBossBase::ActionOf(&Boss_2ndCrystal::ActionA);
    // Only variant 1 has a row; every other variant, 10 included, falls back to ActionA.
    c.attacks.rows[0] = {1, cBossBase::ActionOf(&Boss_2ndCrystal::ActionB)};
    c.attacks.count = 1;
    c.attacks.fallback = cBossBase::ActionOf(&Boss_2ndCrystal::ActionA);
    c.sprite.cell = 2;
    c.sprite.glowHigh = 180;
    c.sprite.glowLow = 20;
    return c;
}

// The third crystal takes its second entry at variant 1 (the others at 4) and does not settle
// in it; its special variant (2) approaches.
stCrystalClass ThirdCrystal() {
    stCrystalClass c{};
    c.kind = 273;
    c.stock.maxHp = 700.0f;
    c.stock.secondHp = 700.0f;
    c.stock.hasHpOverride = true;
    c.stock.hpOverride = {2, 1100.0f, true};
    c.stock.time = 9000;
    c.stock.score = 6000000;
    c.stock.gems = {18, 7, 1};
    c.entry.specialEntryVariant = 2;
    // With no quick start or second-entry attack, Entry2 uses FirstAction's pick: variant 1, the
    // second-entry variant, gets ActionB.
    c.entry.approaches = true;
    c.entry.secondEntryVariant = 1;
    c.attacks.rows[0] = {0, cBossBase::ActionOf(&Boss_3rdCrystal::ActionA)};
    c.attacks.rows[1] = {1, cBossBase::ActionOf(&Boss_3rdCrystal::ActionB)};
    c.attacks.rows[2] = {2, cBossBase::ActionOf(&Boss_3rdCrystal::ActionC)};
    c.attacks.count = 3;
    c.sprite.cell = 3;
    c.sprite.glowHigh = 180;
    c.sprite.glowLow = 20;
    return c;
}

stCrystalClass FourthCrystal() {
    stCrystalClass c{};
    c.kind = 274;
    c.stock.maxHp = 750.0f;
    c.stock.secondHp = 750.0f;
    c.stock.hasHpOverride = true;
    // Variant 1 starts at 950 HP with 950 as maxHp, but stock 0's maximum stays 750 because
    // intoTable is false.
    c.stock.hpOverride = {1, 950.0f, false};
    c.stock.time = 10000;
    c.stock.score = 8000000;
    c.stock.gems = {20, 7, 1};
    c.entry.specialEntryVariant = 3;
    c.entry.secondEntryVariant = 4;
    c.entry.secondEntryMoves = true;
    c.entry.quickStart = cBossBase::ActionOf(&Boss_4thCrystal::ActionB);
    c.entry.secondEntryAttack = cBossBase::ActionOf(&Boss_4thCrystal::ActionA);
    c.attacks.rows[0] = {1, cBossBase::ActionOf(&Boss_4thCrystal::ActionB)};
    c.attacks.count = 1;
    c.attacks.fallback = cBossBase::ActionOf(&Boss_4thCrystal::ActionA);
    c.sprite.cell = 4;
    c.sprite.glowHigh = 180;
    c.sprite.glowLow = 20;
    return c;
}

stCrystalClass FifthCrystal() {
    stCrystalClass c{};
    c.kind = 275;
    c.stock.maxHp = 1000.0f;
    // Only this crystal has a second stock's HP that differs from its first: 1100 against 1000.
    c.stock.secondHp = 1100.0f;
    c.stock.hasHpOverride = true;
    c.stock.hpOverride = {2, 500.0f, true};
    c.stock.time = 12000;
    c.stock.score = 10000000;
    c.stock.gems = {25, 8, 1};
    c.entry.specialEntryVariant = 3;
    c.entry.secondEntryVariant = 4;
    c.entry.secondEntryMoves = true;
    c.entry.quickStart = cBossBase::ActionOf(&Boss_5thCrystal::ActionB);
    c.entry.secondEntryAttack = cBossBase::ActionOf(&Boss_5thCrystal::ActionA);
    // With no rows, every variant uses the fallback, ActionA.
    c.attacks.fallback = cBossBase::ActionOf(&Boss_5thCrystal::ActionA);
    c.sprite.cell = 5;
    c.sprite.glowHigh = 180;
    c.sprite.glowLow = 20;
    return c;
}

// The sixth crystal's stock keeps the base's default value.
stCrystalClass SixthCrystal() {
    stCrystalClass c{};
    c.kind = 276;
    c.stock.maxHp = 700.0f;
    c.stock.secondHp = 700.0f;
    c.stock.hasHpOverride = true;
    c.stock.hpOverride = {2, 500.0f, true};
    c.stock.time = 14000;
    c.stock.setsScore = false;
    c.stock.gems = {28, 10, 1};
    c.entry.specialEntryVariant = 3;
    c.entry.secondEntryVariant = 4;
    c.entry.secondEntryMoves = true;
    c.entry.quickStart = cBossBase::ActionOf(&Boss_6thCrystal::ActionB);
    c.entry.secondEntryAttack = cBossBase::ActionOf(&Boss_6thCrystal::ActionA);
    c.attacks.fallback = cBossBase::ActionOf(&Boss_6thCrystal::ActionA);
    c.sprite.cell = 6;
    c.sprite.glowHigh = 180;
    c.sprite.glowLow = 20;
    return c;
}

// Each builder runs once when the statics initialise, and the crystal constructors below pass
// these tables to the base.
const stCrystalClass kFirst = FirstCrystal();
const stCrystalClass kSecond = SecondCrystal();
const stCrystalClass kThird = ThirdCrystal();
const stCrystalClass kFourth = FourthCrystal();
const stCrystalClass kFifth = FifthCrystal();
const stCrystalClass kSixth = SixthCrystal();

}  // namespace

cCrystalBoss::cCrystalBoss(const stCrystalClass& table) : m_table(table) {
    // The body and both stocks get a placeholder 100 HP until Init replaces them from the table.
    SetEnemyBody(*this, 100, 46, 47, table.kind, 100.0f, 1000);
    stockMaxHp[0] = stockMaxHp[1] = 100.0f;
    damageFactor = 0.5f;
    Bind(&cCrystalBoss::Entry);
}

void cCrystalBoss::Init() {
    const stCrystalStock& t = m_table.stock;
    // Worked example: the third crystal at variant 2 gets stockMaxHp[0] 1100 and hp 1100. The
    // fourth at variant 1 gets hp and maxHp 950 while stockMaxHp[0] stays 750. At any other
    // variant both use the table's maxHp.
    const bool overridden = t.hasHpOverride && mode == t.hpOverride.variant;
    stockMaxHp[0] = overridden && t.hpOverride.intoTable ? t.hpOverride.hp : t.maxHp;
    stockMaxHp[1] = t.secondHp;
    hp = maxHp = overridden ? t.hpOverride.hp : stockMaxHp[0];
    if (t.setsScore) stockScore[0] = t.score;
    stockGems[0] = t.gems;
    stockTimer = t.time;
    // scoreValue follows stock 0's score after the table may have set it, so the sixth crystal
    // keeps whatever stock 0 already held.
    scoreValue = stockScore[0];
    // The stage's no-damage flag is raised each time a crystal is initialised.
    g_StageStatus.noDamage = 1;
}

// The counter runs from creation, also while the crystal waits off screen, so one that was
// kept waiting fights as soon as the view reaches it.
void cCrystalBoss::Update() {
    StageBossUpdate(m_table.entry.secondEntryVariant, ActionOf(&cCrystalBoss::Entry2));
}

cBossBase::Action cCrystalBoss::FirstAction() const {
    const stCrystalAttacks& attacks = m_table.attacks;
    // The first row whose variant matches wins. For example, the second crystal at variant 10
    // finds no row and gets its fallback, ActionA.
    for (int i = 0; i < attacks.count; ++i) {
        if (attacks.rows[i].variant == mode) return attacks.rows[i].action;
    }
    return attacks.fallback;
}

void cCrystalBoss::EntryMove() {
    const bool special = mode == m_table.entry.specialEntryVariant;
    // Only the third crystal sets approaches, so only its variant 2 glides to (850, 150) instead
    // of sliding in.
    if (special && m_table.entry.approaches) {
        Approach(850.0f, 150.0f, 2.0f);
        return;
    }
    // A special entry past camera x 1000 passes both x tests, so it moves 4 pixels a frame, then 2
    // until x is under 800. Meanwhile it sinks 2 a frame until it is more than 200 below the
    // view's top.
    if (x >= CamX() + 1000.0f) x -= 2.0f;
    if (!special) return;
    if (x >= CamX() + 800.0f) x -= 2.0f;
    if (y <= CamY() + 200.0f) y += 2.0f;
}

void cCrystalBoss::Entry() {
    EntryProtocol(kEntry, FirstAction(), [this] { EntryMove(); });
}

void cCrystalBoss::Entry2() {
    const stCrystalEntry& entry = m_table.entry;
    // A crystal without a set second-entry attack (the third) uses its variant's usual attack.
    const Action attack = entry.secondEntryAttack ? entry.secondEntryAttack : FirstAction();
    const auto settle = [this] {
        if (!m_table.entry.secondEntryMoves) return;
        // This holds y between 100 and 150 below the view's top, moving 2 pixels a frame.
        if (y <= CamY() + 100.0f) y += 2.0f;
        if (y >= CamY() + 150.0f) y -= 2.0f;
    };
    // A variant-4 crystal starts its attack as soon as it is high enough, without the fight's
    // usual start: the scroll, the counter and its invincibility stay until the attack's own
    // first frame changes them.
    const auto quickStart = [this] {
        const Action start = m_table.entry.quickStart;
        // A y at or above 160 below the view's top counts as high enough; a crystal without a
        // quickStart action never starts early.
        if (mode != kQuickStartVariant || !start || y > CamY() + kQuickStartTop) return false;
        Bind(start);
        bossState = eBossState::Fighting;
        return true;
    };
    EntryProtocol(kSecondEntry, attack, settle, quickStart);
}

void cCrystalBoss::Dying() {
    DyingProtocol(kDyingFrames, ActionOf(&cBossBase::FinishShared));
}

bool cCrystalBoss::PlainEnd(bool clearField) {
    // While HP and time both remain it does nothing and returns false; otherwise it returns
    // AttackEnd's result.
    if (hp > 0.0f && stockTimer > 0) return false;
    if (clearField) {
        g_CharacterManager.ClearEnemyBullets();
        FlagAllListedObjects();
    }
    return AttackEnd(ActionOf(&cCrystalBoss::Dying));
}

bool cCrystalBoss::FlyAwayEnd() {
    if (hp > 0.0f && stockTimer > 0) return false;
    // The fly-away end settles the stock and releases the scroll itself, skipping Dying and its
    // 180 frames.
    OnStockDefeated();
    finished = true;
    active = false;
    stickHittable = false;
    g_Camera.scrollLock = 0;
    Bind(&cBossBase::FlyAway);
    return true;
}

void cCrystalBoss::Hold() {
    g_Camera.scrollLock = 1;
}

void cCrystalBoss::Patrol(bool clearField) {
    invincible = false;
    // It loops round a rectangle at 2 pixels a frame: left to 120, up to 120, right to 900 and
    // down to 620, all from the camera.
    switch (state) {
        case 0:
            x -= 2.0f;
            break;
        case 1:
            y -= 2.0f;
            break;
        case 2:
            x += 2.0f;
            break;
        case 3:
            y += 2.0f;
            break;
        default:
            break;
    }
    // In this order, each test seeing the last one's turn.
    if (state == 0 && x <= CamX() + 120.0f) state = 1;
    // For example, a crystal already left of 120 and above 120 goes from state 0 to state 2 in one
    // frame.
    if (state == 1 && y <= CamY() + 120.0f) state = 2;
    if (state == 2 && x >= CamX() + 900.0f) state = 3;
    if (state == 3 && y >= CamY() + 620.0f) state = 0;
    // Every 1250 frames the damage factor grows by 0.3.
    if (timer >= 1250) {
        timer = 0;
        AddDamageFactor(0.3f);
    }
    PlainEnd(clearField);
}

void cCrystalBoss::Draw() {
    if (bossState == eBossState::Defeated) return;
    if (bossState == eBossState::Fighting) DrawHud();
    // The glow alpha ramps by 1 per drawn frame between the table's bounds; the first crystal's 10
    // to 150 takes 140 frames each way.
    glowAlpha += glowRising ? 1 : -1;
    if (glowAlpha >= m_table.sprite.glowHigh) glowRising = 0;
    if (glowAlpha <= m_table.sprite.glowLow) glowRising = 1;
    // The crystals sit side by side in the image, 142 wide from x 1025, so the third's cell starts
    // at 1309.
    const float cell = static_cast<float>(1025 + 142 * (m_table.sprite.cell - 1));
    EnqueueDrawCommand(GetImageGroup(kEnemyImageGroup), {cell, 260, 142, 266},
                       {prevX - 71.0f - CamX(), prevY - 133.0f - CamY(), 142, 266}, kGimmickBackDepth, 0,
                       0.5f, 0.5f, 0xFFFFFFFFu, 0);
    const uint32_t glow = WhiteWithAlphaByte(glowAlpha);
    // The 289 by 386 glow is drawn centred over the body on the additive image group.
    EnqueueDrawCommand(GetImageGroup(kAddEffectImageGroup), {1562, 0, 289, 386},
                       {prevX - 144.0f - CamX(), prevY - 193.0f - CamY(), 289, 386}, kObjectDepth, 0, 0.5f,
                       0.5f, glow, 0);
}

// The first crystal: a hold, or the sweep down and up the arena.
Boss_1stCrystal::Boss_1stCrystal() : cCrystalBoss(kFirst) {}

void Boss_1stCrystal::ActionA() {
    Hold();
    PlainEnd(true);
}

void Boss_1stCrystal::ActionB() {
    invincible = false;
    // The sweep's limits are 900 above and below the stage's wave anchor, not the camera.
    const float top = g_StageStatus.waveAnchorY - 900.0f, bottom = g_StageStatus.waveAnchorY + 900.0f;
    switch (state) {
        case 0:
            Approach(g_Player.posX, 80.0f, 3.0f);
            // Every 22 frames it fires one bullet of kind 24 at a random angle from 8384 to 24384,
            // a 16000-wide fan about the down direction.
            if (Every(timer, 22)) BossFire(prevX, prevY - 2.0f, kStraight, 24, 1.5f, RandRange(8384, 24384));
            if (timer >= 300) {
                state = 1;
                timer = 0;
                // vy is zeroed at each state change so each sweep starts from rest.
                vy = 0.0f;
            }
            break;
        case 1:
            // The speed grows in double precision, as the sweep always did.
            if (vy <= 7.0f) vy = static_cast<float>(static_cast<double>(vy) + 0.1);
            y += vy;
            if (y >= bottom) {
                state = 2;
                timer = 0;
                vy = 0.0f;
            }
            break;
        case 2:
            Approach(g_Player.posX, bottom, 3.0f);
            if (Every(timer, 14))
                BossFire(prevX, prevY - 2.0f, kStraight, 22, 1.8f, RandRange(-25384, -7384));
            if (timer >= 300) {
                state = 3;
                timer = 0;
                vy = 0.0f;
                // Each full round raises the damage factor by 0.1 once, at the turn from state 2.
                AddDamageFactor(0.1f);
            }
            break;
        case 3:
            if (vy >= -7.0f) vy = static_cast<float>(static_cast<double>(vy) - 0.1);
            y += vy;
            if (y <= top) {
                state = 0;
                timer = 0;
                vy = 0.0f;
            }
            break;
        default:
            break;
    }
    PlainEnd(false);
}

// The second crystal: a hold, or waves of shooters from both sides.
Boss_2ndCrystal::Boss_2ndCrystal() : cCrystalBoss(kSecond) {}

void Boss_2ndCrystal::ActionA() {
    Hold();
    // At variant 10, FlyAwayEnd returns false while the fight goes on, and the return keeps
    // PlainEnd from running.
    if (mode == kFlyAwayVariant) {
        FlyAwayEnd();
        return;
    }
    PlainEnd(true);
}

void Boss_2ndCrystal::ActionB() {
    invincible = false;
    // Both tests read where the frame started, so it settles 645 to 650 below the view's top.
    const float startY = prevY;
    if (startY >= CamY() + 650.0f) y -= 2.0f;
    if (startY <= CamY() + 645.0f) y += 2.0f;
    const auto pair = [](float x, float speed, int heading) {
        // Each pair is two variant-10 shooters at 390 and 410 below the view's top. They face
        // +16384 and -16384, with param4 10 and param5 50.
        const float top = CamY() + 390.0f, bottom = CamY() + 410.0f;
        stCreateParams p = Moving(speed, static_cast<float>(heading));
        p.param4 = 10;
        p.param5 = 50;
        p.direction = 16384.0f;
        g_CharacterManager.CreateMapObject(x, top, kNormalShotEnemy, 10, p);
        p.direction = -16384.0f;
        g_CharacterManager.CreateMapObject(x, bottom, kNormalShotEnemy, 10, p);
    };
    // One 600-frame round: at frame 120 a pair enters from the right heading left at speed 3.
    // Pairs from the left heading right follow at speeds 4 and 5 at frames 320 and 520. At 600 the
    // round restarts and the damage factor grows by 0.1.
    if (timer == 120) pair(CamX() + 1100.0f, 3.0f, kLeft);
    if (timer == 320) pair(CamX() - 80.0f, 4.0f, 0);
    if (timer == 520) pair(CamX() - 80.0f, 5.0f, 0);
    if (timer >= 600) {
        timer = 0;
        AddDamageFactor(0.1f);
    }
    PlainEnd(true);
}

// The third crystal: slow aimed fans, ice from above her, or a long rain from the right.
Boss_3rdCrystal::Boss_3rdCrystal() : cCrystalBoss(kThird) {}

void Boss_3rdCrystal::ActionA() {
    g_Camera.scrollLock = 1;
    invincible = false;
    Approach(800.0f, 300.0f, 1.0f);
    // Every 600 frames it fires a slow five-bullet fan at speed 0.5, aimed at her with offsets 0,
    // ±3000 and ±8000.
    if (Every(timer, 600)) {
        const int a = AngleToPlayer();
        for (const int offset : {0, 3000, -3000, 8000, -8000})
            BossFire(prevX, prevY - 2.0f, kStraight, 24, 0.5f, a + offset);
    }
    PlainEnd(true);
}

void Boss_3rdCrystal::ActionB() {
    invincible = false;
    // Her x less the camera's is a screen x taken as a world x: the crystal keeps near the
    // arena's left while she is far right, as it always did.
    const float aimX = g_Player.posX - CamX();
    if (state == 0) {
        Approach(aimX, 120.0f, 1.5f);
        if (Every(timer, 120)) BossFire(prevX, prevY - 2.0f, kStraight, 23, 2.0f, AngleToPlayer());
        // Ice starts only after more than 139 frames of aiming, and only once it is within 60
        // pixels of her horizontally.
        if (timer > 139 && DxToPlayer() <= 60.0f) {
            state = 1;
            timer = 0;
        }
    } else if (state == 1) {
        Approach(aimX, 120.0f, 1.0f);
        if (Every(timer, 10)) {
            // The random offset of -80 to 80 is kept in fparam2. The effect always appears there,
            // but the ice bullet only while param6 is 0.
            fparam2 = static_cast<float>(RandRange(-80, 80));
            const float ox = prevX + fparam2;
            g_CharacterManager.CreateEffect(ox, prevY, 9, 0, 0, 0, 0, 0);
            if (param6 == 0) {
                // Ice heads down within 2000 of straight down and falls at speed 1.
                const int heading = RandRange(kDown - 2000, kDown + 2000);
                g_CharacterManager.CreateMapObject(ox, prevY, kIceBullet, 0,
                                                   Moving(1.0f, static_cast<float>(heading)));
            }
        }
        // After 120 frames of ice it returns to aiming and the damage factor grows by 0.05.
        if (timer >= 120) {
            state = 0;
            timer = 0;
            AddDamageFactor(0.05f);
        }
    }
    PlainEnd(true);
}

void Boss_3rdCrystal::ActionC() {
    invincible = false;
    Approach(850.0f, 150.0f, 2.0f);
    // The counter is never reset here: the rain gets denser and changes its bullet as the
    // fight goes on.
    struct stRain {
        int upTo, interval, kind;
    };
    static constexpr stRain kRain[] = {
        {600, 50, 5}, {1200, 45, 6}, {1800, 40, 7}, {2400, 50, 8}, {3000, 35, 2}};
    int interval = 30, bulletKind = 21;
    // The first row whose limit the timer has not passed wins. At timer 1500 the rain comes every
    // 40 frames with kind 7, and beyond 3000 it keeps 30 frames and kind 21.
    for (const stRain& r : kRain) {
        if (timer <= r.upTo) {
            interval = r.interval;
            bulletKind = r.kind;
            break;
        }
    }
    // The current interval is also stored in direction.
    direction = static_cast<float>(interval);
    if (Every(timer, interval) && state == 0) {
        // Each drop starts -230 to 290 across and -130 to 50 down from the crystal and falls
        // down-left at speed 2, only while state is 0.
        const int dy = RandRange(-130, 50);
        const int dx = RandRange(-230, 290);
        BossFire(prevX + static_cast<float>(dx), prevY + static_cast<float>(dy), kStraight, bulletKind, 2.0f,
                 kDownLeft);
    }
    if (Every(timer, 600)) AddDamageFactor(0.1f);
    PlainEnd(true);
}

// The fourth crystal: drifts across the top sowing roses, or walls of flowers from the right.
Boss_4thCrystal::Boss_4thCrystal() : cCrystalBoss(kFourth) {}

void Boss_4thCrystal::ActionA() {
    invincible = false;
    g_Camera.scrollLock = 1;
    // A 750-frame round: it moves toward (100, 100) up to frame 300 and has no movement step from
    // 301 to 400. It moves toward (1000, 100) from 401 to 700, and at 750 it restarts with the
    // damage factor up by 0.1.
    if (timer <= 300) {
        Approach(100.0f, 100.0f, 3.0f);
    } else if (timer >= 401 && timer <= 700) {
        Approach(1000.0f, 100.0f, 3.0f);
    }
    if (timer >= 750) {
        AddDamageFactor(0.1f);
        timer = 0;
    }
    // Roses appear within 200 of its x at frames 250, 500 and 700, the last one as variant 1.
    if (timer == 250 || timer == 500 || timer == 700) {
        const int dx = RandRange(-200, 200);
        g_CharacterManager.CreateMapObject(prevX + static_cast<float>(dx), prevY, kBara, timer == 700 ? 1 : 0,
                                           stCreateParams{});
    }
    PlainEnd(true);
}

void Boss_4thCrystal::ActionB() {
    invincible = false;
    // The wall's offset below the view's top and its mode: down by 30, up by 30, down by 50,
    // up by 50. A mode no test names (a stage file's raw value) leaves the offset still.
    float& offset = direction;
    float& wallMode = heading;
    if (state == 0) {
        Approach(900.0f, 360.0f, 2.0f);
        if (timer >= 120) {
            state = 1;
            timer = 0;
            // The offset restarts at 0, but the wall mode keeps whatever value it had.
            offset = 0.0f;
        }
    } else if (state == 1 && Every(timer, 18)) {
        stCreateParams p = Moving(3.0f, static_cast<float>(kLeft));
        p.param4 = 1.0f;
        p.param1 = static_cast<float>(kLeft);
        // Each wave is two small flowers 300 apart, entering at camera x 1100 and flying left at
        // speed 3.
        g_CharacterManager.CreateMapObject(CamX() + 1100.0f, CamY() + offset, kFlowerSmall, 0, p);
        g_CharacterManager.CreateMapObject(CamX() + 1100.0f, CamY() + offset + 300.0f, kFlowerSmall, 0, p);
        // In this order, each test seeing the last: at a turn the offset steps back within
        // the same wave.
        if (wallMode == 0.0f) {
            // Traced from 0: the offset reaches 420 on the fourteenth wave, so mode 1 steps it
            // back to 390 in that same wave.
            offset += 30.0f;
            if (offset >= 420.0f) wallMode = 1.0f;
        }
        if (wallMode == 1.0f) {
            offset -= 30.0f;
            if (offset <= 0.0f) wallMode = 2.0f;
        }
        if (wallMode == 2.0f) {
            offset += 50.0f;
            if (offset >= 420.0f) wallMode = 3.0f;
        }
        if (wallMode == 3.0f) {
            offset -= 50.0f;
            if (offset <= 0.0f) wallMode = 0.0f;
        }
    }
    if (timer >= 1250) {
        timer = 0;
        AddDamageFactor(0.1f);
    }
    PlainEnd(true);
}

// The fifth crystal: aimed shots, then mirrored waves leftward; or the patrol.
Boss_5thCrystal::Boss_5thCrystal() : cCrystalBoss(kFifth) {}

void Boss_5thCrystal::ActionA() {
    g_Camera.scrollLock = 1;
    if (state == 0) {
        // For the first 1200 frames it fires an aimed shot every 30 frames at speed 8.
        if (Every(timer, 30)) BossFire(prevX, prevY, kStraight, 19, 8.0f, AngleToPlayer());
        if (timer >= 1200) {
            state = 1;
            timer = 0;
        }
    } else if (state == 1) {
        if (Every(timer, 28)) {
            // Each wave of the second 1200 frames turns the angle by 1900 and fires two bullets
            // left. One is offset by 360 times the sine of the angle and the other by the sine of
            // the half-turned angle, so the pair mirror each other about its y.
            angle = WrapAngle(static_cast<int64_t>(angle) + 1900);
            BossFire(prevX, prevY + 360.0f * SinAngle(angle), kStraight, 33, 6.0f, kLeft);
            BossFire(prevX, prevY + 360.0f * SinAngle(angle + kLeft), kStraight, 33, 6.0f, kLeft);
        }
        if (timer >= 1200) {
            state = 0;
            timer = 0;
        }
    }
    // The field is cleared here on every end, so PlainEnd is called without clearing again.
    if (hp > 0.0f && stockTimer > 0) return;
    g_CharacterManager.ClearEnemyBullets();
    FlagAllListedObjects();
    if (mode == kFlyAwayVariant) {
        FlyAwayEnd();
        return;
    }
    PlainEnd(false);
}

void Boss_5thCrystal::ActionB() {
    Patrol(true);
}

// The sixth crystal: a hold that pays fewer gems, or the patrol; neither clears the field.
Boss_6thCrystal::Boss_6thCrystal() : cCrystalBoss(kSixth) {}

void Boss_6thCrystal::ActionA() {
    Hold();
    if (stockIndex == 0) {
        // While stock 0 runs, its gems are cut from 28 small and 10 medium to 12 and 2 on every
        // frame.
        stockGems[0].small = 12;
        stockGems[0].medium = 2;
    }
    if (mode == kFlyAwayVariant) {
        FlyAwayEnd();
        return;
    }
    PlainEnd(false);
}

void Boss_6thCrystal::ActionB() {
    Patrol(false);
}

bool RegisterCrystalBosses() {
    bool ok = RegisterBossKind<Boss_1stCrystal>(271);
    // The registration call comes before `&& ok`, so every kind is tried even after one fails, and
    // the result is false if any registration failed.
    ok = RegisterBossKind<Boss_2ndCrystal>(272) && ok;
    ok = RegisterBossKind<Boss_3rdCrystal>(273) && ok;
    ok = RegisterBossKind<Boss_4thCrystal>(274) && ok;
    ok = RegisterBossKind<Boss_5thCrystal>(275) && ok;
    ok = RegisterBossKind<Boss_6thCrystal>(276) && ok;
    return ok;
}
