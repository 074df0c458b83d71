#pragma once
// A rectangle of float pixels: corner and size.
struct stDrawRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};
