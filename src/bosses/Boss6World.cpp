/*
 * Scripts the world-6 boss (kind 261) as frame schedules driven by `timer`. Intro walks it to a
 * resting point and starts the fight with the phase its variant picks. Each phase spawns enemies,
 * blocks and balls at fixed frames, placed relative to the camera's scroll position. Phases 0 to 2
 * loop by resetting timer, phase 3 runs on into endless streams, and every phase calls EndTest
 * each frame with Idle as its action. Update watches the heroine's HP during the fight, and Draw
 * picks the sprite cell from the pose in subKind and how long it has been held.
 */
#include "bosses/Boss6World.h"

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
#include "stage/StageCallouts.h"
#include "stage/StageStatus.h"
#include "stage/StageSteps.h"

namespace {
constexpr int kKind = 261;
constexpr uint32_t kTalkMiss = 8;
// Intro stores this in state for variant 3, and Phase3 does nothing until it sees it.
constexpr int kVariant3Acting = 4;

constexpr int kShooter = 48;
constexpr int kGearRing = 504;
constexpr int kMiniBall = 505;
constexpr int kBlock = 424;
constexpr int kWalker = 42;
constexpr int kBigBall = 85;
constexpr int kMoveAndShotMiddle = 23;
constexpr int kBubbleMiddle = 113;
constexpr int kFlowerSmall = 134;
constexpr int kShotBomb = 30;
constexpr int kBara = 131;
constexpr int kRockBig = 109;
constexpr int kMoonShield = 59;

constexpr int kIntroLength = 260;
constexpr float kRestX = 1700.0f;  // a world point: the arena's right third
// Angles run 65536 to the turn with y growing downward, so kDown is a quarter turn clockwise from
// kRight.
constexpr int kRight = 0, kDown = 16384, kLeft = 32768, kUp = 49152;
// This is half a turn (32768) plus 3000, so a ring spawn heads back across the circle, turned 3000
// units past straight inward.
constexpr int kInward = 35768;  // added to a ring's angle: roughly toward the view's centre
constexpr float kRingRadius = 800.0f;

float CamX() {
    return g_Camera.scrollX;
}
float CamY() {
    return g_Camera.scrollY;
}
float F(int v) {
    return static_cast<float>(v);
}

// One row of big balls. At frame `reset` the shared index restarts, and on the frames EveryFrom
// selects between `from` and `to` the row places ball i and steps the index.
struct stSweep {
    int reset, from, to, every;
    float x, y, dx, dy;  // ball i at camera + (x + i dx, y + i dy)
    int angle;
};
constexpr stSweep kSweeps[] = {
    {90, 100, 200, 20, -100, 0, 0, 220, kRight},       {210, 220, 320, 20, 0, -100, 220, 0, kDown},
    {330, 340, 440, 20, 1150, 820, 0, -220, kLeft},    {450, 460, 560, 20, 1150, 820, -220, 0, -16384},
    {1000, 1100, 1150, 10, -100, 0, 0, 220, kRight},   {1190, 1190, 1290, 10, 0, -100, 220, 0, kDown},
    {1290, 1290, 1380, 10, 1150, 820, 0, -220, kLeft}, {1380, 1400, 1500, 10, 1150, 820, -220, 0, -16384},
};

// One endless stream: a spawn of object `kind` every `period` frames, with the given speed and the
// creation's direction, param4 and param5.
struct stStream {
    int period, kind;
    float speed, direction, param4, param5;
};
constexpr stStream kStream[] = {
    {30, kWalker, 4, 0, 0, 0}, {50, 29, 2, 0, 0, 0},   {220, kShooter, 1, 32768, 120, 3},
    {333, 62, 3, 0, 0, 0},     {77, 31, 2, 0, 0, 0},   {155, 26, 2, 0, 0, 0},
    {99, 43, 4, 0, 0, 0},      {501, 128, 5, 0, 0, 0},
};

// One mini ball: its frame in Phase1's cycle, its offset from the camera and its heading.
struct stBall {
    int frame;
    float x, y;
    int angle;
};
constexpr stBall kBalls[] = {
    {140, 1100, 240, 32768},   {180, -60, 380, 0},       {350, 260, -60, 8192},    {430, 840, 780, -24576},
    {600, 490, -60, 16384},    {630, -60, 380, 0},       {760, 610, 780, -16384},  {790, 1100, 260, 32768},
    {990, -60, 260, 0},        {1000, 610, -60, 16384},  {1120, 490, 780, -16384}, {1140, 1100, 380, 32768},
    {1400, 1100, 780, -24576}, {1400, -60, -60, 8192},   {1600, 1100, -60, 24576}, {1600, -60, 780, -8192},
    {1900, 150, 780, -16384},  {1900, 450, 780, -16384}, {1900, 750, 780, -16384}, {2000, -60, 100, 0},
    {2000, -60, 300, 0},       {2000, -60, 500, 0},      {2000, -60, 700, 0},
};

void Shooter(float x, float y, int angle, int third) {
    stCreateParams p = Moving(0.0f, F(angle));
    p.direction = F(third);
    p.param4 = 20.0f;
    p.param5 = 3.0f;
    g_CharacterManager.CreateMapObject(x, y, kShooter, 0, p);
}
}  // namespace

