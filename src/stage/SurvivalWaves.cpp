/*
 * Drives the survival stage's spawning. UpdateSurvivalWaves, called from the play frame, raises
 * g_StageStatus.directorCounter and, while spawn budget remains, hands that count to one wave
 * function chosen by the level. Levels 1 to 39 run fixed scripts, tens from 40 to 100 a fixed
 * boss, tens from 110 a random boss pattern, and the other levels above 40 one of sixteen random
 * patterns picked when the counter is at most 1. Each script tests the count with the StageSteps
 * frame windows and creates map objects through g_CharacterManager around the wave anchor. Several
 * helpers leave their last angle, point or roll in g_StageStatus for later spawns to read, so
 * spawn order matters.
 */
#include "stage/SurvivalWaves.h"

#include <cstdint>

#include "engine/math/Angle.h"
#include "engine/math/Random.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "stage/StageSteps.h"

// Where one spawn makes several random draws, they are made last factory argument first
// (extra parameters, heading, speed, mode, y, x), each into a named local, so a run repeats
// from its seed whatever order the compiler evaluates arguments in.

namespace {

// The kind a special wave creates twice; the two differ only in param4.
constexpr int kChestKind = 72;
// Sizes of the two pattern tables; wavePattern is drawn modulo these.
constexpr int kRandomPatternCount = 16;
constexpr int kRandomBossPatternCount = 9;

// A fresh 31-bit draw for every use.
int Rand() {
    // The shift drops GenRand's top bit so the int is never negative, and every Rand() % n lands
    // in 0..n−1; for example, Rand() % 101 gives 0..100.
    return static_cast<int>(GenRand() >> 1);
}

// The mask keeps the table index within 0..65535, so 0x10000 reads the same entry as 0.
float Sin(int angle) {
    return g_SinTable[angle & 0xFFFF];
}
float Cos(int angle) {
    return CosAngle(angle);
}

// Every spawn placed relative to Cx()/Cy() follows waveAnchorX/Y, which start at (1020, 1020).
float Cx() {
    return g_StageStatus.waveAnchorX;
}
float Cy() {
    return g_StageStatus.waveAnchorY;
}

// The common minion parameters of the random patterns.
stCreateParams Minion(float speed, float heading) {
    // Shared by most random-pattern spawns; callers overwrite fields where a spawn needs other
    // values, as Pattern9 sets param5 to 300.
    stCreateParams s = Moving(speed, heading);
    s.param4 = 100;
    s.param5 = 90;
    return s;
}

// The angle of the vector from the first point to the second, as Atan2AngleF gives it for (dx,
// dy); ToC aims at the anchor, ToP at the player's current position.
int AngleTo(float fromX, float fromY, float toX, float toY) {
    return Atan2AngleF(toX - fromX, toY - fromY);
}
int ToC(float x, float y) {
    return AngleTo(x, y, Cx(), Cy());
}
int ToP(float x, float y) {
    return AngleTo(x, y, g_Player.posX, g_Player.posY);
}
int Jitter() {
    // Rand() % 10001 is 0..10000, so the offset runs from −5000 to 5000 and scatters an aimed
    // heading either way.
    return Rand() % 10001 - 5000;
}

struct stPoint {
    float x, y;
};

// A point on the circle of radius d about the anchor at a random angle; remembered as the
// last spawn point and angle.
stPoint Ring(float d) {
    // Rand() % 65537 gives 0..65536; the angle and the point stay in waveAngle and waveSpawnX/Y,
    // which Back(), Wave13 and Pattern1 read later.
    stStageStatus& st = g_StageStatus;
    const int a = Rand() % 65537;
    st.waveAngle = a;
    st.waveSpawnX = Cx() + d * Cos(a);
    st.waveSpawnY = Cy() + d * Sin(a);
    return {st.waveSpawnX, st.waveSpawnY};
}

// The random patterns' ring of radius 700; the heading back is the ring angle + a half turn.
stPoint Ring7() {
    // Unlike Ring, it stores only waveAngle, so waveSpawnX/Y keep the last Ring point.
    const int a = RandRange(0, 65536);
    g_StageStatus.waveAngle = a;
    return {Cx() + 700.0f * Cos(a), Cy() + 700.0f * Sin(a)};
}
float Back() {
    // Reads whatever angle the last Ring, Ring7, ByWaveAngle or Pattern8 edge spawn stored, so it
    // must follow that call; a ring angle of 0x1000 gives heading 0x9000.
    return static_cast<float>(g_StageStatus.waveAngle + 0x8000);
}

stPoint OnCircle(float d, int a) {
    return {Cx() + d * Cos(a), Cy() + d * Sin(a)};
}

// A point on the 700 ring at the last aim; the new aim (toward the player) becomes the last.
stPoint ByWaveAngle() {
    stStageStatus& st = g_StageStatus;
    // Placement uses the previous aim; the stored aim then becomes this point's angle toward the
    // player, so the next ByWaveAngle spawn sits on the ring at the angle this one aimed.
    const stPoint p = OnCircle(700.0f, st.waveAngle & 0xFFFF);
    st.waveAngle = ToP(p.x, p.y);
    return p;
}

int Roll() {
    // The 0..100 roll is both returned and kept in waveRoll, so Wave6 can test it again on a later
    // frame.
    return g_StageStatus.waveRoll = Rand() % 101;
}

// Spawn at a ring point, heading toward the anchor (optionally with a jitter).
void RingToC(int kind, float d, float speed) {
    const stPoint p = Ring(d);
    g_CharacterManager.CreateMapObject(p.x, p.y, kind, 0, Moving(speed, static_cast<float>(ToC(p.x, p.y))));
}
void RingToCJitter(int kind, float d, float speed) {
    // Jitter is drawn before the ring angle, following the file's last-argument-first draw order.
    const int jitter = Jitter();
    const stPoint p = Ring(d);
    g_CharacterManager.CreateMapObject(p.x, p.y, kind, 0,
                                       Moving(speed, static_cast<float>(ToC(p.x, p.y) + jitter)));
}
void AtToCJitter(int kind, float x, float y, float speed, const stCreateParams& extra = {}) {
    // Speed and heading always replace the ones in extra, so a caller's Minion heading has no
    // effect here.
    stCreateParams s = extra;
    s.speed = speed;
    s.heading = static_cast<float>(ToC(x, y) + Jitter());
    g_CharacterManager.CreateMapObject(x, y, kind, 0, s);
}
stPoint RingBack(int kind, int mode, float d, stCreateParams s) {
    // The heading is set after Ring stores its angle, so it is the ring angle plus a half turn.
    const stPoint p = Ring(d);
    s.heading = Back();
    g_CharacterManager.CreateMapObject(p.x, p.y, kind, mode, s);
    return p;
}

// ---------------------------------------------------------------- waves 1 to 39

void Wave1(int t) {
    // Every ten frames one spawn on the 600 circle, heading straight at the anchor at speed 3.
    if (Every(t, 10)) RingToC(42, 600, 3);
}

void Wave2(int t) {
    // Four spawns a quarter turn (0x4000) apart on the 600 circle, each heading at the anchor,
    // with direction half a turn from its ring angle.
    auto four = [](int first) {
        for (int k = 0; k < 4; ++k) {
            const int c = first + k * 0x4000;
            const stPoint p = OnCircle(600, c);
            stCreateParams s = Moving(1, static_cast<float>(ToC(p.x, p.y)));
            s.direction = static_cast<float>(c + 0x8000);
            s.param4 = 180;
            s.param5 = 5;
            g_CharacterManager.CreateMapObject(p.x, p.y, 48, 0, s);
        }
    };
    if (t == 30) four(0);
    // The second four are offset by 0x2000, half the spacing, so they fall between the first
    // four's places.
    if (t == 120) four(0x2000);
    // From frame 150 the Wave1 stream joins.
    if (t > 149 && Every(t, 10)) RingToC(42, 600, 3);
}

void Wave3(int t) {
    // Every 40 frames one spawn at the anchor's (+700, −700) corner, heading at the anchor with
    // jitter.
    if (Every(t, 40)) AtToCJitter(62, Cx() + 700, Cy() - 700, 5);
}

void Wave4(int t) {
    if (t == 40) {
        // Two spawns 700 to the right of the anchor, one at −700 and one at +700 in y, each with
        // heading 0x4000 plus its own jitter.
        for (const float dy : {-700.0f, 700.0f}) {
            stCreateParams s = Moving(1, static_cast<float>(0x4000 + Jitter()));
            s.param4 = 100;
            s.param5 = 10;
            g_CharacterManager.CreateMapObject(Cx() + 700, Cy() + dy, 20, 0, s);
        }
    }
    if (t > 149 && Every(t, 10)) RingToC(42, 600, 3);
}

void Wave5(int t) {
    // From frame 40, every 40 frames a pair 900 either side of the anchor in y, with opposite
    // headings 0x4000 and 0xC000.
    if (t > 39 && Every(t, 40)) {
        g_CharacterManager.CreateMapObject(Cx(), Cy() - 900, 26, 0, Moving(4, 0x4000));
        g_CharacterManager.CreateMapObject(Cx(), Cy() + 900, 26, 0, Moving(4, 0xC000));
    }
}

void Wave6(int t) {
    stStageStatus& st = g_StageStatus;
    // && stops at a failed Every, so Roll() runs only on multiples of 60; the block below then
    // reuses that roll.
    if (Every(t, 60) && Roll() <= 10) {
        const float x = Cx() + 800, y = Cy() + 800;
        stCreateParams s = Moving(4, static_cast<float>(ToC(x, y)));
        s.param4 = 15;
        g_CharacterManager.CreateMapObject(x, y, 23, 0, s);
    }
    if (Every(t, 30)) {
        // Both offsets are drawn whether or not the roll passes, so the random sequence moves the
        // same way either way. On a multiple of 60 the roll is the fresh one above; on other
        // multiples of 30 it is the previous one.
        const float y = Cy() + 800 + static_cast<float>(Rand() % 401 - 200);
        const float x = Cx() + 800 + static_cast<float>(Rand() % 401 - 200);
        if (st.waveRoll <= 10) AtToCJitter(29, x, y, 4);
    }
    if (Every(t, 20)) RingToC(42, 700, 3);
}

void Wave7(int t) {
    // A single burst at frame 50: 19 spawns in a row at y 40, x = 20 + 120k, from 20 to 2180.
    if (t != 50) return;
    for (int k = 0; k < 19; ++k) {
        stCreateParams s = Moving(2, 0x4000);
        s.direction = 0x4000;
        s.param4 = 100;
        s.param5 = 100;
        s.param6 = 5;
        g_CharacterManager.CreateMapObject(static_cast<float>(20 + 120 * k), 40, 48, 0, s);
    }
    // A zero budget stops UpdateSurvivalWaves from calling this wave again and lets CheckLevelEnd
    // start counting, so the level ends once these 19 are gone or its frame limit is reached.
    g_StageStatus.spawnBudget = 0;
}

void Wave8(int t) {
    // Each Roll() overwrites waveRoll; on frame 350, a multiple of both 50 and 70, two rolls are
    // drawn in this order.
    if (Every(t, 30)) RingToCJitter(42, 600, 4);
    if (Every(t, 50) && Roll() <= 20) RingToCJitter(20, 700, 4);
    if (Every(t, 70) && Roll() <= 30) RingToCJitter(29, 700, 4);
}

void Wave9(int t) {
    if (!Every(t, 30)) return;
    // Jitter is drawn before x, which spreads ±800 about the anchor at y = Cy() + 800.
    const int jitter = Jitter();
    const float x = Cx() + static_cast<float>(Rand() % 1601 - 800), y = Cy() + 800;
    g_CharacterManager.CreateMapObject(x, y, 54, 0, Moving(2, static_cast<float>(ToC(x, y) + jitter)));
}

// Anchor-aimed spawn on the lower half of the 600 circle.
void LowerArcToC(int kind, const stCreateParams& extra) {
    // Rand() % 32769 + 0x4000 gives ring angles 0x4000..0xC000, half a turn.
    const int b = Rand() % 32769 + 0x4000;
    const stPoint p = OnCircle(600, b);
    stCreateParams s = extra;
    s.heading = static_cast<float>(ToC(p.x, p.y));
    g_CharacterManager.CreateMapObject(p.x, p.y, kind, 0, s);
}

void Wave10(int t) {
    // One spawn to the anchor's right at frame 30, plus the lower-arc stream every 30 frames; at
    // frame 30 both run, in this order.
    if (t == 30) AtToCJitter(147, Cx() + 700, Cy(), 2);
    if (Every(t, 30)) LowerArcToC(42, Moving(2, 0));
}

void Wave11(int t) {
    // Kind 110 every 15 frames without jitter, and kind 109 every 50 frames on a roll of 30 or
    // less (31 of 101 values).
    if (Every(t, 15)) RingToC(110, 700, 3);
    if (Every(t, 50) && Roll() <= 30) RingToCJitter(109, 700, 4);
}

void Wave12(int t) {
    // Every 30 frames one spawn at x = Cx() + 700 and a y within ±800 of the anchor, heading
    // 0x8000.
    if (Every(t, 30))
        g_CharacterManager.CreateMapObject(Cx() + 700, Cy() + static_cast<float>(Rand() % 1601 - 800), 30, 0,
                                           Moving(1, 0x8000));
}

void Wave13(int t) {
    stStageStatus& st = g_StageStatus;
    // The Ring(800) here also stores waveSpawnX/Y, which the block below aims from.
    if (Every(t, 50) && Roll() <= 20) {
        const stPoint p = Ring(800);
        g_CharacterManager.CreateMapObject(p.x, p.y, 109, 0, Moving(4, static_cast<float>(ToP(p.x, p.y))));
    }
    if (Every(t, 120) && Roll() <= 10) {
        // The heading is the angle from the last Ring point to the player, while the object
        // appears at (Cx() + 700, Cy()). On frame 600 both blocks run, so a passing first roll
        // supplies this frame's ring point.
        stCreateParams s = Moving(1, static_cast<float>(ToP(st.waveSpawnX, st.waveSpawnY)));
        s.param4 = 150;
        s.param5 = 10;
        g_CharacterManager.CreateMapObject(Cx() + 700, Cy(), 20, 2, s);
    }
    if (Every(t, 30))
        g_CharacterManager.CreateMapObject(50, 50, 42, 0,
                                           Moving(6, static_cast<float>(ToP(50, 50) + Jitter())));
}

void Wave14(int t) {
    auto drop = [](int kind) {
        // Speed 2..5 is drawn before x (anchor ±1000); each drop starts at y 50 with heading
        // 0x4000.
        const float speed = static_cast<float>(2 + Rand() % 4);
        const float x = Cx() + static_cast<float>(Rand() % 2001 - 1000);
        g_CharacterManager.CreateMapObject(x, 50, kind, 0, Moving(speed, 0x4000));
    };
    if (Every(t, 30)) drop(109);
    if (Every(t, 47)) drop(110);
}

void Wave15(int t) {
    if (t == 40) {
        // At frame 40, two opposite points on the 700 ring each get four kind-109 spawns at the
        // (±80, ±80) corners and one kind-30 spawn in the middle, ten objects in all.
        const int a = Rand() % 65537;
        for (const int angle : {a, a + 0x8000}) {
            const stPoint p = OnCircle(700, angle);
            for (const float dx : {80.0f, -80.0f})
                for (const float dy : {80.0f, -80.0f})
                    g_CharacterManager.CreateMapObject(p.x + dx, p.y + dy, 109, 0, {});
            g_CharacterManager.CreateMapObject(p.x, p.y, 30, 0, {});
        }
    }
    if (Every(t, 50)) {
        // The Ring point is shifted by (80, 80); heading and direction are both 0x10000.
        const stPoint p = Ring(800);
        stCreateParams s = Moving(1, 0x10000);
        s.direction = 0x10000;
        s.param4 = 120;
        s.param5 = 20;
        g_CharacterManager.CreateMapObject(p.x + 80, p.y + 80, 68, 11, s);
    }
}

// A spawn on the circle of radius d at the sweep angle, heading across the anchor; the
// sweep then turns by step.
void Sweep(int kind, float d, float speed, int step) {
    int& w = g_StageStatus.waveSweepAngle;
    const stPoint p = OnCircle(d, w);
    g_CharacterManager.CreateMapObject(p.x, p.y, kind, 0, Moving(speed, static_cast<float>(w + 0x8000)));
    w += step;
}

void Wave16(int t) {
    // Counter values up to 1 restart the sweep at angle 0.
    if (t <= 1) g_StageStatus.waveSweepAngle = 0;
    // Steps of 4096 close a turn of 65536 after 16 spawns, 480 frames at one every 30.
    if (Every(t, 30)) Sweep(42, 800, 5, 4096);
    if (Every(t, 80)) {
        // b is one of the four quarter-turn angles, and the spawn heads half a turn from it.
        const int b = (Rand() % 4) * 0x4000;
        const stPoint p = OnCircle(800, b);
        g_CharacterManager.CreateMapObject(p.x, p.y, 30, 0, Moving(2, static_cast<float>(b + 0x8000)));
    }
}

void Wave17(int t) {
    if (Every(t, 150)) {
        // Every 150 frames a pair 800 either side of the anchor in x, with headings 0x8000 and
        // 0x10000.
        g_CharacterManager.CreateMapObject(Cx() + 800, Cy(), 26, 0, Moving(3, 0x8000));
        g_CharacterManager.CreateMapObject(Cx() - 800, Cy(), 26, 0, Moving(3, 0x10000));
    }
    if (Every(t, 90)) {
        // Two spawns in the player's column, at y 50 and at Cy() + 1990, with opposite headings;
        // the top speed is drawn first.
        const float top = static_cast<float>(2 + Rand() % 4);
        g_CharacterManager.CreateMapObject(g_Player.posX, 50, 109, 0, Moving(top, 0x4000));
        const float bottom = static_cast<float>(2 + Rand() % 4);
        g_CharacterManager.CreateMapObject(g_Player.posX, Cy() + 1990, 109, 0, Moving(bottom, 0xC000));
    }
}

void Wave18(int t) {
    stStageStatus& st = g_StageStatus;
    // The sweep starts at 0x4000 and turns backwards by 6000 every 30 frames.
    if (t <= 1) st.waveSweepAngle = 0x4000;
    if (t < 300 && Every(t, 30)) Sweep(42, 800, 4, -6000);
    // At frame 300, after nine sweep steps (frames 30 to 270), the angle stands at 0x4000 − 54000
    // = −37616; this spawn uses it without stepping further.
    if (t == 300) {
        const stPoint p = OnCircle(800, st.waveSweepAngle);
        g_CharacterManager.CreateMapObject(p.x, p.y, 30, 0,
                                           Moving(4, static_cast<float>(st.waveSweepAngle + 0x8000)));
    }
    // Setting the counter to 2 makes the next frame t = 3, past the t <= 1 reset. The sweep
    // therefore resumes from 0xC000, and frames 3 to 400 repeat every 398 frames.
    if (t == 400) {
        st.directorCounter = 2;
        st.waveSweepAngle = 0xC000;
    }
}

// Makes count spawns at one point with headings first, first + step, and so on; with
// headingToDirection, each direction copies its heading.
void Fan(int kind, int mode, float x, float y, int count, int first, int step, const stCreateParams& base,
         bool headingToDirection = false) {
    for (int k = 0; k < count; ++k) {
        stCreateParams s = base;
        s.heading = static_cast<float>(first + step * k);
        if (headingToDirection) s.direction = s.heading;
        g_CharacterManager.CreateMapObject(x, y, kind, mode, s);
    }
}

void Wave19(int t) {
    if (!Every(t, 50)) return;
    // Nine headings from 0x4000 in steps of 3640 span 29120, a little under half a turn. Before
    // frame 200 the fan fires from the right at frames 50, 100 and 150; from 400 to 550 a mirrored
    // fan with negative steps fires from the left.
    if (t < 200) Fan(109, 0, Cx() + 800, Cy(), 9, 0x4000, 3640, Moving(5, 0));
    if (t > 399 && t < 600) Fan(109, 0, Cx() - 800, Cy(), 9, 0x4000, -3640, Moving(5, 0));
}

stCreateParams NoParameters() {
    // Used by Wave20 and boss pattern 1 for kind 252.
    stCreateParams s;
    s.fparam4 = 0.0f;
    return s;
}

void Wave20(int t) {
    if (t == 60) g_CharacterManager.CreateMapObject(Cx() + 600, Cy(), 252, 0, NoParameters());
}

void Wave21(int t) {
    // The sweep streams every 20 frames. Every 190 frames a spawn appears at (40, Cy() − 900) and
    // the sweep turns an extra 4096, so at frame 380 the sweep steps first, then jumps.
    if (Every(t, 20)) Sweep(31, 800, 5, 4096);
    if (Every(t, 190)) {
        g_CharacterManager.CreateMapObject(40, Cy() - 900, 106, 0, Moving(3, 0));
        g_StageStatus.waveSweepAngle += 4096;
    }
}

void Wave22(int t) {
    // Three streams at y offsets 0..200 from Cy() − 900: two from x 40 heading 0, and one from
    // Cx() + 1000 heading 0x8000.
    if (Every(t, 70))
        g_CharacterManager.CreateMapObject(40, Cy() - 900 + static_cast<float>(Rand() % 201), 100, 0,
                                           Moving(3, 0));
    if (Every(t, 99))
        g_CharacterManager.CreateMapObject(40, Cy() - 900 + static_cast<float>(Rand() % 201), 103, 0,
                                           Moving(3, 0));
    if (Every(t, 111))
        g_CharacterManager.CreateMapObject(Cx() + 1000, Cy() - 900 + static_cast<float>(Rand() % 201), 106, 0,
                                           Moving(2, 0x8000));
}

void Wave23(int t) {
    stStageStatus& st = g_StageStatus;
    // The loop leaves waveSweepAngle at 0x2000 + 3 × 0x4000 = 0xE000, so the sweep stream starts
    // there; its first frame is 126, the first multiple of 21 past 120.
    if (t == 50) {
        for (int k = 0; k < 4; ++k) {
            st.waveSweepAngle = 0x2000 + k * 0x4000;
            const stPoint p = OnCircle(1000, st.waveSweepAngle);
            g_CharacterManager.CreateMapObject(p.x, p.y, 115, 0,
                                               Moving(1, static_cast<float>(st.waveSweepAngle + 0x8000)));
        }
    }
    if (t > 120 && Every(t, 21)) Sweep(31, 800, 5, 4096);
}

void Wave24(int t) {
    if (Every(t, 44)) {
        // y is drawn before x, following the file's draw order.
        const float y = Cy() - 900 + static_cast<float>(Rand() % 101);
        const float x = Cx() + 800 + static_cast<float>(Rand() % 101);
        g_CharacterManager.CreateMapObject(x, y, 115, 0, Moving(2, static_cast<float>(ToP(x, y))));
    }
    if (Every(t, 19)) {
        // The heading is the angle from a random point near (150..250, Cy() + 850..950) to the
        // player, while the object appears at (Cx() + 700, Cy() − 700).
        const float fromY = Cy() + 850 + static_cast<float>(Rand() % 101);
        const float fromX = 150 + static_cast<float>(Rand() % 101);
        g_CharacterManager.CreateMapObject(
            Cx() + 700, Cy() - 700, 62, 0,
            Moving(5, static_cast<float>(AngleTo(fromX, fromY, g_Player.posX, g_Player.posY))));
    }
}

void Wave25(int t) {
    // One spawn at frame 5, at Cy() − 900 on the anchor's column, mode 1.
    if (t == 5) g_CharacterManager.CreateMapObject(Cx(), Cy() - 900, 271, 1, Moving(2, 0));
}

void Wave26(int t) {
    // A row of ten at x 0..1800 heading 0x4000 at frame 50, then a column of ten at y 0..1800
    // heading 0 at frame 250.
    if (t == 50)
        for (int k = 0; k < 10; ++k)
            g_CharacterManager.CreateMapObject(static_cast<float>(200 * k), Cy() - 900, 59, 0,
                                               Moving(5, 0x4000));
    if (t == 250)
        for (int k = 0; k < 10; ++k)
            g_CharacterManager.CreateMapObject(Cx() - 900, static_cast<float>(200 * k), 59, 0, Moving(5, 0));
    // Past frame 500 the counter drops to 10, so the next frame is 11 and the two volleys repeat
    // every 491 frames (11 to 501).
    if (t > 500) g_StageStatus.directorCounter = 10;
}

void Wave27(int t) {
    // Each RingBack draws its own ring angle before its heading, so on frames where several fire
    // (120, for one) they come from different places.
    if (Every(t, 60)) RingBack(31, 0, 800, Moving(3, 0));
    if (Every(t, 40)) RingBack(42, 0, 800, Moving(3, 0));
    if (Every(t, 140)) RingBack(115, 0, 800, Moving(3, 0));
    // Every 600 frames, a roll of 20 or less adds one spawn from (+800, +800) aimed at the anchor.
    if (Every(t, 600) && Roll() <= 20) {
        const float x = Cx() + 800, y = Cy() + 800;
        g_CharacterManager.CreateMapObject(x, y, 112, 0, Moving(4, static_cast<float>(ToC(x, y))));
    }
}

void RingAimed(int kind, float speed) {
    // Heading and direction both point from the ring point to the player.
    const stPoint p = Ring(800);
    stCreateParams s = Moving(speed, static_cast<float>(ToP(p.x, p.y)));
    s.direction = s.heading;
    g_CharacterManager.CreateMapObject(p.x, p.y, kind, 0, s);
}

void Wave28(int t) {
    if (Every(t, 44)) RingAimed(48, 3);
    if (Every(t, 90)) RingAimed(68, 2);
}

void Wave29(int t) {
    if (t == 60) {
        // At frame 60, two spawns at the opposite corners (+800, +800) and (−800, −800), aimed at
        // the anchor, mode 1, param4 15.
        for (const float d : {800.0f, -800.0f}) {
            const float x = Cx() + d, y = Cy() + d;
            stCreateParams s = Moving(4, static_cast<float>(ToC(x, y)));
            s.param4 = 15;
            g_CharacterManager.CreateMapObject(x, y, 23, 1, s);
        }
    }
    if (Every(t, 60)) RingBack(31, 0, 800, Moving(3, 0));
}

void Wave30(int t) {
    // Boss pattern 2 opens with the same kind and mode; every 180 frames a pair at the two
    // right-hand corners heads 0x8000.
    if (t == 30) g_CharacterManager.CreateMapObject(Cx() + 800, Cy(), 254, 2, Moving(2, 0));
    if (Every(t, 180)) {
        g_CharacterManager.CreateMapObject(Cx() + 900, Cy() - 900, 31, 0, Moving(3, 0x8000));
        g_CharacterManager.CreateMapObject(Cx() + 900, Cy() + 900, 31, 0, Moving(3, 0x8000));
    }
}

// The flower kinds 134 … 136 keep their heading in param1 (p7).
void RingFlower(int kind, int mode, int param4) {
    const stPoint p = Ring(800);
    stCreateParams s = Moving(3, Back());
    s.param4 = param4;
    // Only the param4 == 1 case copies the heading into param1, so in Wave31 only kind 135 carries
    // it.
    if (param4 == 1) s.param1 = static_cast<int>(s.heading);
    g_CharacterManager.CreateMapObject(p.x, p.y, kind, mode, s);
}

void Wave31(int t) {
    // Three ring streams every 20, 30 and 40 frames with param4 0, 1 and 2; at frame 120 all three
    // fire, each at its own ring angle.
    if (Every(t, 20)) RingFlower(134, 0, 0);
    if (Every(t, 30)) RingFlower(135, 1, 1);
    if (Every(t, 40)) RingFlower(136, 2, 2);
}

// The pair of flowers from the sides: one heading left-ish, one right-ish.
void SidePair(int kind, float speed) {
    // 25768 + 0..14000 is 0x8000 ± 7000, and the right-hand draw −7000..7000 is 0 ± 7000; the left
    // heading is drawn and spawned first.
    const float left = static_cast<float>(25768 + Rand() % 14001);
    g_CharacterManager.CreateMapObject(Cx() + 800, Cy(), kind, 0, Moving(speed, left));
    const float right = static_cast<float>(Rand() % 14001 - 7000);
    g_CharacterManager.CreateMapObject(Cx() - 800, Cy(), kind, 0, Moving(speed, right));
}

float RandomBack() {
    // Widened to 64 bits so adding 0x8000 to a draw near 2^31 − 1 cannot overflow int.
    return static_cast<float>(static_cast<int64_t>(Rand()) + 0x8000);
}

void Wave32(int t) {
    if (t == 30) {
        // At frame 30, two spawns at ±700 from the anchor in y, each with its own random heading.
        g_CharacterManager.CreateMapObject(Cx(), Cy() + 700, 131, 0, Moving(3, RandomBack()));
        g_CharacterManager.CreateMapObject(Cx(), Cy() - 700, 131, 0, Moving(3, RandomBack()));
    }
    if (Every(t, 40)) SidePair(134, 3);
}

void Wave33(int t) {
    stStageStatus& st = g_StageStatus;
    // Counter values up to 1 put the column back at x 40.
    if (t <= 1) st.waveColumnX = 40;
    if (Every(t, 400)) SidePair(128, 5);
    if (Every(t, 80)) {
        g_CharacterManager.CreateMapObject(st.waveColumnX, 40, 59, 0, Moving(4, 0x4000));
        st.waveColumnX += 160;
    }
    if (t == 40) {
        // At frame 40 the bottom spawn uses x 40 and moves the column to 200, so the first top
        // spawn, at frame 80, appears at 200.
        g_CharacterManager.CreateMapObject(st.waveColumnX, 2000, 59, 0, Moving(4, 0xC000));
        st.waveColumnX += 160;
    }
    // In steps of 160 the column reaches 1800 (40 + 11 × 160); the next step gives 1960, at or
    // past 1870, and wraps back to 40, so twelve columns repeat.
    if (st.waveColumnX >= 1870) st.waveColumnX = 40;
}

void Wave34(int t) {
    // A burst of 13 at frame 20 and every 300 frames.
    if (!(Every(t, 300) || t == 20)) return;
    for (int k = 0; k < 13; ++k) {
        // 13 steps of 5041 cover 65533, nearly a full turn, so the Sin(i) × 100 x offsets run
        // round one cycle across the burst.
        const int i = 0x4000 + 5041 * k;
        // r picks both the kind (134 + r) and param4, and param1 holds the heading for every r.
        const int r = Rand() % 3;
        const int a = Rand() % 65537;
        // y moves by the bare sine of the ring angle (about a pixel): kept as tuned.
        const float x = Cx() + 600 * Cos(a) + Sin(i) * 100;
        const float y = Cy() + 600 * Sin(a) + Sin(a);
        stCreateParams s = Moving(2, static_cast<float>(a + 0x8000));
        s.param4 = r;
        s.param1 = a + 0x8000;
        g_CharacterManager.CreateMapObject(x, y, 134 + r, 0, s);
    }
}

void Wave35(int t) {
    // A roll of 30 or less every 50 frames. Two bottom streams at y Cy() + 980 with x 40..1900
    // head 0xC000; the second keeps its heading in param1 with param4 1.
    if (Every(t, 50) && Roll() <= 30) RingToCJitter(29, 700, 2);
    if (Every(t, 40))
        g_CharacterManager.CreateMapObject(40 + static_cast<float>(Rand() % 1861), Cy() + 980, 134, 0,
                                           Moving(3, 0xC000));
    if (Every(t, 70)) {
        stCreateParams s = Moving(2, 0xC000);
        s.param4 = 1;
        s.param1 = 0xC000;
        g_CharacterManager.CreateMapObject(40 + static_cast<float>(Rand() % 1861), Cy() + 980, 135, 0, s);
    }
}

void Wave36(int t) {
    // The Wave15 ring spawn every 120 frames with mode 12 instead of 11, plus two of Wave31's
    // flower streams.
    if (Every(t, 120)) {
        const stPoint p = Ring(800);
        stCreateParams s = Moving(1, 0x10000);
        s.direction = 0x10000;
        s.param4 = 120;
        s.param5 = 20;
        g_CharacterManager.CreateMapObject(p.x + 80, p.y + 80, 68, 12, s);
    }
    if (Every(t, 20)) RingFlower(134, 0, 0);
    if (Every(t, 30)) RingFlower(135, 1, 1);
}

void Wave37(int t) {
    if (t == 30) {
        // Two spawns at frame 30, at ±700 from the anchor in x, mode 1, speed 1, each with its own
        // random heading.
        g_CharacterManager.CreateMapObject(Cx() + 700, Cy(), 131, 1, Moving(1, RandomBack()));
        g_CharacterManager.CreateMapObject(Cx() - 700, Cy(), 131, 1, Moving(1, RandomBack()));
    }
    if (Every(t, 120)) {
        // Every 120 frames a pair at ±700 from the anchor in y, aimed at the player, each with its
        // own jitter.
        for (const float dy : {-700.0f, 700.0f}) {
            const float x = Cx(), y = Cy() + dy;
            stCreateParams s = Moving(1, static_cast<float>(ToP(x, y) + Jitter()));
            s.param4 = 100;
            s.param5 = 10;
            g_CharacterManager.CreateMapObject(x, y, 20, 0, s);
        }
    }
    if (Every(t, 60)) RingBack(134, 0, 800, Moving(3, 0));
}

void Wave38(int t) {
    if (!Every(t, 50)) return;
    // The sweep angle becomes the spawn's aim at the player, so the next spawn, 50 frames later,
    // sits on the 800 ring at that angle; nothing here resets it, so the first spawn uses whatever
    // angle earlier waves left.
    int& w = g_StageStatus.waveSweepAngle;
    const stPoint p = OnCircle(800, w);
    w = ToP(p.x, p.y);
    g_CharacterManager.CreateMapObject(p.x, p.y, 59, 0, Moving(4, static_cast<float>(w)));
}

void Wave39(int t) {
    if (t == 30) {
        // Three spawns at frame 30, at (−850, +850), (−850, +400) and (−400, +850) from the
        // anchor, with modes 2, 1 and 0.
        g_CharacterManager.CreateMapObject(Cx() - 850, Cy() + 850, 131, 2, Moving(1, RandomBack()));
        g_CharacterManager.CreateMapObject(Cx() - 850, Cy() + 400, 131, 1, Moving(1, RandomBack()));
        g_CharacterManager.CreateMapObject(Cx() - 400, Cy() + 850, 131, 0, Moving(1, RandomBack()));
    }
    if (Every(t, 30)) {
        // Every 30 frames one spawn at a random angle on a 100-radius circle about (Cx() + 700,
        // Cy() − 700), aimed at the player.
        const int a = Rand() % 65537;
        const float x = Cx() + 700 + 100 * Cos(a), y = Cy() - 700 + 100 * Sin(a);
        g_CharacterManager.CreateMapObject(x, y, 134, 0, Moving(3, static_cast<float>(ToP(x, y))));
    }
}

using WaveFn = void (*)(int);
// Indexed by level − 1 for levels 1 to 39, so the table must hold exactly 39 entries in level
// order.
constexpr WaveFn kFixedWaves[] = {
    Wave1,  Wave2,  Wave3,  Wave4,  Wave5,  Wave6,  Wave7,  Wave8,  Wave9,  Wave10, Wave11, Wave12, Wave13,
    Wave14, Wave15, Wave16, Wave17, Wave18, Wave19, Wave20, Wave21, Wave22, Wave23, Wave24, Wave25, Wave26,
    Wave27, Wave28, Wave29, Wave30, Wave31, Wave32, Wave33, Wave34, Wave35, Wave36, Wave37, Wave38, Wave39};

// ---------------------------------------------------------------- fixed boss waves 40 … 100

struct stBossVariant {
    int kind, mode;
};
// Indexed by level / 10 − 4: level 40 gives entry 0 and level 100 entry 6, so the seven entries
// cover levels 40 to 100.
constexpr stBossVariant kFixedBosses[] = {{256, 1}, {258, 0}, {251, 0}, {255, 3},
                                          {250, 5}, {259, 3}, {261, 3}};

void BossAtRight(const stBossVariant& b) {
    g_CharacterManager.CreateMapObject(Cx() + 800, Cy(), b.kind, b.mode, Moving(2, 0));
}

void FixedBossWave(int level, int t) {
    // The boss arrives only at frame 30, 800 right of the anchor; level 40 also adds two ring
    // spawns every 180 frames.
    if (t == 30) BossAtRight(kFixedBosses[level / 10 - 4]);
    if (level == 40 && Every(t, 180))
        for (int k = 0; k < 2; ++k) RingBack(134, 0, 800, Moving(1, 0));
}

// ---------------------------------------------------------------- random patterns

bool LateWave() {
    // From level 81, Pattern7 and Pattern9 add a second ring spawn through LateExtra.
    return g_StageStatus.level >= 81;
}
// Random patterns start at level 41, so crawlers use mode 0 on levels 41 to 69 and mode 1 from 70.
int CrawlerMode() {
    return g_StageStatus.level >= 70 ? 1 : 0;
}

// Patterns 5, 7 and 13 and boss pattern 8 use these parameters with kind 29.
stCreateParams Crawler(float speed, float heading) {
    stCreateParams s = Moving(speed, heading);
    s.param4 = 2;
    s.param5 = 400;
    s.param1 = 400;
    return s;
}

void Ring7Back(int kind, int mode, stCreateParams s) {
    // The heading is taken after Ring7 stores its angle, so it is the ring angle plus a half turn.
    const stPoint p = Ring7();
    s.heading = Back();
    g_CharacterManager.CreateMapObject(p.x, p.y, kind, mode, s);
}

void ByWaveAngleBack(int kind, int mode, stCreateParams s) {
    // The heading is the stored aim plus half a turn, so the spawn heads directly away from the
    // player.
    const stPoint p = ByWaveAngle();
    s.heading = static_cast<float>(g_StageStatus.waveAngle + 0x8000);
    g_CharacterManager.CreateMapObject(p.x, p.y, kind, mode, s);
}

// Up to 1800 x 200 in the top band.
stPoint TopBandPoint() {
    // y is drawn before x; y spans 20..200 and x 20..1800.
    const float y = 20 + static_cast<float>(Rand() % 181);
    const float x = 20 + static_cast<float>(Rand() % 1781);
    return {x, y};
}

void Pattern0(int t) {
    auto one = [](int kind) {
        // Speed 1..5 is drawn before RingBack draws its angle. Kind 42 fires every 8 frames and
        // kind 62 every 30; both fire on multiples of 120.
        const float speed = static_cast<float>(1 + Rand() % 5);
        RingBack(kind, 0, 800, Moving(speed, 0));
    };
    if (Every(t, 8)) one(42);
    if (Every(t, 30)) one(62);
}

void Pattern1(int t) {
    stStageStatus& st = g_StageStatus;
    // && stops early, so Roll() is drawn only when the budget is above 199 on a multiple of 80; a
    // shrinking budget therefore changes the random sequence that follows.
    if (st.spawnBudget > 199 && Every(t, 80) && Roll() <= 20) Ring7Back(23, 0, Minion(2, 0));
    if (Every(t, 30)) {
        // Aims from waveSpawnX/Y, which only Ring() updates (here through the RingBack below), so
        // before this wave's first RingBack at frame 180 the point is one left by an earlier wave.
        const int g = AngleTo(st.waveSpawnX, st.waveSpawnY, g_Player.posX, g_Player.posY);
        const float speed = static_cast<float>(1 + Rand() % 3);
        // The spawn sits on the 900 ring at that angle and heads half a turn from it, with
        // direction matching the heading.
        const stPoint p = OnCircle(900, g);
        stCreateParams s = Moving(speed, static_cast<float>(g + 0x8000));
        s.direction = s.heading;
        g_CharacterManager.CreateMapObject(p.x, p.y, 48, 0, s);
    }
    if (Every(t, 180)) RingBack(22, 1, 700, Minion(2, 0));
}

void Pattern2(int t) {
    // A roll of 5 or less every 200 frames, tested only while the budget is above 199.
    if (g_StageStatus.spawnBudget > 199 && Every(t, 200) && Roll() <= 5)
        g_CharacterManager.CreateMapObject(Cx(), Cy() - 800, 147, 1, Minion(2, RandomBack()));
    if (Every(t, 70)) {
        const float speed = static_cast<float>(2 + Rand() % 3);
        const stPoint p = TopBandPoint();
        g_CharacterManager.CreateMapObject(p.x, p.y, 26, 1, Minion(speed, 0x4000));
    }
    if (Every(t, 66)) {
        const float speed = static_cast<float>(3 + Rand() % 3);
        const stPoint p = TopBandPoint();
        g_CharacterManager.CreateMapObject(p.x, p.y, 59, 0, Minion(speed, 0x4000));
    }
}

void Pattern3(int t) {
    auto corner = [](int kind, int speedRange) {
        // Heading 0x8000..0xC000, a quarter turn; speed 2 to 1 + speedRange; x and y each
        // 1700..1800.
        const float heading = static_cast<float>(0x8000 + Rand() % 16385);
        const float speed = static_cast<float>(2 + Rand() % speedRange);
        const float y = 1700 + static_cast<float>(Rand() % 101);
        const float x = 1700 + static_cast<float>(Rand() % 101);
        g_CharacterManager.CreateMapObject(x, y, kind, 0, Minion(speed, heading));
    };
    if (Every(t, 30)) {
        corner(109, 4);
        corner(110, 4);
    }
    if (Every(t, 250)) corner(30, 3);
}

void Pattern4(int t) {
    // Fires at frame 30 and on every multiple of 250.
    if (!(t == 30 || Every(t, 250))) return;
    const float heading = RandomBack();
    const int mode = Rand() % 3;
    // yBand 0 or 1600 and xColumn 0, 800 or 1600 place the spawn near one of six points: y
    // 150..250 or 1750..1850, and x 150..250, 950..1050 or 1750..1850.
    const float yBand = static_cast<float>((Rand() % 2) * 1600);
    const float y = 150 + yBand + static_cast<float>(Rand() % 101);
    const float xColumn = static_cast<float>(800 * (Rand() % 3));
    const float x = 150 + xColumn + static_cast<float>(Rand() % 101);
    g_CharacterManager.CreateMapObject(x, y, 131, mode, Moving(0, heading));
}

void Pattern5(int t) {
    if (!Every(t, 30)) return;
    // The roll buckets hold 21, 15, 15, 15, 15 and 20 of the 101 values.
    const int roll = Roll();
    const float speed = static_cast<float>(RandRange(1, 3));
    if (roll <= 20) {
        Ring7Back(42, 0, Minion(speed, 0));
    } else if (roll <= 35) {
        Ring7Back(31, 0, Minion(speed, 0));
    } else if (roll <= 50) {
        Ring7Back(59, 0, Minion(speed, 0));
    } else if (roll <= 65) {
        Ring7Back(29, CrawlerMode(), Crawler(speed, 0));
    } else if (roll <= 80) {
        Ring7Back(30, 0, Minion(speed, 0));
    } else {
        // The last branch places by the stored aim rather than a fresh ring angle, with direction
        // 0x10000.
        stCreateParams s = Minion(speed, 0);
        s.direction = 0x10000;
        ByWaveAngleBack(68, 0, s);
    }
}

void Pattern6(int t) {
    if (!Every(t, 40)) return;
    // Same buckets as Pattern5, every 40 frames.
    const int roll = Roll();
    const float speed = static_cast<float>(RandRange(1, 3));
    if (roll <= 20) {
        Ring7Back(115, 0, Minion(speed, 0));
    } else if (roll <= 35) {
        Ring7Back(112, 0, Minion(speed, 0));
    } else if (roll <= 50) {
        Ring7Back(31, 0, Minion(speed, 0));
    } else if (roll <= 65) {
        stCreateParams s = Minion(speed, 0);
        s.direction = 0x10000;
        Ring7Back(68, 13, s);
    } else if (roll <= 80) {
        Ring7Back(23, 1, Minion(speed, 0));
    } else {
        ByWaveAngleBack(26, 0, Minion(speed, 0));
    }
}

void LateExtra() {
    // Adds a second, faster ring spawn with mode 1 from level 81.
    if (LateWave()) Ring7Back(42, 1, Minion(static_cast<float>(RandRange(3, 5)), 0));
}

void Pattern7(int t) {
    if (t == 30) {
        const float speed = static_cast<float>(3 + Rand() % 3);
        const stPoint p = TopBandPoint();
        g_CharacterManager.CreateMapObject(p.x, p.y, 147, 4, Minion(speed, 0x4000));
    }
    if (Every(t, 20)) {
        const float speed = static_cast<float>(1 + Rand() % 3);
        RingBack(42, 0, 700, Minion(speed, 0));
        LateExtra();
    }
    // From frame 1500, a crawler every 50 frames.
    if (t > 1499 && Every(t, 50))
        Ring7Back(29, CrawlerMode(), Crawler(static_cast<float>(RandRange(1, 3)), 0));
}

void Pattern8(int t) {
    if (!Every(t, 15)) return;
    stStageStatus& st = g_StageStatus;
    const int roll = Roll();
    // Each edge spawn stores its heading in waveAngle, so a later ByWaveAngleBack here places its
    // spawn on the 700 ring at angle 0x4000 or 0.
    auto edge = [&](int kind, bool top) {
        const float speed = static_cast<float>(RandRange(3, 7));
        const int heading = top ? 0x4000 : 0;
        // Speed is drawn before the position along the edge: top spawns sit at y 40 with x from
        // RandRange(30, 1800), left spawns at x 40 with y from RandRange(30, 2000).
        const float along = static_cast<float>(top ? RandRange(30, 1800) : RandRange(30, 2000));
        st.waveAngle = heading;
        if (top)
            g_CharacterManager.CreateMapObject(along, 40, kind, 0,
                                               Minion(speed, static_cast<float>(heading)));
        else
            g_CharacterManager.CreateMapObject(40, along, kind, 0,
                                               Minion(speed, static_cast<float>(heading)));
    };
    // The buckets hold 11, 25, 15, 15, 20 and 15 of the 101 values.
    if (roll <= 10) {
        Ring7Back(20, 2, Minion(static_cast<float>(RandRange(2, 4)), 0));
    } else if (roll <= 35) {
        edge(42, true);
    } else if (roll <= 50) {
        edge(42, false);
    } else if (roll <= 65) {
        edge(62, false);
    } else if (roll <= 85) {
        edge(62, true);
    } else {
        ByWaveAngleBack(20, 0, Minion(static_cast<float>(RandRange(1, 3)), 0));
    }
}

void Pattern9(int t) {
    // At frames 30, 900 and 1700 a pair appears: the first spawn's aim becomes the second's ring
    // angle, so the second appears at the angle the first aimed at the player.
    if (t == 30 || t == 900 || t == 1700) {
        stCreateParams first = Minion(static_cast<float>(1 + Rand() % 3), 0);
        first.param5 = 300;
        first.param6 = 20;
        ByWaveAngleBack(23, 4, first);
        stCreateParams second = Minion(static_cast<float>(1 + Rand() % 3), 0);
        second.param6 = 20;
        ByWaveAngleBack(23, 5, second);
    }
    // From frame 800, a ring stream every 30 frames.
    if (t >= 800 && Every(t, 30)) {
        Ring7Back(42, 0, Minion(static_cast<float>(RandRange(1, 3)), 0));
        LateExtra();
    }
}

stCreateParams FanBase(float speed, int param4) {
    stCreateParams s = Moving(speed, 0);
    s.param4 = param4;
    return s;
}

void Pattern10(int t) {
    if (!Every(t, 120)) return;
    const int roll = Roll();
    // Every 120 frames the roll picks one fan; the 17-spawn fans step 1927 from 0x8000 and span
    // 30832, a little under half a turn.
    if (roll <= 20)
        Fan(109, 0, Cx() + 740, Cy(), 9, 0x4000, 3640, Moving(5, 0));
    else if (roll <= 40)
        Fan(135, 0, Cx(), Cy() + 960, 17, 0x8000, 1927, FanBase(3, 2));
    else if (roll <= 60)
        Fan(135, 0, Cx() - 900, Cy(), 17, 0x8000, 1927, FanBase(3, 2));
    else if (roll <= 80)
        Fan(135, 1, Cx(), Cy() - 900, 17, 0x8000, 1927, FanBase(3, 2));
    else
        Fan(135, 2, Cx(), Cy() - 900, 17, 0x8000, 1927, FanBase(3, 2));
}

// One spawn from an edge point; the roll picks the branch. The edges differ in their kinds
// and in the heading away from the edge.
struct stEdgeKinds {
    // firstKind, firstMode and firstHeading serve the first branch; second, fourth and fifth name
    // the kinds of those branches, which head along across; the third and last branches use fixed
    // kinds.
    int firstKind, firstMode;
    float firstHeading;
    int second, fourth, fifth;
    float across;
};

void EdgeSpawn(float x, float y, const stEdgeKinds& k) {
    // The buckets hold 21, 15, 15, 15, 15 and 20 of the 101 values.
    const int roll = Roll();
    auto withParam4 = [](float speed, float heading, int param4) {
        stCreateParams s = Moving(speed, heading);
        s.param4 = param4;
        return s;
    };
    if (roll <= 20) {
        // Only the first branch keeps its own heading and sets param1 to 400.
        stCreateParams s = withParam4(static_cast<float>(2 + Rand() % 3), k.firstHeading, 2);
        s.param1 = 400;
        g_CharacterManager.CreateMapObject(x, y, k.firstKind, k.firstMode, s);
    } else if (roll <= 35) {
        g_CharacterManager.CreateMapObject(x, y, k.second, 0,
                                           Minion(static_cast<float>(RandRange(3, 5)), k.across));
    } else if (roll <= 50) {
        g_CharacterManager.CreateMapObject(x, y, 42, 0,
                                           Minion(static_cast<float>(RandRange(5, 8)), k.across));
    } else if (roll <= 65) {
        g_CharacterManager.CreateMapObject(x, y, k.fourth, 0,
                                           withParam4(static_cast<float>(RandRange(2, 4)), k.across, 2));
    } else if (roll <= 80) {
        g_CharacterManager.CreateMapObject(x, y, k.fifth, 0,
                                           withParam4(static_cast<float>(RandRange(2, 4)), k.across, 3));
    } else {
        // The last branch aims at the player from the edge point instead of heading along across.
        g_CharacterManager.CreateMapObject(
            x, y, 62, 0, Minion(static_cast<float>(RandRange(2, 5)), static_cast<float>(ToP(x, y))));
    }
}

void Pattern11(int t) {
    if (!Every(t, 10)) return;
    const float y = 60 + static_cast<float>(Rand() % 1921);
    // Every 10 frames on the right edge at x 1750, y 60..1980, with across 0x8000.
    EdgeSpawn(1750, y, {29, 2, 0x8000, 115, 136, 136, 0x8000});
}

void Pattern12(int t) {
    if (!Every(t, 10)) return;
    const float y = 60 + static_cast<float>(Rand() % 1921);
    // The same on the left edge at x 100, with across 0.
    EdgeSpawn(100, y, {29, 2, 0x8000, 59, 109, 103, 0});
}

void Pattern14(int t) {
    if (!Every(t, 20)) return;
    const float x = 100 + static_cast<float>(Rand() % 1701);
    // Every 20 frames on the line y 1800, x 100..1800, with across 0xC000.
    EdgeSpawn(x, 1800, {109, 0, 0xC000, 110, 20, 23, 0xC000});
}

void Pattern13(int t) {
    if (!Every(t, 30)) return;
    // Draws speed 1..4, mode 0..2, y 800..1200 and x 90..200 in the file's order, then aims the
    // crawler at the player.
    const float speed = static_cast<float>(1 + Rand() % 4);
    const int mode = Rand() % 3;
    const float y = 800 + static_cast<float>(Rand() % 401);
    const float x = 90 + static_cast<float>(Rand() % 111);
    g_CharacterManager.CreateMapObject(x, y, 29, mode, Crawler(speed, static_cast<float>(ToP(x, y))));
}

void Pattern15(int t) {
    if (!Every(t, 240)) return;
    const int roll = Roll();
    // Every 240 frames; the kind 48 and kind 68 fans copy each heading into direction.
    if (roll <= 20)
        Fan(62, 0, Cx() + 740, Cy(), 9, 0x4000, 3640, Moving(4, 0));
    else if (roll <= 40)
        Fan(48, 0, Cx(), Cy() + 960, 17, 0x8000, 1927, FanBase(3, 20), true);
    else if (roll <= 60)
        Fan(42, 0, Cx() - 900, Cy(), 17, 0x8000, 1927, FanBase(3, 2));
    else if (roll <= 80)
        Fan(135, 1, Cx(), Cy() - 900, 17, 0x8000, 1927, FanBase(3, 2));
    else
        Fan(68, 0, Cx(), Cy() - 900, 17, 0x8000, 1927, FanBase(1, 20), true);
}

// wavePattern indexes this table, so entry k must be Pattern k; Pattern13 and Pattern14 are
// defined out of order above but listed by index here.
constexpr WaveFn kRandomPatterns[kRandomPatternCount] = {
    Pattern0, Pattern1, Pattern2,  Pattern3,  Pattern4,  Pattern5,  Pattern6,  Pattern7,
    Pattern8, Pattern9, Pattern10, Pattern11, Pattern12, Pattern13, Pattern14, Pattern15};

// ---------------------------------------------------------------- random boss patterns

void RightEdgeSpawn(int kind, int mode) {
    // Speed is drawn before y; the spawn sits at x Cx() + 900 heading 0x8000.
    const float speed = static_cast<float>(RandRange(2, 5));
    const float y = static_cast<float>(RandRange(100, 1900));
    g_CharacterManager.CreateMapObject(Cx() + 900, y, kind, mode, Minion(speed, 0x8000));
}

// The spawn on the 900 circle at the sweep angle, heading away from the player; the sweep
// becomes the aim.
void SweepAway(int kind) {
    int& w = g_StageStatus.waveSweepAngle;
    const float speed = static_cast<float>(RandRange(1, 3));
    const stPoint p = OnCircle(900, w);
    // Storing the aim means the next call places its spawn on the 900 ring at the angle this one
    // aimed at the player; nothing here resets the sweep.
    w = ToP(p.x, p.y);
    stCreateParams s = Moving(speed, static_cast<float>(w + 0x8000));
    s.direction = s.heading;
    g_CharacterManager.CreateMapObject(p.x, p.y, kind, 0, s);
}

void BossPattern(int pattern, int t) {
    // Patterns 3 to 8 bring the kinds and modes of the fixed boss waves of levels 40 to 90, and
    // pattern 2 those of Wave30's opener.
    static constexpr stBossVariant kBosses[kRandomBossPatternCount] = {
        {0, 0}, {252, 0}, {254, 2}, {256, 1}, {258, 0}, {251, 0}, {255, 3}, {250, 5}, {259, 3}};
    // Each boss pattern spawns its boss once, at frame 30; patterns 0 and 1 use their own spawns
    // instead of the table.
    if (t == 30) {
        if (pattern == 0)
            AtToCJitter(147, Cx() + 700, Cy(), 2, Minion(0, 0));
        else if (pattern == 1)
            g_CharacterManager.CreateMapObject(Cx() + 600, Cy(), 252, 0, NoParameters());
        else
            BossAtRight(kBosses[pattern]);
    }
    // Each pattern adds its own stream; cases 4 and 5 share the right-edge stream, and case 5 adds
    // a sweep every 180 frames.
    switch (pattern) {
        case 0:
            if (Every(t, 30)) LowerArcToC(42, Moving(2, 0));
            if (Every(t, 40)) {
                const float speed = static_cast<float>(3 + Rand() % 5);
                // Speed 3..7 is drawn before y 30..2000; the spawn starts at x 40 with heading 0.
                g_CharacterManager.CreateMapObject(40, 30 + static_cast<float>(Rand() % 1971), 62, 0,
                                                   Minion(speed, 0));
            }
            break;
        case 1:
            if (Every(t, 120)) {
                // Draws heading, speed, y and x in the file's order, for a spawn near the left
                // edge.
                const float heading = static_cast<float>(RandRange(-3000, 3000));
                const float speed = static_cast<float>(RandRange(1, 3));
                const float y = static_cast<float>(RandRange(100, 1800));
                const float x = static_cast<float>(RandRange(100, 200));
                g_CharacterManager.CreateMapObject(x, y, 30, 0, Minion(speed, heading));
            }
            break;
        case 2:
            if (Every(t, 120)) {
                g_CharacterManager.CreateMapObject(Cx() + 900, Cy() - 900, 31, 0, Moving(3, 0x8000));
                g_CharacterManager.CreateMapObject(Cx() + 900, Cy() + 900, 31, 0, Moving(3, 0x8000));
                // The third spawn takes its y from the player's settledY.
                g_CharacterManager.CreateMapObject(Cx() - 900, g_Player.settledY, 115, 0, Moving(3, 0));
            }
            break;
        case 3:
            if (Every(t, 180)) {
                for (int k = 0; k < 2; ++k) {
                    // Two spawns at random angles on the 800 ring, each heading half a turn from
                    // its angle, then two of kind 136, mode 2, with param4 2.
                    const int a = RandRange(0, 65536);
                    const stPoint p = OnCircle(800, a);
                    g_CharacterManager.CreateMapObject(p.x, p.y, 134, 0,
                                                       Moving(1, static_cast<float>(a + 0x8000)));
                }
                for (int k = 0; k < 2; ++k) {
                    const int a = RandRange(0, 65536);
                    const stPoint p = OnCircle(800, a);
                    stCreateParams s = Minion(3, static_cast<float>(a + 0x8000));
                    s.param4 = 2;
                    g_CharacterManager.CreateMapObject(p.x, p.y, 136, 2, s);
                }
            }
            break;
        case 4:
            if (Every(t, 30)) RightEdgeSpawn(42, 1);
            break;
        case 5:
            if (Every(t, 30)) RightEdgeSpawn(42, 1);
            if (Every(t, 180)) SweepAway(48);
            break;
        case 6:
            if (Every(t, 60)) RightEdgeSpawn(62, 0);
            break;
        case 7:
            if (Every(t, 180)) SweepAway(59);
            break;
        case 8:
            if (Every(t, 200)) {
                const float speed = static_cast<float>(RandRange(1, 2));
                const int mode = RandRange(0, 2);
                const float y = static_cast<float>(RandRange(800, 1200));
                const float x = static_cast<float>(RandRange(90, 200));
                g_CharacterManager.CreateMapObject(x, y, 29, mode,
                                                   Crawler(speed, static_cast<float>(ToP(x, y))));
            }
            break;
        default:
            break;
    }
}

}  // namespace

