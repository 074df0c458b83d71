/*
 * Drives the world-5 boss, which inhales the heroine and blocks. Intro, after 260 counted frames
 * in view, starts the phase its variant picks; each phase runs once a frame off `timer` and loops
 * by resetting it. Variants 0 and 1 first place markers and then build walls, setting `state` to 1
 * so the walls come once. Inhale pulls her and the placed blocks in, then either spits swallowed
 * blocks back as bullets or, in variant 3, captures them. Variant 3 then carries captured blocks
 * along with the boss and swells whenever a shot hits. Draw animates the body and fades the aura
 * that Inhale switches on.
 */
#include "bosses/Boss5World.h"

#include <cmath>
#include <cstdint>

#include "bosses/BossRegistration.h"
#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/math/Convert.h"
#include "engine/math/Random.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "stage/StageSteps.h"

namespace {
constexpr int kStraight = 1;
constexpr int kKind = 259;

constexpr int kWallKind = 423;
constexpr int kBlockKind = 424;
constexpr int kMarkerEffect = 35;
constexpr int kSwallowEffect = 64;
constexpr int kEntryEffect = 85;
constexpr int kSpitBullet = 29;
constexpr int kWalker = 42;
constexpr int kMiddleWalker = 62;
constexpr int kShooter = 48;
constexpr int kMoveAndShot = 20;
constexpr int kDarkMist = 141;

constexpr int kIntroLength = 260;
constexpr float kRestX = 1000.0f, kRestY = 360.0f;  // world points: the showcase camera sits near the corner
// Angles run 65536 to a turn, so kUp is the same heading as 49152.
constexpr int kLeft = 32768, kDown = 16384, kUp = -16384;

// The blocks' hold: 1 placed (set by the block itself once sized), 2 captured by the boss.
constexpr int kPlaced = 1;
constexpr int kCaptured = 2;

// Variant 3's swelling flag in `state`.
constexpr int kSwelling = 1;
constexpr float kSwellFrames = 10.0f;

float CamX() {
    return g_Camera.scrollX;
}
float CamY() {
    return g_Camera.scrollY;
}

void Marker(float x, float y) {
    g_CharacterManager.CreateEffect(x, y, kMarkerEffect, 0, 0, 0, 0, 0);
}

// The wall's half width rides in Moving's heading slot and its half height in direction.
void Wall(int hp, float x, float y, float halfW, float halfH) {
    stCreateParams p = Moving(0.0f, halfW);
    p.direction = halfH;
    g_CharacterManager.CreateMapObject(x, y, kWallKind, hp, p);
}

// A 50-point block, with all four size fields set to 50.
void Block(int hp, float x, float y) {
    stCreateParams p = Moving(0.0f, 50.0f);
    p.direction = 50.0f;
    p.param4 = 50.0f;
    p.param5 = 50.0f;
    g_CharacterManager.CreateMapObject(x, y, kBlockKind, hp, p);
}

// Fields: frame, kind, spacing, first height below the camera top, and speed. Phase2 turns the
// spacing into a count.
struct stColumn {
    int frame;
    int kind;
    int step, start;
    float speed;
};
// Variant 2's columns from the left edge, in the order they enter.
constexpr stColumn kColumns[] = {
    {20, kDarkMist, 80, 0, 2},      {80, kDarkMist, 80, 0, 2},      {110, kWalker, 80, 0, 7},
    {120, kWalker, 80, 30, 7},      {130, kWalker, 80, 50, 7},      {260, kWalker, 80, 0, 7},
    {270, kWalker, 80, 30, 7},      {280, kWalker, 80, 50, 7},      {400, kDarkMist, 80, 0, 3},
    {500, kMiddleWalker, 80, 0, 4}, {650, kDarkMist, 80, 0, 1},     {760, kShooter, 60, 0, 1},
    {900, kDarkMist, 80, 0, 1},     {960, kMoveAndShot, 120, 0, 1},
};
}  // namespace

Boss_5World::Boss_5World() {
    SetWorldBossBody(kKind, kRadius, 60, 60);
    Bind(&Boss_5World::Intro);
}

