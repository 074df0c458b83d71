#include <cmath>

#include "engine/math/Angle.h"
#include "stage/Camera.h"
#include "stage/CameraRoute.h"
#include "stage/CharacterManager.h"

namespace {

// The view position that centres a point on the 1280 x 720 screen.
constexpr float kHalfScreenWidth = 640.0f;
constexpr float kHalfScreenHeight = 360.0f;
constexpr float kLooseReach = 640.0f;

bool IsScrollPoint(const cEnemyObjectBase& o) {
    return o.kind == kScrollPointKind;
}

bool OnRoute(const cEnemyObjectBase& o, int route) {
    return o.heading == static_cast<float>(route);
}

int PointScrollMode(const cEnemyObjectBase& o) {
    return o.param4 == 1 || o.param4 == 2 ? o.param4 : 0;
}

}  // namespace

bool InitCameraFromScrollPoint() {
    static_cast<stScrollRouteState&>(g_ScrollRoute) = stScrollRouteState{};
    bool found = false;
    auto& objects = g_CharacterManager.mapObjects;
    for (size_t i = 0; i < objects.size(); ++i) {
        const cEnemyObjectBase& o = *objects[i];
        if (!IsScrollPoint(o) || o.mode != 0 || !OnRoute(o, 0)) continue;
        g_Camera.scrollX = o.x - kHalfScreenWidth;
        g_Camera.scrollY = o.y - kHalfScreenHeight;
        g_ScrollRoute.speed = o.speed;
        AdvanceScrollPoint();
        g_Camera.scrollMode = PointScrollMode(o);
        found = true;
    }
    g_Camera.scrollLock = 0;
    g_Camera.shakeFrames = 0;
    g_Camera.shakeAmplitude = 0.0f;
    g_Camera.shakeOffsetX = 0.0f;
    g_Camera.shakeOffsetY = 0.0f;
    return found;
}

void UpdateScrollRoute() {
    // By index, re-reading the route each time: a point reached here makes the next one
    // current, and it is visited in the same frame when it comes later in the list.
    auto& objects = g_CharacterManager.mapObjects;
    for (size_t i = 0; i < objects.size(); ++i) {
        const cEnemyObjectBase& o = *objects[i];
        if (IsScrollPoint(o) && OnRoute(o, g_ScrollRoute.routeNumber) && o.mode == g_ScrollRoute.pointIndex)
            AdvanceScrollPoint();
    }
}

void AdvanceScrollPoint() {
    // The next index is read anew for every object: once a point is reached, a later point
    // with the index after it is tried in the same call, and a duplicate of the point just
    // reached no longer matches.
    bool found = false;
    auto& objects = g_CharacterManager.mapObjects;
    for (size_t i = 0; i < objects.size(); ++i) {
        const cEnemyObjectBase& o = *objects[i];
        if (!IsScrollPoint(o) || !OnRoute(o, g_ScrollRoute.routeNumber) ||
            o.mode != g_ScrollRoute.pointIndex + 1)
            continue;
        found = true;
        const float dx = o.x - kHalfScreenWidth - g_Camera.scrollX;
        const float dy = o.y - kHalfScreenHeight - g_Camera.scrollY;
        g_ScrollRoute.angle = Atan2AngleF(dx, dy);
        const float d = std::sqrt(dx * dx + dy * dy);
        const bool reached = g_Camera.scrollMode == 0 ? d <= g_ScrollRoute.speed * 2.0f : d <= kLooseReach;
        if (reached) {
            g_ScrollRoute.pointIndex += 1;
            g_ScrollRoute.speed = o.speed;
            g_Camera.scrollMode = PointScrollMode(o);
        }
    }
    if (!found) {
        g_ScrollRoute.speed = 0.0f;
        g_ScrollRoute.angle = 0;
    }
}

void SelectScrollRoute(int route) {
    g_ScrollRoute.routeNumber = route;
    g_ScrollRoute.pointIndex = 0;
    for (const auto& o : g_CharacterManager.mapObjects)
        if (IsScrollPoint(*o) && OnRoute(*o, route) && o->mode == 0) g_ScrollRoute.speed = o->speed;
    AdvanceScrollPoint();
}
