#pragma once
// Drawing pieces the hub's shop and customise screens share.
#include <cstdint>

// The pulsing row marker: size steps by 2 while growing, by -2 while shrinking; below 1 it
// becomes 0 and grows, above 22 it becomes 23 and shrinks.
void StepMenuMarker(int& size, uint8_t& growing);
// A number as "%d" (64 bits, so a sum of saved values prints whole) in fixed pitch, white.
void DrawMenuNumber(int font, int64_t value, int x, int y, int depth);
