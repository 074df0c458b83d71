#pragma once
// The camera's per-frame work and the forced scroll route (records in Camera.h).
//
// Scroll points are map objects of kind 225 (ScrollPoint): `mode` is the point's index along
// its route, `heading` its route number, `speed` the drift from it on and `param4` the scroll
// mode it sets. The route drifts the heroine and the objects that follow the scroll; the
// camera itself only follows the heroine.

constexpr int kScrollPointKind = 225;

// Start of a stage (and its end, when no points are left): the view centred on point 0 of
// route 0, the route aimed at point 1, no shake and no lock. False when route 0 has no point 0.
bool InitCameraFromScrollPoint();
// Once per Play frame: dead-zone follow of the heroine, the route's drift on her, the shake
// and the clamp to the map.
void UpdateCameraFollow();
void UpdateScreenShake();
// Once per Play frame, before the follow: advances from every point the route stands on.
void UpdateScrollRoute();
// Aims the route at its next point; advances when the view is close enough to it.
void AdvanceScrollPoint();
// Switches to another route from its point 0 (branch objects).
void SelectScrollRoute(int route);
