// Tags, screen overlays, captions and weather: effect kinds 93-120.
#include "stage/EffectSteps.h"

namespace effectstep {

namespace {

void Kind93(cEffectObject& e, int t) {
    // The sign and digits are drawn at full alpha each frame. For speed 2.5, n is 25 and the tag
    // reads 2, a point, then a smaller 5.
    MultiplierTag(e);
    EndAt(e, t, 60);
}

void Kind94(cEffectObject& e, int t) {
    if (t == 1) {
        // Once, the heading is jittered by up to 5000 either way, and each channel gets a value of
        // 128-255.
        e.angle += ToFloat(RandRange(-5000, 5000));
        RandomColour(e, 128, 255);
    }
    {
        const int heading = AngleOf(e);
        // Adding the player's velocity keeps the spark travelling along with the player.
        e.x += CosAngle(heading) * e.speed + g_Player.velX;
        e.y += SinAngle(heading) * e.speed + g_Player.velY;
    }
    DrawCentred(e, Look(0, 333, 45, 11), 44.0f, 11.0f, AngleOf(e), 240 - 23 * t, RecordRgb(e));
    EndAt(e, t, 10);
}

void Kind95(cEffectObject& e, int t) {
    // Size starts at 62 and shrinks 1 a frame to 13 at t=50; alpha 255-2t.
    e.param1 = t == 1 ? 62.0f : e.param1 - 1.0f;
    Move(e);
    DrawSquare(e,
               LookIn(kWorld1EnemyImageGroup, ToFloat(529 + 63 * (e.frame2 / 18)),
                      ToFloat(63 * FloatToInt(e.param2)), 63, 63),
               e.param1, AngleOf(e), 255 - 2 * t);
    EndAt(e, t, 50);
}

void Kind96(cEffectObject& e, int t) {
    static const stDrawRect kFlakes[4] = {
        {382, 548, 36, 36}, {653, 517, 34, 34}, {1045, 556, 46, 46}, {1644, 504, 54, 54}};
    if (t == 1) {
        // One of four flake rectangles and a 10-60 px size are chosen once. The clamp below keeps
        // the index inside kFlakes.
        e.param3 = ToFloat(RandRange(0, 3));
        e.param1 = ToFloat(RandRange(10, 60));
    }
    Move(e);
    const int flake = std::clamp(FloatToInt(e.param3), 0, 3);
    DrawSquare(e, {52, kFlakes[flake], kEffectDepth}, e.param1, AngleOf(e), 255 - 2 * t);
    EndAt(e, t, 180);
}

void Kind97(cEffectObject& e, int t) {
    // frame2 is wrapped back to 2 once past 23, so the column 16*(frame2/5) stays within 0..64.
    if (e.frame2 > 23) e.frame2 = 2;
    MoveAt(e, e.speed / 2.0f);
    e.spin += 1300;
    DrawCentred(e, Look(ToFloat(16 * (e.frame2 / 5)), 238, 16, 15), 16.0f, 15.0f, e.spin, 230 - t);
    EndAt(e, t, 150);
}

void Kind98(cEffectObject& e, int t) {
    // On the first frame the mote image, a size of 9-26, a spin step of -600..600 and the colour
    // are chosen, and alpha starts at 0.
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
    EndAt(e, t, 183);
}

void Kind100(cEffectObject& e, int t) {
    Move(e);
    // Alpha stays fixed at 200 for the whole 90 frames.
    DrawCentred(e, Look(0, 323, 132, 10), 132.0f, 10.0f, AngleOf(e), 200);
    EndAt(e, t, 90);
}

void Kind102(cEffectObject& e, int t) {
    // The record rises 2 px a frame for 50 frames. Alpha holds 255 to t=119, then drops 3 a frame
    // and is 0 from t=204, while the record lasts to t=360.
    if (t <= 50) e.y -= 2.0f;
    e.alpha = t < 120 ? 255 : std::max(0, e.alpha - 3);
    DrawScreen(LookIn(10, 0, 2249, 277, 128, kOverHudDepth), e.x, e.y, 277.0f, 128.0f, 0, e.alpha);
    EndAt(e, t, 360);
}

void Kind110(cEffectObject& e, int t) {
    if (t == 1) {
        e.x = 1280.0f;
        e.alpha = 120;
    } else if (t <= 99 || (t >= 200 && t <= 299)) {
        e.alpha = Clamp255(e.alpha - 1);
    } else if (t <= 399) {
        e.alpha = Clamp255(e.alpha + 1);
    }
    // The image moves left by the route's scroll speed plus 6 a frame. It has no frame limit; only
    // the x test below ends it.
    e.x -= g_ScrollRoute.speed + 6.0f;
    DrawScreen(LookIn(58, 200, 0, 1782, 1024), e.x, -150.0f, 1782.0f, 1024.0f, 0, e.alpha);
    if (e.x <= -1400.0f) End(e);
}

void Kind111(cEffectObject& e, int t) {
    if (t == 1) {
        // A coin flip picks one of two bands: heading 0 from the left edge at a random height, or
        // heading 0x4000 from a random x at height 150.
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
    DrawScreen(Look(836, 9, 10, 14, kBackOverlayDepth), e.x, e.y, 1200.0f, 42.0f, AngleOf(e), e.alpha,
               0xFF2800);
    EndAt(e, t, 200);
}

void Kind112(cEffectObject& e, int t) {
    if (t == 1) {
        // The record spawns 50 px above the view at a random x. offsetX serves as a fall speed of
        // 1-3, and param2 as a size of 12-30.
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
    DrawSquare(e, Look(0, 0, 100, 100, kBackOverlayDepth), e.param2, AngleOf(e), e.alpha);
    EndAt(e, t, 500);
}

// Kinds 113, 114, 115 share one step.
void Kind113(cEffectObject& e, int t) {
    static const float kRows[3] = {120, 156, 192};
    // index is 0, 1 or 2 for kinds 113-115 and picks the row. Kind 113 is 104 px wide and lives
    // 180 frames; the others are 140 px and live 120 frames.
    const int index = e.kind - 113;
    const float w = index == 0 ? 104.0f : 140.0f;
    if (t <= 100) e.y -= 1.0f;
    // Alpha holds 240 until t=89, then falls 8 a frame to 0 at t=119.
    e.alpha = t < 90 ? 240 : std::max(0, e.alpha - 8);
    DrawCentred(e, LookIn(kObjectImageGroup, 1400, kRows[index], w, 36, kObjectDepth), w, 36.0f, 0, e.alpha);
    EndAt(e, t, index == 0 ? 180 : 120);
}

void Kind116(cEffectObject& e, int t) {
    // The caption slides from x -600 by 30 a frame to 390 at t=33 and rests until t=89. It then
    // slides on and fades to 0 by t=115.
    LevelCaption(e, t);
    EndAt(e, t, 190);
}

void Kind117(cEffectObject& e, int t) {
    CaptionMotion(e, t);
    DrawScreen(LookIn(kHudImageGroup, 996, 405, 490, 95), e.x - 143.0f, 500.0f, 490.0f, 95.0f, 0, e.alpha);
    EndAt(e, t, 190);
}

void Kind120(cEffectObject& e, int t) {
    // Alpha climbs 2 a frame to 28 at t=15. The 1920x1080 source is scaled into a 1280x720
    // rectangle at the screen's top-left.
    e.alpha = t == 1 ? 0 : e.alpha + 2;
    DrawScreen(LookIn(65, 0, 0, 1920, 1080, kHudDepth), 0.0f, 0.0f, 1280.0f, 720.0f, 0, e.alpha);
    EndAt(e, t, 15);
}

// Kinds 93-120, in order; a kind without a step draws nothing.
constexpr KindStep kScreenSteps[] = {
    Kind93,  Kind94,  Kind95,  Kind96,  Kind97,  Kind98,  nullptr, Kind100, nullptr, Kind102,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, Kind110, Kind111, Kind112,
    Kind113, Kind113, Kind113, Kind116, Kind117, nullptr, nullptr, Kind120,
};

}  // namespace

void StepScreen(cEffectObject& e, int t) {
    // The table is indexed by kind - 93. Kinds 99, 101, 103-109, 118 and 119 hold nullptr and draw
    // nothing.
    StepByKind(kScreenSteps, 93, e, t);
}

}  // namespace effectstep
