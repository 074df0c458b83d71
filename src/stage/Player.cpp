/*
 * Holds the single global heroine, places her by deriving her position, settled position, body box
 * and history from one point, and registers a reset that returns her to a freshly constructed
 * state.
 */
#include "stage/Player.h"

#include "platform/StateReset.h"

cPlayer g_Player;

cPlayer::cPlayer() = default;

void cPlayer::SetPosition(const int& x, const int& y) {
    posX = settledX = static_cast<float>(x);
    posY = settledY = static_cast<float>(y);
    for (int i = 0; i < kStickPointCount; ++i) {
        stickPointX[i] = -100.0f;
        stickPointY[i] = -100.0f;
    }
    hitBoxTop = posY - static_cast<float>(halfHeight);
    hitBoxLeft = posX - static_cast<float>(halfWidth);
    hitBoxRight = posX + static_cast<float>(halfWidth);
    hitBoxBottom = posY + static_cast<float>(halfHeight);
    for (int i = 0; i < kPlayerHistoryCount; ++i) {
        historyX[i] = posX;
        historyY[i] = posY;
    }
}

namespace {
void ResetPlayer() {
    // Assigning a default-constructed object restores every field to its in-class initial value.
    g_Player = cPlayer{};
}
REGISTER_STATE_RESET(ResetPlayer);
}  // namespace
