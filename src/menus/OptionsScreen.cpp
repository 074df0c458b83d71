/*
 * Runs the title's options panel from the global stOptionsScreen. OpenOptions prepares it,
 * UpdateOptions steps it from each frame's input, and DrawOptions queues its sprites. The volume
 * rows write g_GlobalSave at once and push the new gain to the live audio groups. The size row
 * only changes pendingMode, and ApplyChosenSize commits that choice when the cursor moves off the
 * row or the screen is left. DECIDE on the back row, or CANCEL on any row, applies the volume
 * settings and resets the title; a registered state reset clears everything.
 */
#include "menus/OptionsScreen.h"

#include <algorithm>

#include "engine/core/GlobalSave.h"
#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/Screen.h"
#include "engine/draw/ScreenModes.h"
#include "engine/input/Input.h"
#include "engine/input/MenuInput.h"
#include "engine/math/Random.h"
#include "engine/sound/SoundEngine.h"
#include "engine/sound/SoundHandles.h"
#include "menus/TitleScene.h"
#include "menus/TitleServices.h"
#include "platform/StateReset.h"
#include "stage/DrawLayers.h"
#include "stage/Player.h"
#include "stage/StageMusic.h"

// OpenOptions resets only fadeAlpha and pendingMode, so the row and the arrow's pulse carry over
// from the last visit.
stOptionsScreen g_OptionsScreen;

namespace {
constexpr int kPanelDepth = 32765;
// Pieces drawn on the panel use a depth two below the panel's own.
constexpr int kOnPanelDepth = 32763;
constexpr int kRows = 5;
constexpr int kSizeRow = 3;
constexpr int kBackRow = 4;
// Volumes move by 5 inside 0 to 100.
constexpr int kVolumeStep = 5;
// Number of frames the player's talking face stays on after a voice sample plays.
constexpr int kTalkingFaceFrames = 5;

void ResetOptionsScreen() {
    g_OptionsScreen = {};
}
REGISTER_STATE_RESET(ResetOptionsScreen);

// The window-size row's choices in their order on screen.
constexpr stScreenModeWindow kSizeChoices[] = {
    {1280, 720, true}, {1280, 720, false}, {1024, 576, true}, {960, 540, true}};
// Must equal the length of kSizeChoices: the clamp in ChosenWindow and the wrap in StepRowAction
// both use it.
constexpr int kSizeChoiceCount = 4;

bool SameWindow(const stScreenModeWindow& a, const stScreenModeWindow& b) {
    return a.width == b.width && a.height == b.height && a.windowed == b.windowed;
}

// The choice showing a stored mode's window; every code start-up reads has one.
int ChoiceForMode(int mode) {
    // Matching is by window, not by code, so every stored code with the same size and windowed
    // flag maps to the same choice.
    const stScreenModeWindow window = ScreenModeWindow(mode);
    for (int i = 0; i < kSizeChoiceCount; ++i)
        if (SameWindow(kSizeChoices[i], window)) return i;
    return 0;
}

const stScreenModeWindow& ChosenWindow() {
    // The clamp keeps the table index valid whatever pendingMode holds.
    const int choice = std::clamp(g_OptionsScreen.pendingMode, 0, kSizeChoiceCount - 1);
    return kSizeChoices[choice];
}

// Converts the chosen window back into the code that is stored in g_GlobalSave.
int ChosenCode() {
    const stScreenModeWindow& w = ChosenWindow();
    return ScreenModeCode(w.width, w.height, w.windowed);
}

// Changes a volume by one step; a value outside the steps' range (a loaded remainder or a
// damaged file) moves only back toward it.
void StepVolume(int& volume, int direction) {
    // Example: volume 3 cannot step down (3 < 5) but steps up to 8. Volume 103 steps down to 98,
    // but cannot step up because 103 > 95.
    if (direction < 0 && volume >= kVolumeStep) volume -= kVolumeStep;
    if (direction > 0 && volume <= 100 - kVolumeStep) volume += kVolumeStep;
}

float Gain(int volume) {
    return VolumeGain(volume);
}

void ApplyChosenSize() {
    const stScreenModeWindow& chosen = ChosenWindow();
    // When the chosen window already matches the stored mode, for instance when the cursor only
    // passes through the row, nothing is written and the window is not rebuilt.
    if (SameWindow(chosen, ScreenModeWindow(g_GlobalSave.m_ScreenMode))) return;
    g_GlobalSave.m_ScreenMode = ChosenCode();
    ChangeWindowSize(chosen.width, chosen.height, chosen.windowed ? 1 : 0);
}

// A direction of +1 means right and -1 means left. The back row, and any other row, does nothing.
void StepRowAction(int row, int direction) {
    auto& s = g_GlobalSave;
    switch (row) {
        case 0:
            StepVolume(s.m_BgmVolume, direction);
            // The saved volume changes even when no music handle exists; only the live gain update
            // is skipped.
            if (g_Bgm) g_Bgm->SetVolume(Gain(s.m_BgmVolume));
            break;
        case 1:
            StepVolume(s.m_SeVolume, direction);
            if (g_SeGroup) g_SeGroup->SetVolume(Gain(s.m_SeVolume));
            // Plays an effect so the player hears the new effect volume straight away.
            PlaySe(g_SeMenuopen2);
            break;
        case 2: {
            StepVolume(s.m_VoiceVolume, direction);
            if (g_VoiceGroup) g_VoiceGroup->SetVolume(Gain(s.m_VoiceVolume));
            // A random voice situation is played at the new volume, and the talking face is shown
            // for kTalkingFaceFrames.
            const int situation = static_cast<int>((GenRand() / 2) % 4);
            g_Player.PlayVoice(situation);
            g_Player.talkingFaceTimer = kTalkingFaceFrames;
            break;
        }
        case kSizeRow:
            g_OptionsScreen.pendingMode =
                (g_OptionsScreen.pendingMode + direction + kSizeChoiceCount) % kSizeChoiceCount;
            break;
        default:
            break;
    }
}

void QueueConfig(const stDrawRect& source, const stDrawRect& destination, int depth, uint32_t colour) {
    EnqueueSprite(kConfigImageGroup, source, destination, static_cast<uint16_t>(depth), colour);
}

// A damaged file may hold any number; the knob and the digits stay on the slider.
void QueueVolume(int volume, float knobSourceY, float knobY, float digitsY) {
    // The knob's x is 409 + 4 * v, so 0 puts it at 409 and 100 puts it at 809. The digits follow 1
    // pixel to its right.
    const float v = static_cast<float>(std::clamp(volume, 0, 100));
    const int iv = static_cast<int>(v);
    QueueConfig({0, knobSourceY, 32, 32}, {409 + 4 * v, knobY, 32, 32}, kOnPanelDepth, kOpaqueWhite);
    // Hundreds, tens and units, with leading zeros kept: 75 gives {0, 7, 5} and shows as "075".
    // Each digit's cell is 12 pixels wide on source row 294.
    const int digits[3] = {iv / 100, iv / 10 % 10, iv % 10};
    for (int i = 0; i < 3; ++i)
        QueueConfig({12.0f * static_cast<float>(digits[i]), 294, 12, 16},
                    {410 + 4 * v + 9.0f * static_cast<float>(i), digitsY, 12, 16}, kOnPanelDepth,
                    kOpaqueWhite);
}
}  // namespace

