/*
 * Keeps the stage's tension gauge between a floor of 1.0 and the current slot's MAX tension, and
 * writes score popups into the status's ring, whose cursor wraps around and falls back to 0 when
 * out of range.
 */
#include "stage/StageGauges.h"

#include "engine/core/SaveData.h"
#include "engine/math/Convert.h"
#include "engine/sound/SoundHandles.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"

namespace {
constexpr int kTensionMaxVoice = 5;
constexpr float kTensionFloor = 1.0f;
constexpr float kSpecialFramesPerTension = 8.0f;
}  // namespace

int CurrentStickStyle() {
    return g_SaveData.m_StickStyle[CurrentSlotOrFirst()];
}

int CurrentMaxTension() {
    return g_SaveData.m_MaxTension[CurrentSlotOrFirst()];
}

void AddTension(float amount) {
    stStageStatus& s = g_StageStatus;
    const float maxTension = static_cast<float>(CurrentMaxTension());
    // The max cue is armed only while the gauge, before this gain, is more than 5 below the cap:
    // at cap 100, a gauge of 90 arms it, and a gain of 20 then caps at 100 and plays the cue once.
    if (maxTension > s.tension + 5.0f) s.tensionMaxArmed = 1;
    s.tension += amount;
    if (g_Player.specialActive && amount > 0.0f) {
        g_Player.specialTimer =
            FloatToInt(static_cast<float>(g_Player.specialTimer) + amount * kSpecialFramesPerTension);
    }
    if (s.tension >= maxTension) {
        s.tension = maxTension;
        if (s.tensionMaxArmed) {
            s.tensionMaxArmed = 0;
            PlaySe(g_SeTensionmax);
            g_Player.PlayVoice(kTensionMaxVoice);
        }
    }
    if (s.tension <= kTensionFloor) s.tension = kTensionFloor;
}

void PushHudPopup(int value, float multiplier) {
    stStageStatus& s = g_StageStatus;
    if (s.popupCursor < 0 || s.popupCursor >= kHudPopupCount) s.popupCursor = 0;
    const int i = s.popupCursor;
    s.popupValue[i] = value;
    s.popupMultiplier[i] = multiplier;
    s.popupAge[i] = 0;
    s.popupHeight[i] = s.popupStartHeight;
    s.popupCursor = (i + 1) % kHudPopupCount;
}
