/*
 * Runs kind 253, a world boss with four stocks whose sprite picks its row by pose. Intro waits
 * until the boss is in view, calls Init on its first counted frame, walks to the rest point, and
 * after 130 frames starts the phase the variant picks, with talk 2. Each frame, Update runs the
 * world boss step and then Absorb, which removes enemy bullets at least kAbsorbAge frames old that
 * touch the body. The phases spawn rocks, blocks and shooters from camera-relative tables keyed by
 * `timer`, and each phase ends through EndTest with its own clear and life-up rules.
 */
#include "bosses/Boss2World.h"

#include <cmath>
#include <cstdint>

#include "bosses/BossRegistration.h"
#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/math/Random.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectMath.h"
#include "stage/StageSteps.h"

namespace {
constexpr int kKind = 253;
constexpr float kCell = 160.0f;
constexpr int kTalk = 2;

constexpr int kRockBig = 109;
constexpr int kRockBlock = 111;
constexpr int kShooter = 48;
constexpr int kRingBullet = 35;
constexpr int kStraight = 1;
constexpr int kFlash = 9;
constexpr int kSpark = 43;
constexpr int kSparkle = 34;

constexpr int kIntroLength = 130;
constexpr float kRestX = 1000.0f, kRestY = 360.0f;  // world points: the demo camera sits near the corner
constexpr float kMoveStep = 2.0f;

enum ePose : int { kIdle = 0, kAttacking = 1 };

float CamX() {
    return g_Camera.scrollX;
}
float CamY() {
    return g_Camera.scrollY;
}

// A big rock moving along `heading`; its param5 is 10.
stCreateParams BigRock(float speed, float heading) {
    stCreateParams p = Moving(speed, heading);
    p.param5 = 10;
    return p;
}

// A rock from the edge of the view drifting across it.
void DriftingRock(float x, float y, int angle) {
    g_CharacterManager.CreateMapObject(x, y, kRockBig, 10, BigRock(0.5f, static_cast<float>(angle)));
}

// The chase's steps: the speed while in the step, the HP that ends it, and what ending it
// sends out.
struct stChaseStep {
    float speed;
    // The step ends when hp falls to this value or below.
    float leaveAtHp;
    // sparks is the count of random spark effects placed within 90 pixels. ringStep is the ring's
    // angle spacing, so 5461 gives 12 bullets and 2184 gives 30.
    int sparks;
    int ringStep;
    float ringSpeed;
};
// At full HP the boss chases at 1.0. At 400 HP or less it moves to step 1 (speed 1.2), with 7
// sparks and a 12-bullet ring at speed 6. The fourth ring, 26 bullets, moves at only 1.
constexpr stChaseStep kChaseSteps[] = {
    {1.0f, 400.0f, 7, 5461, 6.0f},  {1.2f, 300.0f, 9, 4096, 6.0f}, {1.4f, 200.0f, 11, 3276, 6.0f},
    {1.7f, 100.0f, 13, 2520, 1.0f}, {2.0f, 5.0f, 15, 2184, 8.0f},
};
constexpr int kChaseStepCount = static_cast<int>(sizeof(kChaseSteps) / sizeof(kChaseSteps[0]));
constexpr float kLastChaseSpeed = 3.0f;

// The patrol's calls, relative to the camera: a rock block (speed, angle) or a shooting
// enemy (angle, its turn).
struct stPatrolCall {
    // The phase timer value that makes the call.
    int frame;
    bool block;
    float dx, dy;
    float speed;
    int angle;
    int turn;
};
// Blocks come from beyond the right edge heading left (32768) or beyond the left edge heading
// right (0). Shooters enter from above the view (-120) or below it (840).
constexpr stPatrolCall kPatrolCalls[] = {
    {30, true, 1050, 450, 2.0f, 32768, 0},  {30, false, 10, 840, 0, 0, -16384},
    {180, true, -120, 250, 2.0f, 0, 0},     {180, false, 1050, -120, 0, 32768, 16384},
    {400, true, 1050, 350, 2.0f, 32768, 0}, {400, true, 1050, 550, 2.0f, 32768, 0},
    {430, false, 0, -120, 0, 0, 16384},     {430, false, 0, 840, 0, 0, -16384},
    {480, false, 0, -120, 0, 0, 16384},     {480, false, 0, 840, 0, 0, -16384},
    {680, true, -120, 360, 1.4f, 0, 0},     {830, false, 0, 840, 0, 0, -16384},
    {950, false, 0, -120, 0, 0, 16384},
};

// The rain's rocks, x from camera x: falling from above the view, rising from below it.
struct stRockRow {
    int frame;
    int count;
    float xs[3];
};
// Each row drops `count` rocks from 50 pixels above the view, falling straight down (16384) at 4.
constexpr stRockRow kFallingRocks[] = {
    {120, 3, {500, 600, 700}}, {240, 3, {500, 400, 300}}, {360, 2, {500, 600}},
    {440, 3, {300, 500, 700}}, {520, 3, {200, 400, 600}}, {660, 2, {300, 700}},
};
struct stRisingRow {
    int frame;
    int variant;
    int count;
    float xs[3];
};
// Rising rocks start 770 below the view's top and move up at 1. The last row uses variant 10.
constexpr stRisingRow kRisingRocks[] = {
    {360, 0, 2, {300, 700}},
    {550, 0, 2, {400, 600}},
    {650, 10, 3, {300, 700, 500}},
};

void RainDrop(float x) {
    // Each drop starts 20 pixels above the view and falls straight down at 7.
    BossFire(x, CamY() - 20.0f, kStraight, kRingBullet, 7.0f, 16384.0f);
}
}  // namespace