Boss_6World::Boss_6World() {
    SetWorldBossBody(kKind, 50, 50, 50);
    Bind(&Boss_6World::Intro);
}

void Boss_6World::Init() {
    // Each stock: HP, frames, score, gems.
    static constexpr stWorldStock kStocks[4] = {
        {1000.0f, 6000, 10000000, {20, 8, 0}},
        {1000.0f, 9000, 11000000, {23, 10, 0}},
        {1000.0f, 9000, 13000000, {26, 12, 0}},
        {1000.0f, 48000, 20000000, {30, 15, 1}},
    };
    SetWorldStocks(kStocks);
    g_Camera.scrollLock = 1;
    moveAngle = 0;
}

void Boss_6World::Update() {
    cWorldBoss::Update();
    // This is tested after the base update. GameOver marks the boss Defeated, so the test fires
    // once rather than on every frame after the heroine falls.
    if (g_Player.hp <= 0 && bossState == eBossState::Fighting) {
        g_StageCallouts.advCreate();
        StartTalk(kTalkMiss);
        Bind(&Boss_6World::GameOver);
    }
}

void Boss_6World::GameOver() {
    // Runs every frame while bound, keeping the stage in Play with forcedGameOver raised and the
    // heroine's hurt flag cleared.
    invincible = true;
    bossState = eBossState::Defeated;
    g_StageStatus.state = StageStateNum::Play;
    g_StageStatus.forcedGameOver = 1;
    g_Player.hurt = 0;
}

void Boss_6World::Intro() {
    timer += 1;
    subKind = kIdle;
    invincible = true;
    // Init runs on the first Intro frame, so the four stocks are loaded before StartWorldFight.
    if (timer == 1) Init();
    Approach(kRestX, g_StageStatus.waveAnchorY, 3.0f);
    if (timer >= kIntroLength) {
        if (mode == 3) state = kVariant3Acting;
        StartWorldFight(PhaseOfVariant(ActionOf(&Boss_6World::Phase0), ActionOf(&Boss_6World::Phase1),
                                       ActionOf(&Boss_6World::Phase2), ActionOf(&Boss_6World::Phase3)),
                        -1, false);
    }
}

void Boss_6World::Idle() {
    subKind = kIdle;
}

