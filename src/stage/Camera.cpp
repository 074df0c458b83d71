/*
 * Defines the camera and scroll-route globals and restores both to defaults on every state reset.
 */
#include "stage/Camera.h"

#include "platform/StateReset.h"

cCamera g_Camera;
stScrollRoute g_ScrollRoute;

namespace {
void ResetCamera() {
    g_Camera = cCamera{};
    g_ScrollRoute = stScrollRoute{};
}
REGISTER_STATE_RESET(ResetCamera);
}  // namespace
