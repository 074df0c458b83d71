// The tension gauge, the HUD popups, the heroine's voice lines and the defeat drops.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/SaveData.h"
#include "engine/math/Random.h"
#include "stage/BehaviourFixture.h"
#include "stage/Player.h"
#include "stage/StageGauges.h"
#include "stage/StageStatus.h"

namespace {
using stagetest::CountingPlayer;
using stagetest::StageArenaTest;

class StageGaugesTest : public StageArenaTest {};

// Checks three rules of AddTension: a loss from 1.0 leaves the gauge at 1.0, a gain stops at the
// cap of 30, and the max sound plays only when the gauge has been armed first.
TEST_F(StageGaugesTest, TensionFloorCapAndTheArmedMaxSound) {
    CountingPlayer& maxSound = Listen(g_SeTensionmax);
    g_StageStatus.tension = 1.0f;
    AddTension(-0.5f);
    EXPECT_FLOAT_EQ(g_StageStatus.tension, 1.0f);

    // 26 is not 5 below 30: reaching the cap stays quiet.
    g_StageStatus.tensionMaxArmed = 0;
    g_StageStatus.tension = 26.0f;
    // 26 plus 10 comes to 36, which is clamped to 30.
    AddTension(10.0f);
    EXPECT_FLOAT_EQ(g_StageStatus.tension, 30.0f);
    EXPECT_EQ(maxSound.plays, 0);

    // 24.5 plus 0.1 comes to 24.6, which is more than 5 below 30, so this small gain sets
    // tensionMaxArmed.
    g_StageStatus.tension = 24.5f;
    AddTension(0.1f);
    EXPECT_EQ(g_StageStatus.tensionMaxArmed, 1);
    // Reaching the cap while armed plays the sound once, clears the arm flag and has the heroine
    // speak, which sets talkingFaceTimer to 5.
    AddTension(10.0f);
    EXPECT_FLOAT_EQ(g_StageStatus.tension, 30.0f);
    EXPECT_EQ(maxSound.plays, 1);
    EXPECT_EQ(g_StageStatus.tensionMaxArmed, 0);
    EXPECT_EQ(g_Player.talkingFaceTimer, 5);  // voice 5 spoke
    // Arming was cleared by the last gain, so a further gain at the cap stays silent.
    AddTension(1.0f);
    EXPECT_EQ(maxSound.plays, 1);
}

// The cap is read from the current save slot's m_MaxTension, so 30 plus 20 stops at 40 and not at
// 30.
TEST_F(StageGaugesTest, TensionFollowsTheSlotsMaximum) {
    g_SaveData.m_MaxTension[g_CurrentSlot] = 40;
    g_StageStatus.tension = 30.0f;
    AddTension(20.0f);
    EXPECT_FLOAT_EQ(g_StageStatus.tension, 40.0f);
}

// While the special attack is active, a gain of 1.5 adds 12 to specialTimer (100 becomes 112). A
// loss leaves the timer as it is.
TEST_F(StageGaugesTest, AGainDuringTheSpecialAttackLengthensIt) {
    g_Player.specialActive = 1;
    g_Player.specialTimer = 100;
    g_StageStatus.tension = 5.0f;
    AddTension(1.5f);
    EXPECT_EQ(g_Player.specialTimer, 112);
    AddTension(-1.0f);
    EXPECT_EQ(g_Player.specialTimer, 112);
}

// Eleven pushes into ten entries: the eleventh value, 110, wraps round into entry 0 and the cursor
// moves on to 1, so entry 1 still holds 101.
TEST_F(StageGaugesTest, PopupsFillATenEntryRing) {
    g_StageStatus.popupStartHeight = 150;
    for (int i = 0; i < 11; ++i) PushHudPopup(100 + i, 0.5f);
    EXPECT_EQ(g_StageStatus.popupValue[0], 110);
    EXPECT_EQ(g_StageStatus.popupValue[1], 101);
    EXPECT_EQ(g_StageStatus.popupCursor, 1);
    g_StageStatus.popupHeight[1] = 20;
    g_StageStatus.popupAge[1] = 9;
    // A push overwrites the entry under the cursor whatever it held. It resets the height to
    // popupStartHeight and the age to 0, and it stores the new multiplier.
    PushHudPopup(7, 1.5f);
    EXPECT_EQ(g_StageStatus.popupHeight[1], 150);
    EXPECT_EQ(g_StageStatus.popupAge[1], 0);
    EXPECT_FLOAT_EQ(g_StageStatus.popupMultiplier[1], 1.5f);
}

// Her damage line is one of twelve: the main generator's next draw, shifted right once, modulo
// 12, in the order of `lines`.
TEST_F(StageGaugesTest, DamageVoiceIsTheNextDrawHalvedModuloTwelve) {
    std::vector<CountingPlayer*> lines = {
        &Listen(g_VoicePm_act_damage),   &Listen(g_VoicePm_act_damage2), &Listen(g_VoicePm_act_damage3),
        &Listen(g_VoicePm_act_damage4),  &Listen(g_VoicePm_act_damage5), &Listen(g_VoicePm_act_damage6),
        &Listen(g_VoicePm_act_damage7),  &Listen(g_VoicePm_act_damage8), &Listen(g_VoicePm_act_damage9),
        &Listen(g_VoicePm_act_damage10), &Listen(g_VoiceMa_act_damage),  &Listen(g_VoiceMa_act_damage2)};
    InitGenRand(77);
    for (int round = 0; round < 20; ++round) {
        // The generator state is saved, the draw is predicted, and the state is restored. This
        // lets PlayVoice consume that very same draw.
        const stMtState before = g_MtState;
        const int expected = static_cast<int>((GenRand() >> 1) % 12);
        g_MtState = before;
        std::vector<int> plays;
        for (CountingPlayer* p : lines) plays.push_back(p->plays);
        // Each round compares every line's play count before and after this call. Exactly the
        // expected line must go up by one.
        g_Player.PlayVoice(0);
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i]->plays - plays[i], static_cast<int>(i) == expected ? 1 : 0) << round;
    }
}

