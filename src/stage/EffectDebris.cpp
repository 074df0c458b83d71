// Spawners, debris, drops and glints: effect kinds 31-60.
#include "stage/EffectSteps.h"

namespace effectstep {

void StepDebris(cEffectObject& e, int t) {
    const int a = AngleOf(e);
    switch (e.kind) {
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
        default:
            return;
    }
}

}  // namespace effectstep
