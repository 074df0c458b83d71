#pragma once
// Scene 0: the title picture and its ring menu of five entries.

// The ring's step when a press is decided (after the ring moved this frame).
#include <cstdint>

void DecideTitleMenu();
// Leaves the title for the game in the chosen slot.
void StartGame();
void DrawTitle();
void DrawTitleRing();

// The turning shared by the ring and the slot wheel (g_Title.ringAngle toward targetAngle):
// 512 a step, landing on the target once within 512 of it.
void StepRingTowardTarget();
// Held stick buttons turn it freely within (lower, upper); the target follows.
void TurnRingFreely(int lower, int upper);
// Opaque white with the given alpha (0..255).
uint32_t WhiteWithAlpha(int alpha);

// Ring targets of the five entries, and the queue helpers the title's screens share.
int TitleEntryAngle(int entry);
void QueueTitleSprite(int group, float sx, float sy, float w, float h, float dx, float dy, int depth,
                      uint32_t colour, int angle = 0);
