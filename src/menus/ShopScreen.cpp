/*
 * Runs the hub shop through g_ShopManager, whose update and draw members are swapped callables
 * that move it through three phases: opening (Open, DrawShopOpening), buying (Buy, Draw) and
 * closing (Close, DrawShopClosing). UpdateShopState and DrawShopState each add 1 to frames before
 * running a copy of the current callable. UpdateShopStock fills the rows from a static stock
 * table, priced by how often each good was bought. Buy checks the gems, pays, applies the good to
 * the current save slot and restocks after goods whose price steps. Values from the save are
 * summed in 64 bits and stored saturated.
 */
#include "menus/ShopScreen.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/input/Input.h"
#include "engine/input/MenuInput.h"
#include "engine/resources/FontSprite.h"
#include "engine/sound/SoundHandles.h"
#include "menus/MenuDraw.h"
#include "platform/StateReset.h"
#include "stage/DrawLayers.h"
#include "stage/Player.h"
#include "stage/StageMusic.h"

cShopManager g_ShopManager;

namespace {
constexpr int kHubMusic = 8;
constexpr int kShopMusic = 13;
// The hub's draw in the frame of the DECIDE has already counted the opening's first frame,
// so the first step sees 2 (and 2 again after a restock).
constexpr int kOpenMusicFrames = 2;
// Open hands over to buying once frames reaches 60.
constexpr int kOpenFrames = 60;
// Close waits until frames reaches 20 before returning to the hub.
constexpr int kCloseFrames = 20;
constexpr int kMarkerStart = 10;

constexpr int kPanelX = 200;
constexpr int kRowPitch = 70;
// The three price columns: the first leaves room after the longest goods name (eight wide
// characters from x 350), the others a six-figure price before them.
constexpr int kPriceX[3] = {610, 720, 820};

// Goods whose price steps with each purchase; buying one restocks the shop.
constexpr int kSteppedGoods[] = {3, 6, 9, 12};

struct stGood {
    const char16_t* name;
    const char16_t* description;
};
// Indexed by good number; 15 and 16 name nothing.
const stGood kGoods[] = {
    {u"", u""},
    {u"１あっぷ！", u"ぽめりの残機がひとつふえるよ！"},
    {u"１０あっぷ！", u"ぽめりの残機が１０ふえるよ！"},
    {u"特製バニラアイス", u"ぽめりのMAX HPが一つ増えるよ！\nやる気もあっぷだぜ！"},
    {u"特製チョコアイス", u"ぽめりのMAX HPが一つ増えるよ！\n美味しすぎでやばいよ！"},
    {u"特製チョコミント", u"ぽめりのMAX HPが一つ増えるよ！\n天にも昇る気持ち！"},
    {u"魔法のクッキー", u"MAXテンションが少し増えるよ！\n点数も稼いじゃう？"},
    {u"幸運のクッキー", u"MAXテンションが少し増えるよ！\n必殺技も伸びちゃう！"},
    {u"女神のクッキー", u"MAXテンションが少し増えるよ！\n何枚でも食べられちゃう。"},
    {u"風のマント", u"カスタムで移動スピードをもっと\n変えられるようになるよ！風になる！"},
    {u"翼のマント", u"カスタムで移動スピードをもっと\n変えられるようになるよ！飛べちゃいそう！"},
    {u"青空のマント", u"カスタムで移動スピードをもっと\n変えられるようになるよ！空の果てまで！"},
    {u"まじかるエンジン", u"カスタムで回転スピードをもっと\n変えられるようになるよ！ぐるぐる～"},
    {u"スペシャルエンジン", u"カスタムで回転スピードをもっと\n変えられるようになるよ！ぎゅぎゅーん"},
    {u"レジェンドエンジン", u"カスタムで回転スピードをもっと\n変えられるようになるよ！ぶんぶん！"},
    {u"", u""},
    {u"", u""},
    {u"お姫様の赤い杖", u"vuro姫様の赤い杖に変身！\nテンションがたまりにくいけど火力が高いよ！"},
    {u"魔法の鍵杖", u"dezちゃんの魔法の鍵杖に変身！\nくるくるっと弾が曲がるよ！"},
};
// The table has 19 entries, numbered 0 to 18.
constexpr int kGoodCount = static_cast<int>(sizeof kGoods / sizeof kGoods[0]);

// A row of the stock: the good and its price by purchase count 0, 1, 2, 3, 4 or more.
struct stStockRow {
    int good;
    // Indexed as [purchase step][gem].
    int price[5][3];
};
constexpr int kStepCount = 5;
// Indexed as [shop][row]. Shop 1 has two empty rows (good 0), which show nothing and cannot be
// bought. Example: good 3 bought twice uses step 2 and costs 20000, 2500 and 6.
constexpr stStockRow kStock[2][kShopRows] = {
    {
        {3, {{2000, 150, 0}, {5000, 850, 3}, {20000, 2500, 6}, {50000, 7500, 10}, {140000, 42500, 40}}},
        {6, {{1500, 400, 0}, {3000, 1300, 0}, {13000, 7000, 0}, {24000, 18000, 0}, {70000, 70000, 20}}},
        {9, {{700, 50, 0}, {700, 50, 0}, {700, 50, 0}, {700, 50, 0}, {700, 50, 0}}},
        {12, {{500, 60, 0}, {500, 60, 0}, {500, 60, 0}, {500, 60, 0}, {500, 60, 0}}},
    },
    {
        {17, {{1000, 0, 0}, {1000, 0, 0}, {1000, 0, 0}, {1000, 0, 0}, {1000, 0, 0}}},
        {18, {{0, 400, 0}, {0, 400, 0}, {0, 400, 0}, {0, 400, 0}, {0, 400, 0}}},
        {0, {}},
        {0, {}},
    },
};

// Slot values come from "save.dat" and may sit at any int: sums are taken in 64 bits and
// stored saturated.
int Saturate(int64_t v) {
    // Example: INT_MAX + 1 is stored as INT_MAX rather than wrapping to a negative value.
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}
void AddSaturated(int& value, int64_t n) {
    // n is 64-bit, so value is widened before the addition and the sum cannot overflow.
    value = Saturate(value + n);
}

// The source and destination share the same width and height, so sprites are drawn unscaled at HUD
// depth.
void Sprite(float sx, float sy, float w, float h, float dx, float dy, uint32_t colour = 0xFFFFFFFFu) {
    EnqueueSprite(kShopGroup, stDrawRect{sx, sy, w, h}, stDrawRect{dx, dy, w, h}, kHudDepth, colour);
}

void DrawPanel(int x, int alpha) {
    Sprite(0, 0, 781, 720, static_cast<float>(x), 0, WhiteWithAlpha(alpha));
}

bool SoldOut(int good) {
    // Good 0, an empty row, is never sold out.
    return good >= 1 && ShopPurchaseCount(good) >= kShopSoldOutCount;
}

void ApplyGood(int good) {
    cSaveData& d = g_SaveData;
    // Every change goes to the current slot, or to the first slot when none is current.
    const int s = CurrentSlotOrFirst();
    switch (good) {
        case 1:
            AddLives(1);
            break;
        case 2:
            AddLives(10);
            break;
        case 3:
        case 4:
        case 5:
            AddSaturated(d.m_MaxHpBought[s], 1);
            // Max HP is recomputed from the bought count plus kBaseMaxHp rather than incremented,
            // so it stays consistent with that count.
            d.m_MaxHp[s] = Saturate(static_cast<int64_t>(d.m_MaxHpBought[s]) + kBaseMaxHp);
            break;
        case 6:
        case 7:
        case 8: {
            // Good 8 adds 10; goods 6 and 7 add 5.
            const int n = good == 8 ? 10 : 5;
            AddSaturated(d.m_MaxTensionBought[s], n);
            AddSaturated(d.m_MaxTension[s], n);
            break;
        }
        case 9:
        case 10:
            // These float ranges are added to directly, without saturation.
            d.m_MoveRange[s] += 2.0f;
            break;
        case 11:
            d.m_MoveRange[s] += 3.0f;
            break;
        case 12:
            AddSaturated(d.m_RotationRange[s], 200);
            break;
        case 13:
            AddSaturated(d.m_RotationRange[s], 300);
            break;
        case 14:
            AddSaturated(d.m_RotationRange[s], 400);
            break;
        case 17:
        case 18:
            // Good 17 sets the style flag at StickStyle0 + 3, and 18 the one at + 4. Their
            // purchase count jumps straight to kShopSoldOutCount, so each sells once.
            AddSaturated(d.m_Flags[s][eSaveFlag::StickStyle0 + (good == 17 ? 3 : 4)], 1);
            d.m_Purchases[s][good] = kShopSoldOutCount;
            break;
        default:
            break;
    }
    // Only goods 3 to 14 count their purchases here, and that count sets their price step and when
    // they sell out.
    if (good >= 3 && good <= 14) AddSaturated(d.m_Purchases[s][good], 1);
}
}  // namespace

