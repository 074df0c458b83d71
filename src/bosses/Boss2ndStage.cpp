/*
 * Runs the second stage boss as a chain of bound actions. The constructor binds Approach, which
 * waits out the entry rule and then binds the attack that AttackOfVariant picks. Each attack hands
 * over to Dying through AttackEnd, and Dying ends in the shared FinishShared step. Update leaves
 * the per-frame work to StageBossUpdate, which is given Approach2 for variant 4. Attack0 and
 * Attack2 script their patterns on the frame counter `timer` and set it back to 0 to loop, while
 * Init fills the single stock's HP, score, gems and time.
 */
#include "bosses/Boss2ndStage.h"

#include "bosses/BossRegistration.h"
#include "bosses/StageBossSteps.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "stage/Camera.h"
#include "stage/DrawLayers.h"
#include "stage/StageStatus.h"
#include "stage/StageSteps.h"

namespace {

constexpr int kKind = 252;
constexpr float kHp = 700.0f;
constexpr float kVariant2Hp = 1300.0f;
constexpr int kValue = 4000000;
constexpr int kFightFrames = 5600;  // 93 seconds
constexpr int kDyingFrames = 90;
constexpr int kSecondEntryVariant = 4;
constexpr int kLeavingVariant = 10;
// It waits for the view, without the extra room on the right.
constexpr stEntryRule kEntry{260, 0, true};
constexpr stEntryRule kSecondEntry{360, 120, true};

constexpr int kStraight = 1;
constexpr int kAccelerating = 7;
constexpr int kWallBullet = 35;
constexpr int kDown = 16384;
constexpr int kUp = -16384;
constexpr int kLeft = 32768;
constexpr int kRockNormal = 110;
constexpr int kRockBig = 109;

}  // namespace

Boss_2ndStage::Boss_2ndStage() {
    SetStageBossBody(*this, kKind);
    Bind(&Boss_2ndStage::Approach);
}

void Boss_2ndStage::Init() {
    // Both stock HP slots are set first, so the variant-2 line below overrides only stock 0 and
    // stock 1 keeps 700.
    stockMaxHp[0] = stockMaxHp[1] = kHp;
    hp = maxHp = kHp;
    stockScore[0] = kValue;
    if (mode == 2) stockMaxHp[0] = hp = maxHp = kVariant2Hp;
    stockGems[0] = {15, 6, 1};
    stockTimer = kFightFrames;
    scoreValue = kValue;
    g_StageStatus.noDamage = 1;
}

void Boss_2ndStage::Update() {
    StageBossUpdate(kSecondEntryVariant, ActionOf(&Boss_2ndStage::Approach2));
}

void Boss_2ndStage::Draw() {
    // A defeated boss draws nothing, not even its HUD.
    if (bossState == eBossState::Defeated) return;
    if (bossState == eBossState::Fighting) DrawHud();
    // The 160-pixel cell is drawn at 240, and the 120 taken off x and y is half of 240, so the
    // sprite is centred on the drawn position and turns about its centre by moveAngle.
    const float sx = prevX - 120.0f - g_Camera.scrollX;
    const float sy = prevY - 120.0f - g_Camera.scrollY;
    EnqueueDrawCommand(GetImageGroup(kEnemyImageGroup), {462, 669, 160, 160}, {sx, sy, 240, 240},
                       kObjectDepth, static_cast<uint32_t>(moveAngle), 0.5f, 0.5f, 0xFFFFFFFFu, 0);
}

cBossBase::Action Boss_2ndStage::AttackOfVariant() const {
    switch (mode) {
        case 0:
            return ActionOf(&Boss_2ndStage::Attack0);
        case 1:
            return ActionOf(&Boss_2ndStage::Attack1);
        case 2:
            return ActionOf(&Boss_2ndStage::Attack2);
        case 3:
            return ActionOf(&Boss_2ndStage::Attack3);
        case 4:
            return ActionOf(&Boss_2ndStage::Attack4);
        // The leaving variant shares Attack0, which checks the variant itself to leave instead of
        // dying.
        case kLeavingVariant:
            return ActionOf(&Boss_2ndStage::Attack0);
        // Any other variant gets an empty action, which Approach passes on to EntryProtocol.
        default:
            return Action{};
    }
}

void Boss_2ndStage::Approach() {
    EntryProtocol(kEntry, AttackOfVariant(), [this] {
        // Moves it 2 units left a frame while it is 1000 or more right of the camera's x; with a
        // still camera, a start at camera x + 1100 ends at + 998 after 51 frames.
        if (x >= g_Camera.scrollX + 1000.0f) x -= 2.0f;
        Variant3Slide(*this);
    });
}

void Boss_2ndStage::Approach2() {
    EntryProtocol(
        kSecondEntry, Action{}, [this] { SecondEntryMove(*this); },
        [this] {
            // The step reports false until SecondEntryHigh holds. On the frame it does, the step
            // binds Attack4, marks the fight itself and returns true.
            if (!SecondEntryHigh(*this)) return false;
            Bind(&Boss_2ndStage::Attack4);
            bossState = eBossState::Fighting;
            return true;
        });
}

