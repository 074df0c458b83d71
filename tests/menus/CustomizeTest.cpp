// The hub's customise screen: stepping the five rows within their limits, leaving it, the
// status panel's gauges and marks, and slot values far outside what the game writes.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/sound/SoundHandles.h"
#include "menus/CustomizeScreen.h"
#include "menus/HubScreenFixture.h"
#include "menus/ShopScreen.h"
#include "stage/Player.h"
#include "stage/StageMusic.h"

namespace {
using menustest::HubScreenTest;

// A hub map point inside the customise panel; Open asserts that entering here touches it.
constexpr float kCustomX = 200.0f, kCustomY = 200.0f;

class CustomizeTest : public HubScreenTest {
protected:
    // All four end-of-customise voices share one counter, so the cancel test sees a play whichever
    // voice the screen picks.
    void SetUp() override {
        HubScreenTest::SetUp();
        g_VoicePm_act_customize_end = g_VoicePm_act_customize_end2 = g_VoicePm_act_customize_end3 =
            g_VoiceMa_act_customize_end = &m_endVoice;
    }
    void Open() {
        EnterAt(kCustomX, kCustomY);
        ASSERT_TRUE(g_StageSelect.touchedCustomPanel);
        Frame(Button::DECIDE);
        ASSERT_EQ(g_StageSelect.state, eStageSelectState::Customize);
    }
    // Rows wrap, so pressing down reaches any row from 0 to 4.
    void OnRow(int row) {
        while (g_CustomizeRow != row) Frame(Button::DOWN);
    }
    // A tap: pressed and held for a frame, then let go for a frame.
    void Tap(ButtonMask direction, int times = 1) {
        for (int i = 0; i < times; ++i) {
            Frame(direction, direction);
            Frame();
        }
    }
    CountingSound m_endVoice;
};

TEST_F(CustomizeTest, HeldRightStepsTheRotationAtThePressThenEveryEighthFrameFromTheTwentyFourth) {
    Open();
    // Opening the screen switches the music to kind 12; cancelling brings back kind 8.
    EXPECT_EQ(g_BgmKind, 12);
    ASSERT_EQ(g_CustomizeRow, 0);
    // Index 0 is a placeholder so that speeds[n] is the value after n frames of holding right.
    std::vector<int> speeds{0};
    Frame(Button::RIGHT, Button::RIGHT);
    speeds.push_back(g_SaveData.m_RotationSpeed[0]);
    for (int held = 2; held <= 240; ++held) {
        Frame(0, Button::RIGHT);
        speeds.push_back(g_SaveData.m_RotationSpeed[0]);
    }
    // One step of 10 comes at frame 1, the next at frame 24, then one every 8 frames. Frame 160 is
    // (160 - 24) / 8 + 1 = 18 steps after 710, giving 890, and frame 168 reaches the limit 900.
    EXPECT_EQ(speeds[1], 710);
    EXPECT_EQ(speeds[23], 710);
    EXPECT_EQ(speeds[24], 720);
    EXPECT_EQ(speeds[31], 720);
    EXPECT_EQ(speeds[32], 730);
    EXPECT_EQ(speeds[160], 890);
    EXPECT_EQ(speeds[168], 900);
    EXPECT_EQ(speeds[240], 900) << "the upper limit holds";
    // Left held from the limit comes down the same way.
    Frame();
    Frame(Button::LEFT, Button::LEFT);
    EXPECT_EQ(g_SaveData.m_RotationSpeed[0], 890);
}

TEST_F(CustomizeTest, MoveSpeedStepsInDoublesStoredAsFloatUpToItsLimits) {
    Open();
    OnRow(1);
    Tap(Button::RIGHT, 15);
    // Fifteen steps land 3e-6 short of 10 through float rounding; the next tap is clamped to the
    // limit exactly rather than stepping past it.
    EXPECT_EQ(g_SaveData.m_MoveSpeed[0], 9.999997f);
    Tap(Button::RIGHT);
    EXPECT_EQ(g_SaveData.m_MoveSpeed[0], 10.0f);
    g_SaveData.m_MoveSpeed[0] = 7.0f;
    Tap(Button::LEFT, 15);
    // Fifteen steps down from 7.0 cover about 3.0, so each step is about 0.2, with the same
    // rounding left over.
    EXPECT_EQ(g_SaveData.m_MoveSpeed[0], 4.000003f);
    Tap(Button::LEFT);
    EXPECT_EQ(g_SaveData.m_MoveSpeed[0], 4.0f);
}

TEST_F(CustomizeTest, MaxHpAndTensionStayWithinWhatWasBought) {
    g_SaveData.m_MaxHpBought[0] = 2;
    g_SaveData.m_MaxHp[0] = 5;
    g_SaveData.m_MaxTensionBought[0] = 10;
    g_SaveData.m_MaxTension[0] = 35;
    Open();
    OnRow(2);
    // With two bought, ten taps bottom out at 1 and climb back to 5, the upper limit; tension with
    // ten bought stays between 30 and 40.
    Tap(Button::LEFT, 10);
    EXPECT_EQ(g_SaveData.m_MaxHp[0], 1);
    Tap(Button::RIGHT, 10);
    EXPECT_EQ(g_SaveData.m_MaxHp[0], 5);
    OnRow(3);
    Tap(Button::RIGHT, 20);
    EXPECT_EQ(g_SaveData.m_MaxTension[0], 40);
    Tap(Button::LEFT, 20);
    EXPECT_EQ(g_SaveData.m_MaxTension[0], 30);
    // Rows wrap both ways.
    Frame(Button::DOWN);
    Frame(Button::DOWN);
    EXPECT_EQ(g_CustomizeRow, 0);
    Frame(Button::UP);
    EXPECT_EQ(g_CustomizeRow, 4);
}

TEST_F(CustomizeTest, StylesSkipToTheNextUnlockedOne) {
    g_SaveData.m_Flags[0][13] = 1;  // styles {0, 3}
    Open();
    OnRow(4);
    EXPECT_EQ(g_SaveData.m_Flags[0][10], 1) << "style 0 is always available";
    // Right passes over locked styles 1 and 2; at the last unlocked style it does not wrap.
    Tap(Button::RIGHT);
    EXPECT_EQ(g_CustomizeStyle, 3);
    EXPECT_EQ(g_SaveData.m_StickStyle[0], 3);
    Tap(Button::RIGHT);
    EXPECT_EQ(g_CustomizeStyle, 3);
    Tap(Button::LEFT);
    EXPECT_EQ(g_CustomizeStyle, 0);
    EXPECT_EQ(g_SaveData.m_StickStyle[0], 0);
    // Clearing the flag while the screen is open leaves only style 0, so both directions stay put.
    g_SaveData.m_Flags[0][13] = 0;  // only {0}
    Tap(Button::RIGHT);
    EXPECT_EQ(g_CustomizeStyle, 0);
    Tap(Button::LEFT);
    EXPECT_EQ(g_CustomizeStyle, 0);
}

TEST_F(CustomizeTest, CancelCutsHerHpToTheLoweredMaximumAndSavesNothing) {
    g_SaveData.m_MaxHpBought[0] = 2;
    g_SaveData.m_MaxHp[0] = 5;
    Open();
    g_Player.hp = 5;
    OnRow(2);
    // Three left taps take the maximum from 5 to 2.
    Tap(Button::LEFT, 3);
    ASSERT_EQ(g_SaveData.m_MaxHp[0], 2);
    Frame(Button::CANCEL);
    // Cancel returns to walking the map and clamps her HP, 5, down to the new maximum, 2; the end
    // voice plays once and no save file is written.
    EXPECT_EQ(g_Player.hp, 2);
    EXPECT_EQ(g_StageSelect.state, eStageSelectState::WalkMap);
    EXPECT_EQ(g_BgmKind, 8);
    EXPECT_EQ(m_endVoice.plays, 1);
    EXPECT_FALSE(SavedExists("save.dat"));
    // A raised maximum leaves her HP to the next refill.
    g_Player.hp = 1;
    // A few idle frames on the map let the panel be touched again before decide reopens the
    // screen.
    for (int i = 0; i < 3; ++i) Frame();
    Frame(Button::DECIDE);
    OnRow(2);
    Tap(Button::RIGHT, 3);
    Frame(Button::CANCEL);
    EXPECT_EQ(g_Player.hp, 1);
}

TEST_F(CustomizeTest, TheScreenShowsTheStyleOfTheSlotInPlay) {
    g_SaveData.SetSlotDefaults(1);
    g_SaveData.m_Flags[1][14] = 1;
    g_SaveData.m_StickStyle[1] = 4;
    g_SaveData.m_StickStyle[0] = 0;
    Open();
    EXPECT_EQ(g_CustomizeStyle, 0);
    Frame(Button::CANCEL);
    // The style shown follows g_CurrentSlot at the moment the screen opens, here slot 1 with style
    // 4 unlocked through its flag 14.
    g_CurrentSlot = 1;
    for (int i = 0; i < 3; ++i) Frame();
    Frame(Button::DECIDE);
    ASSERT_EQ(g_StageSelect.state, eStageSelectState::Customize);
    EXPECT_EQ(g_CustomizeStyle, 4);
    const DrawCommand* mark = Drawn(kCustomizeGroup, 794, 316);
    ASSERT_NE(mark, nullptr);
    // The selection mark sits at 111 + 60 * style, so 351 for style 4.
    EXPECT_EQ(mark->destination.x, 111.0f + 60.0f * 4);
    // Style icons are taken 24 source pixels apart: 96 for style 4 and 72 for style 3, which is
    // absent while locked.
    EXPECT_NE(Drawn(kCustomizeGroup, 96, 720), nullptr) << "style 4's icon";
    EXPECT_EQ(Drawn(kCustomizeGroup, 72, 720), nullptr) << "style 3 is locked";
}

TEST_F(CustomizeTest, GaugesPlaceKnobsAndLimitMarksByTheSlotsValues) {
    cSaveData& d = g_SaveData;
    d.m_RotationSpeed[0] = 800;
    d.m_RotationRange[0] = 400;
    d.m_MoveSpeed[0] = 8.0f;
    d.m_MoveRange[0] = 5.0f;
    d.m_MaxHp[0] = 4;
    d.m_MaxHpBought[0] = 2;
    d.m_MaxTension[0] = 35;
    d.m_MaxTensionBought[0] = 10;
    Open();
    // Every gauge is centred on 337, where the knob sits at the base value. Rotation 800 is 100
    // above its base; at 0.5 px per unit the knob lands at 387 and the range-400 marks at 537 and
    // 137. Move speed is 1.0 above its base; with range 5 at 20 px per unit this gives 357, 437
    // and 237.
    const float knob[4] = {387, 357, 387, 362};
    const float upper[4] = {537, 437, 437, 387};
    const float lower[4] = {137, 237, 237, 337};
    std::vector<const DrawCommand*> knobs, uppers, lowers;
    for (const DrawCommand& c : g_DrawCommands) {
        // Knob, upper mark and lower mark share source row 316 and differ by source x; they are
        // queued in row order, so the r-th of each belongs to row r.
        if (c.group != &g_ImageSlots[kCustomizeGroup] || c.source.y != 316) continue;
        if (c.source.x == 817) knobs.push_back(&c);
        if (c.source.x == 843) uppers.push_back(&c);
        if (c.source.x == 874) lowers.push_back(&c);
    }
    ASSERT_EQ(knobs.size(), 4u);
    ASSERT_EQ(uppers.size(), 4u);
    ASSERT_EQ(lowers.size(), 4u);
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(knobs[r]->destination.x, knob[r]);
        EXPECT_EQ(knobs[r]->destination.y, 143.0f + 100.0f * r);
        EXPECT_EQ(uppers[r]->destination.x, upper[r]);
        EXPECT_EQ(uppers[r]->destination.y, 131.0f + 100.0f * r);
        EXPECT_EQ(lowers[r]->destination.x, lower[r]);
        EXPECT_EQ(lowers[r]->destination.y, 128.0f + 100.0f * r);
    }
    // The differences from the base values, "+" before one of 0 or more.
    ASSERT_EQ(TextsAt(290, 94).size(), 1u);
    EXPECT_EQ(TextsAt(290, 94)[0].text, u"+");
    EXPECT_EQ(TextsAt(310, 94)[0].text, u"100");
    EXPECT_EQ(TextsAt(310, 194)[0].text, u"1.00");
    EXPECT_EQ(TextsAt(310, 294)[0].text, u"4");
    EXPECT_EQ(TextsAt(310, 394)[0].text, u"35");
    // Set out of range after opening, the rotation knob would sit at 337 + 1300 * 0.5 but stops at
    // 637. Move speed 0.50 below the base shows its own minus sign, with no separate "+" text.
    d.m_RotationSpeed[0] = 2000;
    d.m_MoveSpeed[0] = 6.5f;
    Frame();
    EXPECT_EQ(CustomizeGauge(0).knob, 637.0f) << "the rotation knob stops at the rail's end";
    ASSERT_EQ(TextsAt(290, 194).size(), 1u);
    EXPECT_EQ(TextsAt(290, 194)[0].text, u"-0.50");
}

