// Rings, auras, clouds, motes and orbs: effect kinds 61-92.
#include "stage/EffectSteps.h"

namespace effectstep {

namespace {

void Kind61(cEffectObject& e, int t) {
    e.spin += 1200;
    const int tone = FloatToInt(e.speed);
    // Speed 0, 1 and 2 pick a tint, and any other value draws white.
    const uint32_t rgb = tone == 0 ? 0x9191FFu : tone == 1 ? 0xFFFF82u : tone == 2 ? 0xFF8282u : kWhite;
    // The frame advances every 6 frames: at t 12 the look starts at x 96 + 80 × 2 = 256. The alpha
    // is 245 - 10t, so it is 45 at the last frame, 20.
    DrawScreen(LookIn(kStageAddEffectImageGroup, ToFloat(96 + 80 * (t / 6)), 735, 80, 80), e.x, e.y, 80.0f,
               80.0f, e.spin, 245 - 10 * t, rgb);
    EndAt(e, t, 20);
}

void Kind62(cEffectObject& e, int t) {
    Move(e);
    e.spin -= 700;
    // The side grows by 2 each frame from 50 and the alpha drops by 4 each frame.
    DrawSquare(e, Look(550, 317, 50, 50), 50.0f + 2.0f * ToFloat(t), e.spin, 245 - 4 * t);
    EndAt(e, t, 60);
}

void Kind63(cEffectObject& e, int t) {
    if (t == 1) RandomColour(e, 150, 255);
    e.spin += 1100;
    // The tint is chosen on the first frame and kept in the record's colour fields for the later
    // frames.
    DrawSquare(e, Look(632, 405, 48, 48), 4.0f + 4.0f * ToFloat(t), e.spin, 245 - 15 * t, RecordRgb(e));
    EndAt(e, t, 5);
}

void Kind64(cEffectObject& e, int t) {
    if (t == 1) e.spin = RandRange(0, 65536);
    // param1 holds the width and grows by speed each frame. The height is always half the width.
    e.param1 += e.speed;
    DrawCentred(e, Look(1015, 216, 256, 128), e.param1, e.param1 / 2.0f, e.spin, 200 - 10 * t);
    EndAt(e, t, 20);
}

void Kind65(cEffectObject& e, int t) {
    FadeFrom(e, t, 250, -4);
    e.spin += 1400;
    DrawSquare(e, Look(0, 110, 128, 128), 128.0f + 10.0f * ToFloat(t), e.spin, e.alpha);
    EndAt(e, t, 60);
}

void Kind66(cEffectObject& e, int t) {
    // Both halves are drawn from the same centre line, 4 pixels either side of x, with separate
    // rotations.
    int left = e.spin;
    if (t == 1) {
        e.spin = RandRange(-1999, 0);
        left = GameRand() % 2000;
    }
    const float frameX = ToFloat(260 + 64 * (t / 5));
    const float top = e.y - ScrollY() - 16.0f;
    Draw(Look(frameX, 186, 64, 32), {e.x - ScrollX() - 4.0f - 32.0f, top, 64.0f, 32.0f}, left, 250 - 10 * t);
    Draw(Look(frameX, 218, 64, 32), {e.x - ScrollX() + 4.0f - 32.0f, top, 64.0f, 32.0f}, e.spin,
         250 - 10 * t);
    EndAt(e, t, 19);
}

void Kind67(cEffectObject& e, int t) {
    // Pulses from 10 up past 229, then starts again from 10.
    e.alpha = t == 1 ? 10 : e.alpha + 18;
    if (e.alpha > 229) e.alpha = 10;
    e.spin += 800;
    // This draws around the player's settled position, not the record's own x and y.
    Draw(LookIn(60, 100, 0, 70, 70),
         {g_Player.settledX - ScrollX() - 35.0f, g_Player.settledY - ScrollY() - 35.0f, 70.0f, 70.0f}, e.spin,
         e.alpha, kYellowish);
    EndAt(e, t, 60);
}

void Kind68(cEffectObject& e, int t) {
    static const float kLabels[7][2] = {{528, 0}, {628, 0},  {528, 28}, {628, 28},
                                        {728, 0}, {728, 28}, {828, 0}};
    // The alpha is 0 on the first frame, rises by 20 to a cap of 255 (reached at t 14), holds
    // through t 30, then falls by 10 each frame.
    if (t == 1) {
        e.alpha = 0;
    } else if (t <= 30) {
        e.alpha = std::min(255, e.alpha + 20);
    } else {
        e.alpha -= 10;
    }
    const int label = FloatToInt(e.speed);
    // A label outside 0..6 draws nothing, but the effect still lives its 60 frames.
    if (label >= 0 && label < 7) {
        DrawCentred(e, Look(kLabels[label][0], kLabels[label][1], 100, 28), 100.0f, 28.0f, 0, e.alpha,
                    kYellowish);
    }
    EndAt(e, t, 60);
}

void Kind69(cEffectObject& e, int t) {
    const int a = AngleOf(e);
    // Both sides grow each frame: at t 5 the box is 29 × 61. The alpha is 240 - 14t.
    DrawCentred(e, Look(932, 408, 91, 210), 9.0f + 4.0f * ToFloat(t), 21.0f + 8.0f * ToFloat(t), a,
                240 - 14 * t);
    EndAt(e, t, 15);
}

void Kind70(cEffectObject& e, int t) {
    FadeFrom(e, t, 250, -8);
    e.spin += 1400;
    DrawSquare(e, Look(500, 815, 202, 202), 30.0f + 20.0f * ToFloat(t), e.spin, e.alpha);
    EndAt(e, t, 30);
}

void Kind71(cEffectObject& e, int t) {
    e.angle += 600.0f;
    DrawSquare(e, Look(0, 110, 128, 128), 10.0f + 16.0f * ToFloat(t), AngleOf(e), 255 - 14 * t);
    EndAt(e, t, 10);
}

void Kind72(cEffectObject& e, int t) {
    Debris(e, t, Look(727, 375, 107, 42), 10, 40, 200, 556, 180 - t);
    EndAt(e, t, 180);
}

void Kind73(cEffectObject& e, int t) {
    // The size is picked once and kept in param1.
    if (t == 1) e.param1 = ToFloat(RandRange(5, 12));
    FadeFrom(e, t, 180, -10);
    e.y += e.speed;
    e.spin -= 400;
    DrawSquare(e, Look(550, 317, 50, 50), e.param1, e.spin, e.alpha);
    // The effect has no fixed lifetime; it ends once its alpha has fallen to 0 or below.
    if (e.alpha <= 0) End(e);
}

// Kinds 74, 75, 76 share one step.
void Kind74(cEffectObject& e, int t) {
    if (t == 1) e.param1 = ToFloat(RandRange(5, 12));
    PulseAlpha(e, t);
    // The table sends kinds 74, 75 and 76 here, so the record's kind picks the direction: left,
    // right or up.
    if (e.kind == 74) e.x -= e.speed;
    if (e.kind == 75) e.x += e.speed;
    if (e.kind == 76) e.y -= e.speed;
    e.spin -= 400;
    DrawSquare(e, Look(550, 317, 50, 50), e.param1, e.spin, e.alpha);
    // Compared with >= so an angle of 0, a negative one or a fraction still ends.
    if (ToFloat(t) >= e.angle) End(e);
}

void Kind77(cEffectObject& e, int t) {
    Debris(e, t, Look(834, 374, 95, 43), 10, 40, -556, -223, 120 - 2 * t);
    EndAt(e, t, 60);
}

void Kind78(cEffectObject& e, int t) {
    MoveAt(e, 4.0f);
    CloudAlpha(e, t);
    DrawCentred(e, Look(293, 262, 127, 91), 127.0f, 91.0f, 0x4000, e.alpha);
    EndAt(e, t, 30);
}

void Kind79(cEffectObject& e, int t) {
    MoveAt(e, 6.0f);
    CloudAlpha(e, t);
    // offsetX picks the cloud: 2 takes the look from the second row, and any other value steps 102
    // pixels along the first row.
    const int look = FloatToInt(e.offsetX);
    const stLook cloud = look == 2 ? Look(0, 628, 102, 54) : Look(ToFloat(102 * look), 574, 102, 54);
    // Only an angle of exactly 0x4000 draws the cloud turned by 0x8000; every other angle draws it
    // unturned.
    DrawCentred(e, cloud, 102.0f, 54.0f, FloatToInt(e.angle) == 0x4000 ? 0x8000 : 0, e.alpha);
    EndAt(e, t, 30);
}

void Kind80(cEffectObject& e, int t) {
    if (t == 1) {
        e.spin = RandRange(0, 65535);
        e.alpha = 0;
    } else {
        // The alpha climbs by 1 a frame to 249 at t 250, then falls by 1 to 39 at the last frame,
        // 460.
        e.alpha += t <= 250 ? 1 : -1;
    }
    Move(e);
    // This is drawn at the back overlay depth, behind the map.
    DrawSquare(e, Look(34, 471, 19, 19, kBackOverlayDepth), 19.0f, e.spin, e.alpha);
    EndAt(e, t, 460);
}

void Kind81(cEffectObject& e, int t) {
    if (t == 1) {
        e.spin = RandRange(0, 65535);
        RandomColour(e, 120, 255);
    } else {
        e.spin -= 500;
    }
    Move(e);
    // The alpha is 255 - 40t, so it is 15 on the last frame, 6.
    DrawSquare(e, Look(1188, 0, 132, 132), 30.0f + 16.0f * ToFloat(t), e.spin, 255 - 40 * t, RecordRgb(e));
    EndAt(e, t, 6);
}

void Kind82(cEffectObject& e, int t) {
    if (t == 1) RandomColour(e, 128, 255);
    Move(e);
    e.spin += 700;
    DrawSquare(e, Look(786, 749, 128, 128), 128.0f, e.spin, 180, RecordRgb(e));
    // The effect spawns two kind-83 children every frame, but only while its y lies within -100 to
    // 960.
    if (-100.0f <= e.y && e.y <= 960.0f) {
        for (int i = 0; i < 2; ++i) {
            const int angle = RandRange(0, 65536);
            const int speed = i == 0 ? RandRange(3, 9) : RandRange(4, 12);
            Child(e, 83, ToFloat(speed), ToFloat(angle));
        }
    }
    EndAt(e, t, 50);
}

// Kinds 83, 90 share one step.
void Kind83(cEffectObject& e, int t) {
    if (t == 1) {
        // The table sends kinds 83 and 90 here; kind 90 uses a narrower warm tint and a larger
        // starting size.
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
    EndAt(e, t, 180);
}

void Kind84(cEffectObject& e, int t) {
    e.alpha = t == 1 ? 30 : t == 2 ? 60 : std::max(0, e.alpha - 8);
    // This covers the whole screen at HUD depth. The alpha runs 30, 60, 52, 44 and so on, reaching
    // 0 by t 10 and staying there until frame 30.
    DrawScreen(Look(928, 0, 12, 12, kHudDepth), 0.0f, 0.0f, 1930.0f, 980.0f, 0, e.alpha);
    EndAt(e, t, 30);
}

void Kind85(cEffectObject& e, int t) {
    FadeFrom(e, t, 255, -3);
    // The size starts from speed and grows by 2 × param1 each frame. param2 holds the lifetime in
    // frames.
    DrawSquare(e, Look(1024, 345, 230, 230), e.speed + 2.0f * e.param1 * ToFloat(t), 0, e.alpha);
    if (ToFloat(t) >= e.param2) End(e);
}

void Kind86(cEffectObject& e, int t) {
    if (t == 1) e.param1 = ToFloat(RandRange(7, 16));
    FadeFrom(e, t, 200, -15);
    // The effect moves at a tenth of its speed field.
    MoveAt(e, e.speed / 10.0f);
    e.spin += 310;
    Draw(Look(528, 0, 36, 36), {e.x - ScrollX(), e.y - ScrollY(), e.param1, e.param1}, e.spin, e.alpha,
         kWhite, 0.0f, 0.0f);
    if (e.alpha <= 0) End(e);
}

void Kind87(cEffectObject& e, int t) {
    if (t == 1) {
        e.param1 = ToFloat(RandRange(12, 20));
        // The speed is drawn in tenths, giving 2.0 to 4.0.
        e.speed = ToFloat(RandRange(20, 40)) / 10.0f;
    }
    FadeFrom(e, t, 150, -10);
    Move(e);
    Shrink(e, t, 60 - FloatToInt(e.speed));
    const float w = e.param1;
    // The height is 0.8 of the width, truncated: a width of 15 gives 12.
    DrawCentred(e, Look(564, 0, 30, 24), w, ToFloat(FloatToInt(0.8f * w)), AngleOf(e), e.alpha);
    if (e.alpha <= 0) End(e);
}

void Kind88(cEffectObject& e, int t) {
    if (t == 1) {
        e.param1 = ToFloat(RandRange(12, 34));
        // On the first frame the heading is set towards the point (-300, -500).
        e.angle = ToFloat(Atan2AngleF(-300.0f - e.x, -500.0f - e.y));
        e.speed = ToFloat(RandRange(30, 50)) / 10.0f;
        e.alpha = 70;
    } else {
        // The alpha rises by 1 for the first 61 frames of each 120-frame cycle and falls by 1 for
        // the rest, clamped to 0..255.
        e.alpha = Clamp255(e.alpha + (t % 120 <= 60 ? 1 : -1));
    }
    Move(e);
    Shrink(e, t, FloatToInt(0.8f * (70.0f - e.speed)));
    e.spin += 130;
    DrawSquare(e, Look(594, 0, 37, 37), e.param1, e.spin, e.alpha);
    // The effect ends only once x and y are both below -60.
    if (e.x < -60.0f && e.y < -60.0f) End(e);
}

void Kind89(cEffectObject& e, int t) {
    Debris(e, t, Look(834, 374, 95, 43), 10, 30, -556, -223, 4 * (40 - t));
    EndAt(e, t, 40);
}

void Kind91(cEffectObject& e, int t) {
    Debris(e, t, Look(834, 374, 95, 43), 7, 14, -556, -223, 15 * (10 - t));
    EndAt(e, t, 10);
}

void Kind92(cEffectObject& e, int t) {
    const int a = AngleOf(e);
    // param1 is the side length: 20 on the first frame, then growing by 1 each frame.
    e.param1 = t == 1 ? 20.0f : e.param1 + 1.0f;
    Move(e);
    // The sprite is drawn at the heading plus 0x8000.
    DrawSquare(e, Look(632, 0, 29, 37), e.param1, a + 0x8000, 200);
    EndAt(e, t, 15);
}

// Kinds 61-92, in order; a kind without a step draws nothing.
constexpr KindStep kAuraSteps[] = {
    Kind61, Kind62, Kind63, Kind64, Kind65, Kind66, Kind67, Kind68, Kind69, Kind70, Kind71,
    Kind72, Kind73, Kind74, Kind74, Kind74, Kind77, Kind78, Kind79, Kind80, Kind81, Kind82,
    Kind83, Kind84, Kind85, Kind86, Kind87, Kind88, Kind89, Kind83, Kind91, Kind92,
};

}  // namespace

void StepAuras(cEffectObject& e, int t) {
    // The step is chosen by the record's kind minus 61, from a table with one entry for each kind
    // from 61 to 92.
    StepByKind(kAuraSteps, 61, e, t);
}

}  // namespace effectstep
