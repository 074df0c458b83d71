#pragma once
// Shared by the files that step the effect kinds, family by family: the looks on the sheets,
// the motions, fades and the sprite helpers every kind draws with. Only those files include it.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/draw/DrawQueue.h"
#include "engine/math/Angle.h"
#include "engine/math/Convert.h"
#include "engine/math/Random.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/DrawLayers.h"
#include "stage/EffectObject.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"

namespace effectstep {
// Just in front of the HUD.
constexpr uint16_t kOverHudDepth = 33265;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBluishWhite = 0xDCDCFF;
constexpr uint32_t kYellowish = 0xFFFFCD;

struct stLook {
    int group;
    stDrawRect source;
    uint16_t depth;
};

inline stLook Look(float sx, float sy, float sw, float sh, uint16_t depth = kEffectDepth) {
    return {kAddEffectImageGroup, {sx, sy, sw, sh}, depth};
}
inline stLook LookIn(int group, float sx, float sy, float sw, float sh, uint16_t depth = kEffectDepth) {
    return {group, {sx, sy, sw, sh}, depth};
}

inline int AngleOf(const cEffectObject& e) {
    return FloatToInt(e.angle) & 0xFFFF;
}
inline float ScrollX() {
    return g_Camera.scrollX;
}
inline float ScrollY() {
    return g_Camera.scrollY;
}
inline int Clamp255(int v) {
    return std::clamp(v, 0, 255);
}
inline uint32_t RecordRgb(const cEffectObject& e) {
    return (static_cast<uint32_t>(Clamp255(e.red)) << 16) | (static_cast<uint32_t>(Clamp255(e.green)) << 8) |
           static_cast<uint32_t>(Clamp255(e.blue));
}

inline void RandomColour(cEffectObject& e, int low, int high) {
    e.red = RandRange(low, high);
    e.green = RandRange(low, high);
    e.blue = RandRange(low, high);
}

inline void End(cEffectObject& e) {
    e.active = 0;
    e.isProtected = 0;
    e.kind = 0;
}

inline void EndAt(cEffectObject& e, int t, int life) {
    if (t >= life) End(e);
}

inline void MoveAt(cEffectObject& e, float v) {
    const int a = AngleOf(e);
    e.x += CosAngle(a) * v;
    e.y += SinAngle(a) * v;
}
inline void Move(cEffectObject& e) {
    MoveAt(e, e.speed);
}

inline void Child(const cEffectObject& e, int kind, float speed = 0.0f, float angle = 0.0f) {
    g_CharacterManager.CreateEffect(e.x, e.y, kind, speed, angle, 0.0f, 0.0f, 0.0f);
}

// Queues one sprite; the drawn alpha is kept within 0..255 and an alpha of 0 queues nothing.
inline void Draw(const stLook& look, const stDrawRect& destination, int angle, int alpha,
                 uint32_t rgb = kWhite, float pivotX = 0.5f, float pivotY = 0.5f) {
    const int a = Clamp255(alpha);
    if (a == 0) return;
    const uint32_t colour = (static_cast<uint32_t>(a) << 24) | (rgb & 0xFFFFFFu);
    EnqueueSpriteEx(look.group, look.source, destination, look.depth, static_cast<uint32_t>(angle) & 0xFFFFu,
                    pivotX, pivotY, colour, 0);
}

// A w x h sprite centred on the record's world position.
inline void DrawCentred(const cEffectObject& e, const stLook& look, float w, float h, int angle, int alpha,
                        uint32_t rgb = kWhite) {
    Draw(look, {e.x - ScrollX() - w / 2.0f, e.y - ScrollY() - h / 2.0f, w, h}, angle, alpha, rgb);
}
inline void DrawSquare(const cEffectObject& e, const stLook& look, float size, int angle, int alpha,
                       uint32_t rgb = kWhite) {
    DrawCentred(e, look, size, size, angle, alpha, rgb);
}
// A sprite whose top-left corner is the world point (wx, wy).
inline void DrawAt(const stLook& look, float wx, float wy, float w, float h, int angle, int alpha,
                   uint32_t rgb = kWhite) {
    Draw(look, {wx - ScrollX(), wy - ScrollY(), w, h}, angle, alpha, rgb);
}

// "Alpha a, then -n per frame": the stored alpha carries the fade.
inline void FadeFrom(cEffectObject& e, int t, int start, int step) {
    e.alpha = t == 1 ? start : e.alpha + step;
}

// Sparks that replace the creation's speed by a random one on their first frame and fade
// from `start` by `step` a frame; a colour range, when given, is drawn after the speed.
inline void Launch(cEffectObject& e, int t, int minSpeed, int maxSpeed, int start, int step,
                   int colourLow = -1, int colourHigh = 0) {
    if (t == 1) {
        e.speed = ToFloat(RandRange(minSpeed, maxSpeed));
        if (colourLow >= 0) RandomColour(e, colourLow, colourHigh);
        e.alpha = start;
    } else {
        e.alpha += step;
    }
}

// Debris pieces (kinds 72, 77, 89, 91): a random size, spin step and colour on the first
// frame, then moving and spinning.
inline void Debris(cEffectObject& e, int t, const stLook& look, int minSize, int maxSize, int minStep,
                   int maxStep, int alpha) {
    if (t == 1) {
        e.param1 = ToFloat(RandRange(minSize, maxSize));
        e.param3 = ToFloat(RandRange(minStep, maxStep));
        RandomColour(e, 128, 255);
    }
    Move(e);
    e.spin += FloatToInt(e.param3);
    DrawCentred(e, look, e.param1, 2.0f * e.param1, e.spin, alpha, RecordRgb(e));
}

// Orbs of kinds 83 and 90 shrink by one pixel every third frame down to 5.
inline void Shrink(cEffectObject& e, int t, int period) {
    if (period > 0 && t % period == 0 && e.param1 > 5.0f) e.param1 -= 1.0f;
}

// Rising pick-up labels and the level captions move in screen pixels.
inline void DrawScreen(const stLook& look, float x, float y, float w, float h, int angle, int alpha,
                       uint32_t rgb = kWhite) {
    Draw(look, {x, y, w, h}, angle, alpha, rgb);
}

// Level and rank-up captions: slide in from the left, rest, then slide on and fade.
inline void CaptionMotion(cEffectObject& e, int t) {
    if (t == 1) {
        e.alpha = 255;
        e.x = -600.0f;
    }
    if (t <= 50 && e.x < 380.0f) e.x += 30.0f;
    if (t >= 90) {
        e.x += 20.0f;
        e.alpha = std::max(0, e.alpha - 10);
    }
}

inline void LevelCaption(cEffectObject& e, int t) {
    CaptionMotion(e, t);
    const int level = g_StageStatus.level;
    const bool special = g_StageStatus.specialWave == 1;
    const bool tenth = level % 10 == 0;
    const float captionX = special ? 1282.0f : tenth ? 1568.0f : 996.0f;
    const float row = special ? 193.0f : tenth ? 299.0f : 87.0f;
    DrawScreen(LookIn(40, captionX, 0.0f, 286.0f, 86.0f), e.x - 143.0f, 340.0f, 286.0f, 86.0f, 0, e.alpha);
    char digits[12];
    int count = 0;
    unsigned value = level < 0 ? 0u : static_cast<unsigned>(level);
    do {
        digits[count++] = static_cast<char>(value % 10);
        value /= 10;
    } while (value != 0 && count < 10);
    for (int i = 0; i < count; ++i) {
        const int d = digits[count - 1 - i];
        DrawScreen(LookIn(40, 996.0f + 85.0f * ToFloat(d), row, 85.0f, 106.0f),
                   e.x + 300.0f + 90.0f * ToFloat(i), 340.0f, 85.0f, 106.0f, 0, e.alpha);
    }
}

// The score multiplier tag: a sign, the digits of n = speed x 10 with a decimal point
// before the last, which is drawn smaller.
inline void MultiplierTag(cEffectObject& e) {
    const stLook sign = LookIn(kCharacterIconImageGroup, 0.0f, 22.0f, 27.0f, 25.0f, kHudDepth);
    const float left = e.x - ScrollX();
    const float top = e.y - ScrollY();
    DrawScreen(sign, left, top, 27.0f, 25.0f, 0, 255);
    const int n = std::max(0, FloatToInt(e.speed * 10.0f));
    auto digit = [](int d) {
        return LookIn(kCharacterIconImageGroup, 27.0f + 19.0f * ToFloat(d), 22.0f, 19.0f, 25.0f, kHudDepth);
    };
    float cell = left + 25.0f;
    if (n >= 1000) {
        DrawScreen(digit(n / 1000 % 10), cell, top, 19.0f, 25.0f, 0, 255);
        cell += 19.0f;
    }
    if (n >= 100) {
        DrawScreen(digit(n / 100 % 10), cell, top, 19.0f, 25.0f, 0, 255);
        cell += 19.0f;
    }
    DrawScreen(digit(n / 10 % 10), cell, top, 19.0f, 25.0f, 0, 255);
    cell += 19.0f;
    DrawScreen(LookIn(kCharacterIconImageGroup, 217.0f, 22.0f, 19.0f, 25.0f, kHudDepth), cell, top, 19.0f,
               25.0f, 0, 255);
    cell += 19.0f;
    DrawScreen(digit(n % 10), cell, top + 8.0f, 13.0f, 17.0f, 0, 255);
}

// Kinds 74..76 ring alpha: up by 8 to 255, down by 8 to 0, in turn.
inline void PulseAlpha(cEffectObject& e, int t) {
    if (t == 1) {
        e.alpha = 0;
        e.offsetX = 1.0f;
        return;
    }
    if (e.offsetX > 0.0f) {
        e.alpha += 8;
        if (e.alpha >= 255) {
            e.alpha = 255;
            e.offsetX = -1.0f;
        }
    } else {
        e.alpha -= 8;
        if (e.alpha <= 0) {
            e.alpha = 0;
            e.offsetX = 1.0f;
        }
    }
}

// Clouds of kinds 78 and 79: in over 15 frames, then out.
inline void CloudAlpha(cEffectObject& e, int t) {
    if (t == 1) {
        e.alpha = 0;
    } else {
        e.alpha = Clamp255(e.alpha + (t <= 15 ? 10 : -10));
    }
}

// One frame of one kind. Each family keeps a table of these indexed from its first kind.
using KindStep = void (*)(cEffectObject& e, int t);

// Runs the step of the record's kind; a kind the table does not hold, or holds no step for,
// draws nothing.
template <std::size_t N>
inline void StepByKind(const KindStep (&steps)[N], int firstKind, cEffectObject& e, int t) {
    const int index = e.kind - firstKind;
    if (index < 0 || static_cast<std::size_t>(index) >= N || steps[index] == nullptr) return;
    steps[index](e, t);
}

// The families; a kind a family does not know draws nothing.
// Hit sparks, bursts, streaks and petals (kinds 1-30).
void StepSparks(cEffectObject& e, int t);
// Spawners, debris, drops and glints (kinds 31-60).
void StepDebris(cEffectObject& e, int t);
// Rings, auras, clouds, motes and orbs (kinds 61-92).
void StepAuras(cEffectObject& e, int t);
// Tags, screen overlays, captions and weather (kinds 93-120).
void StepScreen(cEffectObject& e, int t);

}  // namespace effectstep
