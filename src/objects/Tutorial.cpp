/*
 * Runs the tutorial signs. When she comes within reach, Collide marks the sign shown, plays a
 * sound and an arrival effect, grows a panel and fades in a picture. When she leaves, the picture
 * fades and then the panel folds. Draw reads the panel size and picture alpha that Collide leaves.
 * It draws the sign at its own place, but the panel and the picture at fixed stage positions, with
 * `mode` choosing the picture.
 */
#include "objects/Tutorial.h"

#include <algorithm>

#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/sound/SoundHandles.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectMaker.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"

namespace {
constexpr int kArrivalEffect = 38;
// The panel and the picture stay where the tutorial stage's view shows them, not at the sign.
constexpr float kPanelAnchorX = 1352.0f;
constexpr float kPanelAnchorY = 300.0f;
constexpr float kPictureX = 972.0f;
constexpr float kPictureY = 180.0f;

struct stPicture {
    float x, y, w, h;
};
constexpr stPicture kPictures[] = {
    {757.0f, 1077.0f, 756.0f, 358.0f}, {757.0f, 0.0f, 756.0f, 358.0f},   {757.0f, 359.0f, 756.0f, 358.0f},
    {0.0f, 497.0f, 756.0f, 336.0f},    {757.0f, 718.0f, 756.0f, 358.0f}, {0.0f, 835.0f, 756.0f, 358.0f},
};
// There are six pictures, and Draw skips the picture for any mode outside 0..5.
constexpr int kPictureCount = static_cast<int>(sizeof kPictures / sizeof kPictures[0]);

}  // namespace

Tutorialobj::Tutorialobj() {
    SetInertBody(*this, 30, 30, 30, kTutorialKind, 1.0f, 1000);
    alwaysActive = true;
}

void Tutorialobj::Collide() {
    const float reach = ToFloat(radius) + ToFloat(g_Player.pickupReach);
    const float distance = DistanceToPlayer();
    if (!shown) {
        // The sound and effect play once per approach. Leaving clears shown, so the next arrival
        // plays them again.
        if (distance <= reach) {
            shown = 1;
            PlaySe(g_SeInformation);
            g_CharacterManager.CreateEffect(prevX, prevY, kArrivalEffect, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        }
    } else if (distance > reach) {
        shown = 0;
    }

    if (shown) {
        // While shown, timer is capped at 50, and the picture starts fading in once the timer
        // passes 16.
        timer = std::min(timer, 50);
        // Grows 68 × 45 per frame until the clamps below stop it.
        panelWidth += 68.0f;
        panelHeight += 45.0f;
        if (timer > 16) pictureAlpha += 20;
    } else {
        // The picture fades before the panel folds.
        pictureAlpha -= 30;
        // From full alpha, 255 falls to 45 on the seventh hidden frame. Only then does the panel
        // start shrinking by 30 a frame.
        if (pictureAlpha < 61) {
            timer = 0;
            panelWidth -= 30.0f;
            panelHeight -= 30.0f;
        }
    }
    // The clamps keep the panel between 0 and full size and alpha within 0..255, whatever the
    // steps above did.
    panelWidth = std::clamp(panelWidth, 0.0f, ToFloat(kTutorialPanelWidth));
    panelHeight = std::clamp(panelHeight, 0.0f, ToFloat(kTutorialPanelHeight));
    pictureAlpha = std::clamp(pictureAlpha, 0, 255);
    timer = std::max(timer, 0);
    spareCountdown0 = std::max(spareCountdown0 - 1, 0);
    spareCountdown1 = std::max(spareCountdown1 - 1, 0);
}

void Tutorialobj::Draw() {
    const float sx = g_Camera.scrollX, sy = g_Camera.scrollY;
    EnqueueSpriteEx(kObjectImageGroup, stDrawRect{576.0f, 180.0f, 98.0f, 77.0f},
                    stDrawRect{prevX - 49.0f - sx, prevY - 44.0f - sy, 98.0f, 77.0f}, kGimmickDepth, 0, 0.5f,
                    0.5f, 0xFFFFFFFFu, 0);
    // The panel is always queued, with size 0 when closed.
    EnqueueSpriteEx(kTutorialImageGroup,
                    stDrawRect{0.0f, 0.0f, ToFloat(kTutorialPanelWidth), ToFloat(kTutorialPanelHeight)},
                    stDrawRect{kPanelAnchorX - panelWidth / 2.0f - sx,
                               kPanelAnchorY - panelHeight / 2.0f - sy, panelWidth, panelHeight},
                    kHudDepth, 0, 0.5f, 0.5f, 0xFFFFFFFFu, 0);
    if (mode < 0 || mode >= kPictureCount) return;
    const stPicture& p = kPictures[mode];
    EnqueueSpriteEx(kTutorialImageGroup, stDrawRect{p.x, p.y, p.w, p.h},
                    stDrawRect{kPictureX - sx, kPictureY - sy, p.w, p.h}, kHudDepth, 0, 0.5f, 0.5f,
                    WhiteWithAlphaByte(pictureAlpha), 0);
}

bool RegisterTutorialSigns() {
    return RegisterObjectKind(kTutorialKind, &MakeObject<Tutorialobj>);
}