Boss_2World::Boss_2World() {
    SetWorldBossBody(kKind, 100, 80, 80);
    subKind = kIdle;
    Bind(&Boss_2World::Intro);
}

void Boss_2World::Init() {
    // Each stock: HP, frames, score, gems.
    static constexpr stWorldStock kStocks[4] = {
        {500.0f, 3600, 3000000, {10, 3, 0}},
        {500.0f, 5400, 3500000, {14, 4, 0}},
        {500.0f, 5400, 4000000, {16, 4, 0}},
        {600.0f, 7200, 5000000, {24, 5, 1}},
    };
    SetWorldStocks(kStocks);
    g_Camera.scrollLock = 1;
    moveAngle = 0;
}

void Boss_2World::Update() {
    cWorldBoss::Update();
    Absorb();
}

void Boss_2World::Absorb() {
    for (const auto& bullet : g_CharacterManager.enemyBullets) {
        EnemyBullet& b = *bullet;
        // Bullets younger than kAbsorbAge frames are skipped, so shots fired from the boss's own
        // centre are not absorbed on their first frames.
        if (!b.active || b.timer < kAbsorbAge) continue;
        const float dx = b.prevX - prevX;
        const float dy = b.prevY - prevY;
        // A bullet touches the boss when the distance between centres is within ReachSum of the
        // two radii.
        if (std::sqrt(dx * dx + dy * dy) > ReachSum(b.radius, radius)) continue;
        g_CharacterManager.CreateEffect(b.prevX, b.prevY, kFlash, 0, 0, 0, 0, 0);
        b.travelledDistance = 0.0f;
        b.state = 0;
        b.subKind = 0;
        b.active = false;
    }
}

void Boss_2World::Intro() {
    // Until the boss is in view, the intro neither counts frames nor moves.
    if (!InIntroView()) return;
    timer += 1;
    subKind = kIdle;
    invincible = true;
    // Init runs here on the first counted frame: it sets the stocks, locks the scroll and zeroes
    // the spin.
    if (timer == 1) Init();
    Approach(kRestX, kRestY, kMoveStep);
    if (timer >= kIntroLength)
        StartWorldFight(PhaseOfVariant(ActionOf(&Boss_2World::Phase0), ActionOf(&Boss_2World::Phase1),
                                       ActionOf(&Boss_2World::Phase2), ActionOf(&Boss_2World::Phase3)),
                        kTalk);
}

