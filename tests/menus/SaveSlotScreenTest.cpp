// The save-slot screen through UpdateTitle: cursor and wheel, copy and delete with their
// files, and the digits of play time and date.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/GlobalSave.h"
#include "engine/core/SaveData.h"
#include "engine/core/Title.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/draw/Wipe.h"
#include "menus/SaveSlotScreen.h"
#include "menus/TitleFixture.h"
#include "platform/DxHeadless.h"
#include "platform/DxLocalTime.h"
#include "save/SaveDataFile.h"
#include "support/GoldenFrame.h"

namespace {

class SaveSlotScreenTest : public menustest::TitleTest {
protected:
    void SetUp() override {
        TitleTest::SetUp();
        DxOverrideLocalDate(2026, 3, 15);
    }
    // From the ring into the slot screen with the cursor on the given item.
    void Open(int cursor) {
        g_Title.slotCursor = cursor;
        PassGate();
        Frame(Button::DECIDE);
        ASSERT_EQ(g_Title.state, eTitleState::SlotSelect);
    }
    void Rest() {
        for (int i = 0; i < 80 && g_Title.ringAngle != g_Title.targetAngle; ++i) Frame();
    }
    // Glyph x positions (destination x) of the digit sprites queued for a row.
    static std::vector<float> DigitXs(float rowY) {
        std::vector<float> out;
        for (const auto& c : g_DrawCommands)
            if (c.group == &g_ImageSlots[64] && c.source.y == 228 && c.destination.y == rowY)
                out.push_back(c.destination.x);
        return out;
    }
};

TEST_F(SaveSlotScreenTest, ChoosingASlotStartsTheWipeAndWritesNothing) {
    Open(1);
    Frame(Button::DECIDE);
    EXPECT_EQ(g_Title.state, eTitleState::StartGame);
    EXPECT_EQ(g_Title.stateFrames, 0);
    EXPECT_EQ(g_CurrentSlot, 1);
    EXPECT_EQ(g_GlobalSave.m_SlotTable[0][0], 1);
    EXPECT_EQ(g_WipeManager.mode, cWipeManager::LeftBlind);
    EXPECT_FALSE(SavedExists("save.dat"));
}

TEST_F(SaveSlotScreenTest, CursorMovesOverSlotsAndButtons) {
    Open(0);
    for (int i = 0; i < 5; ++i) Frame(Button::DOWN);
    Rest();
    EXPECT_EQ(g_Title.slotCursor, 4);
    EXPECT_EQ(g_Title.ringAngle, 24000);
    Frame(Button::LEFT);
    EXPECT_EQ(g_Title.slotCursor, 3);
    Frame(Button::RIGHT);
    EXPECT_EQ(g_Title.slotCursor, 4);
    for (int i = 0; i < 4; ++i) Frame(Button::UP);
    Rest();
    EXPECT_EQ(g_Title.slotCursor, 0);
    Frame(Button::UP);
    Rest();
    EXPECT_EQ(g_Title.slotCursor, 2);
    EXPECT_EQ(g_Title.ringAngle, 8000);
}

// Where the pointer stick's tip is in this frame's draw calls (it turns about its pivot).
std::pair<double, double> StickTip() {
    for (const auto& c : g_DrawCommands) {
        if (c.group != &g_ImageSlots[2] || c.source.x != 1610 || c.source.y != 0) continue;
        const double turn = static_cast<double>(c.angle & 0xFFFFu) * 2.0 * 3.14159265358979 / 65536.0;
        const double reach = c.destination.w * (1.0 - c.pivotX);
        return {c.destination.x + c.pivotX * c.destination.w + reach * std::cos(turn),
                c.destination.y + c.pivotY * c.destination.h + reach * std::sin(turn)};
    }
    ADD_FAILURE() << "no stick drawn";
    return {0.0, 0.0};
}

bool Inside(const std::pair<double, double>& p, const stDrawRect& r, double marginX, double marginY) {
    return p.first > r.x + marginX && p.first < r.x + r.w - marginX && p.second > r.y + marginY &&
           p.second < r.y + r.h - marginY;
}

// At each slot's resting angle the pointer stick's tip lies well inside that slot's panel
// (not on its edge, nor in the gap to the next one), and inside no other panel; at the copy
// and delete buttons' angles it lies inside the button's cursor ring.
TEST_F(SaveSlotScreenTest, StickTipPointsIntoTheSelectedItem) {
    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        Open(slot);
        Rest();
        for (int i = 0; i < 30; ++i) Frame();  // the panels slide to rest
        ASSERT_EQ(g_Title.slotCursor, slot);
        std::vector<stDrawRect> panels(3);
        for (const auto& c : g_DrawCommands)
            if (c.group == &g_ImageSlots[64] && c.source.x == 283 && c.source.w == 525 && c.source.h == 118)
                panels[static_cast<size_t>(c.source.y / 150)] = c.destination;
        const auto tip = StickTip();
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(Inside(tip, panels[static_cast<size_t>(p)], 10, 30), p == slot)
                << "panel " << p << " tip " << tip.first << ", " << tip.second;
        Frame(Button::CANCEL);
        for (int i = 0; i < 80; ++i) Frame();
    }
    Open(0);
    for (int i = 0; i < 5; ++i) Frame(Button::DOWN);
    for (int button : {4, 3}) {
        SCOPED_TRACE(button);
        Rest();
        for (int i = 0; i < 5; ++i) Frame();  // the draw shows the angle the wheel rests at
        ASSERT_EQ(g_Title.slotCursor, button);
        const DrawCommand* ring = nullptr;
        for (const auto& c : g_DrawCommands)
            if (c.group == &g_ImageSlots[64] && c.source.x == 0 && c.source.y == 97) ring = &c;
        ASSERT_NE(ring, nullptr);
        const auto tip = StickTip();
        EXPECT_TRUE(Inside(tip, ring->destination, 5, 5)) << "tip " << tip.first << ", " << tip.second;
        Frame(Button::LEFT);
    }
}

