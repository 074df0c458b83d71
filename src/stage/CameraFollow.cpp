#include "engine/math/Angle.h"
#include "engine/math/Random.h"
#include "stage/Camera.h"
#include "stage/CameraRoute.h"
#include "stage/Player.h"

namespace {

constexpr float kScreenWidth = 1280.0f;
constexpr float kScreenHeight = 720.0f;
// The follow uses a 1070-pixel view for its left-hand zones.
constexpr float kFollowViewWidth = 1070.0f;
// Dead zones: the view moves with her only beyond the inner line, one pixel faster beyond the outer.
constexpr float kInnerX = 400.0f, kOuterX = 600.0f;
constexpr float kInnerY = 300.0f, kOuterY = 380.0f;
// No horizontal or vertical follow during the first 30 frames after a hit (timer 100 → 70).
constexpr int kFollowInvincibleLimit = 70;

void FollowAxis(float settled, float vel, float& scroll, float view, float inner, float outer) {
    if (settled >= scroll + inner && vel > 0.0f) {
        scroll += vel;
        if (settled >= scroll + outer) scroll += 1.0f;
    } else if (settled <= scroll + view - inner && vel < 0.0f) {
        scroll += vel;
        if (settled <= scroll + view - outer) scroll -= 1.0f;
    }
}

}  // namespace

void UpdateCameraFollow() {
    const bool follow = g_Player.invincibleTimer <= kFollowInvincibleLimit;
    if (follow)
        FollowAxis(g_Player.settledX, g_Player.velX, g_Camera.scrollX, kFollowViewWidth, kInnerX, kOuterX);
    // She takes the scalar route speed on both axes, not along the route's angle: kept as
    // the stages were tuned with it.
    g_Player.posY += g_ScrollRoute.speed;
    if (follow)
        FollowAxis(g_Player.settledY, g_Player.velY, g_Camera.scrollY, kScreenHeight, kInnerY, kOuterY);
    g_Player.posX += g_ScrollRoute.speed;
    UpdateScreenShake();
    if (g_Camera.scrollX <= 0.0f) g_Camera.scrollX = 0.0f;
    if (g_Camera.scrollY <= 0.0f) g_Camera.scrollY = 0.0f;
    const float maxX = static_cast<float>(g_Camera.mapWidth) - kScreenWidth;
    const float maxY = static_cast<float>(g_Camera.mapHeight) - kScreenHeight;
    if (g_Camera.scrollX >= maxX) g_Camera.scrollX = maxX;
    if (g_Camera.scrollY >= maxY) g_Camera.scrollY = maxY;
}

void UpdateScreenShake() {
    if (g_Camera.shakeFrames <= 0) return;
    // Even counts push along a new angle, odd ones pull back along the stored one, so the
    // view oscillates around where it was.
    float sign = -1.0f;
    if (g_Camera.shakeFrames % 2 == 0) {
        g_Camera.shakeAngle = static_cast<int>((GenRand() / 2) % 65537);
        sign = 1.0f;
    }
    g_Camera.shakeOffsetX = sign * CosAngle(g_Camera.shakeAngle) * g_Camera.shakeAmplitude;
    g_Camera.shakeOffsetY = sign * g_SinTable[g_Camera.shakeAngle & 0xFFFF] * g_Camera.shakeAmplitude;
    g_Camera.shakeFrames -= 1;
    g_Camera.scrollX += g_Camera.shakeOffsetX;
    g_Camera.scrollY += g_Camera.shakeOffsetY;
}
