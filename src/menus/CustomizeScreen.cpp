/*
 * Runs the hub's customise screen for the current save slot. UpdateCustomize moves a five-row
 * cursor, steps the chosen row's value on a press and on held repeats, and returns to the map on
 * CANCEL; DrawEquipPanel draws the panel from the same slot values. Every edit goes straight into
 * g_SaveData for the slot from CurrentSlotOrFirst. Rows 0 and 1 clamp a step into base ± range,
 * rows 2 and 3 refuse a step that would leave their limits, and row 4 searches for the next
 * unlocked style. CustomizeGauge turns each row's value and limits into the x positions the panel
 * draws.
 */
#include "menus/CustomizeScreen.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/input/Input.h"
#include "engine/input/MenuInput.h"
#include "engine/resources/FontSprite.h"
#include "engine/sound/SoundHandles.h"
#include "menus/MenuDraw.h"
#include "platform/StateReset.h"
#include "stage/DrawLayers.h"
#include "stage/Player.h"
#include "stage/StageMusic.h"

int g_CustomizeRow = 0;
int g_CustomizeStyle = 0;
int g_CustomizeRepeat = 0;
int g_CustomizeMarker = 0;
// Direction flag of the row marker's pulse, handed with g_CustomizeMarker to StepMenuMarker on
// each draw.
uint8_t g_CustomizeMarkerRising = 1;

