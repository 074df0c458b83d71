#pragma once
// The world-map hub's record. It lives here because the stage scene reads which world and
// stage to load and the heroine's panel test writes the touch flags, below the menus.
#include <cstdint>

namespace eStageSelectState {
enum : int { WalkMap = 0, Shop = 3, Customize = 4, LevelSelect = 6 };
}

struct stStageSelect {
    int world = 1;       // 1-based world whose panels are placed and whose stage loads
    int stage = 1;       // stage to load; 0 refuses the pause menu's retry and quit
    int startLevel = 1;  // the level chosen on the hub; the pause menu's retry uses it
    int state = eStageSelectState::WalkMap;
    float mapX = 200.0f;  // where entering the hub places the heroine
    float mapY = 300.0f;
    // Cleared at the start of every panel test; set for the panel the stick touches.
    uint8_t touchedStagePanel = 0;
    uint8_t touchedWorldPanel = 0;
    uint8_t touchedShopPanel = 0;
    uint8_t touchedCustomPanel = 0;
    int shopNumber = 0;  // the shop panel touched last
};

extern stStageSelect g_StageSelect;
