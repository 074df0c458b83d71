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

    int frames = 0;  // frames since the last reset; +1 at the start of every hub update
    uint8_t menuOpen = 0;
    int menuCursor = 0;         // 0 back to the title, 1 stay
    int menuSlide = -1280;      // x of the hub menu, rising to 0 once it opens
    uint8_t stageStarting = 0;  // a stage was chosen: the stage scene starts 60 frames later
    // The scrolling tip line.
    int tipX = 0;
    int tip = 0;
    int tipFrames = 0;
    // The notice of newly unlocked stick styles.
    int unlockNotice = 0;
    int noticeFrames = 0;
    int noticeX = -300;
    int noticeAlpha = 0;
    // The hub's images were queued in this run / have all finished loading.
    int imagesRequested = 0;
    uint8_t imagesLoaded = 0;
};

extern stStageSelect g_StageSelect;
