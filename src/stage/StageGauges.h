#pragma once
// The run's tension gauge and the HUD's score popups, written by defeats, pick-ups and
// bosses.

// Adds to the tension gauge (negative takes off): capped at the slot's MAX tension, never
// below 1.0. A gain during the special attack lengthens it by 8 frames per point. Reaching
// the cap plays the tension-max sound and voice, once the gauge had been 5 below it.
void AddTension(float amount);

// Writes a popup at the ring's cursor (the oldest of ten is overwritten).
void PushHudPopup(int value, float multiplier);

// What stage play reads of the save slot in play: its stick style (0..5) and MAX tension.
// Stand-in until the save record joins engine/core; then the two readers take it from there.
struct stSlotPlayStyle {
    int stickStyle = 0;
    int maxTension = 30;
};
extern stSlotPlayStyle g_SlotPlayStyle;

int CurrentStickStyle();
int CurrentMaxTension();
