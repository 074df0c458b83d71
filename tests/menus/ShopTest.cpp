// The hub's shop: its stock by purchase count, what each good does to the slot, and the
// screen through the hub's own frame (sliding in with its music, orders, sliding out).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "menus/HubScreenFixture.h"
#include "menus/ShopScreen.h"
#include "stage/StageMusic.h"

namespace {
using menustest::HubScreenTest;

// Panel positions of shops 0 and 1. Shop 0's position is the one ShopRunTest walks to.
constexpr float kShop0X = 400.0f, kShop0Y = 500.0f;
constexpr float kShop1X = 700.0f, kShop1Y = 500.0f;

class ShopTest : public HubScreenTest {
protected:
    // Slot 0's three gem counts.
    static int* Gems() { return g_SaveData.m_Gems[0]; }
    static void SetGems(int a, int b, int c) {
        Gems()[0] = a;
        Gems()[1] = b;
        Gems()[2] = c;
    }
    // The shop stocked and past its opening, as a player finds it.
    void OpenShop(int shop) {
        // Enters the hub on the shop panel and orders once. The 30 frames let the opening slide
        // finish before the caller's first order.
        EnterAt(shop == 0 ? kShop0X : kShop1X, shop == 0 ? kShop0Y : kShop1Y);
        ASSERT_TRUE(g_StageSelect.touchedShopPanel);
        Frame(Button::DECIDE);
        ASSERT_EQ(g_StageSelect.state, eStageSelectState::Shop);
        for (int i = 0; i < 30; ++i) Frame();
    }
    // A Buy step on its own, for the tables.
    static void BuyRow(int row, int good, int gem1, int gem2, int gem3) {
        cShopManager& m = g_ShopManager;
        m.cursor = row;
        m.goods[row] = good;
        m.priceGem1[row] = gem1;
        m.priceGem2[row] = gem2;
        m.priceGem3[row] = gem3;
        g_InputState[0].pressed = Button::DECIDE;
        g_InputState[0].held = 0;
        m.Buy();
    }
    // NAN when the panel was not drawn, so any equality check against it fails.
    float PanelX() const {
        const DrawCommand* panel = Drawn(kShopGroup, 0, 0);
        return panel ? panel->destination.x : NAN;
    }
};

// Row 0's price steps with good 3's count and row 1's with good 6's. Counts past the last step
// keep the last price, for example 99 gives {70000, 70000, 20}, and negative counts give the
// first. Shop 1 stocks goods 17 and 18, and unknown shops stock nothing.
TEST_F(ShopTest, StockFollowsTheShopAndThePurchaseCounts) {
    struct stCase {
        int shop, good3Count, good6Count;
        int goods[4];
        int row0[3], row1[3];
    };
    const stCase cases[] = {
        {0, 0, 0, {3, 6, 9, 12}, {2000, 150, 0}, {1500, 400, 0}},
        {0, 1, 2, {3, 6, 9, 12}, {5000, 850, 3}, {13000, 7000, 0}},
        {0, 2, 3, {3, 6, 9, 12}, {20000, 2500, 6}, {24000, 18000, 0}},
        {0, 3, 4, {3, 6, 9, 12}, {50000, 7500, 10}, {70000, 70000, 20}},
        {0, 4, 99, {3, 6, 9, 12}, {140000, 42500, 40}, {70000, 70000, 20}},
        {0, -7, INT_MIN, {3, 6, 9, 12}, {2000, 150, 0}, {1500, 400, 0}},
        {1, 0, 0, {17, 18, 0, 0}, {1000, 0, 0}, {0, 400, 0}},
        {7, 0, 0, {0, 0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {-1, 0, 0, {0, 0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "shop " << c.shop << " counts " << c.good3Count << ", " << c.good6Count);
        g_SaveData.m_Purchases[0][3] = c.good3Count;
        g_SaveData.m_Purchases[0][6] = c.good6Count;
        cShopManager& m = g_ShopManager;
        m.shop = c.shop;
        m.cursor = 2;
        m.frames = 40;
        // Restocking also puts the cursor and frames back to 0, which is what starts the opening
        // again.
        m.UpdateShopStock();
        EXPECT_EQ(m.cursor, 0);
        EXPECT_EQ(m.frames, 0);
        for (int r = 0; r < 4; ++r) EXPECT_EQ(m.goods[r], c.goods[r]) << r;
        EXPECT_EQ(m.goods[4], 0);
        EXPECT_EQ((std::vector<int>{m.priceGem1[0], m.priceGem2[0], m.priceGem3[0]}),
                  (std::vector<int>(c.row0, c.row0 + 3)));
        EXPECT_EQ((std::vector<int>{m.priceGem1[1], m.priceGem2[1], m.priceGem3[1]}),
                  (std::vector<int>(c.row1, c.row1 + 3)));
    }
    // Good 9's count does not change row 2's price.
    g_SaveData.m_Purchases[0][9] = 3;
    g_ShopManager.shop = 0;
    g_ShopManager.UpdateShopStock();
    EXPECT_EQ(g_ShopManager.priceGem1[2], 700) << "the cloaks' price does not step";
    EXPECT_EQ(g_ShopManager.priceGem2[3], 60);
}

// Each row costs 4, 3 and 2 gems from 10 each, leaving 6, 7 and 8. Goods 1 and 2 add lives without
// counting a purchase, while goods 17 and 18 set their flag and a count of 100.
TEST_F(ShopTest, EachGoodChangesTheSlotAsSold) {
    struct stCase {
        int good;
        int lives, maxHpBought, maxHp, tensionBought, maxTension, rotationRange;
        float moveRange;
        int flag13, flag14, count;
    };
    // From the defaults: 10 lives, MAX HP 3, tension 30, rotation range 200, move range 3.0.
    const stCase cases[] = {
        {1, 11, 0, 3, 0, 30, 200, 3.0f, 0, 0, 0},    {2, 20, 0, 3, 0, 30, 200, 3.0f, 0, 0, 0},
        {3, 10, 1, 4, 0, 30, 200, 3.0f, 0, 0, 1},    {5, 10, 1, 4, 0, 30, 200, 3.0f, 0, 0, 1},
        {6, 10, 0, 3, 5, 35, 200, 3.0f, 0, 0, 1},    {8, 10, 0, 3, 10, 40, 200, 3.0f, 0, 0, 1},
        {9, 10, 0, 3, 0, 30, 200, 5.0f, 0, 0, 1},    {11, 10, 0, 3, 0, 30, 200, 6.0f, 0, 0, 1},
        {12, 10, 0, 3, 0, 30, 400, 3.0f, 0, 0, 1},   {13, 10, 0, 3, 0, 30, 500, 3.0f, 0, 0, 1},
        {14, 10, 0, 3, 0, 30, 600, 3.0f, 0, 0, 1},   {17, 10, 0, 3, 0, 30, 200, 3.0f, 1, 0, 100},
        {18, 10, 0, 3, 0, 30, 200, 3.0f, 0, 1, 100},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.good);
        // Each case starts from a fresh slot, so the effects of earlier cases do not add up.
        g_SaveData.SetSlotDefaults(0);
        SetGems(10, 10, 10);
        const int plays = m_buy.plays;
        BuyRow(1, c.good, 4, 3, 2);
        const cSaveData& d = g_SaveData;
        EXPECT_EQ(m_buy.plays, plays + 1);
        EXPECT_EQ((std::vector<int>{Gems()[0], Gems()[1], Gems()[2]}), (std::vector<int>{6, 7, 8}));
        EXPECT_EQ(d.m_Lives[0], c.lives);
        EXPECT_EQ(d.m_MaxHpBought[0], c.maxHpBought);
        EXPECT_EQ(d.m_MaxHp[0], c.maxHp);
        EXPECT_EQ(d.m_MaxTensionBought[0], c.tensionBought);
        EXPECT_EQ(d.m_MaxTension[0], c.maxTension);
        EXPECT_EQ(d.m_RotationRange[0], c.rotationRange);
        EXPECT_EQ(d.m_MoveRange[0], c.moveRange);
        EXPECT_EQ(d.m_Flags[0][13], c.flag13);
        EXPECT_EQ(d.m_Flags[0][14], c.flag14);
        EXPECT_EQ(d.m_Purchases[0][c.good], c.count);
    }
}

TEST_F(ShopTest, ExactGemsBuyAndOneShortOfAnyKindRefusesSilently) {
    BuyRow(0, 9, 700, 50, 7);
    SetGems(700, 50, 7);
    // Gems exactly equal to the price buy the good, leaving all three kinds at 0, and good 9 sets
    // the move range to 5.0.
    BuyRow(0, 9, 700, 50, 7);
    EXPECT_EQ((std::vector<int>{Gems()[0], Gems()[1], Gems()[2]}), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(g_SaveData.m_MoveRange[0], 5.0f);
    // Each set is one gem short in exactly one kind.
    const int shortOf[3][3] = {{699, 50, 7}, {700, 49, 7}, {700, 50, 6}};
    for (const auto& gems : shortOf) {
        SetGems(gems[0], gems[1], gems[2]);
        const int plays = m_buy.plays;
        BuyRow(0, 9, 700, 50, 7);
        EXPECT_EQ(m_buy.plays, plays);
        EXPECT_EQ(Gems()[0] + Gems()[1] + Gems()[2], gems[0] + gems[1] + gems[2]);
        EXPECT_EQ(g_SaveData.m_MoveRange[0], 5.0f);
        EXPECT_EQ(g_SaveData.m_Purchases[0][9], 1);
    }
    // A sold-out good and an empty row refuse; a count of 100 in row 0 (good 0) is no stock.
    SetGems(5000, 5000, 5000);
    // A count of 100 is what a sold style records, as the previous test shows for goods 17 and 18.
    g_SaveData.m_Purchases[0][17] = 100;
    g_SaveData.m_Purchases[0][0] = 100;
    const int plays = m_buy.plays;
    BuyRow(0, 17, 1000, 0, 0);
    BuyRow(0, 0, 0, 0, 0);
    EXPECT_EQ(m_buy.plays, plays);
    EXPECT_EQ(g_SaveData.m_Flags[0][13], 0);
    EXPECT_EQ(Gems()[0], 5000);
}

TEST_F(ShopTest, TheFifthVanillaIceEmptiesTheGemsTheSteppedPricesAddUpTo) {
    // The sums of good 3's five stepped prices: 2000+5000+20000+50000+140000,
    // 150+850+2500+7500+42500, and 0+3+6+10+40.
    SetGems(217000, 53500, 59);
    OpenShop(0);
    // Each restock puts the cursor back on row 0, so every DECIDE buys good 3 again.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        Frame(Button::DECIDE);
        // Each purchase restocks, which opens the shop again: 30 frames before the next.
        for (int k = 0; k < 30; ++k) Frame();
    }
    EXPECT_EQ((std::vector<int>{Gems()[0], Gems()[1], Gems()[2]}), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(g_SaveData.m_Purchases[0][3], 5);
    EXPECT_EQ(g_SaveData.m_MaxHpBought[0], 5);
    // Five bought, on top of the default MAX HP of 3.
    EXPECT_EQ(g_SaveData.m_MaxHp[0], 8);
    EXPECT_EQ(m_buy.plays, 5);
}

TEST_F(ShopTest, OpensWithItsMusicTakesOrdersAfterThirtyFramesAndClosesInTen) {
    EnterAt(kShop0X, kShop0Y);
    ASSERT_EQ(g_BgmKind, 8);
    // The music is still the walk map's 8 on the opening frame itself and changes from F+1.
    Frame(Button::DECIDE);  // frame F
    ASSERT_EQ(g_StageSelect.state, eStageSelectState::Shop);
    std::vector<float> xs{PanelX()};
    EXPECT_EQ(g_BgmKind, 8);
    for (int k = 1; k < 30; ++k) {
        Frame();
        xs.push_back(PanelX());
        EXPECT_EQ(g_BgmKind, 13) << "frame F+" << k;
    }
    // The panel slides 6 per frame, from 23 at F to 197 at F+29, then stops at 200.
    for (int k = 0; k < 30; ++k) EXPECT_EQ(xs[k], 23.0f + 6.0f * k) << k;
    // DOWN on F+30 is ignored and plays no focus sound; the three plays counted are DOWN once and
    // UP twice.
    Frame(Button::DOWN);  // F+30: the opening ends in this frame's step
    EXPECT_EQ(g_ShopManager.cursor, 0);
    EXPECT_EQ(PanelX(), 200.0f);
    Frame(Button::DOWN);  // F+31
    EXPECT_EQ(g_ShopManager.cursor, 1);
    Frame(Button::UP);
    Frame(Button::UP);
    // Going UP from row 0 wraps to row 3 of the four rows.
    EXPECT_EQ(g_ShopManager.cursor, 3) << "the cursor wraps";
    EXPECT_EQ(m_focus.plays, 3);

    Frame(Button::CANCEL);  // frame C
    EXPECT_EQ(m_cancel.plays, 1);
    xs = {PanelX()};
    for (int k = 1; k < 10; ++k) {
        Frame();
        xs.push_back(PanelX());
        EXPECT_EQ(g_StageSelect.state, eStageSelectState::Shop);
    }
    // The closing slide runs 20 per frame, from 190 down to 10, while the state stays Shop and the
    // music stays 13.
    for (int k = 0; k < 10; ++k) EXPECT_EQ(xs[k], 190.0f - 20.0f * k) << k;
    EXPECT_EQ(g_BgmKind, 13);
    Frame();  // C+10
    EXPECT_EQ(g_StageSelect.state, eStageSelectState::WalkMap);
    EXPECT_EQ(g_BgmKind, 8);
}

TEST_F(ShopTest, CancelWithDecideOnASteppedGoodBuysAndOpensAgain) {
    SetGems(1000, 1000, 1000);
    OpenShop(0);
    Frame(Button::DOWN);
    Frame(Button::DOWN);
    ASSERT_EQ(g_ShopManager.goods[g_ShopManager.cursor], 9);
    // When both are pressed, DECIDE wins: good 9's 700 is paid, and the restock reopens the shop
    // instead of closing it.
    Frame(Button::CANCEL | Button::DECIDE);
    EXPECT_EQ(Gems()[0], 300);
    EXPECT_EQ(g_SaveData.m_Purchases[0][9], 1);
    EXPECT_EQ(g_ShopManager.cursor, 0);
    EXPECT_EQ(PanelX(), 23.0f) << "the restock opened the shop again";
    // The CANCEL pressed with DECIDE leaves no pending close; the shop is still open 40 frames
    // later.
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(g_StageSelect.state, eStageSelectState::Shop);
}

TEST_F(ShopTest, EmptyRowsTakeTheCursorButNeitherSellNorDrawAndASoldStyleShowsSoldOut) {
    SetGems(5000, 5000, 5000);
    OpenShop(1);
    // Row 0 of shop 1 holds good 17, priced 1000 in the first kind.
    Frame(Button::DECIDE);  // good 17
    EXPECT_EQ(g_SaveData.m_Purchases[0][17], 100);
    EXPECT_EQ(g_SaveData.m_Flags[0][13], 1);
    Frame();
    // Row 0's text line is at y 180, and rows are 70 apart.
    const auto soldOut = TextsAt(610, 180);
    ASSERT_EQ(soldOut.size(), 1u);
    EXPECT_EQ(soldOut[0].font, 0);
    EXPECT_EQ(soldOut[0].text, u"うりきれ");
    EXPECT_FALSE(soldOut[0].fixedPitch);
    Frame(Button::DECIDE);
    // Only the first 1000 was taken.
    EXPECT_EQ(Gems()[0], 4000) << "a sold-out style sells once";
    // Row 1 prices good 18 in the three columns.
    EXPECT_EQ(TextsAt(720, 250).size(), 1u);
    // Good 18's price is in the second kind, so 400 is drawn in that column of row 1.
    EXPECT_EQ(TextsAt(720, 250)[0].text, u"400");

    for (int row = 2; row < 4; ++row) {
        SCOPED_TRACE(row);
        // From row 0, two DOWN presses reach row 2, and one more reaches row 3.
        Frame(Button::DOWN);
        Frame(Button::DOWN);
        ASSERT_EQ(g_ShopManager.cursor, 2);
        if (row == 3) Frame(Button::DOWN);
        const int plays = m_buy.plays;
        Frame(Button::DECIDE);
        EXPECT_EQ(m_buy.plays, plays);
        EXPECT_EQ(Gems()[1], 5000);
        const int y = 180 + 70 * row;
        for (const auto& t : m_texts) EXPECT_NE(t.y, y) << "an empty row drew " << t.x;
        const DrawCommand* bar = Drawn(kShopGroup, 0, 722);
        ASSERT_NE(bar, nullptr);
        // The highlight bar still moves onto an empty row, 17 above that row's text line.
        EXPECT_EQ(bar->destination.y, 163.0f + 70.0f * row);
        while (g_ShopManager.cursor != 0) Frame(Button::DOWN);
    }
}

}  // namespace
