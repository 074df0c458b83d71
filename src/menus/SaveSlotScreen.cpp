/*
 * Runs the title's save-slot screen on the shared g_Title state. Each frame, UpdateSaveSlotScreen
 * advances an eSaveSlotState machine: from Choose, the delete path goes through pick, confirm and
 * done, and the copy path goes through source, destination, confirm and done. The frame always
 * ends by turning the wheel, after which the cursor follows it. MoveCursorTo sets both the cursor
 * and the wheel's target angle, and CursorFromWheel derives the cursor again once the wheel is at
 * rest. DrawSaveSlotScreen also advances the fades, panel slides, blink and ring rotation before
 * it queues panels, the pointer stick, dialogs and help. DECIDE on a slot starts a wipe and the
 * game.
 */
#include "menus/SaveSlotScreen.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/GlobalSave.h"
#include "engine/core/SaveData.h"
#include "engine/core/Title.h"
#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/Wipe.h"
#include "engine/input/Input.h"
#include "engine/input/MenuInput.h"
#include "engine/sound/SoundHandles.h"
#include "menus/TitleScene.h"
#include "menus/TitleServices.h"
#include "platform/StateReset.h"
#include "save/SaveDataFile.h"
#include "stage/Camera.h"
#include "stage/DrawLayers.h"

namespace {
// The pointer stick (its tip at the right of its cell), the hand that holds it and the tip's
// reach: 216 * sin(44 degrees) is the 150 pixels between slot rows.
constexpr float kStickLength = 285.0f;
constexpr float kStickHandX = 464.0f;
constexpr float kStickReach = 216.0f;
// The y of each slot's play-time and date digits, one 150-pixel slot row apart.
constexpr int kRowY[3] = {165, 315, 465};
// The third panel's cell starts at 301, off the 150-pixel step: read from 300 it would show an
// empty top row and lose its bottom border.
constexpr float kPanelSourceY[3] = {0.0f, 150.0f, 301.0f};
// Cursor items 0 to 2 are the slots; these two are the buttons below them.
constexpr int kCopyButton = 3;
constexpr int kDeleteButton = 4;

// Turning angle of the cursor rings, kept modulo 65536.
int g_cursorRingAngle = 0;

void ResetSaveSlotScreen() {
    g_cursorRingAngle = 0;
}
REGISTER_STATE_RESET(ResetSaveSlotScreen);

bool SlotUsed(int slot) {
    // Slots outside 0 to 2, including the button items 3 and 4, count as unused. Any m_Used value
    // of 1 or more counts as used.
    return slot >= 0 && slot < kSaveSlotCount && g_SaveData.m_Used[slot] >= 1;
}

bool Pressed(ButtonMask b) {
    return (g_InputState[0].pressed & b) != 0;
}

void MoveCursorTo(int cursor) {
    g_Title.slotCursor = cursor;
    // Only the target is set here; StepRingTowardTarget moves ringAngle toward it over the
    // following frames.
    g_Title.targetAngle = SlotWheelPosition(cursor);
}

// At rest the cursor takes the item whose range
// [position, position + 4000) holds the wheel, and keeps its item between ranges.
void CursorFromWheel() {
    auto& t = g_Title;
    // While the wheel is turning, slotCursor keeps the value MoveCursorTo gave it.
    if (t.ringAngle != t.targetAngle) return;
    for (int c = 0; c < 5; ++c) {
        const int pos = SlotWheelPosition(c);
        // The positions are 8000 apart and each range is 4000 wide, so the wheel at 9000 selects
        // item 2 (range 8000 to 12000), while at 5000 no range holds it and the cursor stays as it
        // was.
        if (t.ringAngle >= pos && t.ringAngle < pos + 4000) t.slotCursor = c;
    }
}

// The wheel turns to its target, then the cursor follows it.
void StepWheel() {
    // Turning first lets the cursor read the wheel's angle as it stands after this frame's step.
    StepRingTowardTarget();
    CursorFromWheel();
}

void ToggleConfirm() {
    if (IsRightOnly() || IsMenuLeftOnly()) {
        // Either direction flips the choice between 0 and 1. UpdateSaveSlotScreen carries out the
        // action only for 0, and the dialogs open on 1.
        g_Title.confirmChoice ^= 1;
        PlaySe(g_SeTitlefocus);
    }
}

void StepChoose() {
    auto& t = g_Title;
    if (IsMenuDownOnly()) {
        PlaySe(g_SeTitlefocus);
        // Down stops at the delete button instead of wrapping: 2 goes to 3 (copy), 3 to 4, and 4
        // stays at 4.
        MoveCursorTo(std::min(t.slotCursor + 1, kDeleteButton));
    } else if (IsMenuUpOnly()) {
        PlaySe(g_SeTitlefocus);
        // Up from slot 0 wraps to slot 2; from copy (3) it goes to 2, and from delete (4) to copy.
        MoveCursorTo(t.slotCursor <= 0 ? 2 : t.slotCursor - 1);
    }
    // The bounds passed here enclose all five item positions, -8000 to 24000.
    TurnRingFreely(-12384, 26384);
    // Copy and delete sit side by side, so right and left move between them.
    if (t.slotCursor == kCopyButton && IsRightOnly()) {
        PlaySe(g_SeTitlefocus);
        MoveCursorTo(kDeleteButton);
    } else if (t.slotCursor == kDeleteButton && IsMenuLeftOnly()) {
        PlaySe(g_SeTitlefocus);
        MoveCursorTo(kCopyButton);
    }
    // The test uses the cursor after this frame's moves. It records the slot as the current slot
    // and in the global slot table, arms a left-blind wipe at full alpha, and switches the title
    // to StartGame.
    if (Pressed(Button::DECIDE) && t.slotCursor >= 0 && t.slotCursor <= 2) {
        PlaySe(g_SeTitledecide);
        g_CurrentSlot = t.slotCursor;
        g_GlobalSave.m_SlotTable[0][0] = t.slotCursor;
        g_WipeManager.counter = 0;
        g_WipeManager.x = 0.0f;
        g_WipeManager.y = 0.0f;
        g_WipeManager.alpha = 255;
        g_WipeManager.mode = cWipeManager::LeftBlind;
        t.stateFrames = 0;
        t.state = eTitleState::StartGame;
    } else if (Pressed(Button::DECIDE) && (t.slotCursor == kCopyButton || t.slotCursor == kDeleteButton)) {
        // Both paths begin on slot 0, with the wheel turning back to it.
        t.slotState = t.slotCursor == kCopyButton ? eSaveSlotState::CopySource : eSaveSlotState::DeleteChoose;
        t.slotCursor = 0;
        t.targetAngle = SlotWheelPosition(0);
        PlaySe(g_SeTitledecide);
    } else if (Pressed(Button::CANCEL)) {
        PlaySe(g_SeMenucancel);
        t.state = eTitleState::RingMenu;
        // The ring is set to its new angle at once, without turning there.
        t.ringAngle = t.targetAngle = -16384;
        t.loadedFrames = 0;
    }
}
}  // namespace

