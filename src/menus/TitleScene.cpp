/*
 * Runs the title scene: UpdateTitle draws first, then waits for the title images, then steps the
 * current state. The ring menu turns five entries by an angle. TitleEntryAngle maps an entry to
 * its angle, the ring steps 512 a frame toward the target, and EntryAtAngle maps a resting angle
 * back to an entry. DecideTitleMenu then moves to slot select, options, key config, ranking or
 * quit. The ranking state runs installed hooks, or a placeholder without them, and ResetTitle puts
 * everything back on the ring at entry 0.
 */
#include "menus/TitleScene.h"

#include <algorithm>

#include "engine/core/GameState.h"
#include "engine/core/StageSelect.h"
#include "engine/core/Title.h"
#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/SceneDraw.h"
#include "engine/draw/Wipe.h"
#include "engine/draw/ImageGroup.h"
#include "engine/resources/ImageGroupLoad.h"
#include "engine/input/Input.h"
#include "engine/input/MenuInput.h"
#include "engine/sound/SoundHandles.h"
#include "menus/KeyConfigScreen.h"
#include "menus/OptionsScreen.h"
#include "menus/SaveSlotScreen.h"
#include "menus/StageSelectScene.h"
#include "menus/TitleServices.h"
#include "platform/StateReset.h"
#include "save/SaveDataFile.h"
#include "stage/Camera.h"
#include "stage/DrawLayers.h"
#include "stage/StageServices.h"
#include "stage/StageStatus.h"

namespace {
// stateFrames stops at this cap, so a long stay cannot overflow it.
constexpr int kTitleMusic = 9;
constexpr int kStateFramesCap = 100000;
// The ring moves 512 a frame; ±16384 bound free turning and are also the angles of entries 0 and
// 4.
constexpr int kRingStep = 512;
constexpr int kRingMin = -16384;
constexpr int kRingMax = 16384;
// Ring input waits for 2 state frames and 51 loaded draw frames.
constexpr int kGateStateFrames = 2;
constexpr int kGateLoadedFrames = 51;
// Frames the StartGame state waits before entering the hub.
constexpr int kStartGameDelay = 50;

// Empty until SetTitleRankingHooks runs; a state reset clears it again.
stTitleRankingHooks g_rankingHooks;

void ResetTitleHooks() {
    g_rankingHooks = {};
}
REGISTER_STATE_RESET(ResetTitleHooks);

// Entry whose range the ring rests in; the boundaries sit nearer the later entry than the
// midpoints do. Outside every range the entry stays.
int EntryAtAngle(int angle, int current) {
    // Example: angle 0 lies in [-3596, 4506) and gives entry 2, and 16384 gives entry 4. Angles
    // below -16384, or at 20980 and above, keep the current entry.
    static constexpr int kBounds[] = {-16384, -11788, -3596, 4506, 12098, 20980};
    for (int e = 0; e < 5; ++e)
        if (angle >= kBounds[e] && angle < kBounds[e + 1]) return e;
    return current;
}

// A press moves the entry by one with wrap, so going up from entry 0 reaches 4. The ring then
// eases toward that entry's angle, TURN_R or TURN_L may override it, and the entry is read back
// from the angle only once the ring rests.
void StepRing() {
    auto& t = g_Title;
    if (t.stateFrames < kGateStateFrames || t.loadedFrames < kGateLoadedFrames) return;
    int moved = 0;
    if (IsMenuDownOnly() || IsRightOnly())
        moved = 1;
    else if (IsMenuUpOnly() || IsMenuLeftOnly())
        moved = -1;
    if (moved != 0) {
        t.ringEntry = (t.ringEntry + moved + 5) % 5;
        PlaySe(g_SeTitlefocus);
        // labelAlpha restarts so the new entry's label fades in.
        t.labelAlpha = 0;
        t.targetAngle = TitleEntryAngle(t.ringEntry);
    }
    if (t.targetAngle < t.ringAngle)
        t.ringAngle -= kRingStep;
    else if (t.targetAngle > t.ringAngle)
        t.ringAngle += kRingStep;
    TurnRingFreely(kRingMin, kRingMax);
    const int gap = t.targetAngle - t.ringAngle;
    // Coming within one step snaps exactly onto the target, so a gap of 300 does not swing back
    // and forth. Example: going from 0 toward 8192 arrives after 16 frames.
    if (gap >= -kRingStep && gap <= kRingStep) t.ringAngle = t.targetAngle;
    if (t.ringAngle == t.targetAngle) t.ringEntry = EntryAtAngle(t.ringAngle, t.ringEntry);
    if (t.ringEntry > 4) t.ringEntry = 0;
    if (t.ringEntry < 0) t.ringEntry = 4;
    // Decided last, so DECIDE acts on the entry as it stands after this frame's turn.
    DecideTitleMenu();
}

// Until the online ranking installs its screen, the Ranking state shows the title picture
// and CANCEL goes back to the ring.
void StepPlaceholderState() {
    // ResetTitle also restarts the title music and zeroes the gate counters.
    if (g_InputState[0].pressed & Button::CANCEL) {
        PlaySe(g_SeMenucancel);
        ResetTitle();
    }
}

// Only the disc turns, by discAngle; the other layers are fixed.
void QueueTitlePicture() {
    const auto& t = g_Title;
    QueueTitleSprite(kTitleSetImageGroup, 0, 0, 1280, 720, 0, 0, kBackgroundDepth, kOpaqueWhite);
    QueueTitleSprite(kTitleCharaImageGroup, 0, 32, 868, 868, 40, -74, kBackgroundDepth, kOpaqueWhite,
                     t.discAngle);
    QueueTitleSprite(kTitleCharaImageGroup, 868, 32, 938, 720, 7, 0, 42567, kOpaqueWhite);
    QueueTitleSprite(kTitleSetImageGroup, 1111, 720, 632, 273, 160, 230, kBackOverlayDepth, kOpaqueWhite);
    QueueTitleSprite(kTitleCharaImageGroup, 0, 0, 1280, 32, 0, 16, kBackOverlayDepth, kOpaqueWhite);
    QueueTitleSprite(kTitleCharaImageGroup, 0, 0, 1280, 32, 0, 672, kBackOverlayDepth, kOpaqueWhite);
}
}  // namespace