void Boss_5World::Init() {
    // Each stock: HP, frames, score, gems.
    static constexpr stWorldStock kStocks[4] = {
        {700.0f, 5400, 8000000, {17, 4, 0}},
        {500.0f, 9600, 8500000, {20, 5, 0}},
        {500.0f, 9600, 9000000, {24, 7, 0}},
        {600.0f, 13000, 10000000, {28, 9, 1}},
    };
    SetWorldStocks(kStocks);
    g_Camera.scrollLock = 1;
    g_StageStatus.noDamage = 1;
    moveAngle = 0;
}

void Boss_5World::Intro() {
    if (!InIntroView()) return;
    timer += 1;
    invincible = true;
    if (timer == 1) Init();
    Approach(kRestX, kRestY, 2.0f);
    if (timer >= kIntroLength)
        StartWorldFight(PhaseOfVariant(ActionOf(&Boss_5World::Phase0), ActionOf(&Boss_5World::Phase1),
                                       ActionOf(&Boss_5World::Phase2), ActionOf(&Boss_5World::Phase3)));
}

void Boss_5World::Inhale(int inhaleMode) {
    auraOn = 1;
    // The heroine's live position is pulled, along the angle to where she stood last frame.
    const int a = AngleToPlayer();
    g_Player.posX -= CosAngle(a);
    g_Player.posY -= SinAngle(a);
    // Her stick hit points are rebuilt after the move, so they follow her new position this frame.
    g_Player.BuildStickHitPoints();

    // Each placed block slides 2 points a frame toward the boss and is swallowed once it is within
    // the radius plus 10.
    const float reach = ToFloat(radius) + 10.0f;
    auto& objects = g_CharacterManager.mapObjects;
    for (size_t i = 0; i < objects.size(); ++i) {
        cEnemyObjectBase& o = *objects[i];
        // Only placed blocks count, so a captured block (state 2) is never pulled or swallowed
        // again.
        if (!o.active || o.kind != kBlockKind || o.state != kPlaced) continue;
        const int away = Atan2AngleF(o.x - prevX, o.y - prevY);
        o.x -= 2.0f * CosAngle(away);
        o.y -= 2.0f * SinAngle(away);
        const float dx = o.x - prevX;
        const float dy = o.y - prevY;
        if (std::sqrt(dx * dx + dy * dy) > reach) continue;
        g_CharacterManager.CreateEffect(o.x, o.y, kSwallowEffect, ToFloat(radius / 2), 0.0f, 10.0f, 0.0f,
                                        0.0f);
        // Mode 0 removes the block and spits one bullet within 4000 of her angle. Mode 1 keeps the
        // block as captured.
        if (inhaleMode == 0) {
            o.finished = true;
            const int spread = RandRange(-4000, 4000);
            BossFire(prevX, prevY, kStraight, kSpitBullet, 1.0f, a + spread);
        } else {
            o.state = kCaptured;
        }
    }
}

