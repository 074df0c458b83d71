// What each effect kind does in one frame: its motion, its look and its end. A record
// advances only when it is drawn, so motion and drawing live in the same step.
#include <algorithm>
#include <cstdint>

#include "engine/draw/DrawQueue.h"
#include "engine/math/Angle.h"
#include "engine/math/Convert.h"
#include "engine/math/Random.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/EffectObject.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"

namespace {
constexpr int kAddEffectGroup = 56;
constexpr uint16_t kEffectDepth = 38767;
constexpr uint16_t kBackDepth = 42367;
constexpr uint16_t kObjectDepth = 39767;
constexpr uint16_t kHudDepth = 33265;
constexpr uint16_t kOverlayDepth = 33267;
constexpr uint16_t kFrontDepth = 33767;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBluishWhite = 0xDCDCFF;
constexpr uint32_t kYellowish = 0xFFFFCD;

struct stLook {
    int group;
    stDrawRect source;
    uint16_t depth;
};

stLook Look(float sx, float sy, float sw, float sh, uint16_t depth = kEffectDepth) {
    return {kAddEffectGroup, {sx, sy, sw, sh}, depth};
}
stLook LookIn(int group, float sx, float sy, float sw, float sh, uint16_t depth = kEffectDepth) {
    return {group, {sx, sy, sw, sh}, depth};
}

int AngleOf(const cEffectObject& e) {
    return FloatToInt(e.angle) & 0xFFFF;
}
float ScrollX() {
    return g_Camera.scrollX;
}
float ScrollY() {
    return g_Camera.scrollY;
}
int Clamp255(int v) {
    return std::clamp(v, 0, 255);
}
uint32_t RecordRgb(const cEffectObject& e) {
    return (static_cast<uint32_t>(Clamp255(e.red)) << 16) | (static_cast<uint32_t>(Clamp255(e.green)) << 8) |
           static_cast<uint32_t>(Clamp255(e.blue));
}

void RandomColour(cEffectObject& e, int low, int high) {
    e.red = RandRange(low, high);
    e.green = RandRange(low, high);
    e.blue = RandRange(low, high);
}

void End(cEffectObject& e) {
    e.active = 0;
    e.isProtected = 0;
    e.kind = 0;
}

void EndAt(cEffectObject& e, int t, int life) {
    if (t >= life) End(e);
}

void MoveAt(cEffectObject& e, float v) {
    const int a = AngleOf(e);
    e.x += CosAngle(a) * v;
    e.y += SinAngle(a) * v;
}
void Move(cEffectObject& e) {
    MoveAt(e, e.speed);
}

void Child(const cEffectObject& e, int kind, float speed = 0.0f, float angle = 0.0f) {
    g_CharacterManager.CreateEffect(e.x, e.y, kind, speed, angle, 0.0f, 0.0f, 0.0f);
}

// Queues one sprite; the drawn alpha is kept within 0..255 and an alpha of 0 queues nothing.
void Draw(const stLook& look, const stDrawRect& destination, int angle, int alpha, uint32_t rgb = kWhite,
          float pivotX = 0.5f, float pivotY = 0.5f) {
    const int a = Clamp255(alpha);
    if (a == 0) return;
    const uint32_t colour = (static_cast<uint32_t>(a) << 24) | (rgb & 0xFFFFFFu);
    EnqueueSpriteEx(look.group, look.source, destination, look.depth, static_cast<uint32_t>(angle) & 0xFFFFu,
                    pivotX, pivotY, colour, 0);
}

// A w x h sprite centred on the record's world position.
void DrawCentred(const cEffectObject& e, const stLook& look, float w, float h, int angle, int alpha,
                 uint32_t rgb = kWhite) {
    Draw(look, {e.x - ScrollX() - w / 2.0f, e.y - ScrollY() - h / 2.0f, w, h}, angle, alpha, rgb);
}
void DrawSquare(const cEffectObject& e, const stLook& look, float size, int angle, int alpha,
                uint32_t rgb = kWhite) {
    DrawCentred(e, look, size, size, angle, alpha, rgb);
}
// A sprite whose top-left corner is the world point (wx, wy).
void DrawAt(const stLook& look, float wx, float wy, float w, float h, int angle, int alpha,
            uint32_t rgb = kWhite) {
    Draw(look, {wx - ScrollX(), wy - ScrollY(), w, h}, angle, alpha, rgb);
}

// "Alpha a, then -n per frame": the stored alpha carries the fade.
void FadeFrom(cEffectObject& e, int t, int start, int step) {
    e.alpha = t == 1 ? start : e.alpha + step;
}

// Sparks that replace the creation's speed by a random one on their first frame and fade
// from `start` by `step` a frame; a colour range, when given, is drawn after the speed.
void Launch(cEffectObject& e, int t, int minSpeed, int maxSpeed, int start, int step, int colourLow = -1,
            int colourHigh = 0) {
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
void Debris(cEffectObject& e, int t, const stLook& look, int minSize, int maxSize, int minStep, int maxStep,
            int alpha) {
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
void Shrink(cEffectObject& e, int t, int period) {
    if (period > 0 && t % period == 0 && e.param1 > 5.0f) e.param1 -= 1.0f;
}

// Rising pick-up labels and the level captions move in screen pixels.
void DrawScreen(const stLook& look, float x, float y, float w, float h, int angle, int alpha,
                uint32_t rgb = kWhite) {
    Draw(look, {x, y, w, h}, angle, alpha, rgb);
}

// Level and rank-up captions: slide in from the left, rest, then slide on and fade.
void CaptionMotion(cEffectObject& e, int t) {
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

void LevelCaption(cEffectObject& e, int t) {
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
void MultiplierTag(cEffectObject& e) {
    const stLook sign = LookIn(28, 0.0f, 22.0f, 27.0f, 25.0f, kOverlayDepth);
    const float left = e.x - ScrollX();
    const float top = e.y - ScrollY();
    DrawScreen(sign, left, top, 27.0f, 25.0f, 0, 255);
    const int n = std::max(0, FloatToInt(e.speed * 10.0f));
    auto digit = [](int d) {
        return LookIn(28, 27.0f + 19.0f * ToFloat(d), 22.0f, 19.0f, 25.0f, kOverlayDepth);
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
    DrawScreen(LookIn(28, 217.0f, 22.0f, 19.0f, 25.0f, kOverlayDepth), cell, top, 19.0f, 25.0f, 0, 255);
    cell += 19.0f;
    DrawScreen(digit(n % 10), cell, top + 8.0f, 13.0f, 17.0f, 0, 255);
}

// Kinds 74..76 ring alpha: up by 8 to 255, down by 8 to 0, in turn.
void PulseAlpha(cEffectObject& e, int t) {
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
void CloudAlpha(cEffectObject& e, int t) {
    if (t == 1) {
        e.alpha = 0;
    } else {
        e.alpha = Clamp255(e.alpha + (t <= 15 ? 10 : -10));
    }
}

void Step(cEffectObject& e, int t) {
    const int a = AngleOf(e);
    switch (e.kind) {
        case 1:
            DrawSquare(e, Look(864, 128, 160, 160), 14.0f * ToFloat(t), 0, 100);
            return EndAt(e, t, 15);
        case 2:
            Move(e);
            DrawCentred(e, Look(0, 1017, 610, 3, kBackDepth), 610.0f, 3.0f, AngleOf(e), 255);
            if (t >= 400 || e.x <= -610.0f) End(e);
            return;
        case 3:
            Move(e);
            e.width = 1260;
            DrawAt(Look(0, 735, 860, 14, kFrontDepth), e.x, e.y, 860.0f, 14.0f, AngleOf(e), 255,
                   e.angle == 0.0f ? 0xFFB4B4u : 0xB4B4FFu);
            return EndAt(e, t, 220);
        case 4:
            Move(e);
            DrawSquare(e, Look(134, 43, 24, 24), 24.0f, 0, 220 - 9 * t);
            return EndAt(e, t, 24);
        case 5:
            DrawSquare(e, Look(864, 128, 160, 160), 6.0f * ToFloat(t), 0, 180);
            return EndAt(e, t, 15);
        case 6:
            DrawSquare(e, Look(ToFloat(257 + 128 * (t / 4)), 288, 128, 128), 128.0f, 0, 255);
            return EndAt(e, t, 24);
        case 8:
            e.angle += 1100.0f;
            Move(e);
            DrawSquare(e, Look(110, 0, 43, 43), 43.0f, AngleOf(e), 255);
            return EndAt(e, t, 26);
        case 9:
            e.angle += 600.0f;
            DrawSquare(e, Look(0, 110, 128, 128), 10.0f + 20.0f * ToFloat(t), AngleOf(e), 255 - 20 * t);
            return EndAt(e, t, 10);
        case 10:
        case 16:
        case 30:
            if (t == 1) {
                if (e.kind == 10) {
                    for (int k = 1; k <= 12; ++k) Child(e, 8, 5.0f, ToFloat(5461 * k));
                } else if (e.kind == 16) {
                    for (int k = 0; k < 8; ++k) Child(e, 15, 12.0f, ToFloat(2 * GameRand()));
                } else {
                    for (int k = 0; k < 8; ++k) Child(e, 29, 5.0f, ToFloat(11192 + 8192 * k));
                }
                Child(e, 9);
            }
            if (t >= 5) {
                Child(e, 9);
                End(e);
            }
            return;
        case 11:
            Move(e);
            DrawCentred(e, Look(196, 0, 188, 20), 188.0f, 20.0f, AngleOf(e), 210 - 2 * t);
            return EndAt(e, t, 86);
        case 12:
            Move(e);
            DrawSquare(e, Look(110, 43, 24, 24), 24.0f + 2.0f * ToFloat(t), AngleOf(e), 220 - 7 * t);
            return EndAt(e, t, 20);
        case 13:
            Move(e);
            DrawSquare(e, Look(134, 43, 24, 24), 12.0f + 2.0f * ToFloat(t), AngleOf(e), 230 - 5 * t);
            return EndAt(e, t, 20);
        case 14:
            if (t == 1) {
                e.alpha = 0;
            } else {
                e.alpha += 40;
                if (e.alpha >= 215) e.alpha = 255;
            }
            DrawAt(LookIn(21, 400, 300, 40, 40, 32767), e.x, e.y, 40.0f, 40.0f, 0, e.alpha);
            return EndAt(e, t, 220);
        case 15:
            Move(e);
            e.spin += 1900;
            DrawSquare(e, Look(158, 43, 24, 24), 3.0f + ToFloat(t), e.spin, 220 - 10 * t);
            return EndAt(e, t, 18);
        case 17:
            if (t == 1) RandomColour(e, 80, 250);
            Move(e);
            e.angle = ToFloat(Atan2AngleF(g_Player.settledX - e.x, g_Player.settledY - e.y));
            DrawCentred(e, Look(409, 250, 65, 12), 130.0f, 12.0f, AngleOf(e), 100 + 11 * t, RecordRgb(e));
            return EndAt(e, t, 12);
        case 18:
            DrawAt(Look(0, 110, 128, 128, 40267), e.x - 6.0f - 5.0f * ToFloat(t), e.y - 6.0f - ToFloat(t),
                   12.0f + 10.0f * ToFloat(t), 12.0f + ToFloat(t), a, 253 - 12 * t);
            return EndAt(e, t, 10);
        case 19:
            e.x += CosAngle(a + 0x4000) * 6.0f;
            e.y += SinAngle(a + 0x4000) * 6.0f;
            if (t % 2 == 0) Child(e, 18, 0.0f, e.angle);
            return EndAt(e, t, 6);
        case 20:
            Move(e);
            e.spin += 1200;
            DrawSquare(e, Look(ToFloat(196 + 36 * (t / 9)), 20, 36, 36), 36.0f + ToFloat(t), e.spin,
                       230 - 5 * t);
            return EndAt(e, t, 45);
        case 21:
        case 23: {
            // 21: a 4t-long line cut from the last 15t pixels of the streak; 23: 2t from 5t.
            const bool longLine = e.kind == 21;
            Launch(e, t, 3, 18, 200, -9);
            Move(e);
            const float cut = ToFloat((longLine ? 15 : 5) * t);
            const float length = ToFloat((longLine ? 4 : 2) * t);
            DrawAt(Look(607.0f - cut, 1017, cut, 3, kObjectDepth), e.x - length / 2.0f, e.y, length, 3.0f,
                   AngleOf(e), e.alpha);
            return EndAt(e, t, 25);
        }
        case 22:
            e.angle += 2000.0f;
            e.alpha = t == 1 ? 0 : e.alpha + 15;
            DrawSquare(e, Look(e.speed != 0.0f ? 720 : 592, 573, 128, 128), 12.0f + 8.0f * ToFloat(t),
                       AngleOf(e), e.alpha);
            return EndAt(e, t, 20);
        case 24:
            if (t == 1) RandomColour(e, 100, 250);
            Move(e);
            DrawSquare(e, Look(591, 400, 40, 40), 16.0f - ToFloat(t), AngleOf(e), 180 - 9 * t, RecordRgb(e));
            return EndAt(e, t, 20);
        case 25:
            if (t == 1) RandomColour(e, 30, 249);
            Move(e);
            DrawSquare(e, Look(110, 43, 24, 24), 11.0f + 2.0f * ToFloat(t), AngleOf(e), 180 - 3 * t,
                       RecordRgb(e));
            return EndAt(e, t, 20);
        case 26:
            if (t == 1) e.angle = ToFloat(2 * GameRand());
            Move(e);
            DrawSquare(e, Look(260, 56, 130, 130), 20.0f + 8.0f * ToFloat(t), AngleOf(e), 240 - 14 * t,
                       kBluishWhite);
            return EndAt(e, t, 20);
        case 27:
            Launch(e, t, 14, 22, 180, -6, 20, 210);
            Move(e);
            DrawAt(Look(884, 0, 68, 30, kObjectDepth), e.x - 2.0f * ToFloat(t), e.y, 4.0f * ToFloat(t), 30.0f,
                   AngleOf(e), e.alpha, RecordRgb(e));
            return EndAt(e, t, 25);
        case 28:
            // The counter restarts every 240 frames, so the petal chooses anew and fades
            // in again until it has fallen below the view.
            if (t == 1) {
                RandomColour(e, 60, 250);
                e.offsetX = ToFloat(RandRange(-2, 2)) * 0.1f;
                e.offsetY = ToFloat(RandRange(10, 17)) * 0.1f;
                e.speed = ToFloat(RandRange(18, 58));
            }
            e.x += e.offsetX;
            e.y += e.offsetY;
            if (e.offsetY < 2.5f) e.offsetY += 0.001f;
            DrawAt(Look(183, 263, 100, 100, kBackDepth), e.x - 10.0f, e.y - 10.0f, e.speed, e.speed, 0,
                   t <= 120 ? t + 10 : 250 - t, RecordRgb(e));
            if (t >= 240) e.frame = 0;
            if (e.y >= ScrollY() + 1100.0f) End(e);
            return;
        case 29:
            Move(e);
            e.spin += 1100;
            DrawAt(Look(110, 0, 43, 43), e.x - 21.0f, e.y - 21.0f, 30.0f, 30.0f, e.spin, 255 - 12 * t,
                   0xD7D7FF);
            return EndAt(e, t, 20);
        case 31:
            if (t % 2 == 0) {
                const float px = g_Player.settledX - 30.0f;
                const float py = g_Player.settledY + 15.0f;
                const int r1 = GameRand() % 10;
                g_CharacterManager.CreateEffect(px + ToFloat(r1), py, 66, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
                const int r2 = GameRand() % 10;
                g_CharacterManager.CreateEffect(px - ToFloat(r2), py, 66, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
                const int r3 = GameRand() % 50;
                g_CharacterManager.CreateEffect(px + ToFloat(r3), py, 12, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
            }
            return EndAt(e, t, 24);
        case 32:
            Draw(Look(ToFloat(260 + 64 * (t / 5)), 186, 64, 32),
                 {e.x - ScrollX() - 4.0f - 32.0f, e.y - ScrollY() - 16.0f, 64.0f, 32.0f}, a + 0x8000,
                 250 - 10 * t);
            return EndAt(e, t, 19);
        case 33:
            Launch(e, t, 6, 15, 230, -7, 20, 210);
            Move(e);
            DrawSquare(e, Look(952, 0, 29, 29, kObjectDepth), 29.0f, AngleOf(e), e.alpha, RecordRgb(e));
            return EndAt(e, t, 30);
        case 34:
            if (t == 1) {
                e.param1 = ToFloat(RandRange(16, 40));
                e.param2 = ToFloat(RandRange(28, 50));
            }
            MoveAt(e, e.speed / 2.0f);
            DrawCentred(e, Look(ToFloat(24 * (e.frame2 / 7)), 683, 24, 39), e.param1, e.param2, 0, 255);
            return EndAt(e, t, 27);
        case 35:
            e.spin -= 8 * t;
            DrawSquare(e, Look(128, 130, 132, 132), 6.0f + 2.0f * ToFloat(t), e.spin, 230 - 4 * t);
            return EndAt(e, t, 80);
        case 36:
            MoveAt(e, e.speed / 2.0f);
            e.spin += 1300;
            DrawCentred(e, Look(ToFloat(16 * (t / 5)), 238, 16, 15), 16.0f, 15.0f, e.spin, 230 - 8 * t);
            return EndAt(e, t, 24);
        case 37:
        case 55: {
            if (t == 1) e.offsetY = 0.0f;
            Move(e);
            e.y += e.offsetY;
            e.offsetY += e.kind == 37 ? 0.5f : 0.3f;
            e.spin += 1200;
            const stLook look = e.kind == 37 ? LookIn(60, 80, 47, 20, 20) : LookIn(60, 123, 72, 20, 23);
            DrawAt(look, e.x, e.y, 20.0f, e.kind == 37 ? 20.0f : 23.0f, e.spin, 255);
            return EndAt(e, t, 300);
        }
        case 38:
            e.angle += 600.0f;
            DrawSquare(e, Look(0, 110, 128, 128), 10.0f + 4.0f * ToFloat(t), AngleOf(e), 255 - 11 * t);
            return EndAt(e, t, 20);
        case 39:
            DrawAt(Look(79, 392, 97, 13), e.x - 50.0f, e.y - 12.0f, 97.0f, 13.0f, a, 240 - 23 * t);
            return EndAt(e, t, 10);
        case 40:
            Move(e);
            e.spin += 800;
            DrawSquare(e, Look(0, 471, 33, 33), 33.0f, e.spin, 8 * (30 - t));
            return EndAt(e, t, 24);
        case 41:
            Move(e);
            DrawCentred(e, Look(79, 405, 121, 28), 60.0f + 4.0f * ToFloat(t), 14.0f, AngleOf(e), 150 - 4 * t);
            return EndAt(e, t, 36);
        case 42:
            e.angle -= 800.0f;
            DrawSquare(e, Look(390, 93, 92, 92), 10.0f + 6.0f * ToFloat(t), AngleOf(e),
                       t <= 10 ? 15 * t : 300 - 15 * t);
            return EndAt(e, t, 20);
        case 43:
            Move(e);
            DrawSquare(e, Look(597, 61, 130, 130), 20.0f + 18.0f * ToFloat(t), AngleOf(e), 240 - 14 * t);
            return EndAt(e, t, 20);
        case 44:
            e.x += CosAngle(a) * e.speed;
            DrawAt(Look(597, 61, 130, 65), e.x - 10.0f - 4.0f * ToFloat(t), e.y - 10.0f - 23.0f * ToFloat(t),
                   20.0f + 8.0f * ToFloat(t), 20.0f + 23.0f * ToFloat(t), a, 240 - 14 * t);
            return EndAt(e, t, 20);
        case 45:
            if (t % 2 == 1) {
                const int speed = RandRange(10, 40);
                const int oy = RandRange(-20, 20);
                const int ox = RandRange(-20, 20);
                g_CharacterManager.CreateEffect(e.x + ToFloat(ox), e.y + ToFloat(oy), 23, ToFloat(speed),
                                                0.0f, 0.0f, 0.0f, 0.0f);
            } else {
                const int angle = RandRange(0, 65535);
                const int oy = RandRange(-20, 20);
                const int ox = RandRange(-20, 20);
                g_CharacterManager.CreateEffect(e.x + ToFloat(ox), e.y + ToFloat(oy), 21, 12.0f,
                                                ToFloat(angle), 0.0f, 0.0f, 0.0f);
            }
            return EndAt(e, t, 40);
        case 46:
            if (t <= 40) e.y -= 3.0f;
            e.alpha = t < 50 ? 255 : e.alpha - 22;
            DrawCentred(e, LookIn(52, 0, 406, 256, 106), std::min(128.0f + 10.0f * ToFloat(t), 256.0f),
                        std::min(53.0f + 4.0f * ToFloat(t), 106.0f), 0, e.alpha, RecordRgb(e));
            return EndAt(e, t, 60);
        case 47:
            Move(e);
            e.spin += 2000;
            DrawSquare(e, Look(728, 60, 62, 62), 30.0f + 2.0f * ToFloat(t), e.spin, 250 - 8 * t);
            return EndAt(e, t, 30);
        case 48:
            Move(e);
            e.spin -= 1000;
            DrawSquare(e, Look(789, 60, 72, 72), 60.0f + 2.0f * ToFloat(t), e.spin, 250 - 8 * t);
            return EndAt(e, t, 50);
        case 49:
            Move(e);
            DrawCentred(e, Look(789, 60, 121, 13), 10.0f + 10.0f * ToFloat(t), 1.0f + ToFloat(t), AngleOf(e),
                        250 - 8 * t);
            return EndAt(e, t, 30);
        case 50:
            if (t % 3 == 0) {
                Child(e, 47, 8.0f, ToFloat(2 * GameRand()));
                Child(e, 49, 16.0f, ToFloat(2 * GameRand()));
            }
            if (t % 4 == 0) Child(e, 48, 8.0f, ToFloat(2 * GameRand()));
            return EndAt(e, t, 40);
        case 51:
            Move(e);
            DrawSquare(e, Look(134, 43, 24, 24), 30.0f - ToFloat(t), AngleOf(e), 50 + 10 * t);
            return EndAt(e, t, 30);
        case 52: {
            FadeFrom(e, t, 235, -20);
            const float side = ToFloat(FloatToInt(e.speed));
            Draw(LookIn(36, 480, 0, 40, 40, kFrontDepth), {e.x - ScrollX(), e.y - ScrollY(), side, side}, 0,
                 e.alpha, 0x000000, 0.0f, 0.0f);
            return EndAt(e, t, 13);
        }
        case 53:
            // Freed by the ring's view test once it leaves the area around the view.
            if (t == 1) {
                e.speed = ToFloat(GameRand() % 20 + 8);
                e.offsetY = ToFloat(RandRange(2, 5));
                e.alpha = 180;
            } else if (e.alpha > 10) {
                e.alpha -= 1;
            }
            e.angle += 700.0f;
            e.x += CosAngle(AngleOf(e));
            e.y += e.offsetY;
            DrawAt(Look(224, 98, 32, 32), e.x - 16.0f, e.y - 16.0f, e.speed, e.speed, AngleOf(e), e.alpha,
                   RecordRgb(e));
            return;
        case 54:
            DrawAt(Look(550, 191, 100, 100), e.x - 125.0f, e.y - 120.0f, 250.0f, 250.0f, 0,
                   t <= 50 ? 4 * t : 4 * (100 - t));
            return EndAt(e, t, 100);
        case 56:
            if (t == 1) e.angle = ToFloat(RandRange(0, 65536));
            Move(e);
            DrawSquare(e, Look(260, 56, 130, 130), 20.0f + 18.0f * ToFloat(t), AngleOf(e), 240 - 12 * t,
                       kBluishWhite);
            return EndAt(e, t, 20);
        case 57:
            Move(e);
            e.spin += 1100;
            DrawSquare(e, Look(110, 0, 43, 43), 43.0f, e.spin, 245 - 8 * t);
            return EndAt(e, t, 22);
        case 58:
            Move(e);
            e.spin += 1300;
            DrawSquare(e, Look(ToFloat(1003 + 30 * (t / 5)), 185, 30, 30), 30.0f, e.spin, 230 - 8 * t);
            return EndAt(e, t, 14);
        case 59:
            MoveAt(e, 0.5f);
            e.spin += 1300;
            e.alpha = t == 1 ? 90 : e.alpha + (t <= 15 ? 5 : -5);
            DrawScreen(Look(ToFloat(919 + 80 * (t / 4)), 944, 80, 80, kHudDepth), e.x, e.y, 20.0f, 20.0f,
                       e.spin, e.alpha);
            return EndAt(e, t, 30);
        case 60:
            if (t == 1) RandomColour(e, 150, 255);
            Move(e);
            e.spin += 1100;
            DrawSquare(e, Look(632, 405, 48, 48), 24.0f, e.spin, 245 - 15 * t, RecordRgb(e));
            return EndAt(e, t, 14);
        case 61: {
            e.spin += 1200;
            const int tone = FloatToInt(e.speed);
            const uint32_t rgb = tone == 0   ? 0x9191FFu
                                 : tone == 1 ? 0xFFFF82u
                                 : tone == 2 ? 0xFF8282u
                                             : kWhite;
            DrawScreen(LookIn(55, ToFloat(96 + 80 * (t / 6)), 735, 80, 80), e.x, e.y, 80.0f, 80.0f, e.spin,
                       245 - 10 * t, rgb);
            return EndAt(e, t, 20);
        }
        case 62:
            Move(e);
            e.spin -= 700;
            DrawSquare(e, Look(550, 317, 50, 50), 50.0f + 2.0f * ToFloat(t), e.spin, 245 - 4 * t);
            return EndAt(e, t, 60);
        case 63:
            if (t == 1) RandomColour(e, 150, 255);
            e.spin += 1100;
            DrawSquare(e, Look(632, 405, 48, 48), 4.0f + 4.0f * ToFloat(t), e.spin, 245 - 15 * t,
                       RecordRgb(e));
            return EndAt(e, t, 5);
        case 64:
            if (t == 1) e.spin = RandRange(0, 65536);
            e.param1 += e.speed;
            DrawCentred(e, Look(1015, 216, 256, 128), e.param1, e.param1 / 2.0f, e.spin, 200 - 10 * t);
            return EndAt(e, t, 20);
        case 65:
            FadeFrom(e, t, 250, -4);
            e.spin += 1400;
            DrawSquare(e, Look(0, 110, 128, 128), 128.0f + 10.0f * ToFloat(t), e.spin, e.alpha);
            return EndAt(e, t, 60);
        case 66: {
            int left = e.spin;
            if (t == 1) {
                e.spin = RandRange(-1999, 0);
                left = GameRand() % 2000;
            }
            const float frameX = ToFloat(260 + 64 * (t / 5));
            const float top = e.y - ScrollY() - 16.0f;
            Draw(Look(frameX, 186, 64, 32), {e.x - ScrollX() - 4.0f - 32.0f, top, 64.0f, 32.0f}, left,
                 250 - 10 * t);
            Draw(Look(frameX, 218, 64, 32), {e.x - ScrollX() + 4.0f - 32.0f, top, 64.0f, 32.0f}, e.spin,
                 250 - 10 * t);
            return EndAt(e, t, 19);
        }
        case 67:
            // Pulses from 10 up past 229, then starts again from 10.
            e.alpha = t == 1 ? 10 : e.alpha + 18;
            if (e.alpha > 229) e.alpha = 10;
            e.spin += 800;
            Draw(LookIn(60, 100, 0, 70, 70),
                 {g_Player.settledX - ScrollX() - 35.0f, g_Player.settledY - ScrollY() - 35.0f, 70.0f, 70.0f},
                 e.spin, e.alpha, kYellowish);
            return EndAt(e, t, 60);
        case 68: {
            static const float kLabels[7][2] = {{528, 0}, {628, 0},  {528, 28}, {628, 28},
                                                {728, 0}, {728, 28}, {828, 0}};
            if (t == 1) {
                e.alpha = 0;
            } else if (t <= 30) {
                e.alpha = std::min(255, e.alpha + 20);
            } else {
                e.alpha -= 10;
            }
            const int label = FloatToInt(e.speed);
            if (label >= 0 && label < 7) {
                DrawCentred(e, Look(kLabels[label][0], kLabels[label][1], 100, 28), 100.0f, 28.0f, 0, e.alpha,
                            kYellowish);
            }
            return EndAt(e, t, 60);
        }
        case 69:
            DrawCentred(e, Look(932, 408, 91, 210), 9.0f + 4.0f * ToFloat(t), 21.0f + 8.0f * ToFloat(t), a,
                        240 - 14 * t);
            return EndAt(e, t, 15);
        case 70:
            FadeFrom(e, t, 250, -8);
            e.spin += 1400;
            DrawSquare(e, Look(500, 815, 202, 202), 30.0f + 20.0f * ToFloat(t), e.spin, e.alpha);
            return EndAt(e, t, 30);
        case 71:
            e.angle += 600.0f;
            DrawSquare(e, Look(0, 110, 128, 128), 10.0f + 16.0f * ToFloat(t), AngleOf(e), 255 - 14 * t);
            return EndAt(e, t, 10);
        case 72:
            Debris(e, t, Look(727, 375, 107, 42), 10, 40, 200, 556, 180 - t);
            return EndAt(e, t, 180);
        case 73:
            if (t == 1) e.param1 = ToFloat(RandRange(5, 12));
            FadeFrom(e, t, 180, -10);
            e.y += e.speed;
            e.spin -= 400;
            DrawSquare(e, Look(550, 317, 50, 50), e.param1, e.spin, e.alpha);
            if (e.alpha <= 0) End(e);
            return;
        case 74:
        case 75:
        case 76:
            if (t == 1) e.param1 = ToFloat(RandRange(5, 12));
            PulseAlpha(e, t);
            if (e.kind == 74) e.x -= e.speed;
            if (e.kind == 75) e.x += e.speed;
            if (e.kind == 76) e.y -= e.speed;
            e.spin -= 400;
            DrawSquare(e, Look(550, 317, 50, 50), e.param1, e.spin, e.alpha);
            // Compared with >= so an angle of 0, a negative one or a fraction still ends.
            if (ToFloat(t) >= e.angle) End(e);
            return;
        case 77:
            Debris(e, t, Look(834, 374, 95, 43), 10, 40, -556, -223, 120 - 2 * t);
            return EndAt(e, t, 60);
        case 78:
            MoveAt(e, 4.0f);
            CloudAlpha(e, t);
            DrawCentred(e, Look(293, 262, 127, 91), 127.0f, 91.0f, 0x4000, e.alpha);
            return EndAt(e, t, 30);
        case 79: {
            MoveAt(e, 6.0f);
            CloudAlpha(e, t);
            const int look = FloatToInt(e.offsetX);
            const stLook cloud = look == 2 ? Look(0, 628, 102, 54) : Look(ToFloat(102 * look), 574, 102, 54);
            DrawCentred(e, cloud, 102.0f, 54.0f, FloatToInt(e.angle) == 0x4000 ? 0x8000 : 0, e.alpha);
            return EndAt(e, t, 30);
        }
        case 80:
            if (t == 1) {
                e.spin = RandRange(0, 65535);
                e.alpha = 0;
            } else {
                e.alpha += t <= 250 ? 1 : -1;
            }
            Move(e);
            DrawSquare(e, Look(34, 471, 19, 19, kBackDepth), 19.0f, e.spin, e.alpha);
            return EndAt(e, t, 460);
        case 81:
            if (t == 1) {
                e.spin = RandRange(0, 65535);
                RandomColour(e, 120, 255);
            } else {
                e.spin -= 500;
            }
            Move(e);
            DrawSquare(e, Look(1188, 0, 132, 132), 30.0f + 16.0f * ToFloat(t), e.spin, 255 - 40 * t,
                       RecordRgb(e));
            return EndAt(e, t, 6);
        case 82:
            if (t == 1) RandomColour(e, 128, 255);
            Move(e);
            e.spin += 700;
            DrawSquare(e, Look(786, 749, 128, 128), 128.0f, e.spin, 180, RecordRgb(e));
            if (-100.0f <= e.y && e.y <= 960.0f) {
                for (int i = 0; i < 2; ++i) {
                    const int angle = RandRange(0, 65536);
                    const int speed = i == 0 ? RandRange(3, 9) : RandRange(4, 12);
                    Child(e, 83, ToFloat(speed), ToFloat(angle));
                }
            }
            return EndAt(e, t, 50);
        case 83:
        case 90:
            if (t == 1) {
                if (e.kind == 83) {
                    e.param1 = ToFloat(RandRange(20, 64));
                    RandomColour(e, 128, 255);
                } else {
                    e.red = RandRange(220, 255);
                    e.green = RandRange(220, 255);
                    e.blue = RandRange(80, 130);
                    e.param1 = ToFloat(RandRange(40, 84));
                }
            }
            Shrink(e, t, 3);
            Move(e);
            e.spin += 300;
            DrawSquare(e, Look(786, 749, 128, 128), e.param1, e.spin, 255 - t, RecordRgb(e));
            return EndAt(e, t, 180);
        case 84:
            e.alpha = t == 1 ? 30 : t == 2 ? 60 : std::max(0, e.alpha - 8);
            DrawScreen(Look(928, 0, 12, 12, kOverlayDepth), 0.0f, 0.0f, 1930.0f, 980.0f, 0, e.alpha);
            return EndAt(e, t, 30);
        case 85:
            FadeFrom(e, t, 255, -3);
            DrawSquare(e, Look(1024, 345, 230, 230), e.speed + 2.0f * e.param1 * ToFloat(t), 0, e.alpha);
            if (ToFloat(t) >= e.param2) End(e);
            return;
        case 86:
            if (t == 1) e.param1 = ToFloat(RandRange(7, 16));
            FadeFrom(e, t, 200, -15);
            MoveAt(e, e.speed / 10.0f);
            e.spin += 310;
            Draw(Look(528, 0, 36, 36), {e.x - ScrollX(), e.y - ScrollY(), e.param1, e.param1}, e.spin,
                 e.alpha, kWhite, 0.0f, 0.0f);
            if (e.alpha <= 0) End(e);
            return;
        case 87: {
            if (t == 1) {
                e.param1 = ToFloat(RandRange(12, 20));
                e.speed = ToFloat(RandRange(20, 40)) / 10.0f;
            }
            FadeFrom(e, t, 150, -10);
            Move(e);
            Shrink(e, t, 60 - FloatToInt(e.speed));
            const float w = e.param1;
            DrawCentred(e, Look(564, 0, 30, 24), w, ToFloat(FloatToInt(0.8f * w)), AngleOf(e), e.alpha);
            if (e.alpha <= 0) End(e);
            return;
        }
        case 88:
            if (t == 1) {
                e.param1 = ToFloat(RandRange(12, 34));
                e.angle = ToFloat(Atan2AngleF(-300.0f - e.x, -500.0f - e.y));
                e.speed = ToFloat(RandRange(30, 50)) / 10.0f;
                e.alpha = 70;
            } else {
                e.alpha = Clamp255(e.alpha + (t % 120 <= 60 ? 1 : -1));
            }
            Move(e);
            Shrink(e, t, FloatToInt(0.8f * (70.0f - e.speed)));
            e.spin += 130;
            DrawSquare(e, Look(594, 0, 37, 37), e.param1, e.spin, e.alpha);
            if (e.x < -60.0f && e.y < -60.0f) End(e);
            return;
        case 89:
            Debris(e, t, Look(834, 374, 95, 43), 10, 30, -556, -223, 4 * (40 - t));
            return EndAt(e, t, 40);
        case 91:
            Debris(e, t, Look(834, 374, 95, 43), 7, 14, -556, -223, 15 * (10 - t));
            return EndAt(e, t, 10);
        case 92:
            e.param1 = t == 1 ? 20.0f : e.param1 + 1.0f;
            Move(e);
            DrawSquare(e, Look(632, 0, 29, 37), e.param1, a + 0x8000, 200);
            return EndAt(e, t, 15);
        case 93:
            MultiplierTag(e);
            return EndAt(e, t, 60);
        case 94:
            if (t == 1) {
                e.angle += ToFloat(RandRange(-5000, 5000));
                RandomColour(e, 128, 255);
            }
            {
                const int heading = AngleOf(e);
                e.x += CosAngle(heading) * e.speed + g_Player.velX;
                e.y += SinAngle(heading) * e.speed + g_Player.velY;
            }
            DrawCentred(e, Look(0, 333, 45, 11), 44.0f, 11.0f, AngleOf(e), 240 - 23 * t, RecordRgb(e));
            return EndAt(e, t, 10);
        case 95:
            e.param1 = t == 1 ? 62.0f : e.param1 - 1.0f;
            Move(e);
            DrawSquare(
                e,
                LookIn(34, ToFloat(529 + 63 * (e.frame2 / 18)), ToFloat(63 * FloatToInt(e.param2)), 63, 63),
                e.param1, AngleOf(e), 255 - 2 * t);
            return EndAt(e, t, 50);
        case 96: {
            static const stDrawRect kFlakes[4] = {
                {382, 548, 36, 36}, {653, 517, 34, 34}, {1045, 556, 46, 46}, {1644, 504, 54, 54}};
            if (t == 1) {
                e.param3 = ToFloat(RandRange(0, 3));
                e.param1 = ToFloat(RandRange(10, 60));
            }
            Move(e);
            const int flake = std::clamp(FloatToInt(e.param3), 0, 3);
            DrawSquare(e, {52, kFlakes[flake], kEffectDepth}, e.param1, AngleOf(e), 255 - 2 * t);
            return EndAt(e, t, 180);
        }
        case 97:
            if (e.frame2 > 23) e.frame2 = 2;
            MoveAt(e, e.speed / 2.0f);
            e.spin += 1300;
            DrawCentred(e, Look(ToFloat(16 * (e.frame2 / 5)), 238, 16, 15), 16.0f, 15.0f, e.spin, 230 - t);
            return EndAt(e, t, 150);
        case 98: {
            if (t == 1) {
                e.param3 = ToFloat(RandRange(0, 1));
                e.param1 = ToFloat(RandRange(9, 26));
                e.param2 = ToFloat(RandRange(-600, 600));
                RandomColour(e, 128, 255);
                e.alpha = 0;
            } else if (t <= 90 || (t >= 93 && t <= 160)) {
                e.alpha += 1;
            } else if (t == 91) {
                e.alpha = 230;
            } else if (t == 92) {
                e.alpha = 80;
            } else if (t == 161) {
                e.alpha = 250;
            } else if (t == 162) {
                e.alpha = 140;
            } else {
                e.alpha = std::max(0, e.alpha - 9);
            }
            Move(e);
            e.spin += FloatToInt(e.param2);
            const stLook mote = e.param3 == 0.0f ? Look(528, 0, 36, 36) : Look(33, 471, 19, 19);
            DrawSquare(e, mote, e.param1, e.spin, e.alpha, RecordRgb(e));
            return EndAt(e, t, 183);
        }
        case 100:
            Move(e);
            DrawCentred(e, Look(0, 323, 132, 10), 132.0f, 10.0f, AngleOf(e), 200);
            return EndAt(e, t, 90);
        case 102:
            if (t <= 50) e.y -= 2.0f;
            e.alpha = t < 120 ? 255 : std::max(0, e.alpha - 3);
            DrawScreen(LookIn(10, 0, 2249, 277, 128, kHudDepth), e.x, e.y, 277.0f, 128.0f, 0, e.alpha);
            return EndAt(e, t, 360);
        case 110:
            if (t == 1) {
                e.x = 1280.0f;
                e.alpha = 120;
            } else if (t <= 99 || (t >= 200 && t <= 299)) {
                e.alpha = Clamp255(e.alpha - 1);
            } else if (t <= 399) {
                e.alpha = Clamp255(e.alpha + 1);
            }
            e.x -= g_ScrollRoute.speed + 6.0f;
            DrawScreen(LookIn(58, 200, 0, 1782, 1024), e.x, -150.0f, 1782.0f, 1024.0f, 0, e.alpha);
            if (e.x <= -1400.0f) End(e);
            return;
        case 111:
            if (t == 1) {
                if (RandRange(0, 1) == 0) {
                    e.x = 0.0f;
                    e.y = ToFloat(RandRange(0, 720));
                    e.angle = 0.0f;
                } else {
                    e.angle = ToFloat(0x4000);
                    e.x = ToFloat(RandRange(0, 1100));
                    e.y = 150.0f;
                }
                e.alpha = 0;
            } else if (t <= 49) {
                e.alpha += 1;
            } else if (t >= 100 && t <= 199) {
                e.alpha -= 1;
            }
            DrawScreen(Look(836, 9, 10, 14, kBackDepth), e.x, e.y, 1200.0f, 42.0f, AngleOf(e), e.alpha,
                       0xFF2800);
            return EndAt(e, t, 200);
        case 112:
            if (t == 1) {
                e.x = ScrollX() + ToFloat(RandRange(0, 1100));
                e.y = ScrollY() - 50.0f;
                e.offsetX = RandRangeF(1.0f, 3.0f);
                e.param2 = RandRangeF(12.0f, 30.0f);
                e.alpha = 50;
            } else if (t >= 450 && t <= 499) {
                e.alpha -= 1;
            }
            e.angle += 200.0f;
            e.x += CosAngle(AngleOf(e));
            e.y += e.offsetX;
            DrawSquare(e, Look(0, 0, 100, 100, kBackDepth), e.param2, AngleOf(e), e.alpha);
            return EndAt(e, t, 500);
        case 113:
        case 114:
        case 115: {
            static const float kRows[3] = {120, 156, 192};
            const int index = e.kind - 113;
            const float w = index == 0 ? 104.0f : 140.0f;
            if (t <= 100) e.y -= 1.0f;
            e.alpha = t < 90 ? 240 : std::max(0, e.alpha - 8);
            DrawCentred(e, LookIn(36, 1400, kRows[index], w, 36, kObjectDepth), w, 36.0f, 0, e.alpha);
            return EndAt(e, t, index == 0 ? 180 : 120);
        }
        case 116:
            LevelCaption(e, t);
            return EndAt(e, t, 190);
        case 117:
            CaptionMotion(e, t);
            DrawScreen(LookIn(40, 996, 405, 490, 95), e.x - 143.0f, 500.0f, 490.0f, 95.0f, 0, e.alpha);
            return EndAt(e, t, 190);
        case 120:
            e.alpha = t == 1 ? 0 : e.alpha + 2;
            DrawScreen(LookIn(65, 0, 0, 1920, 1080, kOverlayDepth), 0.0f, 0.0f, 1280.0f, 720.0f, 0, e.alpha);
            return EndAt(e, t, 15);
        default:
            // 7, 99, 101, 103..109, 118, 119 and anything a script invents: nothing shows and
            // the record stays until its ring is cleared or the record is reused.
            return;
    }
}
}  // namespace

void cEffectObject::UpdateAndDraw() {
    frame += 1;
    Step(*this, frame);
}