void SetTitleRankingHooks(const stTitleRankingHooks& hooks) {
    g_rankingHooks = hooks;
}

// The same easing as in StepRing, without free turning or an entry update.
void StepRingTowardTarget() {
    auto& t = g_Title;
    if (t.targetAngle < t.ringAngle)
        t.ringAngle -= kRingStep;
    else if (t.targetAngle > t.ringAngle)
        t.ringAngle += kRingStep;
    const int gap = t.targetAngle - t.ringAngle;
    if (gap >= -kRingStep && gap <= kRingStep) t.ringAngle = t.targetAngle;
}

// TURN_R wins when both are held. Each turn also retargets to the current angle, so the ring rests
// where it is let go; the angle only moves while it is inside the bounds.
void TurnRingFreely(int lower, int upper) {
    auto& t = g_Title;
    const ButtonMask held = g_InputState[0].held;
    if (held & Button::TURN_R) {
        if (t.ringAngle < upper) t.ringAngle += kRingStep;
        t.targetAngle = t.ringAngle;
    } else if (held & Button::TURN_L) {
        if (t.ringAngle > lower) t.ringAngle -= kRingStep;
        t.targetAngle = t.ringAngle;
    }
}

// Example with step 3 and top 10: 0, 3, 6, 9, 12 turns it down, then 9, 6, 3, 0, where it clamps
// and turns up. The value can pass top by less than a step but never goes below 0.
void StepPulse(int& value, bool& rising, int step, int top) {
    value += rising ? step : -step;
    if (value >= top) rising = false;
    if (value <= 0) {
        value = 0;
        rising = true;
    }
}

// Entry 0 is -16384, entry 2 is 0 and entry 4 is 16384.
int TitleEntryAngle(int entry) {
    return -16384 + 8192 * entry;
}

void QueueTitleSprite(int group, float sx, float sy, float w, float h, float dx, float dy, int depth,
                      uint32_t colour, int angle) {
    // Only the low 16 bits of the angle are passed, so -16384 becomes 49152, the same turn.
    EnqueueSpriteEx(group, {sx, sy, w, h}, {dx, dy, w, h}, static_cast<uint16_t>(depth),
                    static_cast<uint32_t>(angle) & 0xFFFFu, 0.5f, 0.5f, colour, 0);
}

// Ring angle and target both start at entry 0's angle, and zeroing loadedFrames re-arms the
// 51-frame input gate.
void ResetTitle() {
    auto& t = g_Title;
    t.state = eTitleState::RingMenu;
    t.ringEntry = 0;
    t.stateFrames = 0;
    PlayBgm(kTitleMusic);
    g_Camera.scrollX = 0.0f;
    g_Camera.scrollY = 0.0f;
    g_WipeManager.counter = 0;
    g_WipeManager.x = 0.0f;
    g_WipeManager.y = 0.0f;
    g_WipeManager.alpha = 255;
    // The wipe mode is set directly, not through WipeSet.
    g_WipeManager.mode = cWipeManager::None;
    t.loadedFrames = 0;
    t.menuAlpha = 0;
    t.ringAngle = kRingMin;
    t.targetAngle = kRingMin;
    t.slotState = 0;
    t.copySource = 0;
    t.copyDest = 0;
    t.labelAlpha = 0;
    for (int& o : t.panelOffset) o = 0;
}

void UpdateTitle() {
    auto& t = g_Title;
    if (t.stateFrames < kStateFramesCap) ++t.stateFrames;
    // Drawn before the load check, so the loading picture shows while the images load.
    DrawTitle();
    // Once set, the flag stays set until LoadSystemResources clears it.
    if (!g_TitleImagesLoaded) {
        if (!g_TitleLoadList.IsLoaded()) return;
        g_TitleImagesLoaded = 1;
    }
    switch (t.state) {
        case eTitleState::StartGame:
            if (t.stateFrames >= kStartGameDelay) StartGame();
            break;
        case eTitleState::Options:
            UpdateOptions();
            break;
        case eTitleState::KeyConfig:
            UpdateKeyConfig();
            break;
        case eTitleState::Ranking:
            if (g_rankingHooks.update)
                g_rankingHooks.update();
            else
                StepPlaceholderState();
            break;
        case eTitleState::SlotSelect:
            UpdateSaveSlotScreen();
            break;
        case eTitleState::RingMenu:
            StepRing();
            break;
        default:
            break;
    }
}