// Registered as a state reset. It leaves the shop in its opening phase with every row empty until
// UpdateShopStock fills them.
void InitShopManager() {
    cShopManager& m = g_ShopManager;
    m.markerSize = kMarkerStart;
    m.markerGrowing = 1;
    m.frames = 0;
    m.shop = 0;
    m.cursor = 0;
    for (int i = 0; i < kShopGoodSlots; ++i)
        m.goods[i] = m.priceGem1[i] = m.priceGem2[i] = m.priceGem3[i] = 0;
    // The callables use the global g_ShopManager rather than capturing m.
    m.update = [] { g_ShopManager.Open(); };
    m.draw = [] { DrawShopOpening(); };
}
REGISTER_STATE_RESET(InitShopManager);

int ShopPurchaseCount(int good) {
    // An out-of-range good number returns 0, which counts as never bought.
    if (good < 0 || good >= kSavePurchaseCount) return 0;
    return g_SaveData.m_Purchases[CurrentSlotOrFirst()][good];
}

const char16_t* GetShopItemName(int good) {
    // An out-of-range good number returns an empty string instead of indexing past the table.
    return good >= 0 && good < kGoodCount ? kGoods[good].name : u"";
}

const char16_t* GetShopItemDescription(int good) {
    return good >= 0 && good < kGoodCount ? kGoods[good].description : u"";
}