void UpdateSurvivalWaves() {
    stStageStatus& st = g_StageStatus;
    // The counter rises before the budget test, so it keeps counting while the budget is spent;
    // waves read it as their frame t.
    const int t = ++st.directorCounter;
    // Spawning stops once the factory's costs, or a wave that zeroes it, bring the budget to 0 or
    // below.
    if (st.spawnBudget <= 0) return;

    // A special wave skips the level's script: at frame 80 it places two chests 600 either side of
    // the anchor, with param4 1 and 2, and zeroes the budget so nothing more spawns.
    if (st.specialWave >= 1) {
        if (t == 80) {
            stCreateParams s = Moving(0, 15);
            s.param4 = 1;
            g_CharacterManager.CreateMapObject(Cx() + 600, Cy(), kChestKind, 0, s);
            s.param4 = 2;
            g_CharacterManager.CreateMapObject(Cx() - 600, Cy(), kChestKind, 0, s);
            st.spawnBudget = 0;
        }
        return;
    }

    const int level = st.level;
    // Level 12 runs Wave12, 50 the second fixed boss, and 120 a random boss pattern; 57 and 105
    // run a random pattern, and levels below 1 spawn nothing.
    if (level >= 1 && level <= 39) {
        kFixedWaves[level - 1](t);
    } else if (level >= 40 && level <= 100 && level % 10 == 0) {
        FixedBossWave(level, t);
    } else if (level >= 110 && level % 10 == 0) {
        // The pattern is drawn when the counter is at most 1 and kept in wavePattern for the rest
        // of the wave.
        if (t <= 1) st.wavePattern = Rand() % kRandomBossPatternCount;
        BossPattern(st.wavePattern, t);
    } else if (level >= 41) {
        if (t <= 1) st.wavePattern = Rand() % kRandomPatternCount;
        // A pattern forced from outside the range falls back to the first.
        const int pattern = st.wavePattern >= 0 && st.wavePattern < kRandomPatternCount ? st.wavePattern : 0;
        kRandomPatterns[pattern](t);
    }
}
