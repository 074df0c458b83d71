// A boss against the heroine's shots and stick, and its HUD.
#include <gtest/gtest.h>

#include <string>

#include "stage/BossBase.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/BossFixture.h"

namespace {

// Shared setup for these tests: a boss that is already fighting and a count of the heroine's live
// shots.
class BossHitsTest : public BossFixture {
protected:
    // The boss skips entry and starts bound to its attack step. A stock timer of 100000 keeps a
    // time-up out of reach in every test here.
    TestBoss& FightingBoss(float x = 500.0f, float y = 300.0f) {
        TestBoss& b = AddBoss<TestBoss>(x, y);
        b.Init();
        b.fparam0 = 1.0f;
        b.bossState = eBossState::Fighting;
        b.invincible = false;
        b.stockTimer = 100000;
        b.Bind(&TestBoss::Attack);
        return b;
    }
    // After a frame, 0 means the collision test used up every shot fired at the boss.
    static int ActiveShots() {
        int n = 0;
        for (const cPlayerBullet& s : g_CharacterManager.playerShots) n += s.active ? 1 : 0;
        return n;
    }
};

// Two shots overlap the boss in one frame. Both are used up and each leaves one effect of kind 81,
// but there is only one hit sound and HP drops once by damageFactor: 600 - 0.6.
TEST_F(BossHitsTest, ShotsInOneFrameAreAllUsedButDamageOnce) {
    TestBoss& b = FightingBoss();
    b.damageFactor = 0.6f;
    Shoot(b.x + 10.0f, b.y);
    Shoot(b.x - 10.0f, b.y);
    RunFrames(1);
    EXPECT_EQ(ActiveShots(), 0);
    EXPECT_EQ(ShotHitPlays(), 1);
    EXPECT_FLOAT_EQ(b.hp, 600.0f - 0.6f);
    EXPECT_EQ(b.lastDamage, 0);
    EXPECT_TRUE(b.shotHitThisFrame);
    EXPECT_EQ(ActiveEffects(81), 2);
    // The once-per-frame guard does not carry into the next frame.
    RunFrames(1);
    EXPECT_EQ(b.invulnerableFrames, 0);
}

// Shapes, each on a still boss: a shot of radius 15 against a boss of radius 100.
TEST_F(BossHitsTest, ShotShapesTable) {
    // Each row sets the boss's hit shape and offsets one shot from the boss's previous position.
    struct Case {
        const char* name;
        bool box, turned;
        int angle;
        float dx, dy;
        bool hit;
    };
    // A circle reaches 100 + 15 = 115 inclusively, so 115.5 misses. A box widened to 115 is
    // strict, so 115 misses and 114.9 hits. The quarter-turned 150 x 50 box reaches 150 + 15 = 165
    // along y, but only 50 + 15 = 65 along x, so 66 misses.
    const Case cases[] = {
        {"circle at 115", false, false, 0, 115.0f, 0.0f, true},
        {"circle at 115.5", false, false, 0, 115.5f, 0.0f, false},
        {"box: the edge widened by the radius is strict", true, false, 0, 115.0f, 0.0f, false},
        {"box: just inside", true, false, 0, 114.9f, 0.0f, true},
        {"turned box, a quarter turn: along the long side", false, true, 16384, 0.0f, 165.0f, true},
        {"turned box, a quarter turn: across the short side", false, true, 16384, 66.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestBoss& b = FightingBoss();
        b.hitBoxFixed = c.box;
        b.rotatedHitBox = c.turned;
        b.angle = c.angle;
        if (c.turned) {
            b.halfWidth = 150;
            b.halfHeight = 50;
        }
        // The shape fields only take effect after UpdateHitBox, so it must run before Collide.
        b.UpdateHitBox();
        // Leftover shots from earlier rows are retired so only this row's shot can hit.
        for (cPlayerBullet& s : g_CharacterManager.playerShots) s.Retire();
        Shoot(b.prevX + c.dx, b.prevY + c.dy);
        // Collide is called without a stage frame, so a drop below 600 comes from this shot alone.
        b.Collide();
        EXPECT_EQ(b.hp < 600.0f, c.hit);
    }
}

// An invincible boss still uses up every shot. The shield sound plays at most once per 3 frames,
// so 6 frames give 2 plays, with no hit sound, HP loss or hit effect.
TEST_F(BossHitsTest, InvincibleBossSparksShotsAndKeepsItsHp) {
    TestBoss& b = FightingBoss();
    b.invincible = true;
    for (int frame = 0; frame < 6; ++frame) {
        Shoot(b.x, b.y);
        RunFrames(1);
    }
    EXPECT_EQ(ActiveShots(), 0);
    EXPECT_EQ(ShieldHitPlays(), 2);  // once per 3 frames
    EXPECT_EQ(ShotHitPlays(), 0);
    EXPECT_EQ(b.hp, 600.0f);
    EXPECT_EQ(ActiveEffects(81), 0);
}

// The shot is used up only when the test runs: at exactly 0 HP it does, while below 0 or when
// Defeated it is skipped and the shot stays live.
TEST_F(BossHitsTest, ShotTestRunsAtZeroHpButNotBelowOrWhenDefeated) {
    struct Case {
        float hp;
        int state;
        bool tested;
    };
    const Case cases[] = {{0.0f, eBossState::Fighting, true},
                          {-0.1f, eBossState::Fighting, false},
                          {100.0f, eBossState::Defeated, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        TestBoss& b = FightingBoss();
        b.hp = c.hp;
        b.bossState = c.state;
        for (cPlayerBullet& s : g_CharacterManager.playerShots) s.Retire();
        Shoot(b.x, b.y);
        b.Collide();
        EXPECT_EQ(ActiveShots() == 0, c.tested);
    }
}

// A laser shot of power 2 takes 2 HP (598), adds 3 to the heroine's laser drain and marks a strong
// hit.
TEST_F(BossHitsTest, LaserHitsDrainAndMarkTheBoss) {
    TestBoss& b = FightingBoss();
    const int drain = g_Player.laserDrainCount;
    Shoot(b.x, b.y, 2.0f, true);
    b.Collide();
    EXPECT_TRUE(b.strongHit);
    EXPECT_EQ(g_Player.laserDrainCount, drain + 3);
    EXPECT_FLOAT_EQ(b.hp, 598.0f);
}

// The stick is the heroine's: a spinning stick hurts the boss on a real frame and its
// cooldown keeps shots and the stick off for the frames the cooldown lasts.
TEST_F(BossHitsTest, SpinningStickDamagesAndHoldsOffFurtherHits) {
    // With damageFactor 0.6 a spinning stick takes 2.4 HP, where factor 1.0 gives 4. The later
    // shot is worth 0.6, which brings the total to 3.0.
    TestBoss& b = FightingBoss(500.0f, 300.0f);
    b.damageFactor = 0.6f;
    StickOn(&b, eStick::Spin);
    ShieldHeroine();
    RunFrames(1);
    EXPECT_FLOAT_EQ(b.hp, 600.0f - 2.4f);
    StickOn(&b, eStick::Off);
    Shoot(b.x, b.y);
    // The shot falls inside the stick's cooldown, so HP is unchanged.
    RunFrames(1);  // the cooldown 3 went to 2 in the stick's frame, now 1: the shot does nothing
    EXPECT_FLOAT_EQ(b.hp, 600.0f - 2.4f);
    EXPECT_EQ(ShotHitPlays(), 1);
    Shoot(b.x, b.y);
    RunFrames(1);
    EXPECT_FLOAT_EQ(b.hp, 600.0f - 3.0f);

    // The stick itself waits two frames after its hit.
    TestBoss& c = FightingBoss(500.0f, 300.0f);
    // With factor 1 the stick hits on its first frame, misses the next two and hits again on the
    // fourth: 596, 596, 592.
    c.damageFactor = 1.0f;
    StickOn(&c, eStick::Spin);
    RunFrames(1);
    EXPECT_FLOAT_EQ(c.hp, 596.0f);
    RunFrames(2);
    EXPECT_FLOAT_EQ(c.hp, 596.0f);
    RunFrames(1);
    EXPECT_FLOAT_EQ(c.hp, 592.0f);
}

// The stick meets the boss only when it is fighting in the first slot. In every other row, neither
// the boss nor the heroine loses HP.
TEST_F(BossHitsTest, StickMeetsOnlyAFightingBossInTheFirstSlot) {
    struct Case {
        const char* name;
        bool secondSlot;
        int state;
        eStick stick;
    };
    const Case cases[] = {
        {"entering, spinning", false, eBossState::Entry, eStick::Spin},
        {"entering, plain", false, eBossState::Entry, eStick::Plain},
        {"second slot, spinning", true, eBossState::Fighting, eStick::Spin},
        {"second slot, plain", true, eBossState::Fighting, eStick::Plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_CurrentBoss.reset();
        g_SecondBoss.reset();
        TestBoss& b = AddBoss<TestBoss>(500.0f, 300.0f, 0, c.secondSlot);
        b.Init();
        b.fparam0 = 1.0f;
        b.bossState = c.state;
        // Turning off the view test and using a huge length keeps the entering rows in Entry for
        // both frames.
        b.entryRule.viewTest = false;
        b.entryRule.length = 100000;
        b.Bind(&TestBoss::Attack);
        // The entering rows replace the Attack step bound just above with Entry.
        if (c.state == eBossState::Entry) b.Bind(&TestBoss::Entry);
        const int hp = HeroineHp();
        StickOn(&b, c.stick);
        RunFrames(2);
        EXPECT_EQ(b.hp, 600.0f);
        EXPECT_EQ(HeroineHp(), hp);
    }
    // A plain stick on a fighting boss hurts her instead.
    g_CurrentBoss.reset();
    g_SecondBoss.reset();
    TestBoss& b = FightingBoss();
    const int hp = HeroineHp();
    StickOn(&b, eStick::Plain);
    RunFrames(1);
    EXPECT_EQ(b.hp, 600.0f);
    EXPECT_EQ(HeroineHp(), hp - b.sparkCount);
    EXPECT_EQ(b.scoreValue, 0);  // her damage zeroes the fighting boss's score value
    EXPECT_EQ(g_StageStatus.noDamage, 0);
}

// The fill scales HP to 720 at max HP: 600 gives 720, 150 gives 180, and 151 gives a whole 181.
// The fill colour differs at 150 and at 151. The seconds are the timer divided by 60 and rounded
// down: 3599 shows 59, 59 shows 0, 60 shows 1.
TEST_F(BossHitsTest, HudShowsGaugeIconsPanelTimeAndScore) {
    struct Case {
        float hp;
        int stocks;
        bool invincible;
        int timer;
        float fill;       // the fill's height (0: none drawn)
        uint32_t colour;  // the fill's colour
        const char16_t* seconds;
    };
    const Case cases[] = {
        {600.0f, 0, false, 3599, 720.0f, 0xFFFFFFFFu, u"59"},
        {150.0f, 3, false, 59, 180.0f, 0xFFFF501Eu, u"0"},
        {151.0f, 3, false, 60, 181.0f, 0xFFFFFFFFu, u"1"},
        {-240.0f, 1, false, 600, 0.0f, 0, u"10"},
        {600.0f, 3, true, 600, 0.0f, 0, u"10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        cBossBase b;
        b.maxHp = 600.0f;
        b.hp = c.hp;
        b.stockCount = c.stocks;
        b.invincible = c.invincible;
        b.stockTimer = c.timer;
        b.scoreValue = 123456;
        g_DrawCommands.clear();
        HudText();
        b.DrawHud();
        const auto draws = HudDraws();
        // frame, fill, icons, panel; the gauge and icons only while vulnerable
        const size_t gauge = c.invincible ? 0 : 1 + (c.fill > 0.0f ? 1 : 0) + static_cast<size_t>(c.stocks);
        ASSERT_EQ(draws.size(), gauge + 1);
        const DrawCommand& panel = draws.back();
        EXPECT_EQ(panel.source.x, 267.0f);
        EXPECT_EQ(panel.destination.x, 825.0f);
        if (!c.invincible) {
            EXPECT_EQ(draws[0].source.x, 721.0f);
            EXPECT_EQ(draws[0].destination.x, 865.0f);
            if (c.fill > 0.0f) {
                EXPECT_EQ(draws[1].source.h, c.fill);
                EXPECT_EQ(draws[1].source.y, 720.0f - c.fill);
                EXPECT_EQ(draws[1].destination.y, 720.0f - c.fill);
                EXPECT_EQ(draws[1].colour, c.colour);
            }
            // Stock icons sit at x = 994 - 30 * i, so three stocks land at 964, 934 and 904.
            for (int i = 1; i <= c.stocks; ++i)
                EXPECT_EQ(
                    draws[gauge - static_cast<size_t>(c.stocks) + static_cast<size_t>(i) - 1].destination.x,
                    static_cast<float>(994 - 30 * i));
        }
        // Two texts are checked: the seconds left, then the score value.
        const auto texts = HudText();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0], c.seconds);
        EXPECT_EQ(texts[1], u"123456");
    }
}

// Inside a real stage frame the fighting boss draws five HUD parts. Once Defeated, it draws none.
TEST_F(BossHitsTest, FightingBossDrawsItsHudInTheStageFrame) {
    TestBoss& b = FightingBoss();
    RunFrames(1);
    EXPECT_EQ(HudDraws().size(), 5u);  // frame, fill, two stock icons, panel
    b.bossState = eBossState::Defeated;
    RunFrames(1);
    EXPECT_TRUE(HudDraws().empty());
}

}  // namespace