int SlotWheelPosition(int cursor) {
    return -8000 + 8000 * cursor;
}

void MoveSaveSlotCursor() {
    auto& t = g_Title;
    if (IsMenuDownOnly()) {
        PlaySe(g_SeTitlefocus);
        MoveCursorTo(t.slotCursor >= 2 ? 0 : t.slotCursor + 1);
    } else if (IsMenuUpOnly()) {
        PlaySe(g_SeTitlefocus);
        MoveCursorTo(t.slotCursor <= 0 ? 2 : t.slotCursor - 1);
    }
    TurnRingFreely(-8000, 8000);
    CursorFromWheel();
}

void UpdateSaveSlotScreen() {
    auto& t = g_Title;
    // Read once, so every branch sees the same frame's presses.
    const bool decide = Pressed(Button::DECIDE);
    const bool cancel = Pressed(Button::CANCEL);
    switch (t.slotState) {
        case eSaveSlotState::Choose:
            StepChoose();
            break;
        case eSaveSlotState::DeleteChoose:
            MoveSaveSlotCursor();
            if (decide) {
                PlaySe(g_SeTitledecide);
                // DECIDE on an empty slot plays the sound but stays in DeleteChoose.
                if (SlotUsed(t.slotCursor)) {
                    t.slotState = eSaveSlotState::DeleteConfirm;
                    t.confirmChoice = 1;
                }
            } else if (cancel) {
                PlaySe(g_SeMenucancel);
                t.slotState = eSaveSlotState::Choose;
            }
            break;
        case eSaveSlotState::DeleteConfirm:
            ToggleConfirm();
            if (decide) {
                PlaySe(g_SeTitledecide);
                if (t.confirmChoice == 0) {
                    // Reached only through DeleteChoose's check, so the slot cleared is always a
                    // used one.
                    ClearSaveSlot(t.slotCursor);
                    t.slotState = eSaveSlotState::Deleted;
                } else {
                    t.slotState = eSaveSlotState::DeleteChoose;
                }
            } else if (cancel) {
                PlaySe(g_SeMenucancel);
                t.slotState = eSaveSlotState::DeleteChoose;
            }
            break;
        case eSaveSlotState::Deleted:
        case eSaveSlotState::Copied:
            // Both notices are dismissed by either button and lead back to Choose.
            if (decide || cancel) {
                PlaySe(g_SeTitledecide);
                t.slotState = eSaveSlotState::Choose;
            }
            break;
        case eSaveSlotState::CopySource:
            MoveSaveSlotCursor();
            if (decide) {
                PlaySe(g_SeTitledecide);
                // Only a used slot can be a copy source.
                if (SlotUsed(t.slotCursor)) {
                    t.copySource = t.slotCursor;
                    t.slotState = eSaveSlotState::CopyDest;
                }
            } else if (cancel) {
                PlaySe(g_SeMenucancel);
                t.slotState = eSaveSlotState::Choose;
            }
            break;
        case eSaveSlotState::CopyDest:
            MoveSaveSlotCursor();
            if (decide) {
                PlaySe(g_SeTitledecide);
                t.copyDest = t.slotCursor;
                // An empty destination is copied to at once. A used destination other than the
                // source asks first. Picking the source itself only plays the sound.
                if (!SlotUsed(t.copyDest)) {
                    CopySaveSlot(t.copySource, t.copyDest);
                    t.slotState = eSaveSlotState::Copied;
                } else if (t.copyDest != t.copySource) {
                    t.slotState = eSaveSlotState::CopyConfirm;
                    t.confirmChoice = 1;
                }
            } else if (cancel) {
                PlaySe(g_SeMenucancel);
                // CANCEL steps back one stage, to choosing the source.
                t.slotState = eSaveSlotState::CopySource;
            }
            break;
        case eSaveSlotState::CopyConfirm:
            ToggleConfirm();
            if (decide) {
                PlaySe(g_SeTitledecide);
                if (t.confirmChoice == 0) {
                    CopySaveSlot(t.copySource, t.copyDest);
                    t.slotState = eSaveSlotState::Copied;
                } else {
                    t.slotState = eSaveSlotState::CopyDest;
                }
            } else if (cancel) {
                PlaySe(g_SeMenucancel);
                t.slotState = eSaveSlotState::CopyDest;
            }
            break;
        default:
            break;
    }
    // Runs after any state change, so a cursor reset during this frame starts the wheel turning in
    // the same frame.
    StepWheel();
}

