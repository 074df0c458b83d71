/*
 * Runs the title's key configuration as a per-frame state machine over g_KeyConfig.
 * UpdateKeyConfig sends each frame to the capture steps while capturing, otherwise to the defaults
 * question or its notice, otherwise to the three-row menu. A capture walks step from 0 to 10,
 * taking keyboard keys from the new-key queue and pad buttons on the frame a pad comes alive;
 * reaching 10 writes the key map and applies it, while Escape reads it back instead. A key latch,
 * set on each accepted input and opened by a frame without one, works with the per-pad activity
 * recorded at the end of each update so one press is not taken twice.
 */
#include "menus/KeyConfigScreen.h"

#include <algorithm>
#include <string>

#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/input/Input.h"
#include "engine/input/MenuInput.h"
#include "engine/resources/FontSprite.h"
#include "engine/sound/SoundHandles.h"
#include "menus/KeyNames.h"
#include "menus/TitleScene.h"
#include "menus/TitleServices.h"
#include "platform/DxInputKeys.h"
#include "platform/StateReset.h"
#include "save/KeyMap.h"
#include "stage/DrawLayers.h"
#include "stage/StageCallouts.h"

namespace {
stKeyConfig InitialKeyConfig() {
    stKeyConfig k{};
    for (int r = 0; r < kKeyConfigActions; ++r) {
        // Binding rows sit at x 970, 35 pixels apart from y 148, so row 9 is at y 463.
        k.rowPos[r][0] = 970.0f;
        k.rowPos[r][1] = 148.0f + 35.0f * static_cast<float>(r);
    }
    // Every pad starts as active and the latch closed, so input already held when the screen
    // starts is not taken as a new press.
    for (uint8_t& active : k.padWasActive) active = 1;
    k.keyLatch = true;
    k.menuRow = 0;
    k.step = 0;
    k.capturing = false;
    k.mode = eKeyConfigMode::Menu;
    k.textAlpha = 255;
    k.pulse = 100;
    k.pulseRising = true;
    k.dialogPulse = 0;
    k.dialogPulseRising = true;
    return k;
}
}  // namespace

// Laid out from program start.
stKeyConfig g_KeyConfig = InitialKeyConfig();