TEST_F(SaveSlotScreenTest, HeldTurnInChooseMovesTheCursorByTheRestingRanges) {
    Open(0);
    std::vector<std::pair<int, int>> seen;  // (angle, cursor) at each frame
    for (int i = 0; i < 80; ++i) {
        Frame(0, Button::TURN_R);
        seen.emplace_back(g_Title.ringAngle, g_Title.slotCursor);
    }
    EXPECT_GE(g_Title.ringAngle, 26384);
    EXPECT_LT(g_Title.ringAngle, 26384 + 512);
    for (const auto& [angle, cursor] : seen) {
        int expected = -1;
        for (int c = 0; c < 5; ++c)
            if (angle >= SlotWheelPosition(c) && angle < SlotWheelPosition(c) + 4000) expected = c;
        if (expected >= 0) {
            EXPECT_EQ(cursor, expected) << angle;
        }
    }
    // Between ranges the cursor keeps its item: 4000..7999 after slot 2.
    for (const auto& [angle, cursor] : seen)
        if (angle >= 4000 && angle < 8000) {
            EXPECT_EQ(cursor, 1) << angle;
        }
    for (int i = 0; i < 120; ++i) Frame(0, Button::TURN_L);
    EXPECT_LE(g_Title.ringAngle, -12384);
    EXPECT_GT(g_Title.ringAngle, -12384 - 512);
    EXPECT_EQ(g_Title.slotCursor, 0);
}

TEST_F(SaveSlotScreenTest, CopyOntoAnEmptySlotWritesAtOnceAndOntoAUsedOneAsks) {
    g_SaveData.m_Used[0] = 1;
    g_SaveData.m_PlaySeconds[0] = 77;
    g_SaveData.m_Used[2] = 1;
    Open(3);
    Frame(Button::DECIDE);
    EXPECT_EQ(g_Title.slotState, eSaveSlotState::CopySource);
    EXPECT_EQ(g_Title.slotCursor, 0);
    EXPECT_EQ(g_Title.targetAngle, -8000);
    Rest();
    // An unused source is refused.
    Frame(Button::DOWN);
    Rest();
    Frame(Button::DECIDE);
    EXPECT_EQ(g_Title.slotState, eSaveSlotState::CopySource);
    Frame(Button::UP);
    Rest();
    Frame(Button::DECIDE);
    EXPECT_EQ(g_Title.slotState, eSaveSlotState::CopyDest);
    EXPECT_EQ(g_Title.copySource, 0);
    // The source itself does nothing.
    Frame(Button::DECIDE);
    EXPECT_EQ(g_Title.slotState, eSaveSlotState::CopyDest);
    EXPECT_FALSE(SavedExists("save.dat"));
    // A used destination asks first, with "no" chosen.
    Frame(Button::UP);
    Rest();
    Frame(Button::DECIDE);
    EXPECT_EQ(g_Title.slotState, eSaveSlotState::CopyConfirm);
    EXPECT_EQ(g_Title.confirmChoice, 1);
    Frame(Button::DECIDE);
    EXPECT_EQ(g_Title.slotState, eSaveSlotState::CopyDest);
    EXPECT_FALSE(SavedExists("save.dat"));
    // An empty destination copies at once.
    Frame(Button::DOWN);
    Frame(Button::DOWN);
    Rest();
    ASSERT_EQ(g_Title.slotCursor, 1);
    Frame(Button::DECIDE);
    EXPECT_EQ(g_Title.slotState, eSaveSlotState::Copied);
    EXPECT_TRUE(SavedExists("save.dat"));
    g_SaveData.m_Used[1] = 0;
    g_SaveData.m_PlaySeconds[1] = 0;
    LoadSaveData();
    EXPECT_EQ(g_SaveData.m_Used[1], 1);
    EXPECT_EQ(g_SaveData.m_PlaySeconds[1], 77);
    // CANCEL in Copied plays the decide sound and returns to Choose.
    Frame(Button::CANCEL);
    EXPECT_EQ(g_Title.slotState, eSaveSlotState::Choose);
    EXPECT_EQ(g_Title.state, eTitleState::SlotSelect);
}