void Boss_6World::Phase0() {
    const int f = timer;
    invincible = false;
    // A casting pose opens 40 frames before each formation at 50, 180, 380 and 500, and each
    // formation sets the pose back to idle.
    if (f == 10 || f == 120 || f == 340 || f == 460) subKind = kCasting;
    if (f == 50 || f == 180 || f == 380 || f == 500) {
        subKind = kIdle;
        Formation(f);
    }
    // Between formations the boss drifts at 1 pixel per frame toward (950, 100), then (950, 600),
    // then (550, 320).
    if (Within(f, 60, 200)) Approach(950.0f, 100.0f, 1.0f);
    if (Within(f, 220, 360)) Approach(950.0f, 600.0f, 1.0f);
    if (Within(f, 400, 540)) Approach(550.0f, 320.0f, 1.0f);
    // At 690 the schedule restarts from frame 0, and the damage factor rises by 0.2 each lap.
    if (f >= 690) {
        AddDamageFactor(0.2f);
        timer = 0;
    }
    EndTest({eClear::Always, eLifeUp::Always, false, ActionOf(&Boss_6World::Idle)});
}

void Boss_6World::Formation(int f) {
    const float camX = CamX(), camY = CamY();
    // Frame 50 puts a row of 9 shooters along the top, 140 apart (x 0 to 1120), and a column of 6
    // down the right side (y 0 to 700). Frame 180 moves that column to the left side and uses a
    // different third value.
    if (f == 50 || f == 180) {
        const int third = f == 50 ? 24576 : 8192;
        const float sideX = f == 50 ? camX + 1100.0f : camX;
        for (int k = 0; k <= 8; ++k) Shooter(camX + F(140 * k), camY, kUp, third);
        for (int k = 0; k <= 5; ++k) Shooter(sideX, camY + F(140 * k), kUp, third);
    } else if (f == 380) {
        // Frame 380: 10 shooters across the top, 120 apart, facing right.
        for (int k = 0; k <= 9; ++k) Shooter(camX + F(120 * k), camY, kRight, kDown);
    } else {
        // Only frame 500 reaches this branch: 7 shooters down the left side, 120 apart.
        for (int k = 0; k <= 6; ++k) Shooter(camX, camY + F(120 * k), kUp, 0);
    }
}

void Boss_6World::Phase1() {
    const int f = timer;
    Approach(900.0f, 320.0f, 2.0f);
    if (f == 40) subKind = kCasting;
    if (f == 70) {
        subKind = kIdle;
        // The gear ring appears at camera + (550, 320), 30 frames after the casting pose.
        g_CharacterManager.CreateMapObject(CamX() + 550.0f, CamY() + 320.0f, kGearRing, 0, stCreateParams{});
    }
    if (f == 100) subKind = kAttackA;
    Balls(f);
    // Every kBalls frame is below 2300, so each lap replays the whole table and raises the damage
    // factor by 0.1.
    if (f >= 2300) {
        AddDamageFactor(0.1f);
        timer = 0;
    }
    EndTest({eClear::Always, eLifeUp::OnDefeat, false, ActionOf(&Boss_6World::Idle)});
}

void Boss_6World::Balls(int f) {
    // Every entry whose frame equals f is spawned, so entries sharing a frame (1400, 1600, 1900,
    // 2000) appear together.
    for (const stBall& b : kBalls)
        if (b.frame == f)
            g_CharacterManager.CreateMapObject(CamX() + b.x, CamY() + b.y, kMiniBall, 0,
                                               Moving(2.0f, F(b.angle)));
}

void Boss_6World::Phase2() {
    const int f = timer;
    speed = 2.0f;
    Circle(100);
    if (f == 10) subKind = kAttackA;
    if (f == 1790) subKind = kIdle;
    Walls(f);
    const float camX = CamX(), camY = CamY();
    // Columns of 19 walkers, y 0 to 720 every 40, enter from the right edge heading left at speed
    // 3.
    if (f == 700 || f == 900 || f == 1780)
        for (int k = 0; k <= 18; ++k)
            g_CharacterManager.CreateMapObject(camX + 1100.0f, camY + F(40 * k), kWalker, 0,
                                               Moving(3.0f, F(kLeft)));
    // Rows of 27 walkers, x 0 to 1040 every 40, drop in from 50 above the view heading down.
    if (f == 1000 || f == 1400)
        for (int k = 0; k <= 26; ++k)
            g_CharacterManager.CreateMapObject(camX + F(40 * k), camY - 50.0f, kWalker, 0,
                                               Moving(3.0f, F(kDown)));
    // Phase 2 loops every 2000 frames without raising the damage factor.
    if (f >= 2000) timer = 0;
    EndTest({eClear::Always, eLifeUp::OnDefeat, false, ActionOf(&Boss_6World::Idle)});
}

