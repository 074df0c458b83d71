#pragma once
// 16-bit angles: 65536 units a turn, 0 along +x, 0x4000 along +y (down the screen).
// Directions come from fixed tables, never from the maths library at run time, so movement
// repeats bit for bit on every machine.

using AngleIndex = int;

constexpr int kAngleUnitsPerTurn = 0x10000;
constexpr int kAtanTableSize = 8193;

// sin of each angle; read as g_SinTable[a & 0xFFFF].
extern const float (&g_SinTable)[kAngleUnitsPerTurn];
// Angle (0..8191) of the slope k / 8192 for k = 0..8192: one eighth of a turn.
extern const int (&g_AtanTable)[kAtanTableSize];

float CosAngle(AngleIndex angle);

// Angle of the vector (x, y), 0..0x10000 inclusive (0x10000 is a full turn, the same
// direction as 0). The zero vector gives 0x4000.
int Atan2Angle(int x, int y);
// The same with float components; the numerator of each slope is truncated to a whole
// number first, as the movement patterns were tuned with.
int Atan2AngleF(float x, float y);