TEST_F(StageGaugesTest, LowBitSituationsAndSilentCases) {
    CountingPlayer& customizeEnd3 = Listen(g_VoicePm_act_customize_end3);
    // Find a seed whose first draw has low bits 2 (the third line of situation 10).
    uint32_t seed = 1;
    // Seeds are tried from 1 upward until the first draw, shifted right once, has its two low bits
    // equal to 2.
    for (;; ++seed) {
        InitGenRand(seed);
        if (((GenRand() >> 1) & 3) == 2) break;
    }
    // Reseeding with the seed that was found lets PlayVoice see that same first draw.
    InitGenRand(seed);
    g_Player.PlayVoice(10);
    EXPECT_EQ(customizeEnd3.plays, 1);

    // Situation 11 and an event voice draw nothing at all.
    InitGenRand(5);
    // The index of g_MtState stays unchanged only if none of the three calls below draws a number.
    // A talkingFaceTimer still at 0 shows that none of them spoke.
    const stMtState before = g_MtState;
    g_Player.talkingFaceTimer = 0;
    g_Player.PlayVoice(11);
    g_Player.PlayVoice(-1);
    // With eventVoiceFlag set, situation 0 is silent as well, even though it draws a damage line
    // when the flag is clear.
    g_StageStatus.eventVoiceFlag = 1;
    g_Player.PlayVoice(0);
    EXPECT_EQ(g_MtState.index, before.index);
    EXPECT_EQ(g_Player.talkingFaceTimer, 0);
}

// Doubles for the kinds a defeat drops, so the test sees what the factory made.
cEnemyObjectBase* MakeDrop() {
    // A plain base object, so the drops the factory makes can be found in mapObjects and checked.
    return new cEnemyObjectBase();
}

class DefeatDropsTest : public StageArenaTest {
protected:
    void SetUp() override {
        StageArenaTest::SetUp();
        // Registers the plain maker under the three kinds a defeat can create, so the factory can
        // build each of them.
        RegisterObjectKind(430, &MakeDrop);
        RegisterObjectKind(431, &MakeDrop);
        RegisterObjectKind(15, &MakeDrop);
        // A fixed seed makes the drop speeds and headings repeat from run to run.
        InitGenRand(99);
    }

    // A damageable object at (600, 400) with hp at 0, so that Defeat treats it as beaten.
    cEnemyObjectBase& Victim() {
        cEnemyObjectBase& o = AddObject(600.0f, 400.0f);
        o.damageable = true;
        o.hp = 0.0f;
        return o;
    }

    std::vector<int> ActiveGemVariants() const {
        std::vector<int> variants;
        for (const auto& gem : g_CharacterManager.gems)
            if (gem->active) variants.push_back(gem->mode);
        return variants;
    }

    void Finish(cEnemyObjectBase& o) {
        // Defeat is called seven times in a row. The expectations in these tests are checked only
        // after the seventh call.
        for (int i = 0; i < 7; ++i) o.Defeat();
    }
};