// Also restarts the opening phase with cursor and frames at 0, so a restock after a purchase
// replays the opening and its music check.
void cShopManager::UpdateShopStock() {
    cursor = 0;
    frames = 0;
    update = [] { g_ShopManager.Open(); };
    draw = [] { DrawShopOpening(); };
    // Any shop number other than 0 or 1 leaves every row empty.
    const bool stocked = shop == 0 || shop == 1;
    for (int row = 0; row < kShopGoodSlots; ++row) {
        goods[row] = priceGem1[row] = priceGem2[row] = priceGem3[row] = 0;
        // Rows from kShopRows up to kShopGoodSlots stay zero.
        if (!stocked || row >= kShopRows) continue;
        const stStockRow& r = kStock[shop][row];
        // A count below 0 (only a loaded save holds one) prices as none bought.
        const int step = std::clamp(ShopPurchaseCount(r.good), 0, kStepCount - 1);
        goods[row] = r.good;
        priceGem1[row] = r.price[step][0];
        priceGem2[row] = r.price[step][1];
        priceGem3[row] = r.price[step][2];
    }
}

void cShopManager::Open() {
    // The first opening step sees frames at 2, so the shop music starts then.
    if (frames <= kOpenMusicFrames) PlayBgm(kShopMusic);
    if (frames >= kOpenFrames) {
        update = [] { g_ShopManager.Buy(); };
        draw = [] { g_ShopManager.Draw(); };
    }
}

void cShopManager::Buy() {
    if (IsMenuDownOnly()) {
        ++cursor;
        PlaySe(g_SeTitlefocus);
    } else if (IsMenuUpOnly()) {
        --cursor;
        PlaySe(g_SeTitlefocus);
    }
    // Down from the last row wraps to row 0, and up from row 0 wraps to the last row.
    if (cursor > kShopRows - 1) cursor = 0;
    if (cursor < 0) cursor = kShopRows - 1;

    const ButtonMask pressed = g_InputState[0].pressed;
    // CANCEL switches to closing but does not return, which is why the DECIDE below can still be
    // handled.
    if (pressed & Button::CANCEL) {
        PlaySe(g_SeMenucancel);
        frames = 0;
        update = [] { g_ShopManager.Close(); };
        draw = [] { DrawShopClosing(); };
    }
    // A DECIDE of the same frame still buys: a good that restocks then opens the shop again.
    if (!(pressed & Button::DECIDE)) return;
    const int good = goods[cursor];
    // An empty row or a sold-out good does nothing and pays nothing.
    if (good < 1 || SoldOut(good)) return;
    int* gems = g_SaveData.m_Gems[CurrentSlotOrFirst()];
    const int price[3] = {priceGem1[cursor], priceGem2[cursor], priceGem3[cursor]};
    // All or nothing: every gem is checked before any is paid. With a price of {5000, 850, 3} and
    // gems of {6000, 900, 2}, the third check fails and nothing is taken.
    for (int k = 0; k < 3; ++k)
        if (gems[k] < price[k]) return;
    for (int k = 0; k < 3; ++k) gems[k] -= price[k];
    PlaySe(g_SeItembuy);
    ApplyGood(good);
    // Only goods listed in kSteppedGoods restock, which moves their row to the next price step.
    if (std::find(std::begin(kSteppedGoods), std::end(kSteppedGoods), good) != std::end(kSteppedGoods))
        UpdateShopStock();
}