namespace {
void QueueSlotSprite(float sx, float sy, float w, float h, float dx, float dy, uint32_t colour,
                     int angle = 0) {
    QueueTitleSprite(kSaveSetImageGroup, sx, sy, w, h, dx, dy, kFrontDepth, colour, angle);
}

// One 22 x 30 character of the digit row: a digit's own cell, anything else the dash.
void QueueDigitChar(char c, float x, float y) {
    // Digits 0 to 9 use their own cells, '/' uses cell 10, ':' cell 11, and anything else cell 13.
    // Cells are 22 pixels wide on source row 228, so ':' is read from x 242.
    const int cell = (c >= '0' && c <= '9') ? c - '0' : c == '/' ? 10 : c == ':' ? 11 : 13;
    QueueSlotSprite(22.0f * cell, 228, 22, 30, x, y, WhiteWithAlpha(g_Title.slotFade));
}

// Two digits of a date field. The value comes from the file, so only its last two digits
// pick cells (a damaged year such as 2147483647 must not reach beyond the row).
void QueueTwoDigits(int value, float x, float unitsX, float y) {
    // Working in long long and taking the absolute value of each digit means a negative value
    // still picks cells 0 to 9: -25 gives tens -2 and units -5, which are drawn as "25".
    const int tens = static_cast<int>((static_cast<long long>(value) / 10) % 10);
    const int units = static_cast<int>(static_cast<long long>(value) % 10);
    QueueDigitChar(static_cast<char>('0' + (tens < 0 ? -tens : tens)), x, y);
    QueueDigitChar(static_cast<char>('0' + (units < 0 ? -units : units)), unitsX, y);
}

void QueueSlotBar(float sy) {
    const auto& t = g_Title;
    // Only the three slots carry a bar; nothing is drawn while the cursor is on copy or delete.
    if (t.slotCursor < 0 || t.slotCursor > 2) return;
    // The bar moves with the cursor's panel as it slides: 217 pixels into the panel and 226 + 150
    // * cursor down.
    QueueSlotSprite(283, sy, 497, 26, static_cast<float>(t.panelOffset[t.slotCursor] + 217),
                    226.0f + 150.0f * t.slotCursor, WhiteWithAlpha(t.blinkAlpha));
}
}  // namespace

