#pragma once
// The stage scene's frame: background, chips, objects, bullets, shots, gems, bosses, effects,
// heroine and HUD, the state layers, the wipe; and the HUD panel the hub draws too.
#include <cstdint>

// One frame; a failed clear skips the whole frame (nothing advances, nothing is presented).
void DrawStageScene();
void DrawStageBackground();
void DrawTensionHud();
// inHub: the hub's captions (stage number or panel name) instead of level and rank.
void DrawHudPanel(bool inHub = false);
void DrawHudPopups();
void SpawnGemSparkles();
void DrawTalkBanner();

// The parallax background's record and the gauge's scroll live for the whole process; only
// the frame counter restarts with each stage.
struct stStageBackground {
    int frameCounter = 0;
    int overlayAlpha = 100;
    uint8_t pulseRising = 1;
    int offsetX = 0;
    int offsetY = 0;
};
extern stStageBackground g_StageBackground;
extern int g_GaugeScroll;  // 200, 199, ..., 1, 200, ...