void OpenOptions() {
    // Restarting the fade from 0 lets DrawOptions fade the panel in again on every opening.
    g_OptionsScreen.fadeAlpha = 0;
    g_OptionsScreen.pendingMode = ChoiceForMode(g_GlobalSave.m_ScreenMode);
}

void UpdateOptions() {
    auto& o = g_OptionsScreen;
    const ButtonMask pressed = g_InputState[0].pressed;
    const bool down = IsMenuDownOnly();
    const bool up = IsMenuUpOnly();
    const bool decide = (pressed & Button::DECIDE) != 0;
    const bool cancel = (pressed & Button::CANCEL) != 0;

    // This runs before the row moves, so a new size is committed when the cursor leaves the size
    // row by up or down, or when DECIDE or CANCEL is pressed on it.
    if (o.row == kSizeRow && (down || up || cancel || decide)) ApplyChosenSize();

    // Set only when up wraps from row 0 to the last row; left and right are then ignored for that
    // frame.
    bool wrappedUp = false;
    if (down) {
        ++o.row;
        PlaySe(g_SeMenuopen2);
    } else if (up) {
        --o.row;
        PlaySe(g_SeMenuopen2);
    }
    // Down from the back row goes to row 0, and up from row 0 goes to the back row.
    if (o.row >= kRows) o.row = 0;
    if (o.row < 0) {
        o.row = kRows - 1;
        wrappedUp = true;
    }

    if (!wrappedUp) {
        if (IsRightOnly())
            StepRowAction(o.row, 1);
        else if (IsMenuLeftOnly())
            StepRowAction(o.row, -1);
    }

    // CANCEL leaves from any row, but DECIDE leaves only from the back row.
    if ((decide && o.row == kBackRow) || cancel) {
        ApplyVolumeSettings();
        ResetTitle();
        PlaySe(g_SeMenucancel);
    }
}

void DrawOptions() {
    auto& o = g_OptionsScreen;
    // DrawOptions also advances state: alpha rises by 5 per drawn frame and reaches 255 on the
    // 51st.
    o.fadeAlpha = std::min(o.fadeAlpha + 5, 255);
    const uint32_t faded = WhiteWithAlpha(o.fadeAlpha);
    QueueConfig({0, 0, 127, 102}, {15, 50, 127, 102}, kPanelDepth, faded);
    QueueConfig({135, 0, 851, 454}, {128, 170, 851, 454}, kPanelDepth, faded);

    const auto& s = g_GlobalSave;
    QueueVolume(s.m_BgmVolume, 196, 175, 183);
    QueueVolume(s.m_SeVolume, 228, 273, 281);
    QueueVolume(s.m_VoiceVolume, 260, 371, 379);

    StepPulse(o.arrowSize, o.arrowGrowing, 2, 31);
    // Rows 0 and 4 take the arrow image at source y 102; rows 1 to 3 take the one at 133.
    const float arrowSourceY = (o.row == 0 || o.row == kBackRow) ? 102.0f : 133.0f;
    // The rows are 99 pixels apart, from 192 for row 0 to 588 for row 4. Subtracting half the
    // pulsing height keeps the arrow centred on its row.
    const float arrowY = static_cast<float>(192 + 99 * o.row - o.arrowSize / 2);
    QueueConfig({0, arrowSourceY, 57, 31}, {100, arrowY, 57, static_cast<float>(o.arrowSize)}, kOnPanelDepth,
                kOpaqueWhite);

    // The strip holds a label per stored code; the choice shows the one it would store.
    QueueConfig({135, static_cast<float>(455 + 38 * ChosenCode()), 437, 38}, {440, 470, 437, 38},
                kOnPanelDepth, kOpaqueWhite);
}
