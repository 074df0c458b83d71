#pragma once
// One short-lived visual (spark, ring, flash, caption...): a record of the effect rings of
// CharacterManager. A record advances only when it is drawn.
#include <cstdint>
#include <string>

class cEffectObject {
public:
    // Every field back to its cleared value.
    void Init();
    void ClampAlpha();
    // Advances the record one frame and queues its drawing.
    void UpdateAndDraw();

    std::u16string text;
    int kind = 0;  // 0 after the effect ends
    uint8_t active = 0;
    uint8_t isProtected = 0;  // the ring does not reuse it while active
    int frame = 0;
    int frame2 = 0;
    float angle = 0.0f;
    int spin = 0;
    int alpha = 0;
    int red = 0, green = 0, blue = 0;
    int width = 0, height = 0;
    float offsetX = 0.0f, offsetY = 0.0f;
    float speed = 0.0f;
    float param1 = 0.0f, param2 = 0.0f, param3 = 0.0f;
    float x = 0.0f, y = 0.0f;
};
