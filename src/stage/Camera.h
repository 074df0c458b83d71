#pragma once
// The camera's scroll position (the world point at the screen's top-left), subtracted from
// every world position when drawing, and the forced scroll route that drifts the view.
#include <cstdint>

class cCamera {
public:
    float scrollX = 0.0f, scrollY = 0.0f;
    float checkpointScrollX = 0.0f, checkpointScrollY = 0.0f;
    float shakeOffsetX = 0.0f, shakeOffsetY = 0.0f;
    uint8_t scrollLock = 0;  // bosses hold the view; scroll followers stand still
    float shakeAmplitude = 0.0f;
    int shakeFrames = 0;
    int shakeAngle = 0;
    int scrollMode = 0;  // 0, 1 or 2
    int mapWidth = 0, mapHeight = 0;
};

struct stScrollRouteState {
    float speed = 0.0f;  // drift per frame; 0 when no route runs
    int angle = 0;
    int routeNumber = 0;
    int pointIndex = 0;
};

struct stScrollRoute : stScrollRouteState {
    stScrollRouteState checkpoint;
};

extern cCamera g_Camera;
extern stScrollRoute g_ScrollRoute;