void Boss_6World::Walls(int f) {
    const float camX = CamX(), camY = CamY();
    // HP 999, sized 40 x 40, with its gauge hidden (p10).
    auto block = [](float x, float y, int heading) {
        stCreateParams p = Moving(3.0f, F(heading));
        p.param4 = 40.0f;
        p.param5 = 40.0f;
        p.fparam0 = 10.0f;
        g_CharacterManager.CreateMapObject(x, y, kBlock, 999, p);
    };
    // Vertical walls have ten 80-pixel slots, y 0 to 720, sliding left. Slots gap and gap+1 stay
    // empty, so with gap 3 the blocks at y 240 and 320 are missing and a 160-pixel opening is
    // left. Because gap starts at 1, the top slot is always filled, and gap+1 never passes slot 9.
    if (f == 60 || f == 460 || f == 560 || f == 1060 || f == 1510 || f == 1600 || f == 1690) {
        const int gap = RandRange(1, 7);
        for (int k = 0; k <= 9; ++k)
            if (k != gap && k != gap + 1) block(camX + 1100.0f, camY + F(80 * k), kLeft);
    }
    // Horizontal walls have 14 slots, x 0 to 1040, falling from 50 above the view. They use the
    // same two-slot opening, placed from slot 2 on.
    if (f == 250 || f == 760 || f == 860 || f == 1310) {
        const int gap = RandRange(2, 11);
        for (int k = 0; k <= 13; ++k)
            if (k != gap && k != gap + 1) block(camX + F(80 * k), camY - 50.0f, kDown);
    }
}

void Boss_6World::Phase3() {
    // Until Intro has marked variant 3, the phase returns at once and does not even reach EndTest.
    if (state != kVariant3Acting) return;
    const int f = timer;
    Approach(kRestX, g_StageStatus.waveAnchorY, 3.0f);
    subKind = kAttackB;
    BallSweeps(f);
    Ring(f);
    // Four middle enemies start just outside each corner of the view, each heading into it. For
    // example, 8000 from the top left lies between right and down, and 40000 from the bottom right
    // lies between left and up.
    if (f == 760) {
        const float camX = CamX(), camY = CamY();
        g_CharacterManager.CreateMapObject(camX - 80.0f, camY - 80.0f, kMoveAndShotMiddle, 0,
                                           Moving(3.0f, 8000.0f));
        g_CharacterManager.CreateMapObject(camX + 1110.0f, camY + 790.0f, kMoveAndShotMiddle, 0,
                                           Moving(3.0f, 40000.0f));
        g_CharacterManager.CreateMapObject(camX + 1110.0f, camY - 80.0f, kMoveAndShotMiddle, 2,
                                           Moving(3.0f, 24000.0f));
        g_CharacterManager.CreateMapObject(camX - 80.0f, camY + 790.0f, kMoveAndShotMiddle, 2,
                                           Moving(3.0f, -8000.0f));
    }
    // Five bubbles, at 810, 820, 830, 840 and 850, are aimed at the heroine from the boss at speed
    // 7.
    if (f >= 810 && f <= 850 && f % 10 == 0)
        g_CharacterManager.CreateMapObject(prevX, prevY, kBubbleMiddle, 0, Moving(7.0f, F(AngleToPlayer())));
    // At 1600 the damage factor rises by 0.1, and Reinforcements adds 0.2 more at 2100.
    if (f == 1600) AddDamageFactor(0.1f);
    if (f == 2100) Reinforcements();
    // Phase3 does not reset timer itself, so from 2300 on Endless runs on every frame.
    if (f >= 2300) Endless(f);
    EndTest({eClear::Always, eLifeUp::None, false, ActionOf(&Boss_6World::Idle)});
}

