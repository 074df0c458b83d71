// Hit sparks, bursts, streaks and petals: effect kinds 1-30.
#include "stage/EffectSteps.h"

namespace effectstep {

namespace {

void Kind1(cEffectObject& e, int t) {
    // The sprite grows 14 px a frame to 210 at t=15, at a constant alpha of 100.
    DrawSquare(e, Look(864, 128, 160, 160), 14.0f * ToFloat(t), 0, 100);
    EndAt(e, t, 15);
}

void Kind2(cEffectObject& e, int t) {
    Move(e);
    DrawCentred(e, Look(0, 1017, 610, 3, kBackOverlayDepth), 610.0f, 3.0f, AngleOf(e), 255);
    // The 610x3 line ends at t=400, or earlier once x is at or below -610.
    if (t >= 400 || e.x <= -610.0f) End(e);
}

void Kind3(cEffectObject& e, int t) {
    Move(e);
    e.width = 1260;
    DrawAt(Look(0, 735, 860, 14, kFrontDepth), e.x, e.y, 860.0f, 14.0f, AngleOf(e), 255,
           e.angle == 0.0f ? 0xFFB4B4u : 0xB4B4FFu);
    EndAt(e, t, 220);
}

void Kind4(cEffectObject& e, int t) {
    Move(e);
    // Alpha 220-9t is 4 at t=24.
    DrawSquare(e, Look(134, 43, 24, 24), 24.0f, 0, 220 - 9 * t);
    EndAt(e, t, 24);
}

void Kind5(cEffectObject& e, int t) {
    // Same image as kind 1, growing 6 px a frame to 90, at alpha 180.
    DrawSquare(e, Look(864, 128, 160, 160), 6.0f * ToFloat(t), 0, 180);
    EndAt(e, t, 15);
}

void Kind6(cEffectObject& e, int t) {
    // The column steps every 4 frames, from 257 at t=1..3 to 1025 at t=24.
    DrawSquare(e, Look(ToFloat(257 + 128 * (t / 4)), 288, 128, 128), 128.0f, 0, 255);
    EndAt(e, t, 24);
}

void Kind8(cEffectObject& e, int t) {
    // The heading turns 1100 before each move, so the path curves.
    e.angle += 1100.0f;
    Move(e);
    DrawSquare(e, Look(110, 0, 43, 43), 43.0f, AngleOf(e), 255);
    EndAt(e, t, 26);
}

void Kind9(cEffectObject& e, int t) {
    e.angle += 600.0f;
    // Size 10+20t reaches 210 at t=10, while alpha falls to 55.
    DrawSquare(e, Look(0, 110, 128, 128), 10.0f + 20.0f * ToFloat(t), AngleOf(e), 255 - 20 * t);
    EndAt(e, t, 10);
}

// Kinds 10, 16, 30 share one step.
void Kind10(cEffectObject& e, int t) {
    // Only the first frame spawns the fan. Kind 10 sends twelve kind 8 at angles 5461..65532. Kind
    // 16 sends eight kind 15 at random angles. Kind 30 sends eight kind 29 starting at 11192, 8192
    // apart, which AngleOf wraps past 65535.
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
    // The record draws nothing itself: at t=5 it adds a second kind 9 and ends.
    if (t >= 5) {
        Child(e, 9);
        End(e);
    }
}

void Kind11(cEffectObject& e, int t) {
    Move(e);
    // Alpha 210-2t is 38 at t=86.
    DrawCentred(e, Look(196, 0, 188, 20), 188.0f, 20.0f, AngleOf(e), 210 - 2 * t);
    EndAt(e, t, 86);
}

void Kind12(cEffectObject& e, int t) {
    Move(e);
    DrawSquare(e, Look(110, 43, 24, 24), 24.0f + 2.0f * ToFloat(t), AngleOf(e), 220 - 7 * t);
    EndAt(e, t, 20);
}

void Kind13(cEffectObject& e, int t) {
    Move(e);
    DrawSquare(e, Look(134, 43, 24, 24), 12.0f + 2.0f * ToFloat(t), AngleOf(e), 230 - 5 * t);
    EndAt(e, t, 20);
}

void Kind14(cEffectObject& e, int t) {
    if (t == 1) {
        // Alpha goes 0, 40, 80, 120, 160, 200, then snaps to 255 at t=7 and holds there until
        // t=220.
        e.alpha = 0;
    } else {
        e.alpha += 40;
        if (e.alpha >= 215) e.alpha = 255;
    }
    DrawAt(LookIn(21, 400, 300, 40, 40, 32767), e.x, e.y, 40.0f, 40.0f, 0, e.alpha);
    EndAt(e, t, 220);
}

void Kind15(cEffectObject& e, int t) {
    Move(e);
    e.spin += 1900;
    // Size 3+t and alpha 220-10t give 21 px and 40 at t=18.
    DrawSquare(e, Look(158, 43, 24, 24), 3.0f + ToFloat(t), e.spin, 220 - 10 * t);
    EndAt(e, t, 18);
}

void Kind17(cEffectObject& e, int t) {
    if (t == 1) RandomColour(e, 80, 250);
    Move(e);
    // After each move, the heading is re-aimed at the player's settled position, so the next move
    // homes in on it.
    e.angle = ToFloat(Atan2AngleF(g_Player.settledX - e.x, g_Player.settledY - e.y));
    // The 65x12 source is stretched to 130 px wide; alpha rises 11 a frame to 232 at t=12.
    DrawCentred(e, Look(409, 250, 65, 12), 130.0f, 12.0f, AngleOf(e), 100 + 11 * t, RecordRgb(e));
    EndAt(e, t, 12);
}

void Kind18(cEffectObject& e, int t) {
    const int a = AngleOf(e);
    // The sprite stays centred on x horizontally. Its bottom edge stays at y+6 while the top rises
    // 1 px a frame.
    DrawAt(Look(0, 110, 128, 128, kGimmickDepth), e.x - 6.0f - 5.0f * ToFloat(t), e.y - 6.0f - ToFloat(t),
           12.0f + 10.0f * ToFloat(t), 12.0f + ToFloat(t), a, 253 - 12 * t);
    EndAt(e, t, 10);
}

void Kind19(cEffectObject& e, int t) {
    const int a = AngleOf(e);
    // The record moves 6 px a frame along its heading plus 0x4000. On t=2, 4 and 6 it leaves a
    // kind 18 carrying its own angle.
    e.x += CosAngle(a + 0x4000) * 6.0f;
    e.y += SinAngle(a + 0x4000) * 6.0f;
    if (t % 2 == 0) Child(e, 18, 0.0f, e.angle);
    EndAt(e, t, 6);
}

void Kind20(cEffectObject& e, int t) {
    Move(e);
    e.spin += 1200;
    // The column steps every 9 frames, reaching 376 at t=45, when alpha is 5.
    DrawSquare(e, Look(ToFloat(196 + 36 * (t / 9)), 20, 36, 36), 36.0f + ToFloat(t), e.spin, 230 - 5 * t);
    EndAt(e, t, 45);
}

// Kinds 21, 23 share one step.
void Kind21(cEffectObject& e, int t) {
    // 21: a 4t-long line cut from the last 15t pixels of the streak; 23: 2t from 5t.
    const bool longLine = e.kind == 21;
    // Speed 3-18 is redrawn on the first frame; alpha starts at 200 and drops 9 a frame.
    Launch(e, t, 3, 18, 200, -9);
    Move(e);
    const float cut = ToFloat((longLine ? 15 : 5) * t);
    const float length = ToFloat((longLine ? 4 : 2) * t);
    // The left end sits length/2 left of x. For kind 21 at t=10, the source is the 150 px ending
    // at 607 and the line is 40 px long.
    DrawAt(Look(607.0f - cut, 1017, cut, 3, kObjectDepth), e.x - length / 2.0f, e.y, length, 3.0f, AngleOf(e),
           e.alpha);
    EndAt(e, t, 25);
}

void Kind22(cEffectObject& e, int t) {
    e.angle += 2000.0f;
    e.alpha = t == 1 ? 0 : e.alpha + 15;
    // speed only selects the image: nonzero uses x 720, zero uses 592. Alpha rises 15 a frame, and
    // Draw holds it at 255 from t=18.
    DrawSquare(e, Look(e.speed != 0.0f ? 720 : 592, 573, 128, 128), 12.0f + 8.0f * ToFloat(t), AngleOf(e),
               e.alpha);
    EndAt(e, t, 20);
}

void Kind24(cEffectObject& e, int t) {
    if (t == 1) RandomColour(e, 100, 250);
    Move(e);
    DrawSquare(e, Look(591, 400, 40, 40), 16.0f - ToFloat(t), AngleOf(e), 180 - 9 * t, RecordRgb(e));
    EndAt(e, t, 20);
}

void Kind25(cEffectObject& e, int t) {
    if (t == 1) RandomColour(e, 30, 249);
    Move(e);
    DrawSquare(e, Look(110, 43, 24, 24), 11.0f + 2.0f * ToFloat(t), AngleOf(e), 180 - 3 * t, RecordRgb(e));
    EndAt(e, t, 20);
}

void Kind26(cEffectObject& e, int t) {
    // A random heading is set on the first frame. The image and tint match kind 56, but the sprite
    // grows 8 px a frame.
    if (t == 1) e.angle = ToFloat(2 * GameRand());
    Move(e);
    DrawSquare(e, Look(260, 56, 130, 130), 20.0f + 8.0f * ToFloat(t), AngleOf(e), 240 - 14 * t, kBluishWhite);
    EndAt(e, t, 20);
}

void Kind27(cEffectObject& e, int t) {
    // Launch sets speed 14-22, colour 20-210, and alpha 180 falling 6 a frame.
    Launch(e, t, 14, 22, 180, -6, 20, 210);
    Move(e);
    // Width 4t with the left edge at x-2t keeps the streak centred on x.
    DrawAt(Look(884, 0, 68, 30, kObjectDepth), e.x - 2.0f * ToFloat(t), e.y, 4.0f * ToFloat(t), 30.0f,
           AngleOf(e), e.alpha, RecordRgb(e));
    EndAt(e, t, 25);
}

void Kind28(cEffectObject& e, int t) {
    // The counter restarts every 240 frames, so the petal chooses anew and fades
    // in again until it has fallen below the view.
    if (t == 1) {
        RandomColour(e, 60, 250);
        // Each cycle chooses a sideways drift of -0.2..0.2, a fall of 1.0..1.7, and a size of
        // 18-58 kept in speed.
        e.offsetX = ToFloat(RandRange(-2, 2)) * 0.1f;
        e.offsetY = ToFloat(RandRange(10, 17)) * 0.1f;
        e.speed = ToFloat(RandRange(18, 58));
    }
    e.x += e.offsetX;
    e.y += e.offsetY;
    // The fall speeds up by 0.001 a frame until it reaches 2.5.
    if (e.offsetY < 2.5f) e.offsetY += 0.001f;
    DrawAt(Look(183, 263, 100, 100, kBackOverlayDepth), e.x - 10.0f, e.y - 10.0f, e.speed, e.speed, 0,
           t <= 120 ? t + 10 : 250 - t, RecordRgb(e));
    // Resetting frame makes the next call pass t=1, which redraws the colour, drift and size.
    if (t >= 240) e.frame = 0;
    // This is the only end: once y reaches ScrollY() + 1100.
    if (e.y >= ScrollY() + 1100.0f) End(e);
}

void Kind29(cEffectObject& e, int t) {
    Move(e);
    e.spin += 1100;
    // The 43 px image is drawn at 30 px from a corner 21 px up and left. Alpha 255-12t is 15 at
    // t=20.
    DrawAt(Look(110, 0, 43, 43), e.x - 21.0f, e.y - 21.0f, 30.0f, 30.0f, e.spin, 255 - 12 * t, 0xD7D7FF);
    EndAt(e, t, 20);
}

// Kinds 1-30, in order; a kind without a step draws nothing.
constexpr KindStep kSparkSteps[] = {
    Kind1,  Kind2,  Kind3,  Kind4,  Kind5,  Kind6,  nullptr, Kind8,  Kind9,  Kind10,
    Kind11, Kind12, Kind13, Kind14, Kind15, Kind10, Kind17,  Kind18, Kind19, Kind20,
    Kind21, Kind22, Kind21, Kind24, Kind25, Kind26, Kind27,  Kind28, Kind29, Kind10,
};

}  // namespace

void StepSparks(cEffectObject& e, int t) {
    // The table is indexed by kind - 1. Kind 7 holds nullptr, kinds 10, 16 and 30 share Kind10,
    // and kinds 21 and 23 share Kind21.
    StepByKind(kSparkSteps, 1, e, t);
}

}  // namespace effectstep
