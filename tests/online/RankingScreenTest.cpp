// The local side of the ranking screen: paging, the list's fade-in and the rows drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <utility>

#include "engine/core/ResultRanking.h"
#include "engine/core/Title.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "online/RankingFixture.h"
#include "online/RankingScreen.h"

namespace onlinetest {
namespace {

constexpr int kResultSheet = 9;
constexpr int kCustomSheet = 68;

std::vector<stLocalEntry> Entries(int count) {
    std::vector<stLocalEntry> out;
    for (int i = 0; i < count; ++i) out.push_back({static_cast<uint32_t>(100000 - i), 3, 2, 30, 0});
    return out;
}

TEST_F(RankingTest, PagingStopsWhereTheLastPageIsFull) {
    const struct { int filled, lastCursor; } kCases[] = {{0, 0}, {5, 0}, {7, 2}, {20, 15}};
    for (const auto& c : kCases) {
        InitRankingScreen();
        g_ResultRanking = stResultRanking{};
        FillLocalRanking(Entries(c.filled));
        EnterRanking();
        for (int i = 0; i < 25; ++i) {
            Frame(Button::DOWN);
            Frame();
        }
        EXPECT_EQ(g_RankingScreen.pageCursor, c.lastCursor) << c.filled;
        for (int i = 0; i < 25; ++i) {
            Frame(Button::UP);
            Frame();
        }
        EXPECT_EQ(g_RankingScreen.pageCursor, 0) << c.filled;
    }
}

TEST_F(RankingTest, HeldDirectionRepeatsAfterTwentyFrames) {
    FillLocalRanking(Entries(20));
    EnterRanking();
    Frame(Button::DOWN);
    EXPECT_EQ(g_RankingScreen.pageCursor, 1);
    for (int i = 0; i < 20; ++i) Frame(0, Button::DOWN);
    EXPECT_EQ(g_RankingScreen.pageCursor, 1);
    Frame(0, Button::DOWN);
    EXPECT_EQ(g_RankingScreen.pageCursor, 2);
    Frame(0, Button::DOWN);
    EXPECT_EQ(g_RankingScreen.pageCursor, 3);
    // Letting go starts the count again.
    Frame();
    Frame(0, Button::DOWN);
    EXPECT_EQ(g_RankingScreen.pageCursor, 3);
    Frame();
    for (int i = 0; i < 21; ++i) Frame(0, Button::UP);
    EXPECT_EQ(g_RankingScreen.pageCursor, 2);
    for (int i = 0; i < 10; ++i) Frame(0, Button::UP);
    EXPECT_EQ(g_RankingScreen.pageCursor, 0);
    // Held down stops at the last full page, as pressing does.
    for (int i = 0; i < 60; ++i) Frame(0, Button::DOWN);
    EXPECT_EQ(g_RankingScreen.pageCursor, 15);
}

TEST_F(RankingTest, ListFadesInOnTheFirstVisitOnlyAndEmptyRankingDrawsNoRows) {
    EnterRanking();
    for (int frame = 1; frame <= 18; ++frame) {
        Frame();
        // Background and header from the first frame on.
        EXPECT_TRUE(DrewSource(kResultSheet, 0, 0)) << frame;
        EXPECT_TRUE(DrewSource(kResultSheet, 1274, 0)) << frame;
    }
    // Nothing to list: no texts, no icons.
    EXPECT_TRUE(m_font->texts.empty());
    EXPECT_TRUE(SourcesOf(kCustomSheet).empty());

    g_ResultRanking = stResultRanking{};
    FillLocalRanking(Entries(3));
    InitRankingScreen();
    EnterRanking();
    for (int frame = 1; frame < 18; ++frame) {
        Frame();
        ASSERT_TRUE(m_font->texts.empty()) << frame;
    }
    Frame();
    ASSERT_EQ(TextsAt(260).size(), 6u);
    EXPECT_EQ(m_font->texts[0].colour, 0x14FFFFFFu);  // alpha 20 on the first frame shown

    // Leaving and coming back shows the list at once.
    Frame(Button::CANCEL);
    EXPECT_EQ(g_Title.state, eTitleState::RingMenu);
    EnterRanking();
    Frame();
    EXPECT_EQ(TextsAt(260).size(), 6u);
}

TEST_F(RankingTest, RowsShowTheirColumnsAndSkipWhatTheyCannotShow) {
    FillLocalRanking({
        {123456, 12, 3, 35, 2},  // every column
        {100000, 4, 1, 29, 10},  // tension below 30 is left out; the last icon
        {90000, 0, 2, 40, 1},    // no level: not a row
        {80000, 5, 0, 40, 1},    // no MAX rank: not a row
        {70000, 6, 2, 30, 11},   // icons end at 10
    });
    g_ResultRanking.m_StickStyle[5] = INT_MAX;  // a damaged file's style
    g_ResultRanking.m_Level[5] = 1;
    g_ResultRanking.m_MaxRank[5] = 1;
    g_ResultRanking.m_Score[5] = 1;
    g_RankingScreen.showDelay = 695;
    EnterRanking();
    Frame();

    EXPECT_EQ(TextsAt(260),
              (std::vector<std::u16string>{u"1", u"123456", u"そのへんにいる魔法少女", u"12", u"3", u"35"}));
    EXPECT_EQ(TextsAt(330),
              (std::vector<std::u16string>{u"2", u"100000", u"魔法少女はじめました", u"4", u"1"}));
    EXPECT_TRUE(TextsAt(400).empty());
    EXPECT_TRUE(TextsAt(470).empty());
    EXPECT_EQ(TextsAt(540),
              (std::vector<std::u16string>{u"5", u"70000", u"魔法少女はじめました", u"6", u"2", u"30"}));
    for (const auto& t : m_font->texts) {
        const int column[] = {51, 151, 371, 806, 931, 1071};
        EXPECT_NE(std::find(std::begin(column), std::end(column), t.x), std::end(column)) << t.x;
    }
    // Icons of styles 2 and 10 only, at their rows.
    std::vector<std::pair<float, float>> icons;
    for (const auto& c : g_DrawCommands)
        if (c.group == &g_ImageSlots[kCustomSheet]) {
            icons.push_back({c.source.x, c.destination.y});
            EXPECT_EQ(c.source.w, 24);
            EXPECT_EQ(c.destination.w, 12);
            EXPECT_EQ(c.destination.h, 63);
        }
    EXPECT_EQ(icons, (std::vector<std::pair<float, float>>{{48, 238}, {240, 308}}));

    // The sixth entry is on the next page.
    Frame(Button::DOWN);
    Frame();
    EXPECT_EQ(TextsAt(260)[0], u"2");
    EXPECT_EQ(TextsAt(540)[0], u"6");
}

}  // namespace
}  // namespace onlinetest
