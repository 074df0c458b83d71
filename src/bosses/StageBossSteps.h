#pragma once
// Steps that several stage bosses share. Free functions on the boss's public members, so
// each class keeps its own attack steps and binds its own hand-overs: a step that ends
// something returns true, and the class then binds what comes next.
//
// F below is the boss's frame counter (`timer`, 1 on an action's first frame); the phase or
// bounce flag is `work13`.
#include "stage/BossBase.h"

// The body every stage boss of kind `kind` starts with, before its Init sets its own HP and
// table: a 100-pixel hit circle, a 92 x 94 box, 100 HP in both rows, hit by the stick at 0.6.
void SetStageBossBody(cBossBase& b, int kind);

// The dark ball the fifth and seventh bosses draw: 2r x 2r about the previous position (r the
// hit radius, so the picture swells with it), turned by the logic angle, which turns 20 units
// first on every drawn frame (a pause too); once far from zero it is folded back by whole
// turns, so an endless entry or pause cannot overflow it.
void DrawSpinningBall(cBossBase& b);

// Up and down between camera y + 40 and camera y + 680 at `step` pixels a frame: the bounce
// flag (work13) 0 moves down, 1 up; the flag turns after the move.
void Bounce(cBossBase& b, float step);
// Keeps the boss near the view's right part: left while at camera x + 980 or more, then right
// while at camera x + 970 or less.
void HoldRight(cBossBase& b);
// Variant 3's extra slide into the view during the entry: left while at camera x + 800 or
// more, down while at camera y + 200 or less.
void Variant3Slide(cBossBase& b);

// A rectangular patrol at 2 pixels a frame on work13 (0 left, 1 up, 2 right, 3 down; the turn
// after the move) that calls in rock blocks and shooting enemies on fixed frames: the first
// `rows` rows of the call table. From F 1250 the cycle starts again, 0.3 easier.
void RectPatrol(cBossBase& b, int rows);
// Circles on a small ring while random bullets rain from the view's top and right edges,
// with normal rocks every 150 frames; from F 600, 0.1 easier and 120 quiet frames.
void CirclingRain(cBossBase& b);
// Drifts with the forced scroll on a wide circle without shooting; 0.05 easier every 420
// frames. The scroll is no longer held.
void ScrollChase(cBossBase& b);

// The second entry's move: down to camera y + 100, then up while at camera y + 150 or more.
void SecondEntryMove(cBossBase& b);
// The second entry is high enough to fight.
bool SecondEntryHigh(const cBossBase& b);

// Once the heroine is level with the boss (F 180 or more, within 60 pixels vertically) the
// phase (work13) turns 1: 90 frames of sparkle, then a row of 12 snowflakes to the left, one
// every 3 frames, and back to phase 0, 0.08 easier. Phase 0's own movement is the class's.
void SnowflakeRow(cBossBase& b);

// The leaving end (variant 10): at HP 0 or time-up the stock is paid (nothing at time-up, as
// the value has run out) and the boss leaves the fight: finished, inactive, no longer hurting
// through the stick, the scroll free. True then; the class binds FlyAway.
bool Leave(cBossBase& b);
// The clearing end: at HP 0 or time-up the bullets are cleared and the field flagged, then
// the stock is beaten or timed out. True then; the class binds its dying step.
bool ClearingEnd(cBossBase& b);
