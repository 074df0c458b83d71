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
// A pulsing size or alpha: value moves by step toward top while rising and back toward 0,
// turning at top or above and at 0 or below (where it rests on 0).
void StepPulse(int& value, bool& rising, int step, int top);

// Ring targets of the five entries, and the queue helpers the title's screens share.
int TitleEntryAngle(int entry);
void QueueTitleSprite(int group, float sx, float sy, float w, float h, float dx, float dy, int depth,
                      uint32_t colour, int angle = 0);
