#pragma once
// Scene 0: the title picture and its ring menu of five entries.

// The ring's step when a press is decided (after the ring moved this frame).
#include <cstdint>

void DecideTitleMenu();
// Leaves the title for the game in the chosen slot.
void StartGame();
void DrawTitle();
void DrawTitleRing();

// Ring targets of the five entries, and the queue helpers the title's screens share.
int TitleEntryAngle(int entry);
void QueueTitleSprite(int group, float sx, float sy, float w, float h, float dx, float dy, int depth,
                      uint32_t colour, int angle = 0);
