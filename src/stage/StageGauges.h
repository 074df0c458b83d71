#pragma once
// The run's tension gauge and the HUD's score popups, written by defeats, pick-ups and
// bosses.

// Adds to the tension gauge (negative takes off): capped at the slot's MAX tension, never
// below 1.0. A gain during the special attack lengthens it by 8 frames per point. Reaching
// the cap plays the tension-max sound and voice, once the gauge had been 5 below it.
void AddTension(float amount);

// Writes a popup at the ring's cursor (the oldest of ten is overwritten).
void PushHudPopup(int value, float multiplier);

// The stick style and MAX tension of the slot in play, as stored (unchecked).
int CurrentStickStyle();
int CurrentMaxTension();