void Boss_5World::Phase0() {
    const int f = timer;
    const float camX = CamX(), camY = CamY();
    invincible = false;
    g_Camera.scrollLock = 1;
    Approach(kRestX, kRestY, 2.0f);
    if (state == 0) {
        // On frames 5 and 15, markers at eight points (two columns of four heights) warn before
        // the five 600-HP walls come at frame 60.
        if (f == 5 || f == 15) {
            for (const float dx : {-100.0f, -10.0f})
                for (const float dy : {-360.0f, 360.0f, -180.0f, 180.0f}) Marker(prevX + dx, prevY + dy);
        }
        // State 1 keeps the walls from coming again. The timer is not reset here, so frame counts
        // run on from the phase's start.
        if (f >= 60) {
            state = 1;
            Wall(600, prevX - 100.0f, prevY - 360.0f, 50.0f, 200.0f);
            Wall(600, prevX - 100.0f, prevY + 360.0f, 50.0f, 200.0f);
            Wall(600, prevX - 100.0f, prevY, 50.0f, 200.0f);
            Wall(600, prevX - 10.0f, prevY - 200.0f, 50.0f, 200.0f);
            Wall(600, prevX - 10.0f, prevY + 200.0f, 50.0f, 200.0f);
        }
    }
    if (f == 170) {
        rowOffset = 0;
        lowerEdge = 720;
        walkerOffset = 0;
    }
    // Two lanes fired from 920 right of the camera close in 4 points a shot. After 61 shots, about
    // frame 300, rowOffset stops at 244 and lowerEdge at 476, and both hold there until 920.
    if (f >= 180 && f % 2 == 0) {
        BossFire(camX + 920.0f, camY + ToFloat(rowOffset), kStraight, 5, 12.0f, kLeft);
        BossFire(camX + 920.0f, camY + ToFloat(lowerEdge), kStraight, 5, 12.0f, kLeft);
        if (rowOffset <= 240) rowOffset += 4;
        if (lowerEdge >= 480) lowerEdge -= 4;
    }
    if (EveryFrom(f, 5, 360, 610)) {
        g_CharacterManager.CreateMapObject(camX + 820.0f, camY + ToFloat(walkerOffset), kWalker, 0,
                                           Moving(9.0f, static_cast<float>(kLeft)));
        // Each walker enters 15 points lower than the last.
        walkerOffset += 15;
    }
    if (f == 396) columnOffset = 0;
    if (EveryFrom(f, 2, 400, 620)) {
        BossFire(camX + ToFloat(columnOffset), camY, kStraight, 6, 10.0f, kDown);
        // The downward column sweeps right 6 points a shot and stops at 804. The upward one sweeps
        // left from 1000 and stops at 298.
        if (columnOffset <= 800) columnOffset += 6;
    }
    if (f == 596) risingEdge = 1000;
    if (EveryFrom(f, 2, 600, 820)) {
        BossFire(camX + ToFloat(risingEdge), camY + 720.0f, kStraight, 6, 10.0f, kUp);
        if (risingEdge >= 300) risingEdge -= 6;
    }
    // The loop is 920 frames long. State stays 1, so the markers and walls do not repeat.
    if (f >= 920) timer = 0;
    EndTest({eClear::Always, eLifeUp::None});
}

void Boss_5World::Phase1() {
    Approach(535.0f, 680.0f, 3.0f);
    // Clearing the aura each frame, before Inhale can switch it on, leaves it on only on inhale
    // frames.
    auraOn = 0;
    const int f = timer;
    if (state == 0) {
        if (f == 5 || f == 15) {
            for (const float dx : {-200.0f, 200.0f, -400.0f, 400.0f}) Marker(prevX + dx, prevY);
            for (const float dx : {-150.0f, 150.0f, -300.0f, 300.0f}) Marker(prevX + dx, prevY - 100.0f);
        }
        // Seven walls of 700 HP: four in a row at the boss's height and three 100 above it.
        if (f >= 50) {
            for (const float dx : {-200.0f, 200.0f, -400.0f, 400.0f})
                Wall(700, prevX + dx, prevY, 200.0f, 70.0f);
            Wall(700, prevX, prevY - 100.0f, 100.0f, 80.0f);
            Wall(700, prevX - 150.0f, prevY - 100.0f, 150.0f, 80.0f);
            Wall(700, prevX + 150.0f, prevY - 100.0f, 150.0f, 80.0f);
            state = 1;
            timer = 0;
        }
    } else {
        // The loop's table starts on the frame after the walls: its first frame counts 1.
        Phase1Loop(f);
    }
    EndTest({eClear::Always, eLifeUp::OnDefeat});
}

