#pragma once
// The hub's customise screen (state Customize of the hub): tunes the slot's rotation speed,
// move speed, MAX HP and MAX tension within the limits the shop raised, and picks the stick
// style among those unlocked. Its drawing is the status panel. Nothing is saved here; the
// slot is written with the rest of the progress.
#include <cstdint>

constexpr int kCustomizeGroup = 68;
constexpr int kCustomizeRows = 5;
constexpr int kStickStyleCount = 6;

// Kept for the whole run.
extern int g_CustomizeRow;     // 0 rotation, 1 move speed, 2 MAX HP, 3 MAX tension, 4 style
extern int g_CustomizeStyle;   // the style shown as chosen, 0..5
extern int g_CustomizeRepeat;  // frames left or right has been held
extern int g_CustomizeMarker;  // the pulsing row marker, 0..23
extern uint8_t g_CustomizeMarkerRising;

// The hub's DECIDE on the customise panel: the screen shows the slot's style in play.
void OpenCustomize();
// One frame of the screen; CANCEL returns to the hub's map.
void UpdateCustomize();
void DrawEquipPanel();
// Style s may be chosen in the slot in play (style 0 always).
bool StickStyleAvailable(int style);
const char16_t* StickStyleText(int style);

// Where the status panel puts a row's gauge marks (x of the knob, the upper and the lower
// limit), from the slot's values; every position on screen whatever the slot holds.
struct stGaugeMarks {
    float knob, upper, lower;
};
stGaugeMarks CustomizeGauge(int row);
