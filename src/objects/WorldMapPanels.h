#pragma once
// The hub's panels: a stage of the current world, another world, a shop and the customise
// screen. A panel only decides whether it shows and how it looks; the heroine's stick
// selects a shown one (cPlayer::TouchWorldMapPanels) and the hub acts on the selection.
// `mode` is the stage number (1..10), the world number or the shop number.
#include "stage/DrawLayers.h"
#include "stage/EnemyObjectBase.h"

constexpr int kStageSelectPanelKind = 500;
constexpr int kWorldSelectPanelKind = 501;
constexpr int kShopPanelKind = 502;
constexpr int kCustomPanelKind = 503;
constexpr int kWorldMapPanelDepth = 39768;

class StageSelectPanel : public cEnemyObjectBase {
public:
    StageSelectPanel();
    // Hidden until the stage before it has a best score in the slot in play.
    void Collide() override;
    // Sparkles while the hub walks; a spinning badge on a stage the save marks.
    void Draw() override;
};

class WorldSelectPanel : public cEnemyObjectBase {
public:
    WorldSelectPanel();
    // Shown once enough worlds are opened; `mode` 10 the way back from another world.
    void Collide() override;
    void Draw() override;
};

class ShopPanel : public cEnemyObjectBase {
public:
    ShopPanel();
    void Draw() override;
};

class CustomPanel : public cEnemyObjectBase {
public:
    CustomPanel();
    void Draw() override;
};

bool RegisterWorldMapPanels();