TEST_F(DefeatDropsTest, GemsThenItemsInOrderThroughTheFactory) {
    cEnemyObjectBase& o = Victim();
    o.dropSmallGems = 2;
    o.dropMiddleGems = 1;
    o.dropLargeGems = 1;
    o.dropLifeUps = 1;
    o.dropTensionUps = 1;
    o.dropOneUps = 1;
    const int serialBefore = g_CharacterManager.serialCounter;
    Finish(o);
    // Gems come out in order by size: two small (variant 0), then one middle (1), then one large
    // (2).
    EXPECT_EQ(ActiveGemVariants(), (std::vector<int>{0, 0, 1, 2}));
    for (const auto& gem : g_CharacterManager.gems) {
        if (!gem->active) continue;
        EXPECT_GE(gem->speed, 6.0f);
        EXPECT_LE(gem->speed, 9.0f);
        EXPECT_FLOAT_EQ(gem->prevX, 600.0f);
    }
    std::vector<cEnemyObjectBase*> made;
    for (const auto& m : g_CharacterManager.mapObjects)
        if (m->serial >= serialBefore) made.push_back(m.get());
    // The life-up, tension-up and one-up each come through the factory, so each carries a serial
    // at or above the counter's value taken before the defeat.
    ASSERT_EQ(made.size(), 3u);
    for (cEnemyObjectBase* m : made) {
        EXPECT_EQ(m->mode, 0);
        EXPECT_FLOAT_EQ(m->speed, 3.0f);
        EXPECT_FLOAT_EQ(m->fparam4, 1.0f);
        EXPECT_GE(m->heading, 0.0f);
        EXPECT_LE(m->heading, 65536.0f);
        EXPECT_FLOAT_EQ(m->x, 600.0f);
    }
}

// A strong hit doubles the counts only near the maximum tension (29.5, but not 20). Rank scales
// only strong defeats. Style 2 adds the count divided by three, rounded down: 10 becomes 13, 6
// becomes 8, 3 becomes 4, and 2 stays 2.
TEST_F(DefeatDropsTest, GemCountsByTensionRankAndStyle) {
    struct stCase {
        const char* name;
        bool strong;
        float tension;
        int rank;
        int style;
        int small, middle;
        int expectSmall, expectMiddle;
    };
    const stCase cases[] = {
        {"ordinary keeps the counts", false, 29.9f, 1, 0, 3, 2, 3, 2},
        {"strong near the maximum doubles", true, 29.5f, 1, 0, 3, 2, 6, 4},
        {"strong below the maximum keeps", true, 20.0f, 1, 0, 3, 2, 3, 2},
        // Truncated in double: 3 x 0.6 x 5 comes to 9.0, 3 x 0.6 x 2 to just below 3.6.
        {"rank scales strong defeats", true, 20.0f, 3, 0, 5, 2, 9, 3},
        {"rank leaves ordinary defeats", false, 20.0f, 3, 0, 5, 2, 5, 2},
        {"style 2 adds by count", false, 20.0f, 1, 2, 10, 6, 13, 8},
        {"style 2 small counts", false, 20.0f, 1, 2, 3, 2, 4, 2},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the gems before each case makes the active count below reflect only this case's
        // drops.
        g_CharacterManager.ResetJems();
        g_StageStatus.tension = c.tension;
        g_StageStatus.rank = c.rank;
        g_SaveData.m_StickStyle[g_CurrentSlot] = c.style;
        cEnemyObjectBase& o = Victim();
        o.strongHit = c.strong;
        o.dropSmallGems = c.small;
        o.dropMiddleGems = c.middle;
        Finish(o);
        EXPECT_EQ(o.dropSmallGems, c.expectSmall);
        EXPECT_EQ(o.dropMiddleGems, c.expectMiddle);
        const std::vector<int> variants = ActiveGemVariants();
        EXPECT_EQ(static_cast<int>(variants.size()), c.expectSmall + c.expectMiddle);
    }
}

TEST_F(DefeatDropsTest, DefeatTensionByStyleAndToughness) {
    struct stCase {
        int style;
        float maxHp;
        float gain;
    };
    // For each style, the gain grows in steps with maxHp. Under style 1, 150 and 151 fall on
    // either side of a step, giving 1.5 and 5.0.
    const stCase cases[] = {{1, 3.0f, 0.5f}, {1, 50.0f, 0.8f}, {1, 150.0f, 1.5f}, {1, 151.0f, 5.0f},
                            {3, 3.0f, 0.1f}, {3, 51.0f, 0.5f}, {0, 4.0f, 0.5f},   {5, 200.0f, 3.0f}};
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << " " << c.maxHp);
        g_SaveData.m_StickStyle[g_CurrentSlot] = c.style;
        g_StageStatus.tension = 10.0f;
        cEnemyObjectBase& o = Victim();
        o.maxHp = c.maxHp;
        Finish(o);
        // EXPECT_NEAR is used because adding the gain to 10 in float may not give the exact sum.
        EXPECT_NEAR(g_StageStatus.tension, 10.0f + c.gain, 1e-5f);
    }
    // No gain while the stick spins.
    g_Player.specialActive = 1;
    g_StageStatus.tension = 10.0f;
    cEnemyObjectBase& o = Victim();
    Finish(o);
    EXPECT_FLOAT_EQ(g_StageStatus.tension, 10.0f);
}
}  // namespace