void Boss_5World::Phase1Loop(int f) {
    const float camX = CamX(), camY = CamY();
    if (f == 1) rowOffset = 0;
    // Twelve markers, six heights on each edge, placed where the first blocks come.
    if (f == 30) {
        for (int k = 0; k <= 500; k += 100) {
            Marker(camX + 80.0f, prevY - ToFloat(k));
            Marker(camX + 1060.0f, prevY - ToFloat(k));
        }
    }
    if (EveryFrom(f, 40, 40, 360)) {
        // Left blocks have 120 HP and right ones 150. Each pair sits 80 higher than the last.
        Block(120, camX + 80.0f, prevY - ToFloat(rowOffset));
        Block(150, camX + 990.0f, prevY - ToFloat(rowOffset));
        rowOffset += 80;
    }
    // Three inhale windows, 400-740, 1100-1450 and 1900-2350, each following a spawn of blocks.
    if (f >= 400 && f <= 740) Inhale(0);
    if (f == 730) {
        columnOffset = 0;
        for (int k = 0; k <= 900; k += 180) Marker(camX + ToFloat(k), camY);
    }
    if (EveryFrom(f, 20, 740, 1000)) {
        // A row along the camera's top edge, 80 apart, starting from its left.
        Block(120, camX + ToFloat(columnOffset), camY);
        columnOffset += 80;
    }
    if (f >= 1100 && f <= 1450) Inhale(0);
    if (f == 1500) {
        columnOffset = 0;
        rowOffset = 0;
        for (int k = 0; k <= 900; k += 180) Marker(camX + ToFloat(k), camY);
        for (int j = 0; j <= 500; j += 100) {
            Marker(camX + 80.0f, prevY - ToFloat(j));
            Marker(camX + 1060.0f, prevY - ToFloat(j));
        }
    }
    if (EveryFrom(f, 20, 1500, 1600)) {
        // From the middle outward along the top edge; rowOffset is 0 here, so the two blocks move
        // 80 further apart each time.
        Block(110, camX + 500.0f - ToFloat(columnOffset), camY - ToFloat(rowOffset));
        Block(110, camX + 600.0f + ToFloat(columnOffset), camY - ToFloat(rowOffset));
        columnOffset += 80;
    }
    if (EveryFrom(f, 20, 1620, 1760)) {
        // Then down both sides from the top, 80 lower each time.
        Block(110, camX, camY + ToFloat(rowOffset));
        Block(110, camX + 1050.0f, camY + ToFloat(rowOffset));
        rowOffset += 80;
    }
    if (f >= 1900 && f <= 2350) Inhale(0);
    // Adds 0.2 per loop. State stays 1, so the walls are built only once.
    if (f >= 2450) {
        columnOffset = 0;
        rowOffset = 0;
        AddDamageFactor(0.2f);
        timer = 0;
    }
}

void Boss_5World::Phase2() {
    auraOn = 0;
    Approach(50.0f, 360.0f, 3.0f);
    const int f = timer;
    const float camX = CamX(), camY = CamY();
    for (const stColumn& c : kColumns) {
        if (f != c.frame) continue;
        // The test k * step <= 720 sets the count: 10 objects for a step of 80, 13 for 60 and 7
        // for 120. The start is added after the test, so a column starting at 50 reaches 770.
        for (int k = 0; k * c.step <= 720; ++k)
            g_CharacterManager.CreateMapObject(camX, camY + ToFloat(c.start + k * c.step), c.kind, 0,
                                               Moving(c.speed, 0.0f));
    }
    if (f >= 1300) timer = 0;
    EndTest({eClear::Always, eLifeUp::OnDefeat});
}

void Boss_5World::Phase3() {
    auraOn = 0;
    const int f = timer;
    // A block every 53 frames up to 900 and every 41 frames up to 1800; none come from 1801 to the
    // loop end at 2000.
    if ((f <= 900 && f % 53 == 0) || (f > 900 && f <= 1800 && f % 41 == 0)) SpawnFromSide();
    Inhale(1);
    if (f <= 200) {
        speed = 1.0f;
        // For the first 200 frames the boss drifts to the stage's wave anchor at 1 point a frame;
        // after that it steers toward her.
        Approach(g_StageStatus.waveAnchorX, g_StageStatus.waveAnchorY, 1.0f);
    } else {
        TurnToPlayer(400);
    }
    if (f == 2000) timer = 0;
    CarryCaptured();
    Swell();
    EndTest({eClear::Always, eLifeUp::None});
}