// A negative range from a damaged slot allows no way off the base value: a step in either
// direction brings the value to the base, never to the far end of the int or float range.
TEST_F(CustomizeTest, NegativeRangesHoldTheValueAtItsBase) {
    struct stCase {
        int rotationRange;
        float moveRange;
        ButtonMask step;
    };
    for (const stCase& c : {stCase{INT_MIN, -3.4e38f, Button::RIGHT}, stCase{INT_MIN, -3.4e38f, Button::LEFT},
                            stCase{-1, -0.5f, Button::RIGHT}, stCase{-1, -0.5f, Button::LEFT}}) {
        SCOPED_TRACE(std::to_string(c.rotationRange) + (c.step == Button::RIGHT ? " right" : " left"));
        cSaveData& d = g_SaveData;
        d.SetSlotDefaults(0);
        d.m_RotationSpeed[0] = INT_MIN;
        d.m_RotationRange[0] = c.rotationRange;
        d.m_MoveSpeed[0] = -3.4e38f;
        d.m_MoveRange[0] = c.moveRange;
        // Each case starts from walking the map so that Open can enter the panel again.
        g_StageSelect.state = eStageSelectState::WalkMap;
        Open();
        OnRow(0);
        Tap(c.step);
        OnRow(1);
        Tap(c.step);
        // With no room on either side, both limit marks fall on the gauge's centre, 337.
        for (int r = 0; r < 2; ++r) {
            const stGaugeMarks g = CustomizeGauge(r);
            EXPECT_EQ(g.upper, 337.0f) << r;
            EXPECT_EQ(g.lower, 337.0f) << r;
        }
        Frame(Button::CANCEL);
        EXPECT_NE(g_StageSelect.state, eStageSelectState::Customize);
        // The stepped values, now the base ones, stay in place of INT_MIN and -3.4e38 after
        // cancel.
        EXPECT_EQ(d.m_RotationSpeed[0], kBaseRotationSpeed);
        EXPECT_EQ(d.m_MoveSpeed[0], kBaseMoveSpeed);
    }
}