void DrawSaveSlotScreen() {
    auto& t = g_Title;
    // Rises by 10 per drawn frame: 250 after 25 frames, then clamped to 255 on the 26th.
    t.slotFade = std::min(t.slotFade + 10, 255);
    // Masking to 16 bits keeps the angle in 0 to 65535, so one full turn takes 65536 / 120, about
    // 546 frames.
    g_cursorRingAngle = (g_cursorRingAngle + 120) & 0xFFFF;
    for (int i = 0; i < 3; ++i) {
        // An idle panel gains 20 per frame until it passes 460, so from 380 it settles at 480. The
        // cursor's panel nets -5 per frame (480, 455, 450, ...) until the floor of 380 holds it
        // there.
        if (t.panelOffset[i] <= 460) t.panelOffset[i] += 20;
        if (i == t.slotCursor) t.panelOffset[i] -= 25;
        t.panelOffset[i] = std::max(t.panelOffset[i], 380);
    }
    // The bar's alpha moves back and forth between 120 and 255 in steps of 3.
    if (t.blinkRising) {
        t.blinkAlpha += 3;
        if (t.blinkAlpha >= 255) {
            t.blinkAlpha = 255;
            t.blinkRising = 0;
        }
    } else {
        t.blinkAlpha -= 3;
        if (t.blinkAlpha <= 120) {
            t.blinkAlpha = 120;
            t.blinkRising = 1;
        }
    }
    const uint32_t fade = WhiteWithAlpha(t.slotFade);
    // The stick turns about her hand, kStickReach back from its tip: at the wheel's slot angles
    // (+-8000, about 44 degrees) the tip then lies inside the upper or lower slot's panel, 150
    // pixels above or below the middle one.
    EnqueueSpriteEx(kTitleSetImageGroup, {1610.0f, 0.0f, kStickLength, 41.0f},
                    {kStickHandX - kStickLength + kStickReach - g_Camera.scrollX, 348.0f - g_Camera.scrollY,
                     kStickLength, 41.0f},
                    kTitleStickDepth, static_cast<uint32_t>(t.ringAngle) & 0xFFFFu,
                    (kStickLength - kStickReach) / kStickLength, 0.5f, 0xFFFFFFFFu, 0);
    for (int i = 0; i < 3; ++i) {
        const float o = static_cast<float>(t.panelOffset[i]);
        // Each panel sits 150 pixels below the previous one and slides with its offset. A used
        // slot shows its data frame, and an empty one a separate image placed further right.
        QueueSlotSprite(283, kPanelSourceY[i], 525, 118, o + 210, 159.0f + 150.0f * i, fade);
        if (SlotUsed(i))
            QueueSlotSprite(809, 314, 501, 65, o + 230, 206.0f + 150.0f * i, fade);
        else
            QueueSlotSprite(0, 259, 274, 53, o + 400, 219.0f + 150.0f * i, fade);
    }
    QueueSlotSprite(282, 419, 262, 144, 190, 470, fade);
    QueueSlotSprite(544, 419, 262, 144, 400, 530, fade);
    // The rotating ring surrounds whichever button the cursor is on.
    if (t.slotCursor == kCopyButton) QueueSlotSprite(0, 97, 130, 130, 463, 536, fade, g_cursorRingAngle);
    if (t.slotCursor == kDeleteButton) QueueSlotSprite(0, 97, 130, 130, 256, 480, fade, g_cursorRingAngle);

    // The play times are queued before the bars and dialogs.
    DrawSaveSlotPlayTimes();

    const int s = t.slotState;
    if (s == eSaveSlotState::DeleteChoose) QueueSlotBar(563);
    if (s == eSaveSlotState::CopySource) QueueSlotBar(589);
    if (s == eSaveSlotState::CopyDest) {
        // When the cursor is on the source slot, the source mark follows that panel's slide;
        // otherwise it stays at x 697. It is always drawn on the source's row.
        const float markX = t.copySource == t.slotCursor && t.copySource >= 0 && t.copySource <= 2
                                ? static_cast<float>(t.panelOffset[t.copySource] + 217)
                                : 697.0f;
        QueueSlotSprite(283, 589, 497, 26, markX, 186.0f + 150.0f * t.copySource, WhiteWithAlpha(140));
        QueueSlotBar(615);
    }
    // Indexed by state. The value -1 means no dialog, so only DeleteConfirm, Deleted, CopyConfirm
    // and Copied draw the box with a text row from the given source y.
    static constexpr int kDialogTextY[8] = {-1, -1, 227, 314, -1, -1, 140, 401};
    if (s >= 0 && s < 8 && kDialogTextY[s] >= 0) {
        QueueSlotSprite(809, 0, 586, 314, 505, 200, fade);
        QueueSlotSprite(1396, static_cast<float>(kDialogTextY[s]), 494, 87, 555, 290, fade);
        if (s == eSaveSlotState::DeleteConfirm || s == eSaveSlotState::CopyConfirm) {
            QueueSlotSprite(1396, 488, 494, 87, 555, 420, 0xFFFFFFFFu);
            // The ring marks the choice: x 585 for 0 and 905 for 1.
            QueueSlotSprite(0, 97, 130, 130, 585.0f + 320.0f * t.confirmChoice, 400, 0xFFFFFFFFu,
                            g_cursorRingAngle);
        }
    }
    // The help line's source row for each state, drawn whenever the state is in 0 to 7.
    static constexpr int kHelpY[8] = {105, 70, 70, 70, 0, 35, 35, 35};
    if (s >= 0 && s < 8) QueueSlotSprite(1396, static_cast<float>(kHelpY[s]), 394, 35, 720, 80, fade);
}