namespace {
constexpr uint16_t kTextDepth = 32758;
constexpr uint16_t kOverlayDepth = 32760;
constexpr uint16_t kPanelDepth = 32762;
constexpr uint32_t kTextRgb = 0xFFBEBEu;
constexpr uint32_t kSelectorColour = 0xC8FFBEBEu;
// Once a pad is picked at step 0, capture jumps to this step, because the four direction actions
// are the pad itself.
constexpr int kFirstPadStep = 4;
constexpr int kNoKey = -1;

// The four pad slots that a pad capture never shares (turn right, turn left, change, menu).
constexpr int kExclusivePadSlots[] = {ButtonIndex::TURN_R, ButtonIndex::TURN_L, ButtonIndex::CHANGE,
                                      ButtonIndex::MENU};
// Keyboard keys may be shared only with decide and cancel.
constexpr int kExclusiveKeySlots[] = {ButtonIndex::UP,     ButtonIndex::DOWN,   ButtonIndex::LEFT,
                                      ButtonIndex::RIGHT,  ButtonIndex::TURN_R, ButtonIndex::TURN_L,
                                      ButtonIndex::CHANGE, ButtonIndex::MENU};

const char16_t* const kPrompts[kKeyConfigActions] = {
    u"上方向に設定するパッドかキーボードを押してください。",
    u"下方向に設定するキーを押してください。",
    u"左方向に設定するキーを押してください。",
    u"右方向に設定するキーを押してください。",
    u"メニューの決定等に設定するキーを押してください。アクションに使うキーと重複してOK！",
    u"メニューのキャンセルに設定するキーを押してください。アクションに使うキーと重複してOK！",
    u"棒を右に回転することが出来ます。",
    u"棒を左に回すことが出来ます。",
    u"ショットの種類を切り替えることが出来ます。",
    u"メニューを開くのに使うキーを押してください。",
};

// The capture prompt starts inside the panel (x 128 to 1188), which holds the longest prompt
// whole from here.
constexpr int kPromptX = 150;

// Where the pointer sits on the panel's pad picture, by step (the directions share one).
constexpr float kPointerPos[kKeyConfigActions][2] = {{927, 576},  {927, 576},  {927, 576},  {927, 576},
                                                     {1107, 574}, {1085, 594}, {1087, 516}, {925, 516},
                                                     {1066, 574}, {1025, 579}};

// Per frame: whether a new key was accepted (a frame without one opens the latch).
bool g_keyAccepted = false;

REGISTER_STATE_RESET(ResetKeyConfigLayout);

bool PadActive(int pad) {
    // A pad counts as active when it exists and any raw bit is set, stick input included.
    return pad >= 0 && pad < kMaxInputPads && pad < g_PadCount && g_PadRawBits[pad] != 0;
}

bool PadNewlyActive(int pad) {
    // True only on the frame a pad goes from no input to some, compared with the record kept at
    // the end of the previous update.
    return PadActive(pad) && !g_KeyConfig.padWasActive[pad];
}

// This frame's next new key, or kNoKey; one is taken per frame.
int ReadNewKey() {
    // Each call moves the cursor on, so a key that is read and then rejected is gone.
    if (g_NewKeyCursor < 0 || g_NewKeyCursor >= g_NewKeyCount || g_NewKeyCursor >= 256) return kNoKey;
    return g_NewKeys[g_NewKeyCursor++];
}

void Accept() {
    // The latch then swallows the next new key: a key accepted in frame N keeps the latch shut
    // through N, a key read in frame N+1 is dropped, and with nothing accepted that frame the
    // latch opens at its end.
    g_KeyConfig.keyLatch = true;
    g_keyAccepted = true;
}

void Leave() {
    ResetKeyConfigLayout();
    ResetTitle();
}

void FinishCapture() {
    auto& k = g_KeyConfig;
    k.step = 0;
    k.capturing = false;
    k.menuRow = 2;
    // The map is written before the talk callouts take it up.
    WriteKeyMap();
    g_StageCallouts.applyKeyConfig();
}

void CancelCapture() {
    g_KeyConfig.step = 0;
    g_KeyConfig.capturing = false;
    // Unlike FinishCapture, nothing is written: the map is read back instead.
    ReadKeyMap();
}

bool KeyTakenExclusively(int key) {
    // Only player 1's keyboard map is checked; a key already on decide or cancel is not in the
    // list and may be bound again.
    for (int slot : kExclusiveKeySlots)
        if (g_KeyboardMap[0][slot] == key) return true;
    return false;
}

bool PadButtonTakenExclusively(int button) {
    for (int slot : kExclusivePadSlots)
        if (g_PadButtonMap[0][slot] == button) return true;
    return false;
}

// True when the screen was left.
bool StepMenu() {
    auto& k = g_KeyConfig;
    const ButtonMask pressed = g_InputState[0].pressed;
    if (pressed & Button::DECIDE) {
        if (k.menuRow == 2) {
            Leave();
            return true;
        }
        if (k.menuRow == 1)
            k.mode = eKeyConfigMode::ConfirmDefaults;
        else
            k.capturing = true;
    } else if (k.menuRow == 0 && IsRightOnly()) {
        k.capturing = true;
    } else if (pressed & Button::CANCEL) {
        Leave();
        return true;
    }
    if (IsMenuDownOnly()) {
        // The menu wraps through three rows; adding 2 mod 3 moves up, so row 0 goes to row 2.
        k.menuRow = (k.menuRow + 1) % 3;
        PlaySe(g_SeMenuopen2);
    } else if (IsMenuUpOnly()) {
        k.menuRow = (k.menuRow + 2) % 3;
        PlaySe(g_SeMenuopen2);
    }
    return false;
}

void StepConfirmDefaults() {
    auto& k = g_KeyConfig;
    if (IsMenuLeftOnly() || IsRightOnly()) {
        k.step = k.step == 0 ? 1 : 0;
        PlaySe(g_SeMenuopen2);
    }
    if (!(g_InputState[0].pressed & Button::DECIDE)) return;
    PlaySe(g_SeTitledecide);
    if (k.step == 0) {
        RestoreDefaultKeyConfig();
        WriteKeyMap();
        k.mode = eKeyConfigMode::DefaultsRestored;
    } else {
        k.mode = eKeyConfigMode::Menu;
    }
    // Step is cleared on either answer, so a later capture starts at step 0.
    k.step = 0;
}

void StepDefaultsRestored() {
    auto& k = g_KeyConfig;
    const int key = ReadNewKey();
    // A newly active pad 0 or 1, or an unlatched new key, dismisses the notice, and the latch is
    // then set as for an accepted key.
    if (PadNewlyActive(0) || PadNewlyActive(1) || (key != kNoKey && !k.keyLatch)) {
        PlaySe(g_SeTitledecide);
        k.mode = eKeyConfigMode::Menu;
        Accept();
    }
}

// Step 0: the first pad to come alive, or the first key, which becomes the up key.
void CaptureDevice() {
    auto& k = g_KeyConfig;
    // Pads are tried before the keyboard, lowest index first; the first newly active pad becomes
    // player 1's pad, with all its buttons unbound and the keyboard off.
    for (int pad = 0; pad < kMaxInputPads; ++pad) {
        if (!PadNewlyActive(pad)) continue;
        g_PlayerPad[0] = static_cast<uint8_t>(pad);
        std::fill(std::begin(g_PadButtonMap[0]), std::end(g_PadButtonMap[0]), kUnboundPadButton);
        g_KeyboardEnabled[0] = false;
        PlaySe(g_SeMenuopen2);
        k.step = kFirstPadStep;
        return;
    }
    const int key = ReadNewKey();
    // While latched any key is read and dropped, Escape included; Escape cancels only with the
    // latch open.
    if (key == kNoKey || k.keyLatch) return;
    if (key == DxKey::Escape) {
        CancelCapture();
        return;
    }
    // The whole keyboard map is cleared first, so KeyTakenExclusively finds only keys captured in
    // this run.
    std::fill(std::begin(g_KeyboardMap[0]), std::end(g_KeyboardMap[0]), kUnboundKey);
    g_KeyboardMap[0][ActionToButtonSlot(0)] = key;
    g_KeyboardEnabled[0] = true;
    PlaySe(g_SeMenuopen2);
    k.step = 1;
    Accept();
}

void CaptureKey() {
    auto& k = g_KeyConfig;
    const int key = ReadNewKey();
    if (key == kNoKey || k.keyLatch) return;
    if (key == DxKey::Escape) {
        CancelCapture();
        return;
    }
    // A key already on an exclusive slot is dropped, and the step waits for another key.
    if (KeyTakenExclusively(key)) return;
    g_KeyboardMap[0][ActionToButtonSlot(k.step)] = key;
    PlaySe(g_SeMenuopen2);
    ++k.step;
    Accept();
}

// A press that finds only buttons of the exclusive four, or only a stick, stores nothing.
void CapturePadButton() {
    auto& k = g_KeyConfig;
    // Buttons are examined only on the frame the pad comes alive, so all input must be released
    // between two bindings; the lowest-numbered held button that is not excluded is bound.
    if (PadNewlyActive(g_PlayerPad[0])) {
        for (int button = 0; button < kPhysicalPadButtons; ++button) {
            if (!IsPadButtonDown(0, button) || PadButtonTakenExclusively(button)) continue;
            g_PadButtonMap[0][ActionToButtonSlot(k.step)] = button;
            PlaySe(g_SeMenuopen2);
            ++k.step;
            break;
        }
    }
    // Escape is read here as held keyboard state, not from the new-key queue, and is skipped once
    // the last action has just been bound, so FinishCapture runs instead.
    if (k.step < kKeyConfigActions && g_KeyboardState[DxKey::Escape]) CancelCapture();
}

void StepCapture() {
    auto& k = g_KeyConfig;
    if (k.step == 0)
        CaptureDevice();
    else if (g_KeyboardEnabled[0])
        CaptureKey();
    else
        CapturePadButton();
    // A cancel in this frame cleared capturing, so only a capture that reached step 10 is
    // finished.
    if (k.capturing && k.step >= kKeyConfigActions) FinishCapture();
}

uint32_t TextColour() {
    // Alpha is clamped into 0..255 and placed in the top byte over the fixed RGB; the defaults
    // question sets it to 20, which dims the text behind the dialog.
    return (static_cast<uint32_t>(std::clamp(g_KeyConfig.textAlpha, 0, 255)) << 24) | kTextRgb;
}

std::u16string Ascii(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

void QueueConfig(const stDrawRect& source, const stDrawRect& destination, uint16_t depth, uint32_t colour) {
    EnqueueSprite(kConfigImageGroup, source, destination, depth, colour);
}

// Key names sit centred in a 120-pixel column, spaced by the width of the font's cells.
float CentredX(float x, const std::u16string& text) {
    float cell = 12.0f;
    auto& fonts = Velmora::g_FontSprites;
    if (!fonts.empty() && fonts[0]) {
        int width = 0, height = 0;
        if (fonts[0]->GetGlyphSize(u"M", &width, &height) && width > 0) cell = static_cast<float>(width);
    }
    // E.g. a five-letter name with 12-pixel cells starts at x + 30; a name wider than 120 pixels
    // starts left of x.
    return x + (120.0f - cell * static_cast<float>(text.size())) / 2.0f;
}

void DrawBindingRow(int row) {
    const auto& k = g_KeyConfig;
    const float x = k.rowPos[row][0];
    const int y = static_cast<int>(k.rowPos[row][1]) + 10;
    const std::u16string text = KeyConfigRowText(row);
    // Keyboard names are centred; pad text is offset by 50 on the four "PAD n" rows and by 60 on
    // button numbers.
    const float textX = g_KeyboardEnabled[0] ? CentredX(x, text) : x + (row < kFirstPadStep ? 50.0f : 60.0f);
    Velmora::DrawFontText(0, text.c_str(), static_cast<int32_t>(textX), y, kTextDepth, TextColour());
}

void QueueDialog() {
    QueueConfig({987, 653, 456, 265}, {450, 191, 456, 265}, kOverlayDepth, kOpaqueWhite);
}
}  // namespace

std::u16string KeyConfigRowText(int row) {
    const int slot = ActionToButtonSlot(row);
    if (slot >= kLogicalButtons) return std::u16string();
    if (g_KeyboardEnabled[0]) return Ascii(KeyNameOf(g_KeyboardMap[0][slot]));
    if (row < kFirstPadStep) return Ascii("PAD " + std::to_string(g_PlayerPad[0]));
    return Ascii(std::to_string(g_PadButtonMap[0][slot]));
}

void ResetKeyConfigLayout() {
    g_KeyConfig = InitialKeyConfig();
    g_keyAccepted = false;
}

void OpenKeyConfig() {
    g_KeyConfig.menuRow = 0;
    g_KeyConfig.capturing = false;
    g_KeyConfig.dialogPulse = 30;
}

bool UpdateKeyConfig() {
    auto& k = g_KeyConfig;
    // Cleared at the start of each frame, so the latch test below sees only this frame's
    // acceptance.
    g_keyAccepted = false;
    if (k.capturing) {
        StepCapture();
    } else if (k.mode == eKeyConfigMode::ConfirmDefaults) {
        StepConfirmDefaults();
    } else if (k.mode == eKeyConfigMode::DefaultsRestored) {
        StepDefaultsRestored();
    } else if (StepMenu()) {
        return true;
    }
    if (!g_keyAccepted) k.keyLatch = false;
    // Pad activity is recorded last, so the next frame's PadNewlyActive compares against this one;
    // on the frame the screen is left this is skipped, and the reset has already marked every pad
    // active.
    for (int pad = 0; pad < kMaxInputPads; ++pad) k.padWasActive[pad] = PadActive(pad) ? 1 : 0;
    return false;
}

void DrawKeyConfig() {
    auto& k = g_KeyConfig;
    k.textAlpha = k.mode == eKeyConfigMode::ConfirmDefaults ? 20 : 255;
    QueueConfig({988, 0, 1060, 653}, {128, 60, 1060, 653}, kPanelDepth, kOpaqueWhite);

    StepPulse(k.pulse, k.pulseRising, 2, 31);
    const float pulse = static_cast<float>(k.pulse);
    const int halfPulse = k.pulse / 2;
    const uint32_t pulseAlpha = WhiteWithAlpha(k.pulse);

    if (!k.capturing) {
        // The third row's bar continues the 120-pixel step, inside the screen.
        const float barY = static_cast<float>(421 + 120 * k.menuRow);
        QueueConfig({0, 1015, 372, 21}, {197, barY, 372, 21}, kOverlayDepth, pulseAlpha);
        const float markerSourceY = k.menuRow == 0 ? 102.0f : 133.0f;
        // The marker's height is the pulse and its top rises by half of it, so it grows about y
        // 202 + 99 × row; row 0 uses a different marker image.
        QueueConfig({0, markerSourceY, 57, 31},
                    {70, static_cast<float>(202 + 99 * k.menuRow - halfPulse), 57, pulse}, kOverlayDepth,
                    kOpaqueWhite);
    }

    // While capturing, only rows already bound are drawn; after a pad is picked, step 4 shows rows
    // 0 to 3 as the pad.
    const int rows = k.capturing ? std::clamp(k.step, 0, kKeyConfigActions) : kKeyConfigActions;
    for (int r = 0; r < rows; ++r) DrawBindingRow(r);

    if (k.capturing && k.step >= 0 && k.step < kKeyConfigActions) {
        const float rowY = k.rowPos[k.step][1];
        QueueConfig({46, 960, 759, 55}, {870, rowY + 6, 626, 47}, kOverlayDepth, pulseAlpha);
        QueueConfig({0, 164, 57, 31}, {600, static_cast<float>(169 + 35 * k.step - halfPulse), 57, pulse},
                    kOverlayDepth, kOpaqueWhite);
        QueueConfig({36, 196, 48, 48}, {kPointerPos[k.step][0], kPointerPos[k.step][1], 48, 48},
                    kOverlayDepth, kOpaqueWhite);
        Velmora::DrawFontText(0, kPrompts[k.step], kPromptX, 670, kTextDepth, TextColour());
    }

    if (k.mode == eKeyConfigMode::ConfirmDefaults) {
        QueueDialog();
        QueueConfig({1443, 653, 343, 209}, {500, 221, 343, 209}, kOverlayDepth, kOpaqueWhite);
        StepPulse(k.dialogPulse, k.dialogPulseRising, 3, 69);
        const float width = static_cast<float>(k.dialogPulse);
        // The selector is centred on x 561 for yes and 771 for no, with a pulsing width.
        QueueConfig({1786, 653, 69, 50},
                    {static_cast<float>(561 + 210 * k.step - k.dialogPulse / 2), 320, width, 50},
                    kOverlayDepth, kSelectorColour);
    } else if (k.mode == eKeyConfigMode::DefaultsRestored) {
        QueueDialog();
        QueueConfig({1444, 862, 342, 46}, {509, 301, 342, 46}, kOverlayDepth, kOpaqueWhite);
    }
}
