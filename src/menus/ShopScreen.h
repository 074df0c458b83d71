#pragma once
// The hub's shop (state Shop of the hub): up to four goods, each priced in the three gem
// kinds of the slot in play; buying applies the good to the slot's progress. Touching a
// shop panel stocks it; the hub steps `update` and draws with `draw`, which the steps
// rebind as the panel slides in (Open), takes orders (Buy) and slides out (Close).
#include <cstdint>
#include <functional>

constexpr int kShopGroup = 50;
constexpr int kShopRows = 4;
constexpr int kShopGoodSlots = 5;
// A good bought this many times is sold out (a stick style is set there when bought).
constexpr int kShopSoldOutCount = 100;

class cShopManager {
public:
    int markerSize = 10;        // height of the pulsing row marker, 0..23
    uint8_t markerGrowing = 1;  // the marker grows (else shrinks)
    // Frames of the current step; the hub adds one before the step and one before the
    // drawing, so it grows by two a frame.
    int frames = 0;
    int shop = 0;                    // the shop panel's number: 0 and 1 have goods, any other none
    int goods[kShopGoodSlots] = {};  // 0: an empty row
    int priceGem1[kShopGoodSlots] = {};
    int priceGem2[kShopGoodSlots] = {};
    int priceGem3[kShopGoodSlots] = {};
    std::function<void()> update;
    std::function<void()> draw;
    int cursor = 0;

    // Cursor 0, frames 0, the opening bound, then the goods and prices of `shop` by the
    // slot's purchase counts.
    void UpdateShopStock();
    void Open();
    void Buy();
    void Close();
    void Draw();
};

extern cShopManager g_ShopManager;

// The start-up state; every callable bound.
void InitShopManager();
// The panel sliding in and out.
void DrawShopOpening();
void DrawShopClosing();
// The goods' names and descriptions; empty for a number that names no good.
const char16_t* GetShopItemName(int good);
const char16_t* GetShopItemDescription(int good);
// A row's prices, or "うりきれ" once its good is sold out; nothing for an empty row.
void DrawShopPrices(int row, int y);
// The slot's purchase count of a good (0 outside the table).
int ShopPurchaseCount(int good);

// The hub's Shop state: a step, and its drawing.
void UpdateShopState();
void DrawShopState();