void DrawSaveSlotPlayTimes() {
    for (int i = 0; i < 3; ++i) {
        const float o = static_cast<float>(g_Title.panelOffset[i]);
        const float y = static_cast<float>(kRowY[i]);
        // Unused slots show no time; the draw clears it so a later use starts from 0.
        if (!SlotUsed(i)) {
            // This write happens during drawing, so merely showing an unused slot resets its
            // stored time.
            g_SaveData.m_PlaySeconds[i] = 0;
            continue;
        }
        const int seconds = g_SaveData.m_PlaySeconds[i];
        // A time of 0 prints no digits, but the separators and the date are still drawn.
        if (seconds != 0) {
            char text[40];
            // Hours, minutes and seconds as two digits each: 3725 seconds gives "010205". Hours
            // over 99 give more characters, which the 40-byte buffer holds.
            std::snprintf(text, sizeof text, "%02d%02d%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
            for (int n = 0; text[n] != '\0'; ++n) {
                // With the adjustments, the pairs land at 482 and 504, 550 and 567, and 629 and
                // 646 past the panel offset. The ':' marks at 530 and 601 fall between the pairs.
                float x = o + 482.0f + 22.0f * n;
                if (n >= 2) x += 24.0f;
                if (n >= 4) x += 40.0f;
                if (n == 3 || n == 4) x -= 5.0f;
                if (n >= 5) x -= 10.0f;
                QueueDigitChar(text[n], x, y);
            }
        }
        // The date's and the time's separators, which an empty slot leaves out.
        for (const float sx : {306.0f, 377.0f}) QueueDigitChar('/', o + sx, y);
        for (const float sx : {530.0f, 601.0f}) QueueDigitChar(':', o + sx, y);
        const int* flags = g_SaveData.m_Flags[i];
        int year = flags[eSaveFlag::Year];
        // A year of 2000 or more is drawn without the 2000; a smaller year is drawn as stored, and
        // a negative year not at all.
        if (year >= 2000) year -= 2000;
        if (year >= 0) QueueTwoDigits(year, o + 254.0f, o + 279.0f, y);
        // The month and day are drawn only when positive.
        if (flags[eSaveFlag::Month] > 0) QueueTwoDigits(flags[eSaveFlag::Month], o + 329.0f, o + 354.0f, y);
        if (flags[eSaveFlag::Day] > 0) QueueTwoDigits(flags[eSaveFlag::Day], o + 394.0f, o + 416.0f, y);
    }
}
