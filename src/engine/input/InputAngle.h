#pragma once
// The 16-bit angle of a direction vector by the game's arctangent table (0 along +x,
// 0x4000 along +y, 0x10000 for a full turn). Input keeps its own copy so that it needs
// nothing above the platform layer; the results are those of Atan2Angle / Atan2AngleF.
int InputAtan2Angle(int x, int y);
int InputAtan2AngleF(float x, float y);