TEST_F(SaveSlotScreenTest, DeleteRefusesUnusedSlotsAndClearsAUsedOneAfterYes) {
    g_SaveData.m_Used[1] = 1;
    g_SaveData.m_PlaySeconds[1] = 500;
    Open(4);
    Frame(Button::DECIDE);
    EXPECT_EQ(g_Title.slotState, eSaveSlotState::DeleteChoose);
    Rest();
    Frame(Button::DECIDE);  // slot 1 is unused
    EXPECT_EQ(g_Title.slotState, eSaveSlotState::DeleteChoose);
    Frame(Button::DOWN);
    Rest();
    Frame(Button::DECIDE);
    EXPECT_EQ(g_Title.slotState, eSaveSlotState::DeleteConfirm);
    EXPECT_EQ(g_Title.confirmChoice, 1);
    Frame(Button::LEFT);
    EXPECT_EQ(g_Title.confirmChoice, 0);
    Frame(Button::DECIDE);
    EXPECT_EQ(g_Title.slotState, eSaveSlotState::Deleted);
    ASSERT_TRUE(SavedExists("save.dat"));
    // What was written: defaults, word 10 set, today's date (the slot is the cursor's).
    EXPECT_EQ(g_SaveData.m_Used[1], 0);
    EXPECT_EQ(g_SaveData.m_PlaySeconds[1], 0);
    EXPECT_EQ(g_SaveData.m_Flags[1][eSaveFlag::StickStyle0], 1);
    EXPECT_EQ(g_SaveData.m_Flags[1][eSaveFlag::Year], 2026);
    EXPECT_EQ(g_SaveData.m_Flags[1][eSaveFlag::Month], 3);
    EXPECT_EQ(g_SaveData.m_Flags[1][eSaveFlag::Day], 15);
    g_SaveData.m_Used[1] = 7;
    LoadSaveData();
    EXPECT_EQ(g_SaveData.m_Used[1], 0);
}

TEST_F(SaveSlotScreenTest, PlayTimeAndDateDigits) {
    g_Title.slotFade = 255;
    g_Title.panelOffset[0] = g_Title.panelOffset[1] = g_Title.panelOffset[2] = 0;
    g_SaveData.m_Used[0] = 1;
    g_SaveData.m_PlaySeconds[0] = 3661;
    g_SaveData.m_Used[1] = 1;
    g_SaveData.m_PlaySeconds[1] = 360000;
    g_SaveData.m_Used[2] = 1;
    g_SaveData.m_PlaySeconds[2] = 0;
    for (int s = 0; s < 3; ++s) {
        g_SaveData.m_Flags[s][eSaveFlag::Year] = 2026;
        g_SaveData.m_Flags[s][eSaveFlag::Month] = 0;
        g_SaveData.m_Flags[s][eSaveFlag::Day] = 0;
    }
    g_DrawCommands.clear();
    DrawSaveSlotPlayTimes();
    // The time's digits, the separators ("/" "/" ":" ":"), then the date's digits.
    const std::vector<float> row0 = {482, 504, 550, 567, 629, 646, 306, 377, 530, 601, 254, 279};
    EXPECT_EQ(DigitXs(165), row0);
    const std::vector<float> row1 = {482, 504, 550, 567, 629, 646, 668, 306, 377, 530, 601, 254, 279};
    EXPECT_EQ(DigitXs(315), row1);
    const std::vector<float> row2 = {306, 377, 530, 601, 254, 279};
    EXPECT_EQ(DigitXs(465), row2);
    // The separator cells 10 and 11, then "26": the digit cells 2 and 6.
    std::vector<float> sources;
    for (const auto& c : g_DrawCommands)
        if (c.destination.y == 465) sources.push_back(c.source.x);
    EXPECT_EQ(sources, (std::vector<float>{220, 220, 242, 242, 44, 132}));
    // An empty slot shows no bare separators.
    g_SaveData.m_Used[2] = 0;
    g_DrawCommands.clear();
    DrawSaveSlotPlayTimes();
    EXPECT_TRUE(DigitXs(465).empty());
    g_SaveData.m_Used[2] = 1;

    // Damaged fields pick cells inside the digit row and never overflow (UBSan watches).
    for (int s = 0; s < 3; ++s) {
        g_SaveData.m_PlaySeconds[s] = 2147483647;
        for (int w = 0; w < 3; ++w) g_SaveData.m_Flags[s][w] = 2147483647;
    }
    g_DrawCommands.clear();
    DrawSaveSlotPlayTimes();
    ASSERT_FALSE(g_DrawCommands.empty());
    for (const auto& c : g_DrawCommands) {
        EXPECT_GE(c.source.x, 0);
        EXPECT_LE(c.source.x, 22 * 13);
    }

    // Unused slots lose their play time from the draw.
    g_SaveData.m_Used[2] = 0;
    DrawSaveSlotPlayTimes();
    EXPECT_EQ(g_SaveData.m_PlaySeconds[2], 0);
}

