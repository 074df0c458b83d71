#pragma once
// Movement steps that several stage bosses share. Free functions on the boss's public
// members, so each class keeps its own attack steps and binds its own hand-overs.
#include "stage/BossBase.h"

// Up and down between camera y + 40 and camera y + 680 at `step` pixels a frame: the bounce
// flag (work13) 0 moves down, 1 up; the flag turns after the move.
void Bounce(cBossBase& b, float step);