void cShopManager::Close() {
    if (frames < kCloseFrames) return;
    // After the wait the hub music returns and the stage select goes back to walking the map.
    PlayBgm(kHubMusic);
    g_StageSelect.state = eStageSelectState::WalkMap;
}

void cShopManager::Draw() {
    const cSaveData& d = g_SaveData;
    const int s = CurrentSlotOrFirst();
    DrawPanel(kPanelX, 255);
    // The cursor bar sits at 163 + 70 * cursor, and the marker below is centred on 195 + 70 *
    // cursor.
    Sprite(0, 722, 567, 69, 309, static_cast<float>(163 + kRowPitch * cursor));
    EnqueueSprite(kShopGroup, stDrawRect{0, 791, 41, 23},
                  stDrawRect{288, static_cast<float>(195 + kRowPitch * cursor - markerSize / 2), 41,
                             static_cast<float>(markerSize)},
                  kHudDepth, 0xFFFFFFFFu);
    // Stepped after it is queued, so the new size is shown in the next frame.
    StepMenuMarker(markerSize, markerGrowing);

    // An empty row shows nothing, nor a description when the cursor is on it.
    const int selected = cursor >= 0 && cursor < kShopGoodSlots ? goods[cursor] : 0;
    if (selected != 0)
        Velmora::DrawFontText(1, GetShopItemDescription(selected), 370, 481, kHudDepth, 0xFFFFFFFFu);
    for (int row = 0; row < kShopRows; ++row) {
        const int y = 180 + kRowPitch * row;
        if (goods[row] != 0)
            Velmora::DrawFontText(1, GetShopItemName(goods[row]), 350, y, kHudDepth, 0xFFFFFFFFu);
        DrawShopPrices(row, y);
    }
    // 120 apart, so a six-figure count keeps clear of the next gem's icon.
    const int gemX[3] = {620, 740, 860};
    for (int k = 0; k < 3; ++k) DrawMenuNumber(1, d.m_Gems[s][k], gemX[k], 640, kHudDepth);
    DrawMenuNumber(1, d.m_Lives[s], 500, 596, kHudDepth);
    // The sum is taken in 64 bits, so a saturated bought count still prints whole.
    DrawMenuNumber(1, static_cast<int64_t>(d.m_MaxHpBought[s]) + kBaseMaxHp, 500, 645, kHudDepth);
}

void DrawShopPrices(int row, int y) {
    const cShopManager& m = g_ShopManager;
    if (row < 0 || row >= kShopGoodSlots) return;
    // A sold-out good shows its label in the first price column in place of prices.
    if (SoldOut(m.goods[row])) {
        Velmora::DrawFontText(0, u"うりきれ", kPriceX[0], y, kHudDepth, 0xFFFFFFFFu);
        return;
    }
    // A row with all three prices at 0, such as an empty row, shows no numbers.
    if (m.priceGem1[row] == 0 && m.priceGem2[row] == 0 && m.priceGem3[row] == 0) return;
    DrawMenuNumber(1, m.priceGem1[row], kPriceX[0], y, kHudDepth);
    DrawMenuNumber(1, m.priceGem2[row], kPriceX[1], y, kHudDepth);
    DrawMenuNumber(1, m.priceGem3[row], kPriceX[2], y, kHudDepth);
}

void DrawShopOpening() {
    const int f = g_ShopManager.frames;
    // At frames 60, when Open hands over, x reaches 200 (kPanelX) and alpha reaches 250.
    DrawPanel(20 + 3 * f, 10 + 4 * f);
}

void DrawShopClosing() {
    const int f = g_ShopManager.frames;
    // The panel slides left by 10 and fades by 5 per frame; at frames 20 it is at x 0 with alpha
    // 155.
    DrawPanel(kPanelX - 10 * f, 255 - 5 * f);
}

void UpdateShopState() {
    cShopManager& m = g_ShopManager;
    ++m.frames;
    // The step may rebind the callable it runs from: call a copy.
    const std::function<void()> step = m.update;
    step();
}

void DrawShopState() {
    cShopManager& m = g_ShopManager;
    // Drawing also advances frames, so both the update and the draw each add 1 to the count.
    ++m.frames;
    const std::function<void()> draw = m.draw;
    draw();
}