namespace {
constexpr int kHubMusic = 8;
constexpr int kCustomizeMusic = 12;
constexpr int kVoiceCustomize = 9;
constexpr int kVoiceCustomizeEnd = 10;
// A held left or right repeats once the counter passes 20 frames, then on every 8th frame: frames
// 24, 32, 40 and so on.
constexpr int kRepeatAfter = 20;
constexpr int kRepeatEvery = 8;
constexpr int kRotationStep = 10;
constexpr double kMoveStep = 0.2;
constexpr int kMinMaxTension = 30;
// How many styles in one direction StepStyle examines for an unlocked one.
constexpr int kStyleSearch = 4;
constexpr float kMarkerX = 40.0f;

// Gauge marks further off than this stay at its edge: only their side of the rail matters.
constexpr double kGaugeReach = 4000.0;

const char16_t* const kStyleTexts[kStickStyleCount] = {
    u"ぽめりの標準デストロイモード",
    u"ラッキー！アイスのあたり棒\nテンションが上がりやすくて下がりやすい。",
    u"うはうは？金の延べ棒！\nジェムをゲットできる量が少し増えます♪",
    u"vuro姫様の赤い杖\nテンションが上がりにくいけど高威力！",
    u"dezちゃんの魔法の鍵杖\n",
    u"zu様のパンチ棒\nテンションがあるときレーザーはでないけど敵にぶつかれる！",
};

void ResetCustomize() {
    g_CustomizeRow = 0;
    g_CustomizeStyle = 0;
    g_CustomizeRepeat = 0;
    g_CustomizeMarker = 0;
    g_CustomizeMarkerRising = 1;
}
REGISTER_STATE_RESET(ResetCustomize);

// Slot values come from "save.dat" and may hold any int or float: steps, limits and marks are
// taken in 64 bits or double and stored saturated.
int Saturate(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}
float SaturateFloat(double v) {
    return static_cast<float>(std::clamp(v, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}
// A move speed or range that is not a number reads as the base speed / no range.
double Finite(float v, double fallback) {
    return std::isfinite(v) ? static_cast<double>(v) : fallback;
}

int Slot() {
    return CurrentSlotOrFirst();
}

// How far a value may leave its base either way. A negative range (a damaged "save.dat") reads
// as none: taken as it stands it would put the lower limit above the upper one, and a step would
// throw the value to the far end.
int64_t RotationRange(int slot) {
    return std::max<int64_t>(g_SaveData.m_RotationRange[slot], 0);
}
double MoveRange(int slot) {
    return std::max(Finite(g_SaveData.m_MoveRange[slot], 0.0), 0.0);
}

void StepRotation(int dir) {
    int& speed = g_SaveData.m_RotationSpeed[Slot()];
    const int64_t range = RotationRange(Slot());
    // The sum is taken in 64 bits so a saved speed near INT_MAX cannot overflow; e.g. with range
    // 20 and speed base+15, a +1 step gives base+25, clamped to base+20.
    int64_t v = static_cast<int64_t>(speed) + kRotationStep * dir;
    v = std::min<int64_t>(v, kBaseRotationSpeed + range);
    v = std::max<int64_t>(v, kBaseRotationSpeed - range);
    speed = Saturate(v);
}

void StepMoveSpeed(int dir) {
    float& speed = g_SaveData.m_MoveSpeed[Slot()];
    const double range = MoveRange(Slot());
    // A saved speed that is not finite steps from the base speed, so one press after damage lands
    // on base ± 0.2, kept within the range.
    double v = Finite(speed, kBaseMoveSpeed) + kMoveStep * dir;
    v = std::min(v, kBaseMoveSpeed + range);
    v = std::max(v, kBaseMoveSpeed - range);
    speed = SaturateFloat(v);
}

// Rows 2 and 3 step only while the value stays within its limits.
void StepWithin(int& value, int dir, int64_t lower, int64_t upper) {
    const int64_t v = static_cast<int64_t>(value) + dir;
    // A step that would leave the limits leaves the value unchanged instead of clamping it: MAX HP
    // 1 stepped by -1 gives 0, below the lower limit 1, so it stays 1.
    if (v >= lower && v <= upper) value = Saturate(v);
}

void StepRow(int row, int dir) {
    cSaveData& d = g_SaveData;
    const int s = Slot();
    switch (row) {
        case 0:
            StepRotation(dir);
            break;
        case 1:
            StepMoveSpeed(dir);
            break;
        case 2:
            StepWithin(d.m_MaxHp[s], dir, 1, static_cast<int64_t>(d.m_MaxHpBought[s]) + kBaseMaxHp);
            break;
        case 3:
            StepWithin(d.m_MaxTension[s], dir, kMinMaxTension,
                       static_cast<int64_t>(d.m_MaxTensionBought[s]) + kMinMaxTension);
            break;
        default:
            break;
    }
}

void StepStyle(int dir) {
    // The style is clamped first, so a damaged value still searches from an index inside the list.
    const int s = std::clamp(g_CustomizeStyle, 0, kStickStyleCount - 1);
    for (int n = 1; n <= kStyleSearch; ++n) {
        const int candidate = s + dir * n;
        // The search stops at either end of the list without wrapping; e.g. from style 1 going
        // right with 2 and 3 locked and 4 unlocked, style 4 is taken and written to the slot.
        if (candidate < 0 || candidate >= kStickStyleCount) return;
        if (!StickStyleAvailable(candidate)) continue;
        g_CustomizeStyle = candidate;
        g_SaveData.m_StickStyle[Slot()] = candidate;
        return;
    }
}

void Sprite(float sx, float sy, float sw, float sh, float dx, float dy, float dw, float dh) {
    EnqueueSprite(kCustomizeGroup, stDrawRect{sx, sy, sw, sh}, stDrawRect{dx, dy, dw, dh}, kHudDepth,
                  kOpaqueWhite);
}

float GaugeX(double x) {
    // A non-finite mark goes to x 337, where a value equal to its base is drawn.
    if (!std::isfinite(x)) return 337.0f;
    return static_cast<float>(std::clamp(x, -kGaugeReach, kGaugeReach));
}

// "+" before a difference of 0 or more; a negative one starts where the "+" would.
void DrawDifference(const char* digits, bool negative, int y) {
    // Each ASCII digit byte widens to one UTF-16 unit.
    const std::u16string text(digits, digits + std::char_traits<char>::length(digits));
    if (!negative) Velmora::DrawFontText(0, u"+", 290, y, kHudDepth, kOpaqueWhite);
    Velmora::DrawFontText(0, text.c_str(), negative ? 290 : 310, y, kHudDepth, kOpaqueWhite);
}

void DrawValue(int64_t value, int x, int y) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
    const std::u16string text(digits, digits + std::char_traits<char>::length(digits));
    Velmora::DrawFontText(0, text.c_str(), x, y, kHudDepth, kOpaqueWhite);
}
}  // namespace

bool StickStyleAvailable(int style) {
    if (style == 0) return true;
    if (style < 1 || style >= kStickStyleCount) return false;
    // Style s is unlocked when its flag, counted on from StickStyle0, is 1 or more.
    return g_SaveData.m_Flags[Slot()][eSaveFlag::StickStyle0 + style] >= 1;
}

const char16_t* StickStyleText(int style) {
    // An out-of-range style gets an empty text instead of an index past the table.
    return style >= 0 && style < kStickStyleCount ? kStyleTexts[style] : u"";
}

void OpenCustomize() {
    g_CustomizeStyle = SlotStickStyle();
    PlayBgm(kCustomizeMusic);
    g_StageSelect.state = eStageSelectState::Customize;
    g_Player.PlayVoice(kVoiceCustomize);
}

void UpdateCustomize() {
    // Style 0's flag is set every frame, so the default style also counts as unlocked in the
    // slot's flags.
    g_SaveData.m_Flags[Slot()][eSaveFlag::StickStyle0] = 1;
    if (IsMenuUpOnly() || IsMenuDownOnly()) {
        g_CustomizeRow += IsMenuUpOnly() ? -1 : 1;
        PlaySe(g_SeTitlefocus);
    }
    // The row wraps both ways: up from row 0 goes to row 4, down from row 4 to row 0.
    if (g_CustomizeRow < 0) g_CustomizeRow = kCustomizeRows - 1;
    if (g_CustomizeRow > kCustomizeRows - 1) g_CustomizeRow = 0;

    const ButtonMask held = g_InputState[0].held;
    const bool leftHeld = (held & Button::LEFT) != 0;
    const bool rightHeld = (held & Button::RIGHT) != 0;
    if (leftHeld || rightHeld) {
        // The counter stops at INT_MAX rather than overflowing on a very long hold.
        if (g_CustomizeRepeat < INT_MAX) ++g_CustomizeRepeat;
    } else {
        g_CustomizeRepeat = 0;
    }

    // A fresh press steps at once; held repeats come later, with left taking precedence when both
    // are held.
    const int pressDir = IsMenuLeftOnly() ? -1 : IsRightOnly() ? 1 : 0;
    if (g_CustomizeRow < 4) {
        if (pressDir != 0) StepRow(g_CustomizeRow, pressDir);
        if (g_CustomizeRepeat > kRepeatAfter && g_CustomizeRepeat % kRepeatEvery == 0)
            StepRow(g_CustomizeRow, leftHeld ? -1 : 1);
    } else if (pressDir != 0) {
        // The style row steps only on a fresh press, never on a held repeat.
        StepStyle(pressDir);
    }

    if (g_InputState[0].pressed & Button::CANCEL) {
        // Stage play keeps no maximum of its own beside the slot's, and the stage start
        // only refills: a lowered MAX HP must cut her HP here to take effect at once.
        g_Player.hp = std::min(g_Player.hp, SlotMaxHp());
        g_StageSelect.state = eStageSelectState::WalkMap;
        g_Player.PlayVoice(kVoiceCustomizeEnd);
        PlayBgm(kHubMusic);
    }
}

stGaugeMarks CustomizeGauge(int row) {
    const cSaveData& d = g_SaveData;
    const int s = Slot();
    // Rows outside 0..3 leave all three marks at 337.
    double knob = 337, upper = 337, lower = 337;
    switch (row) {
        case 0: {
            const int64_t range = RotationRange(s);
            // Rotation draws at half scale around 337 with the knob capped at 637; e.g. speed
            // base+30 with range 40 gives knob 352, upper 357 and lower 317.
            knob = std::min<double>(
                337 + (static_cast<int64_t>(d.m_RotationSpeed[s]) - kBaseRotationSpeed) / 2, 637);
            upper = static_cast<double>(337 + range / 2);
            lower = static_cast<double>(337 - range / 2);
            break;
        }
        case 1: {
            const double range = MoveRange(s);
            // Move speed draws at 20 pixels per unit, so each 0.2 step moves the knob 4 pixels.
            knob = 337 + (Finite(d.m_MoveSpeed[s], kBaseMoveSpeed) - kBaseMoveSpeed) * 20;
            upper = 337 + range * 20;
            lower = 337 - range * 20;
            break;
        }
        case 2:
            // MAX HP draws 50 pixels per point.
            knob = 187 + 50.0 * d.m_MaxHp[s];
            upper = 337 + 50.0 * d.m_MaxHpBought[s];
            lower = 237;
            break;
        case 3:
            // MAX tension draws 5 pixels per point.
            knob = 187 + 5.0 * d.m_MaxTension[s];
            upper = 337 + 5.0 * d.m_MaxTensionBought[s];
            lower = 337;
            break;
        default:
            break;
    }
    // Every mark is clamped to ±4000, so a huge saved value still gives a finite float.
    return {GaugeX(knob), GaugeX(upper), GaugeX(lower)};
}

void DrawEquipPanel() {
    const cSaveData& d = g_SaveData;
    const int s = Slot();
    // The row is clamped for drawing only; g_CustomizeRow itself is wrapped in the update.
    const int row = std::clamp(g_CustomizeRow, 0, kCustomizeRows - 1);
    Sprite(0, 0, 753, 720, 0, 0, 753, 720);
    if (row < 4) {
        // Rows 0 to 3 get a 95-pixel highlight, 100 pixels apart from y 83; the style row gets a
        // taller one at y 484.
        Sprite(753, 0, 553, 95, 73, static_cast<float>(83 + 100 * row), 533, 95);
    } else {
        Sprite(753, 95, 553, 221, 73, 484, 533, 221);
    }
    // The marker's height is its pulse value and its top rises by half of it, so it grows about y
    // 108 + 100 × row.
    const float size = static_cast<float>(g_CustomizeMarker);
    // Its tip stops well short of the row's name (x 92 on).
    Sprite(753, 316, 41, 23, kMarkerX, static_cast<float>(108 + 100 * row - g_CustomizeMarker / 2), 41, size);
    StepMenuMarker(g_CustomizeMarker, g_CustomizeMarkerRising);

    char digits[64];
    const int64_t rotation = static_cast<int64_t>(d.m_RotationSpeed[s]) - kBaseRotationSpeed;
    // Rotation shows as a whole signed difference from the base; move speed shows as a difference
    // to two places, e.g. +0.40 or -0.20.
    std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(rotation));
    DrawDifference(digits, rotation < 0, 94);
    const double move = Finite(d.m_MoveSpeed[s], kBaseMoveSpeed) - kBaseMoveSpeed;
    std::snprintf(digits, sizeof digits, "%.2f", move);
    DrawDifference(digits, move < 0, 194);
    // MAX HP and MAX tension show their stored values, not differences.
    DrawValue(d.m_MaxHp[s], 310, 294);
    DrawValue(d.m_MaxTension[s], 310, 394);

    for (int r = 0; r < 4; ++r) {
        const stGaugeMarks g = CustomizeGauge(r);
        const float y = static_cast<float>(100 * r);
        Sprite(817, 316, 25, 25, g.knob, 143 + y, 25, 25);
        Sprite(843, 316, 31, 35, g.upper, 131 + y, 31, 35);
        Sprite(874, 316, 27, 38, g.lower, 128 + y, 27, 38);
    }

    for (int k = 0; k < kStickStyleCount; ++k) {
        if (!StickStyleAvailable(k)) continue;
        // Each unlocked style gets its own column at x 111 + 60k; a locked one leaves a gap.
        Sprite(24.0f * k, 720, 24, 126, static_cast<float>(111 + 60 * k), 560, 24, 126);
    }
    const int style = std::clamp(g_CustomizeStyle, 0, kStickStyleCount - 1);
    // The chosen-style pointer sits above its column at y 535, with the same x formula.
    Sprite(794, 316, 23, 23, static_cast<float>(111 + 60 * style), 535, 23, 23);
    Velmora::DrawFontText(0, StickStyleText(style), 280, 488, kHudDepth, kOpaqueWhite);
}