void Boss_5World::SpawnFromSide() {
    // The side counter may come from the stage file at any float value: it is stepped as a
    // saturating int, and a side outside the four places nothing (the draws still happen).
    int side = SaturatingIncrement(FloatToInt(SpawnSide()));
    // Sides run 0 top, 1 right, 2 bottom, 3 left. A stored 3 steps to 4 and wraps to 0.
    if (side == 4) side = 0;
    SpawnSide() = static_cast<float>(side);
    const float bx = ToFloat(100 + RandRange(0, 870));
    const float by = ToFloat(80 + RandRange(0, 560));
    const float camX = CamX(), camY = CamY();
    struct stSide {
        float blockX, blockY, effectX, effectY;
    };
    const stSide sides[4] = {
        {camX + bx, camY - 150.0f, camX + bx, camY - 50.0f},
        {camX + 1240.0f, camY + by, camX + 1120.0f, camY + by},
        {camX + bx, camY + 850.0f, camX + bx, camY + 770.0f},
        {camX - 50.0f, camY + by, camX - 150.0f, camY + by},
    };
    if (side < 0 || side > 3) return;
    const stSide& s = sides[side];
    Block(45, s.blockX, s.blockY);
    g_CharacterManager.CreateEffect(s.effectX, s.effectY, kEntryEffect, 100.0f, 0.0f, 9.0f, 30.0f, 0.0f);
}

void Boss_5World::CarryCaptured() {
    // Every captured block gets the step of a body moving at `speed` along `angle`, which Draw
    // turns each frame.
    const float dx = speed * CosAngle(angle);
    const float dy = speed * SinAngle(angle);
    for (const auto& object : g_CharacterManager.mapObjects) {
        cEnemyObjectBase& o = *object;
        if (o.kind != kBlockKind || o.state != kCaptured) continue;
        o.x += dx;
        o.y += dy;
    }
}

void Boss_5World::Swell() {
    float& sinceHit = SwellTimer();
    // Counts the frames since the last shot that hit.
    sinceHit += 1.0f;
    if (shotHitThisFrame) {
        state = kSwelling;
        sinceHit = 0.0f;
    }
    // Example: one hit grows the radius 1 a frame for 11 frames (sinceHit 0 to 10), capped at
    // kMaxRadius. It then shrinks 1 on every even sinceHit, so the 11 points take 22 frames to go,
    // never below kRadius.
    if (state == kSwelling) {
        if (radius < kMaxRadius) radius += 1;
        if (sinceHit >= kSwellFrames) state = 0;
    } else if (radius > kRadius && FloatToInt(sinceHit) % 2 == 0) {
        radius -= 1;
    }
}

void Boss_5World::Draw() {
    if (bossState == eBossState::Fighting) DrawHud();
    if (bossState == eBossState::Defeated) return;
    const float sx = prevX - CamX();
    const float sy = prevY - CamY();
    const float r = ToFloat(radius);

    drawFrames += 1;
    // Four 100-wide cells of 8 drawn frames each, cycling every 32 frames.
    if (drawFrames >= 32) drawFrames = 0;
    const stDrawRect body{598.0f + 100.0f * ToFloat(drawFrames / 8), 586.0f, 100.0f, 100.0f};
    EnqueueDrawCommand(GetImageGroup(kBoss1ImageGroup), body, {sx - r, sy - r, 2.0f * r, 2.0f * r},
                       kObjectDepth, 0, 0.5f, 0.5f, kOpaqueWhite, 0);

    if (auraOn) {
        // Rises 10 a drawn frame to 200 and falls 20 to 0, so the aura takes 20 frames to reach
        // full and 10 to vanish.
        auraAlpha = auraAlpha + 10 > 200 ? 200 : auraAlpha + 10;
    } else {
        auraAlpha = auraAlpha - 20 < 0 ? 0 : auraAlpha - 20;
    }
    // The drawn turn is also the heading that TurnToPlayer steers and the captured blocks
    // follow, so it stays part of the fight's logic.
    angle = AddToAngle(angle, 60);
    // The aura is drawn at size r, half the body's diameter, centred and rotated by angle.
    const float half = ToFloat(radius / 2);
    const uint32_t tint = WhiteWithAlphaByte(auraAlpha);
    EnqueueDrawCommand(GetImageGroup(kWorld1EnemyImageGroup), {718.0f, 63.0f, 219.0f, 219.0f},
                       {sx - half, sy - half, r, r}, kObjectDepth, static_cast<uint32_t>(WrapAngle(angle)),
                       0.5f, 0.5f, tint, 0);
}

bool RegisterWorld5Boss() {
    return RegisterBossKind<Boss_5World>(kKind);
}