void Boss_6World::BallSweeps(int f) {
    // Rows in order, each resetting before its first ball: on a frame two rows share, the
    // earlier row's last ball comes first.
    for (const stSweep& s : kSweeps) {
        // `direction` is reused as the row's ball index. The first row resets it at 90, then on
        // its spawn frames places ball 0 at camera + (-100, 0), ball 1 at (-100, 220) and so on,
        // each heading right at speed 4.
        if (f == s.reset) direction = 0.0f;
        if (!EveryFrom(f, s.every, s.from, s.to)) continue;
        // The index is kept as a float, so it passes through FloatToInt on each step and is stored
        // back as a float.
        const int i = FloatToInt(direction);
        g_CharacterManager.CreateMapObject(CamX() + s.x + F(i) * s.dx, CamY() + s.y + F(i) * s.dy, kBigBall,
                                           0, Moving(4.0f, F(s.angle)));
        direction = F(SaturatingIncrement(i));
    }
}

void Boss_6World::Ring(int f) {
    // actionWork2 holds the spiral angle between frames. It is set only at 650 and 1600, just
    // before each burst starts at 655 and 1610.
    int& spiral = actionWork2;
    const float camX = CamX(), camY = CamY();
    if (f == 650) spiral = -16384;
    if (f == 1600) spiral = 16384;
    // Walkers spawn every 3 frames from 655 to 715 and flowers every 2 frames from 1610 to 1800.
    // The ranges never overlap, and the branch below spawns only one of them per frame.
    const bool walker = EveryFrom(f, 3, 655, 715);
    const bool flower = EveryFrom(f, 2, 1610, 1800);
    if (!walker && !flower) return;
    // Spawn points lie on a circle of radius 800 around camera + (535, 360). With spiral -16384,
    // the first walker appears at camera + (535, -440) heading 19384, just past straight down
    // toward the left.
    const float px = camX + 535.0f + kRingRadius * CosAngle(spiral);
    const float py = camY + 360.0f + kRingRadius * SinAngle(spiral);
    const float heading = F(spiral + kInward);
    if (walker) {
        // Walker positions are rounded through FloatToInt, and each walker is created with the
        // boss's variant as its fourth argument.
        g_CharacterManager.CreateMapObject(F(FloatToInt(px)), F(FloatToInt(py)), kWalker, mode,
                                           Moving(7.0f, heading));
    } else {
        stCreateParams p = Moving(1.0f, heading);
        p.param4 = 1.0f;
        p.param1 = heading;
        g_CharacterManager.CreateMapObject(px, py, kFlowerSmall, 0, p);
    }
    // Each spawn turns the spiral by 3000, so about 22 spawns make a full turn.
    spiral += 3000;
}

// Called once, at Phase3 frame 2100. It spawns four shot bombs near the top left, one bara at the
// top right, five big rocks at the bottom left with a random push, and four moon shields spread
// from x 900 to 1100 along the bottom.
void Boss_6World::Reinforcements() {
    const float camX = CamX(), camY = CamY();
    AddDamageFactor(0.2f);
    g_CharacterManager.CreateMapObject(camX + 50.0f, camY + 20.0f, kShotBomb, 1, stCreateParams{});
    g_CharacterManager.CreateMapObject(camX + 30.0f, camY + 30.0f, kShotBomb, 1, stCreateParams{});
    g_CharacterManager.CreateMapObject(camX + 70.0f, camY + 10.0f, kShotBomb, 1, stCreateParams{});
    g_CharacterManager.CreateMapObject(camX + 20.0f, camY + 50.0f, kShotBomb, 1, stCreateParams{});
    g_CharacterManager.CreateMapObject(camX + 1050.0f, camY, kBara, 0, stCreateParams{});
    for (int k = 0; k < 5; ++k) {
        const int push = RandRange(0, 3000);
        g_CharacterManager.CreateMapObject(camX + 50.0f, camY + 720.0f, kRockBig, 2,
                                           Moving(F(-10000 + push), 0));
    }
    for (int k = 0; k < 4; ++k) {
        const int dx = RandRange(0, 200);
        g_CharacterManager.CreateMapObject(camX + 900.0f + F(dx), camY + 720.0f, kMoonShield, 0,
                                           Moving(2.0f, 40000.0f));
    }
}