void Boss_2ndStage::Attack0() {
    g_Camera.scrollLock = 1;
    if (stockIndex == 0) {
        // The leaving variant pays no large gems, whatever the heroine did.
        if (mode == kLeavingVariant) stockGems[0].large = 0;
        Bounce(*this, 0.5f);
        HoldRight(*this);
        const int f = timer;
        // Paired wall bullets go straight down and straight up, from 60 below and 60 above the
        // drawn position, at speed 9.
        if (EveryFrom(f, 10, 10, 200)) {
            BossFire(prevX, prevY + 60.0f, kStraight, kWallBullet, 9.0f, kDown);
            BossFire(prevX, prevY - 60.0f, kStraight, kWallBullet, 9.0f, kUp);
        }
        // Each rock's heading starts at 8000 and grows by 2000 after each throw, so the stream
        // sweeps round as 8000, 10000, 12000. The big rocks from frame 1100 sweep the other way
        // from -8000.
        if (f == 180) actionWork1 = 8000;
        if (EveryFrom(f, 30, 180, 810)) {
            g_CharacterManager.CreateMapObject(prevX, prevY, kRockNormal, 0,
                                               Moving(4.0f, static_cast<float>(actionWork1)));
            actionWork1 += 2000;
            AddDamageFactor(0.001f);
        }
        // Both columns start 1200 right of the camera's x. The falling one steps 120 left a bullet
        // and the rising one 100, so after five bullets each their next x is camera x + 600 and +
        // 700.
        if (f == 580) rainX = riseX = g_Camera.scrollX + 1200.0f;
        if (EveryFrom(f, 20, 580, 900)) {
            BossFire(rainX, g_Camera.scrollY - 40.0f, kStraight, kWallBullet, 2.0f, kDown);
            rainX -= 120.0f;
        }
        if (EveryFrom(f, 20, 780, 1100)) {
            BossFire(riseX, g_Camera.scrollY + 760.0f, kStraight, kWallBullet, 2.0f, kUp);
            riseX -= 100.0f;
        }
        if (f == 1100) actionWork1 = -8000;
        if (EveryFrom(f, 25, 1100, 1900)) {
            g_CharacterManager.CreateMapObject(prevX, prevY, kRockBig, 0,
                                               Moving(4.0f, static_cast<float>(actionWork1)));
            actionWork1 -= 2000;
            AddDamageFactor(0.001f);
        }
        // Setting timer back to 0 at 2300 restarts the whole sequence, so it loops until the stock
        // ends.
        if (f >= 2300) timer = 0;
    }
    // The leaving variant returns before AttackEnd, so it never reaches Dying; it binds FlyAway
    // once Leave reports true.
    if (mode == kLeavingVariant) {
        if (Leave(*this)) Bind(&cBossBase::FlyAway);
        return;
    }
    AttackEnd(ActionOf(&Boss_2ndStage::Dying));
}

void Boss_2ndStage::Attack1() {
    RectPatrol(*this, 8);
    AttackEnd(ActionOf(&Boss_2ndStage::Dying));
}

void Boss_2ndStage::Attack2() {
    // Cleared every frame, so this attack is hittable whatever the entry left set.
    invincible = false;
    HoldRight(*this);
    const float gunX = prevX + 100.0f;
    const int f = timer;
    // Fires a mirrored pair from 100 right of the drawn position, at wallOffset below and above
    // it, and adds 0.07 to the damage factor for each pair.
    auto pair = [&] {
        AddDamageFactor(0.07f);
        BossFire(gunX, prevY + wallOffset, kAccelerating, kWallBullet, 0.0f, kLeft, 0.007f);
        BossFire(gunX, prevY - wallOffset, kAccelerating, kWallBullet, 0.0f, kLeft, 0.007f);
    };
    if (f == 20) {
        AddDamageFactor(0.07f);
        wallOffset = -240.0f;
    }
    // One bullet every 8 frames, the offset starting at the -240 that frame 20 set and rising by
    // 20 each shot: -240, -220, -200.
    if (EveryFrom(f, 8, 100, 200)) {
        BossFire(gunX, prevY + wallOffset, kAccelerating, 5, 0.0f, kLeft, 0.007f);
        wallOffset += 20.0f;
    }
    if (f == 250) {
        wallOffset = 240.0f;
        AddDamageFactor(0.07f);
    }
    if (EveryFrom(f, 8, 250, 360)) {
        BossFire(gunX, prevY + wallOffset, kAccelerating, 6, 0.0f, kLeft, 0.007f);
        wallOffset -= 20.0f;
    }
    if (f == 380) AddDamageFactor(0.07f);
    struct stRock {
        int frame;
        float dy;
    };
    // Five big rocks, 100 frames apart, are thrown left from the gun at offsets falling from +150
    // to -150.
    static constexpr stRock kRocks[] = {
        {380, 150.0f}, {480, 80.0f}, {580, 0.0f}, {680, -80.0f}, {780, -150.0f}};
    for (const stRock& r : kRocks) {
        if (f == r.frame)
            g_CharacterManager.CreateMapObject(gunX, prevY + r.dy, kRockBig, 0,
                                               Moving(4.0f, static_cast<float>(kLeft)));
    }
    if (f == 800) {
        AddDamageFactor(0.07f);
        wallOffset = 240.0f;
    }
    // The paired walls first close inward from ±240 and then open outward from 0, moving 20 per
    // pair.
    if (EveryFrom(f, 8, 800, 860)) {
        pair();
        wallOffset -= 20.0f;
    }
    if (f == 900) wallOffset = 0.0f;
    if (EveryFrom(f, 8, 900, 960)) {
        pair();
        wallOffset += 20.0f;
    }
    if (f >= 1200) timer = 0;
    AttackEnd(ActionOf(&Boss_2ndStage::Dying));
}

void Boss_2ndStage::Attack3() {
    CirclingRain(*this);
    AttackEnd(ActionOf(&Boss_2ndStage::Dying));
}

void Boss_2ndStage::Attack4() {
    ScrollChase(*this);
    AttackEnd(ActionOf(&Boss_2ndStage::Dying));
}

void Boss_2ndStage::Dying() {
    DyingProtocol(kDyingFrames, ActionOf(&cBossBase::FinishShared));
}

bool RegisterSecondStageBoss() {
    return RegisterBossKind<Boss_2ndStage>(kKind);
}