TEST_F(CustomizeTest, SlotValuesAtTheirExtremesStepDrawAndSellWithoutOverflow) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct stExtreme {
        int i;
        float f;
    };
    for (const stExtreme& e : {stExtreme{INT_MAX, nan}, stExtreme{INT_MIN, inf}, stExtreme{INT_MAX, -inf},
                               stExtreme{INT_MIN, 3.0e38f}}) {
        SCOPED_TRACE(e.i);
        cSaveData& d = g_SaveData;
        d.SetSlotDefaults(0);
        // Every integer the screen and the shop read is set to the extreme, unlock flags included.
        for (int* v : {&d.m_RotationSpeed[0], &d.m_RotationRange[0], &d.m_MaxHp[0], &d.m_MaxHpBought[0],
                       &d.m_MaxTension[0], &d.m_MaxTensionBought[0], &d.m_Lives[0], &d.m_Flags[0][13],
                       &d.m_Flags[0][14]})
            *v = e.i;
        // Counts far below 0 keep every good for sale.
        for (int& p : d.m_Purchases[0]) p = INT_MIN;
        d.m_MoveSpeed[0] = e.f;
        d.m_MoveRange[0] = e.f;
        for (int& g : d.m_Gems[0]) g = INT_MAX;
        g_StageSelect.state = eStageSelectState::WalkMap;
        Open();
        // On each of the five rows: two taps right, three left, thirty held frames right, then
        // down to the next row.
        for (int row = 0; row < 5; ++row) {
            Tap(Button::RIGHT, 2);
            Tap(Button::LEFT, 3);
            for (int i = 0; i < 30; ++i) Frame(0, Button::RIGHT);
            Frame(Button::DOWN);
        }
        for (int r = 0; r < 4; ++r) {
            const stGaugeMarks g = CustomizeGauge(r);
            // The gauge positions must stay finite even with NaN or infinite float values.
            for (float x : {g.knob, g.upper, g.lower}) EXPECT_TRUE(std::isfinite(x)) << r;
        }
        Frame(Button::CANCEL);
        // After cancel her HP is at least 1, even with a maximum of INT_MIN.
        EXPECT_GE(g_Player.hp, 1);
        // Every good of the table, bought at saturated values.
        for (int good = 1; good <= 18; ++good) {
            // Each good is placed first in the shop list with all three gem prices at 1, then
            // bought with decide and drawn.
            cShopManager& m = g_ShopManager;
            m.cursor = 0;
            m.goods[0] = good;
            m.priceGem1[0] = m.priceGem2[0] = m.priceGem3[0] = 1;
            g_InputState[0].pressed = Button::DECIDE;
            m.Buy();
            m.Draw();
        }
        // Purchases at INT_MAX leave the range and the maximum HP at INT_MAX rather than wrapping.
        if (e.i == INT_MAX) {
            EXPECT_EQ(d.m_RotationRange[0], INT_MAX);
            EXPECT_EQ(d.m_MaxHp[0], INT_MAX);
        }
    }
}

}  // namespace