void Boss_6World::Endless(int f) {
    // A stream fires when f is a multiple of its period, at camera x + 1200 and a random height
    // from RandRange(0, 720), moving left. At f 2310, for example, only the period-30 walkers and
    // the period-77 stream spawn.
    for (const stStream& s : kStream) {
        if (f % s.period != 0) continue;
        const int dy = RandRange(0, 720);
        stCreateParams p = Moving(s.speed, F(kLeft));
        p.direction = s.direction;
        p.param4 = s.param4;
        p.param5 = s.param5;
        g_CharacterManager.CreateMapObject(CamX() + 1200.0f, CamY() + F(dy), s.kind, 0, p);
    }
}

void Boss_6World::Draw() {
    if (bossState == eBossState::Fighting) DrawHud();
    // drawFrames counts drawn frames in the current pose and restarts when subKind changes.
    drawFrames += 1;
    if (subKind != lastPose) drawFrames = 0;
    lastPose = subKind;
    float column = 0.0f, row = 525.0f;
    if (subKind == kCasting) {
        // Draw ends the casting pose itself after 60 frames. lastPose is already updated, so the
        // next Draw sees the change and restarts the count.
        if (drawFrames >= 60) subKind = kIdle;
        // Casting cells step every 8 frames through columns 0 to 500, then hold column 300 from
        // frame 47 on.
        column = drawFrames >= 47 ? 300.0f : 100.0f * F(drawFrames / 8);
        row = 625.0f;
    } else {
        // Other poses loop over six 8-frame cells (48 frames), with the row chosen by pose.
        if (drawFrames >= 48) drawFrames = 0;
        column = 100.0f * F(drawFrames / 8);
        row = subKind == kAttackA ? 725.0f : subKind == kAttackB ? 825.0f : 525.0f;
    }
    // This is the boss's screen position. Each 100 x 100 cell is drawn centred on it.
    const float sx = prevX - CamX();
    const float sy = prevY - CamY();
    EnqueueDrawCommand(GetImageGroup(kBoss1ImageGroup), {column, row, 100.0f, 100.0f},
                       {sx - 50.0f, sy - 50.0f, 100, 100}, kObjectDepth, 0, 0.5f, 0.5f, kOpaqueWhite, 0);

    // The two halos spin in opposite directions, 50 and -70 angle units per drawn frame.
    haloSpinA = AddToAngle(haloSpinA, 50);
    haloSpinB = AddToAngle(haloSpinB, -70);
    EnqueueDrawCommand(GetImageGroup(kAddEffectImageGroup), {727.0f, 158.0f, 216.0f, 216.0f},
                       {sx - 108.0f, sy - 108.0f, 216.0f, 216.0f}, kEffectDepth,
                       static_cast<uint32_t>(WrapAngle(haloSpinA)), 0.5f, 0.5f, WhiteWithAlpha(200), 0);
    EnqueueDrawCommand(GetImageGroup(kAddEffectImageGroup), {253.0f, 397.0f, 338.0f, 338.0f},
                       {sx - 169.0f, sy - 169.0f, 338.0f, 338.0f}, kEffectDepth,
                       static_cast<uint32_t>(WrapAngle(haloSpinB)), 0.5f, 0.5f, WhiteWithAlpha(150), 0);
}

bool RegisterWorld6Boss() {
    return RegisterBossKind<Boss_6World>(kKind);
}
