#pragma once
// Boss tests on a stage in play (StageObjectFixture): bosses placed through the factory or
// made directly, a two-stock TestBoss, frames run through the stage scene, and what a boss
// leaves behind: factory calls, new bullets, HUD sprites and text, talk requests, sounds.
//
//   class Boss1Test : public BossFixture {};
//   TEST_F(Boss1Test, FightsAfterItsEntry) {
//       cBossBase* boss = PlaceBoss(250, 900.0f, 400.0f, 0);  // the registered class
//       ASSERT_GT(RunToFight(400), 0);
//       Shoot(boss->prevX, boss->prevY, 1.0f);
//       RunFrames(1);
//       EXPECT_EQ(Placed(42).size(), 3u);                     // what it asked the factory for
//   }
//
// The heroine stays parked (StageObjectFixture) at (1000, 620); the first view spans
// x 0..1078 and y 0..720 (the camera at the map's corner). The wave director and the
// level-end test are held off, so the only objects are the test's and the boss's.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/draw/DrawQueue.h"
#include "stage/BossBase.h"
#include "stage/CharacterManager.h"
#include "support/StageObjectFixture.h"

// A plain stage boss with two stocks, built on the protocol the stage bosses share:
//   entry: EntryProtocol(entryRule, Attack or nothing, slide left 2 pixels a frame, hook);
//   attack: a second stock after the first, then AttackEnd(Dying);
//   dying: DyingProtocol(180, FinishShared).
// Stocks: 600 HP paying 2,000,000 with gems {10, 3, 1}, then 300 HP paying 1,000,000 with
// gems {5, 2, 1}. Radius and half sizes 100; the stick touches it (stickHittable).
class TestBoss : public cBossBase {
public:
    TestBoss();
    void Init() override;
    // A square from group 33 unless defeated; the HUD while fighting.
    void Draw() override;

    void Entry();
    void Attack();
    void Dying();

    using cBossBase::AttackEnd;
    using cBossBase::DyingProtocol;
    using cBossBase::EntryProtocol;
    using cBossBase::StageBossUpdate;
    using cBossBase::StartFight;

    stEntryRule entryRule;
    bool hasAttack = true;               // false: the entry binds no attack
    std::function<bool()> beforeLength;  // the entry's hook (empty: none)
    int moves = 0;                       // frames the entry moved the boss
    int attackFrames = 0;
    int inits = 0;
    int draws = 0;
};

class BossFixture : public StageObjectFixture {
protected:
    enum class eStick { Off, Spin, Blade, Plain };

    // One factory call as the fixture's listener saw it.
    using PlacedCall = stCreateRequest;

    // One enemy bullet at the moment it was fired.
    struct stFired {
        float x, y;
        int pattern, kind;
        float speed;
        int angle;
    };

    void SetUp() override;
    void TearDown() override;

    // The factory's boss (null when the kind makes none); p14 as stage files pass it.
    cBossBase* PlaceBoss(int kind, float x, float y, int mode = 0, float p1 = 0, float p2 = 0, float p3 = 0,
                         float p4 = 0, float p5 = 0, float p6 = 0, float p7 = 0, float p8 = 0, float p9 = 0,
                         float p10 = 0, float p11 = 0, float p12 = 0, float p13 = 0, float p14 = 1);
    // A test's own boss class in a slot, made and placed as the factory would.
    template <class T>
    T& AddBoss(float x, float y, int mode = 0, bool secondSlot = false) {
        static_assert(std::is_base_of_v<cBossBase, T>);
        auto boss = std::make_unique<T>();
        T& b = *boss;
        b.SetPosition(x, y);
        b.mode = mode;
        b.active = true;
        ReplaceBoss(secondSlot ? g_SecondBoss : g_CurrentBoss, std::move(boss));
        return b;
    }
    cBossBase* Boss() const { return g_CurrentBoss.get(); }

    // The first slot's boss alone: Update, then KnockBack (no stage frame, no hit tests).
    void StepBoss();
    // n of those.
    void Steps(int n);
    // A placed boss put straight into its fight with its stock loaded (Init): `attack` bound,
    // its timer at 0, fparam0 1, not invincible.
    template <class T>
    T& StartFighting(T* placed, cBossBase::Action attack) {
        static_assert(std::is_base_of_v<cBossBase, T>);
        EXPECT_NE(placed, nullptr);
        placed->Init();
        placed->fparam0 = 1.0f;
        placed->bossState = eBossState::Fighting;
        placed->invincible = false;
        placed->timer = 0;
        placed->Bind(attack);
        return *placed;
    }
    // Stage frames, with the stick mode of StickOn applied before each.
    void RunFrames(int n, bool leavePlayAllowed = false);
    // Frames until the first slot's boss fights (its count), -1 when not within `limit`.
    int RunToFight(int limit);

    // A still shot of the heroine's ring at (x, y), of radius 15 (a plain ball is 10).
    cPlayerBullet& Shoot(float x, float y, float power = 1.0f, bool laser = false);
    // From the next frame on, the heroine stands on the boss with her stick spinning
    // (special attack), as a blade (stick style 5 at full tension) or plain; Off parks her
    // back at her place.
    void StickOn(const cBossBase* boss, eStick how);
    // She takes no damage (invincible) from here on.
    void ShieldHeroine();

    // Active gems of one size (the gem's mode: 0 small, 1 medium, 2 large) in the ring.
    static int GemsOf(int size);
    // Takes every gem out of the ring.
    static void ClearGems();

    // Enemy bullets fired since the last call (or since SetUp).
    std::vector<stFired> BulletsFired();
    // Factory calls for a kind since SetUp, in order, also for kinds with no class yet.
    std::vector<PlacedCall> Placed(int kind) const;
    // The boss HUD's sprites in the draw queue (group 40 at the HUD's depth, cut from the
    // gauge frame, fill, stock icon and panel cells), in queue order.
    std::vector<DrawCommand> HudDraws() const;
    // The texts written with font 0 at the boss HUD's depth and places (time, then score)
    // since the last call.
    std::vector<std::u16string> HudText();
    // Records the talk scenarios the stage starts; each talk then lasts `frames` frames of the
    // Talk state (0: it ends in the frame it starts, as without a talk manager).
    void RecordTalk(int frames);
    const std::vector<uint32_t>& Talks() const;

    int BossbrakePlays() const;
    int ShotHitPlays() const;      // the shot-hit sound
    int ShieldHitPlays() const;    // the sound of a shot on an invincible boss
    int DefeatVoicePlays() const;  // any of her boss-defeat lines

private:
    eStick m_stick = eStick::Off;
    const cBossBase* m_stickBoss = nullptr;
    bool m_shielded = false;
    std::vector<int> m_bulletTimers;
};