void Boss_2World::Phase0() {
    const int f = timer;
    Sway();
    invincible = false;
    // The attacking pose lasts for frames 20-49 and 760-819, around the two rock calls.
    if (f == 20 || f == 760) subKind = kAttacking;
    if (f == 50 || f == 820) subKind = kIdle;
    const float cx = CamX(), cy = CamY();
    // At frame 30, four rocks drift slowly inward from the view's corners. At frame 800, four come
    // from the middles of the edges. The phase loops at 1500.
    if (f == 30) {
        DriftingRock(cx - 20.0f, cy, 3000);
        DriftingRock(cx - 20.0f, cy + 720.0f, -3000);
        DriftingRock(cx + 1080.0f, cy, 29000);
        DriftingRock(cx + 1080.0f, cy + 720.0f, 35000);
    }
    if (f == 800) {
        DriftingRock(cx + 550.0f, cy - 40.0f, 16384);
        DriftingRock(cx + 550.0f, cy + 760.0f, -16384);
        DriftingRock(cx - 20.0f, cy + 360.0f, 0);
        DriftingRock(cx + 1090.0f, cy + 360.0f, 32768);
    }
    if (f >= 1500) timer = 0;
    EndTest({});
}

void Boss_2World::Phase1() {
    // Moves at the speed the last frame's step set, then the steps take the HP in order, so
    // one heavy hit can pass several bounds (and fire several rings) in one frame.
    TurnToPlayer(90);
    // `state` indexes the current step. Only that step's row sets the speed and can end.
    for (int step = 0; step < kChaseStepCount; ++step) {
        if (state != step) continue;
        const stChaseStep& s = kChaseSteps[step];
        speed = s.speed;
        // Above the bound, the boss keeps chasing at this step's speed.
        if (hp > s.leaveAtHp) continue;
        subKind = kAttacking;
        state = step + 1;
        // The timer restarts here, so the attacking pose lasts 40 frames after each bound.
        timer = 0;
        for (int i = 0; i < s.sparks; ++i) {
            const int turn = RandRange(0, 65535);
            const int dy = RandRange(-90, 90);
            const int dx = RandRange(-90, 90);
            g_CharacterManager.CreateEffect(prevX + static_cast<float>(dx), prevY + static_cast<float>(dy),
                                            kSpark, 0, static_cast<float>(turn), 0, 0, 0);
        }
        // a runs from ringStep up to 65536 with one bullet per step. For example, a step of 4096
        // gives 16 bullets.
        for (int a = s.ringStep; a <= 65536; a += s.ringStep)
            BossFire(prevX, prevY, kStraight, kRingBullet, s.ringSpeed, static_cast<float>(a));
    }
    // Past the last bound (5 HP), the speed is fixed at 3.
    if (state == kChaseStepCount) speed = kLastChaseSpeed;
    if (timer >= 40) subKind = kIdle;
    EndTest({eClear::Never, eLifeUp::OnDefeat});
}

void Boss_2World::Phase2() {
    const int f = timer;
    invincible = false;
    subKind = kAttacking;
    switch (state) {
        case 0:
            x -= kMoveStep;
            break;
        case 1:
            y -= kMoveStep;
            break;
        case 2:
            x += kMoveStep;
            break;
        case 3:
            y += kMoveStep;
            break;
        default:
            break;
    }
    const float cx = CamX(), cy = CamY();
    // The boss walks the rectangle from camera +120 to +900 across and +120 to +620 down, in the
    // order left, up, right, down. A turn at a corner moves the boss one frame later.
    if (state == 0 && x <= cx + 120.0f) state = 1;
    if (state == 1 && y <= cy + 120.0f) state = 2;
    if (state == 2 && x >= cx + 900.0f) state = 3;
    if (state == 3 && y >= cy + 620.0f) state = 0;
    // Every table entry whose frame equals the timer is called, so several entries can share one
    // frame.
    for (const stPatrolCall& c : kPatrolCalls) {
        if (c.frame != f) continue;
        if (c.block) {
            g_CharacterManager.CreateMapObject(cx + c.dx, cy + c.dy, kRockBlock, 0,
                                               Moving(c.speed, static_cast<float>(c.angle)));
        } else {
            stCreateParams p = Moving(3.0f, static_cast<float>(c.angle));
            // The shooter's turn value goes into its direction field. Its other params are fixed.
            p.direction = static_cast<float>(c.turn);
            p.param4 = 10;
            p.param5 = 999;
            p.param1 = 10;
            g_CharacterManager.CreateMapObject(cx + c.dx, cy + c.dy, kShooter, 10, p);
        }
    }
    // The patrol loops every 1250 frames, and each loop raises the damage factor by 0.2.
    if (f >= 1250) {
        timer = 0;
        AddDamageFactor(0.2f);
    }
    // IdleIfBeaten is passed to EndTest as its action. It puts the boss back into the idle pose
    // once hp is 0 or less.
    EndTest({eClear::OnDefeat, eLifeUp::OnDefeat, false, ActionOf(&Boss_2World::IdleIfBeaten)});
}

