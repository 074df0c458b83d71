#pragma once
// The sparkle trail behind the heroine's ball shots. One counter per ball look, shared by
// every shot of that look, so more shots on screen sparkle more often.
constexpr int kShotTrailLooks = 3;  // levels 0, 4 and 8

struct stShotTrail {
    int counter = 0;
    int threshold = 0;  // 0 until the look is first drawn; then 6..22, drawn anew when reached
};

extern stShotTrail g_ShotTrails[kShotTrailLooks];