// Entry 0 opens slot select with no guard of its own, while entries 1 to 3 also need stateFrames
// above 2. Entry 4 requests quit without a sound.
void DecideTitleMenu() {
    auto& t = g_Title;
    if (!(g_InputState[0].pressed & Button::DECIDE)) return;
    switch (t.ringEntry) {
        case 0:
            t.stateFrames = 0;
            t.state = eTitleState::SlotSelect;
            t.slotFade = 0;
            // The ring jumps to the slot cursor's wheel position without easing.
            t.ringAngle = t.targetAngle = SlotWheelPosition(t.slotCursor);
            PlaySe(g_SeTitledecide);
            break;
        case 1:
        case 2:
        case 3:
            if (t.stateFrames <= 2) break;
            t.stateFrames = 0;
            if (t.ringEntry == 1) {
                OpenOptions();
                t.state = eTitleState::Options;
            } else if (t.ringEntry == 2) {
                t.state = eTitleState::KeyConfig;
                OpenKeyConfig();
            } else {
                t.state = eTitleState::Ranking;
            }
            PlaySe(g_SeTitledecide);
            break;
        case 4:
            g_QuitRequested = 1;
            break;
        default:
            break;
    }
}

// The game starts at level 1, and the hub's images are queued only once per run.
void StartGame() {
    g_StageStatus.level = 1;
    LoadSaveData();
    if (!g_StageSelect.imagesRequested) LoadStageSelectImages();
    EnterStageSelect();
    g_SceneId = eSceneId::StageSelect;
    ResetEffects();
}

void DrawTitle() {
    DrawSceneFrame(0xFF000000u, [] {
        auto& t = g_Title;
        // Until the images load, a 30×30 piece is stretched over 1920×1080 and a 580×70 piece is
        // drawn at 20,20; loadedFrames does not count these frames.
        if (!g_TitleImagesLoaded) {
            EnqueueSprite(kLoadingImageGroup, {0, 0, 30, 30}, {0, 0, 1920, 1080}, kBackgroundDepth,
                          kOpaqueWhite);
            EnqueueSprite(kLoadingImageGroup, {129, 0, 580, 70}, {20, 20, 580, 70}, kBackgroundDepth,
                          kOpaqueWhite);
            return;
        }
        ++t.loadedFrames;
        // discAngle advances by 20 on each loaded frame.
        t.discAngle += 20;
        QueueTitlePicture();
        switch (t.state) {
            case eTitleState::RingMenu:
                DrawTitleRing();
                break;
            case eTitleState::Options:
                DrawOptions();
                break;
            case eTitleState::KeyConfig:
                DrawKeyConfig();
                break;
            case eTitleState::Ranking:
                // With no draw hook, only the title picture shows.
                if (g_rankingHooks.draw) g_rankingHooks.draw();
                break;
            case eTitleState::SlotSelect:
                DrawSaveSlotScreen();
                break;
            default:
                break;
        }
        UpdateAndDrawEffects();
    });
}

void DrawTitleRing() {
    auto& t = g_Title;
    // The menu becomes opaque after 37 frames (7·37 ≥ 255) and the label after 20 (13·20 ≥ 255).
    t.menuAlpha = std::min(t.menuAlpha + 7, 255);
    t.labelAlpha = std::min(t.labelAlpha + 13, 255);
    struct stLabel {
        float sx, sw, sh, dx, dy;
    };
    static constexpr stLabel kLabels[5] = {{0, 182, 217, 920, 59},
                                           {182, 254, 223, 978, 104},
                                           {436, 234, 196, 1016, 261},
                                           {670, 249, 222, 983, 391},
                                           {919, 188, 221, 921, 441}};
    QueueTitleSprite(kTitleSetImageGroup, 1280, 0, 331, 603, 920, 59, kFrontDepth,
                     WhiteWithAlpha(t.menuAlpha));
    // The label table is indexed by entry, after a range check.
    if (t.ringEntry >= 0 && t.ringEntry < 5) {
        const auto& l = kLabels[t.ringEntry];
        QueueTitleSprite(kTitleSetImageGroup, l.sx, 721, l.sw, l.sh, l.dx, l.dy, kFrontDepth,
                         WhiteWithAlpha(t.labelAlpha));
    }
    // The stick is offset by the camera scroll and rotated by ringAngle.
    QueueTitleSprite(kTitleSetImageGroup, 1610, 0, 285, 41, 805 - g_Camera.scrollX, 338 - g_Camera.scrollY,
                     kTitleStickDepth, kOpaqueWhite, t.ringAngle);
}