// Used slots show their date and play time, an empty one says so, and the cursor's slot stands
// out: the demo sheet keeps its captions clear of the digits drawn over the panels.
TEST_F(SaveSlotScreenTest, SlotScreenMatchesTheGoldenFrame) {
    for (int s : {0, 2}) {
        g_SaveData.m_Used[s] = 1;
        g_SaveData.m_Flags[s][eSaveFlag::Year] = 2026;
        g_SaveData.m_Flags[s][eSaveFlag::Month] = 3;
        g_SaveData.m_Flags[s][eSaveFlag::Day] = 14 + s;
    }
    g_SaveData.m_PlaySeconds[0] = 3723;
    g_SaveData.m_PlaySeconds[2] = 45296;
    DxHeadlessSetRasterize(true);
    Open(0);
    for (int i = 0; i < 40; ++i) Frame();
    datagen::stRgbaImage frame;
    ASSERT_TRUE(ReadBackBuffer(frame));
    CheckAgainstGolden(frame, std::string(GAME_SOURCE_DIR) + "/tests/menus/golden/save_slots.png");
}

// Each slot's panel shows its whole white frame: its cell read from the sheet keeps the top and
// bottom rows and the side columns (right of the buttons that overlap the lowest panel).
TEST_F(SaveSlotScreenTest, EachSlotPanelShowsItsWholeFrame) {
    // Full size, so that a one-pixel border is a pixel of the frame.
    UseHeadlessScreen(1280, 720, 1280, 720);
    DxHeadlessSetRasterize(true);
    Open(0);
    for (int i = 0; i < 40; ++i) Frame();
    std::vector<stDrawRect> panels;
    for (const auto& c : g_DrawCommands)
        if (c.group == &g_ImageSlots[64] && c.source.x == 283 && c.source.w == 525 && c.source.h == 118)
            panels.push_back(c.destination);
    ASSERT_EQ(panels.size(), 3u);
    datagen::stRgbaImage frame;
    ASSERT_TRUE(ReadBackBuffer(frame));
    const auto white = [&frame](float x, float y) {
        const size_t at =
            (static_cast<size_t>(y) * static_cast<size_t>(frame.width) + static_cast<size_t>(x)) * 4;
        return frame.pixels[at] > 220 && frame.pixels[at + 1] > 220 && frame.pixels[at + 2] > 220;
    };
    for (size_t p = 0; p < panels.size(); ++p) {
        const stDrawRect& r = panels[p];
        const float right = r.x + r.w - 1.0f, bottom = r.y + r.h - 1.0f;
        EXPECT_TRUE(white(right - 30.0f, r.y)) << "panel " << p << " top";
        EXPECT_TRUE(white(right - 30.0f, bottom)) << "panel " << p << " bottom";
        EXPECT_TRUE(white(r.x, r.y + 60.0f)) << "panel " << p << " left";
        EXPECT_TRUE(white(right, r.y + 60.0f)) << "panel " << p << " right";
    }
}

TEST_F(SaveSlotScreenTest, CancelReturnsToTheRingWhichWaitsAgain) {
    Open(0);
    Frame(Button::CANCEL);
    EXPECT_EQ(g_Title.state, eTitleState::RingMenu);
    EXPECT_EQ(g_Title.ringAngle, -16384);
    EXPECT_EQ(g_Title.loadedFrames, 0);
}

}  // namespace