void Boss_2World::IdleIfBeaten() {
    if (hp <= 0.0f) subKind = kIdle;
}

void Boss_2World::Phase3() {
    const int f = timer;
    Approach(550.0f, 40.0f, kMoveStep);
    const float cx = CamX(), cy = CamY();
    // The corridor starts at full width, with edges at 0 and 1100 past camera x.
    if (f <= 1) {
        rainLeft = 0;
        rainRight = 1100;
    }
    // Up to frame 120, each even frame drops one bullet at each edge and moves both edges 5 pixels
    // inward. After 60 such steps the edges sit near 300 and 800.
    if (f % 2 == 0 && f <= 120) {
        RainDrop(cx + static_cast<float>(rainLeft));
        RainDrop(cx + static_cast<float>(rainRight));
        rainLeft += 5;
        rainRight -= 5;
    }
    // From frame 120 on, every third frame drops one bullet at random on each side, outside the
    // corridor: between camera x and the left edge, and between the right edge and camera x +
    // 1050.
    if (f >= 120 && f % 3 == 0) {
        const int left = RandRange(static_cast<int>(cx), static_cast<int>(cx + static_cast<float>(rainLeft)));
        RainDrop(static_cast<float>(left));
        const int right =
            RandRange(static_cast<int>(cx + static_cast<float>(rainRight)), static_cast<int>(cx + 1050.0f));
        RainDrop(static_cast<float>(right));
    }
    if (f == 120) subKind = kAttacking;
    for (const stRockRow& row : kFallingRocks) {
        if (row.frame != f) continue;
        for (int i = 0; i < row.count; ++i)
            g_CharacterManager.CreateMapObject(cx + row.xs[i], cy - 50.0f, kRockBig, 0,
                                               BigRock(4.0f, 16384.0f));
    }
    for (const stRisingRow& row : kRisingRocks) {
        if (row.frame != f) continue;
        for (int i = 0; i < row.count; ++i)
            g_CharacterManager.CreateMapObject(cx + row.xs[i], cy + 770.0f, kRockBig, row.variant,
                                               BigRock(1.0f, -16384.0f));
    }
    if (f == 700) subKind = kIdle;
    if (f == 1200) {
        // The next frame is 120 again: one more pair narrows the corridor and the rocks restart.
        timer = 119;
        AddDamageFactor(0.2f);
    }
    // EndTest here is told to clear always and to give no life-up.
    EndTest({eClear::Always, eLifeUp::None, true});
}

void Boss_2World::Draw() {
    // While fighting, the HUD is drawn before the defeated check.
    if (bossState == eBossState::Fighting) DrawHud();
    if (bossState == eBossState::Defeated) return;
    drawFrames += 1;
    // Every third draw frame adds a sparkle within 80 pixels of the centre.
    if (drawFrames % 3 == 0) {
        const int dy = RandRange(-80, 80);
        const int dx = RandRange(-80, 80);
        g_CharacterManager.CreateEffect(prevX + static_cast<float>(dx), prevY + static_cast<float>(dy),
                                        kSparkle, 1.0f, -16384.0f, 0, 0, 0);
    }
    // drawFrames stays within 0..30, so drawFrames / 8 picks one of four 160-pixel columns: 0-7
    // gives the first column and 24-30 the last.
    if (drawFrames >= 31) drawFrames = 0;
    const float column = kCell * static_cast<float>(drawFrames / 8);
    // The second row of the sheet holds the attacking pose.
    const float row = kCell * static_cast<float>(subKind == kAttacking ? 1 : 0);
    // The 160-pixel cell is drawn at its own size, offset by 80 so it centres on the previous
    // position.
    const float sx = prevX - 80.0f - g_Camera.scrollX;
    const float sy = prevY - 80.0f - g_Camera.scrollY;
    EnqueueDrawCommand(GetImageGroup(kBoss2ImageGroup), {column, row, kCell, kCell}, {sx, sy, kCell, kCell},
                       kObjectDepth, 0, 0.5f, 0.5f, kOpaqueWhite, 0);
}

bool RegisterWorld2Boss() {
    return RegisterBossKind<Boss_2World>(kKind);
}
