// Spawners, debris, drops and glints: effect kinds 31-60.
#include "stage/EffectSteps.h"

namespace effectstep {

namespace {

void Kind31(cEffectObject& e, int t) {
    // On even frames only, three effects spawn around the point (-30, +15) from the player's
    // settled position: two kind 66 jittered 0-9 px either side of px, and one kind 12 up to 49 px
    // to the right. t=2..24 gives 12 rounds, 36 effects in all.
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
    EndAt(e, t, 24);
}

void Kind32(cEffectObject& e, int t) {
    const int a = AngleOf(e);
    // The sheet column steps every 5 frames: x 260 for t=1..4, 324 for t=5..9. Alpha falls from
    // 240 to 60 at t=19, the last frame.
    Draw(Look(ToFloat(260 + 64 * (t / 5)), 186, 64, 32),
         {e.x - ScrollX() - 4.0f - 32.0f, e.y - ScrollY() - 16.0f, 64.0f, 32.0f}, a + 0x8000, 250 - 10 * t);
    EndAt(e, t, 19);
}

void Kind33(cEffectObject& e, int t) {
    // Speed is redrawn as 6-15 on the first frame, and alpha falls 7 a frame from 230, reaching 27
    // at t=30.
    Launch(e, t, 6, 15, 230, -7, 20, 210);
    Move(e);
    DrawSquare(e, Look(952, 0, 29, 29, kObjectDepth), 29.0f, AngleOf(e), e.alpha, RecordRgb(e));
    EndAt(e, t, 30);
}

void Kind34(cEffectObject& e, int t) {
    if (t == 1) {
        // Width 16-40 and height 28-50 are chosen once. The sheet column comes from frame2, which
        // this step leaves unchanged.
        e.param1 = ToFloat(RandRange(16, 40));
        e.param2 = ToFloat(RandRange(28, 50));
    }
    MoveAt(e, e.speed / 2.0f);
    DrawCentred(e, Look(ToFloat(24 * (e.frame2 / 7)), 683, 24, 39), e.param1, e.param2, 0, 255);
    EndAt(e, t, 27);
}

void Kind35(cEffectObject& e, int t) {
    // The spin speeds up each frame: after t frames it has changed by -4t(t+1) in total.
    e.spin -= 8 * t;
    DrawSquare(e, Look(128, 130, 132, 132), 6.0f + 2.0f * ToFloat(t), e.spin, 230 - 4 * t);
    EndAt(e, t, 80);
}

void Kind36(cEffectObject& e, int t) {
    MoveAt(e, e.speed / 2.0f);
    e.spin += 1300;
    DrawCentred(e, Look(ToFloat(16 * (t / 5)), 238, 16, 15), 16.0f, 15.0f, e.spin, 230 - 8 * t);
    EndAt(e, t, 24);
}

// Kinds 37, 55 share one step.
void Kind37(cEffectObject& e, int t) {
    // offsetY acts as a falling speed that grows by 0.5 (kind 37) or 0.3 (kind 55) each frame
    // after it is added. So by t=11 a kind 37 drops an extra 5 px a frame on top of its heading.
    if (t == 1) e.offsetY = 0.0f;
    Move(e);
    e.y += e.offsetY;
    e.offsetY += e.kind == 37 ? 0.5f : 0.3f;
    e.spin += 1200;
    const stLook look = e.kind == 37 ? LookIn(60, 80, 47, 20, 20) : LookIn(60, 123, 72, 20, 23);
    DrawAt(look, e.x, e.y, 20.0f, e.kind == 37 ? 20.0f : 23.0f, e.spin, 255);
    EndAt(e, t, 300);
}

void Kind38(cEffectObject& e, int t) {
    e.angle += 600.0f;
    // Size grows 4 px a frame to 90 at t=20, while alpha falls from 244 to 35.
    DrawSquare(e, Look(0, 110, 128, 128), 10.0f + 4.0f * ToFloat(t), AngleOf(e), 255 - 11 * t);
    EndAt(e, t, 20);
}

void Kind39(cEffectObject& e, int t) {
    const int a = AngleOf(e);
    // Alpha 240-23t leaves 10 at t=10, the last frame.
    DrawAt(Look(79, 392, 97, 13), e.x - 50.0f, e.y - 12.0f, 97.0f, 13.0f, a, 240 - 23 * t);
    EndAt(e, t, 10);
}

void Kind40(cEffectObject& e, int t) {
    Move(e);
    e.spin += 800;
    // Alpha 8*(30-t) starts at 232 and is 48 when the record ends at t=24.
    DrawSquare(e, Look(0, 471, 33, 33), 33.0f, e.spin, 8 * (30 - t));
    EndAt(e, t, 24);
}

void Kind41(cEffectObject& e, int t) {
    Move(e);
    // Width widens 4 px a frame from 64 while height stays 14; alpha reaches 6 at t=36.
    DrawCentred(e, Look(79, 405, 121, 28), 60.0f + 4.0f * ToFloat(t), 14.0f, AngleOf(e), 150 - 4 * t);
    EndAt(e, t, 36);
}

void Kind42(cEffectObject& e, int t) {
    e.angle -= 800.0f;
    // Alpha rises 15 a frame to 150 at t=10, then falls back to 0 at t=20.
    DrawSquare(e, Look(390, 93, 92, 92), 10.0f + 6.0f * ToFloat(t), AngleOf(e),
               t <= 10 ? 15 * t : 300 - 15 * t);
    EndAt(e, t, 20);
}

void Kind43(cEffectObject& e, int t) {
    Move(e);
    DrawSquare(e, Look(597, 61, 130, 130), 20.0f + 18.0f * ToFloat(t), AngleOf(e), 240 - 14 * t);
    EndAt(e, t, 20);
}

void Kind44(cEffectObject& e, int t) {
    const int a = AngleOf(e);
    // Only x follows the heading; y is left as it is.
    e.x += CosAngle(a) * e.speed;
    // This draws the top half of kind 43's image, growing upward. The top edge y-10-23t with
    // height 20+23t keeps the bottom at y+10. The left edge x-10-4t with width 20+8t keeps it
    // centred on x.
    DrawAt(Look(597, 61, 130, 65), e.x - 10.0f - 4.0f * ToFloat(t), e.y - 10.0f - 23.0f * ToFloat(t),
           20.0f + 8.0f * ToFloat(t), 20.0f + 23.0f * ToFloat(t), a, 240 - 14 * t);
    EndAt(e, t, 20);
}

void Kind45(cEffectObject& e, int t) {
    // Odd frames spawn kind 23 with speed 10-40 and heading 0. Even frames spawn kind 21 at speed
    // 12 with a random heading. Both land within 20 px of the record, giving 20 of each over 40
    // frames.
    if (t % 2 == 1) {
        const int speed = RandRange(10, 40);
        const int oy = RandRange(-20, 20);
        const int ox = RandRange(-20, 20);
        g_CharacterManager.CreateEffect(e.x + ToFloat(ox), e.y + ToFloat(oy), 23, ToFloat(speed), 0.0f, 0.0f,
                                        0.0f, 0.0f);
    } else {
        const int angle = RandRange(0, 65535);
        const int oy = RandRange(-20, 20);
        const int ox = RandRange(-20, 20);
        g_CharacterManager.CreateEffect(e.x + ToFloat(ox), e.y + ToFloat(oy), 21, 12.0f, ToFloat(angle), 0.0f,
                                        0.0f, 0.0f);
    }
    EndAt(e, t, 40);
}

void Kind46(cEffectObject& e, int t) {
    // The record rises 3 px a frame for 40 frames. Alpha holds 255 until t=49, then drops 22 a
    // frame to 13 at t=60.
    if (t <= 40) e.y -= 3.0f;
    e.alpha = t < 50 ? 255 : e.alpha - 22;
    // Width and height grow toward the full 256x106 source and stop there, width from t=13 and
    // height from t=14.
    DrawCentred(e, LookIn(kClearImageGroup, 0, 406, 256, 106), std::min(128.0f + 10.0f * ToFloat(t), 256.0f),
                std::min(53.0f + 4.0f * ToFloat(t), 106.0f), 0, e.alpha, RecordRgb(e));
    EndAt(e, t, 60);
}

void Kind47(cEffectObject& e, int t) {
    Move(e);
    e.spin += 2000;
    // The sprite spins 2000 a frame; alpha 250-8t is 10 at t=30.
    DrawSquare(e, Look(728, 60, 62, 62), 30.0f + 2.0f * ToFloat(t), e.spin, 250 - 8 * t);
    EndAt(e, t, 30);
}

void Kind48(cEffectObject& e, int t) {
    Move(e);
    e.spin -= 1000;
    DrawSquare(e, Look(789, 60, 72, 72), 60.0f + 2.0f * ToFloat(t), e.spin, 250 - 8 * t);
    EndAt(e, t, 50);
}

void Kind49(cEffectObject& e, int t) {
    Move(e);
    // A thin sprite stretched 10 px a frame in width and 1 px in height.
    DrawCentred(e, Look(789, 60, 121, 13), 10.0f + 10.0f * ToFloat(t), 1.0f + ToFloat(t), AngleOf(e),
                250 - 8 * t);
    EndAt(e, t, 30);
}

void Kind50(cEffectObject& e, int t) {
    // Every third frame adds a kind 47 at speed 8 and a kind 49 at speed 16, and every fourth
    // frame a kind 48, each on a heading of 2*GameRand(). Over 40 frames that is 13 pairs and 10
    // kind 48s.
    if (t % 3 == 0) {
        Child(e, 47, 8.0f, ToFloat(2 * GameRand()));
        Child(e, 49, 16.0f, ToFloat(2 * GameRand()));
    }
    if (t % 4 == 0) Child(e, 48, 8.0f, ToFloat(2 * GameRand()));
    EndAt(e, t, 40);
}

void Kind51(cEffectObject& e, int t) {
    Move(e);
    // The sprite shrinks from 29 px to 0 at t=30. Alpha rises 10 a frame and is held at 255 by
    // Draw from t=21.
    DrawSquare(e, Look(134, 43, 24, 24), 30.0f - ToFloat(t), AngleOf(e), 50 + 10 * t);
    EndAt(e, t, 30);
}

void Kind52(cEffectObject& e, int t) {
    // Alpha 235 fades 20 a frame: it is 15 at t=12, and at t=13 it is negative, so Draw queues
    // nothing.
    FadeFrom(e, t, 235, -20);
    // speed serves only as the whole-pixel side length. The sprite is drawn from its top-left
    // corner (pivot 0,0) with a black tint.
    const float side = ToFloat(FloatToInt(e.speed));
    Draw(LookIn(kObjectImageGroup, 480, 0, 40, 40, kFrontDepth),
         {e.x - ScrollX(), e.y - ScrollY(), side, side}, 0, e.alpha, 0x000000, 0.0f, 0.0f);
    EndAt(e, t, 13);
}

void Kind53(cEffectObject& e, int t) {
    // Freed by the ring's view test once it leaves the area around the view.
    if (t == 1) {
        // Size GameRand() % 20 + 8, fall speed 2-5 and alpha 180 are set once. Alpha then fades by
        // 1 a frame and stays at 10.
        e.speed = ToFloat(GameRand() % 20 + 8);
        e.offsetY = ToFloat(RandRange(2, 5));
        e.alpha = 180;
    } else if (e.alpha > 10) {
        e.alpha -= 1;
    }
    // The angle grows 700 a frame and x moves by CosAngle of it, so the piece sways while falling
    // offsetY a frame.
    e.angle += 700.0f;
    e.x += CosAngle(AngleOf(e));
    e.y += e.offsetY;
    DrawAt(Look(224, 98, 32, 32), e.x - 16.0f, e.y - 16.0f, e.speed, e.speed, AngleOf(e), e.alpha,
           RecordRgb(e));
}

void Kind54(cEffectObject& e, int t) {
    // Alpha rises 4 a frame to 200 at t=50 and falls back to 0 at t=100. The 100 px source is
    // drawn 250 px wide, offset 125 left and 120 up.
    DrawAt(Look(550, 191, 100, 100), e.x - 125.0f, e.y - 120.0f, 250.0f, 250.0f, 0,
           t <= 50 ? 4 * t : 4 * (100 - t));
    EndAt(e, t, 100);
}

void Kind56(cEffectObject& e, int t) {
    // A random heading is chosen once. The image and tint match kind 26, but the sprite grows 18
    // px a frame rather than 8.
    if (t == 1) e.angle = ToFloat(RandRange(0, 65536));
    Move(e);
    DrawSquare(e, Look(260, 56, 130, 130), 20.0f + 18.0f * ToFloat(t), AngleOf(e), 240 - 12 * t,
               kBluishWhite);
    EndAt(e, t, 20);
}

void Kind57(cEffectObject& e, int t) {
    Move(e);
    e.spin += 1100;
    // Alpha 245-8t is 69 when the record ends at t=22.
    DrawSquare(e, Look(110, 0, 43, 43), 43.0f, e.spin, 245 - 8 * t);
    EndAt(e, t, 22);
}

void Kind58(cEffectObject& e, int t) {
    Move(e);
    e.spin += 1300;
    // The column steps every 5 frames: x 1003 for t=1..4, 1033 for t=5..9, 1063 for t=10..14.
    DrawSquare(e, Look(ToFloat(1003 + 30 * (t / 5)), 185, 30, 30), 30.0f, e.spin, 230 - 8 * t);
    EndAt(e, t, 14);
}

void Kind59(cEffectObject& e, int t) {
    MoveAt(e, 0.5f);
    e.spin += 1300;
    // Alpha starts at 90, rises 5 a frame to 160 at t=15, then falls to 85 at t=30.
    e.alpha = t == 1 ? 90 : e.alpha + (t <= 15 ? 5 : -5);
    // DrawScreen takes e.x and e.y as screen pixels, so the half-speed motion is not offset by
    // scroll. The column steps every 4 frames, from 919 at t=1..3 to 1479 at t=28..30.
    DrawScreen(Look(ToFloat(919 + 80 * (t / 4)), 944, 80, 80, kOverHudDepth), e.x, e.y, 20.0f, 20.0f, e.spin,
               e.alpha);
    EndAt(e, t, 30);
}

void Kind60(cEffectObject& e, int t) {
    // Channels of 150-255 are chosen once; alpha 245-15t is 35 at t=14.
    if (t == 1) RandomColour(e, 150, 255);
    Move(e);
    e.spin += 1100;
    DrawSquare(e, Look(632, 405, 48, 48), 24.0f, e.spin, 245 - 15 * t, RecordRgb(e));
    EndAt(e, t, 14);
}

// Kinds 31-60, in order; a kind without a step draws nothing.
constexpr KindStep kDebrisSteps[] = {
    Kind31, Kind32, Kind33, Kind34, Kind35, Kind36, Kind37, Kind38, Kind39, Kind40,
    Kind41, Kind42, Kind43, Kind44, Kind45, Kind46, Kind47, Kind48, Kind49, Kind50,
    Kind51, Kind52, Kind53, Kind54, Kind37, Kind56, Kind57, Kind58, Kind59, Kind60,
};

}  // namespace

void StepDebris(cEffectObject& e, int t) {
    // The table is indexed by kind - 31, so kind 55 reaches the shared Kind37 step at index 24.
    StepByKind(kDebrisSteps, 31, e, t);
}

}  // namespace effectstep
