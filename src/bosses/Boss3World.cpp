/*
 * Runs the world-3 boss and its mirror, two objects that meet only through the first boss slot
 * g_CurrentBoss. The boss climbs in during Intro, and then StartWorldFight binds the phase its
 * variant picks. Each phase scripts moves, shots and spawns on `timer` and sets it back to 0 to
 * loop. Phases 0 to 2 create a mirror at frame 1, and Phase3 throws them on set frames, each
 * mirror with its mode set to the variant so that its Update runs the matching script. The
 * mirror's Collide soaks up player shots and passes a share of their power to the boss, and in
 * mode 2 MeasureBeam must run before BeamTest and Draw have a beam to use.
 */
#include "bosses/Boss3World.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "bosses/BossRegistration.h"
#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/math/Angle.h"
#include "engine/math/Convert.h"
#include "engine/sound/SoundHandles.h"
#include "stage/BossBase.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectHits.h"
#include "stage/ObjectMaker.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "stage/StageSteps.h"

namespace {
constexpr int kBossKind = 255;
constexpr int kMirrorKind = 506;
constexpr int kSnowKind = 115;
constexpr int kBubbleKind = 113;
constexpr int kSmallWalkerKind = 420;

constexpr float kBodyRowBoss = 320.0f;
constexpr float kBodyRowMirror = 480.0f;
constexpr float kCell = 160.0f;
constexpr float kHaloSize = 280.0f;
// drawFrames runs 0 to 30 and the body uses drawFrames / 8, which gives four columns: 0 to 7 show
// column 0, and 24 to 30 show column 3 at x 480.
constexpr int kAnimationWrap = 31;
constexpr int kSpin = 100;
constexpr int kBossGlowTop = 140;
constexpr int kMirrorGlowTop = 120;
constexpr int kGlowBottom = 20;

constexpr int kIntroLength = 140;
constexpr float kBandTop = 400.0f;     // the intro steps up from here...
constexpr float kBandBottom = 454.0f;  // ...and down from here: it settles at camera y + 456
constexpr float kIntroStep = 2.0f;

// Where the mirror's reflection reaches (its radius) and what share of a shot it hands on.
constexpr float kMirrorReach = 60.0f;
constexpr float kReflectShare = 0.3f;
constexpr int kShotHitLimiter = 4;
constexpr int kShotHitAdd = 3;

// The beam: its band about the line from the mirror to the boss, and the stick points it
// burns (the tenth, the stick's tip, lies beyond the stick's reach).
constexpr float kBeamAbove = 7.0f;
constexpr float kBeamBelow = 8.0f;
constexpr int kBeamStickPoints = 9;
constexpr float kUnsetPoint = -100.0f;

// A thrown mirror stops at these world bounds and bursts.
constexpr float kArenaLow = 60.0f;
constexpr float kArenaRight = 1790.0f;
constexpr float kArenaBottom = 1980.0f;
constexpr int kRingBullets = 16;
constexpr int kRingStep = 4369;  // 16 bullets span 69904 units: a little more than a turn
// This is half a ring step, so the first bullet leaves 2184 past the aim and no bullet of the 16
// flies straight at the heroine.
constexpr int kRingOffset = 2184;
constexpr int kRingEvery = 5;
constexpr int kLastRing = 35;
constexpr int kBurstEnd = 36;

constexpr int kStraight = 1;

// One step along the angle at the speed, on the logical position.
void Dash(cEnemyObjectBase& e) {
    // Dash moves the logical x and y, while StopAtViewEdge tests the drawn prevX and prevY.
    e.x += CosAngle(e.angle) * e.speed;
    e.y += SinAngle(e.angle) * e.speed;
}

// A dash stops once the drawn position reaches the view's edge.
void StopAtViewEdge(cEnemyObjectBase& e) {
    const float camX = g_Camera.scrollX;
    const float camY = g_Camera.scrollY;
    // The edge box is 1100 by 720 from the camera. Zero speed leaves later Dash calls in the same
    // range moving nothing.
    if (e.prevX <= camX || e.prevX >= camX + 1100.0f || e.prevY <= camY || e.prevY >= camY + 720.0f)
        e.speed = 0.0f;
}

// The halo's alpha swings between 20 and `top`, one step a draw.
void SwingGlow(uint8_t& rising, int& alpha, int top) {
    // Starting at 20 and rising with a top of 140, the alpha reaches 140 after 120 draws and then
    // falls back to 20 over 120 more.
    alpha += rising ? 1 : -1;
    if (alpha >= top) rising = 0;
    if (alpha <= kGlowBottom) rising = 1;
}

// The turning halo behind and the body in front, both centred on the drawn position.
void DrawHaloAndBody(const cEnemyObjectBase& e, int alpha, float row) {
    const float sx = e.prevX - g_Camera.scrollX;
    const float sy = e.prevY - g_Camera.scrollY;
    const float half = kHaloSize / 2.0f;
    // The halo's 280 square is shifted by half its size to centre it and turned by the wrapped
    // moveAngle.
    EnqueueDrawCommand(GetImageGroup(kAddEffectImageGroup), {1272.0f, 150.0f, kHaloSize, kHaloSize},
                       {sx - half, sy - half, kHaloSize, kHaloSize}, kObjectBackDepth,
                       static_cast<uint32_t>(WrapAngle(e.moveAngle)), 0.5f, 0.5f, WhiteWithAlpha(alpha), 0);
    const float frame = static_cast<float>(e.drawFrames / 8);
    EnqueueDrawCommand(GetImageGroup(kBoss2ImageGroup), {frame * kCell, row, kCell, kCell},
                       {sx - kCell / 2.0f, sy - kCell / 2.0f, kCell, kCell}, kObjectDepth, 0, 0.5f, 0.5f,
                       kOpaqueWhite, 0);
}
}  // namespace

// ---------------------------------------------------------------- the boss

Boss_3World::Boss_3World() {
    SetWorldBossBody(kBossKind, 60, 55, 70);
    // Shots meet its box (rebuilt from the position by Collide); the stick its radius.
    hitBoxFixed = true;
    Bind(&Boss_3World::Intro);
}

void Boss_3World::Init() {
    // Each stock: HP, frames, score, gems.
    static constexpr stWorldStock kStocks[4] = {
        {1000.0f, 5400, 5000000, {15, 3, 0}},
        {800.0f, 6000, 5500000, {19, 4, 0}},
        {900.0f, 6000, 6000000, {20, 4, 0}},
        {700.0f, 7200, 6500000, {25, 5, 1}},
    };
    SetWorldStocks(kStocks);
    moveAngle = 0;
    g_Camera.scrollLock = 1;
}

void Boss_3World::Intro() {
    timer += 1;
    // Set on every frame of the intro.
    invincible = true;
    // Init runs on the intro's first frame rather than in the constructor, so the stocks and the
    // scroll lock are set when the intro starts.
    if (timer == 1) Init();
    const float camY = g_Camera.scrollY;
    // Both tests see any change the first makes to y. From camera y + 460 it goes to 458, then to
    // 456; after that, each frame steps down to 454 and back up to 456.
    if (y >= camY + kBandTop) y -= kIntroStep;
    if (y <= camY + kBandBottom) y += kIntroStep;
    // After 140 frames StartWorldFight binds whichever of the four phases PhaseOfVariant picks.
    if (timer >= kIntroLength)
        StartWorldFight(PhaseOfVariant(ActionOf(&Boss_3World::Phase0), ActionOf(&Boss_3World::Phase1),
                                       ActionOf(&Boss_3World::Phase2), ActionOf(&Boss_3World::Phase3)));
}

void Boss_3World::Phase0() {
    const int f = timer;
    Sway();
    invincible = false;
    if (f == 1) g_CharacterManager.CreateMapObject(prevX, prevY, kMirrorKind, 0, stCreateParams{});
    // The approach turns `angle` toward its target, so the sway goes on from there.
    if (f <= 400) Approach(50.0f, 360.0f, 3.0f);
    if (f == 360 || f == 500 || f == 640) {
        const int a = AngleToPlayer();
        // Five bullets 3000 apart are centred on the aim, spanning from 6000 one side of it to
        // 6000 the other.
        for (int k = -2; k <= 2; ++k) BossFire(prevX, prevY - 2.0f, kStraight, 9, 1.0f, a + 3000 * k);
    }
    if (Within(f, 900, 1100) && Every(f, 12))
        BossFire(prevX, prevY - 2.0f, kStraight, 10, 2.0f, AngleToPlayer());
    if (Within(f, 1200, 1600)) Approach(1000.0f, 360.0f, 3.0f);
    if (f == 1600) {
        const float camX = g_Camera.scrollX;
        const float camY = g_Camera.scrollY;
        // Eight bullets leave from 1100 right of the camera's x, heading 32768: two speeds at each
        // of four heights, 0, 50, 670 and 720 below the camera's y.
        for (const float speed : {0.2f, 0.4f})
            for (const float dy : {0.0f, 50.0f, 670.0f, 720.0f})
                BossFire(camX + 1100.0f, camY + dy, kStraight, 25, speed, 32768);
    }
    // Each loop's end adds 0.1 to the damage factor before the counter restarts.
    if (f >= 1800) {
        AddDamageFactor(0.1f);
        timer = 0;
    }
    EndTest({});
}

void Boss_3World::Phase1() {
    const int f = timer;
    if (f == 1) g_CharacterManager.CreateMapObject(prevX, prevY, kMirrorKind, 1, stCreateParams{});
    if (f == 60) {
        // The dash heading is fixed at frame 60, and Dash follows it from 70 to 250.
        angle = AngleToPlayer();
        speed = 5.0f;
    }
    if (Within(f, 70, 250)) Dash(*this);
    if (Within(f, 300, 450)) Approach(50.0f, 50.0f, 4.0f);
    // From 1400 a snowflake is made, and the timer drops to 0 in the same frame, so each loop ends
    // with one.
    if (f == 500 || f == 1000 || f >= 1400)
        g_CharacterManager.CreateMapObject(x, y, kSnowKind, 1, Moving(0.0f, 32768.0f));
    if (f == 500 || f == 1000) {
        angle = AngleToPlayer();
        speed = 6.0f;
    }
    if (Within(f, 550, 750)) Dash(*this);
    if (Within(f, 800, 950)) Approach(550.0f, 50.0f, 5.0f);
    if (Within(f, 1010, 1170)) Dash(*this);
    if (Within(f, 1200, 1350)) Approach(50.0f, 360.0f, 5.0f);
    if (f >= 1400) timer = 0;
    // Runs after every move, so a dash that reaches the view's edge stays stopped until the next
    // heading and speed are set at frame 500 or 1000.
    StopAtViewEdge(*this);
    EndTest({eClear::Always, eLifeUp::OnDefeat});
}

void Boss_3World::Phase2() {
    const int f = timer;
    if (f == 1) g_CharacterManager.CreateMapObject(prevX, prevY, kMirrorKind, 2, stCreateParams{});
    // Both ends of every range count: a boundary frame takes two steps.
    if (f <= 120) Approach(550.0f, 0.0f, 3.0f);
    if (Within(f, 120, 320)) Approach(1000.0f, 0.0f, 3.0f);
    if (Within(f, 320, 640)) Approach(50.0f, 0.0f, 3.0f);
    if (Within(f, 720, 900)) Approach(50.0f, 720.0f, 4.0f);
    if (Within(f, 900, 1170)) Approach(1000.0f, 720.0f, 4.0f);
    if (Within(f, 1170, 1350)) Approach(1050.0f, 0.0f, 4.0f);
    if (Within(f, 1350, 1620)) Approach(50.0f, 0.0f, 4.0f);
    // From 120 to 640 one bullet heads 16384 every 40 frames. From 700 to 1600, every 70 frames,
    // one bullet heads each way.
    if (Within(f, 120, 640) && Every(f, 40)) BossFire(prevX, prevY, kStraight, 6, 2.0f, 16384);
    if (Within(f, 700, 1600) && Every(f, 70)) {
        BossFire(prevX, prevY, kStraight, 6, 3.0f, -16384);
        BossFire(prevX, prevY, kStraight, 6, 3.0f, 16384);
    }
    if (f >= 1800) {
        AddDamageFactor(0.2f);
        timer = 0;
    }
    // bubbleCounter keeps its own 1300-frame cycle apart from the 1800-frame loop, so the three
    // bubbles come at different points of the route in each loop.
    bubbleCounter += 1;
    if (bubbleCounter == 300 || bubbleCounter == 700 || bubbleCounter == 1000)
        g_CharacterManager.CreateMapObject(prevX, prevY, kBubbleKind, 0,
                                           Moving(2.0f, static_cast<float>(AngleToPlayer())));
    if (bubbleCounter >= 1300) bubbleCounter = 0;
    EndTest({eClear::Always, eLifeUp::OnDefeat});
}

void Boss_3World::Phase3() {
    const int f = timer;
    const float camX = g_Camera.scrollX;
    const float camY = g_Camera.scrollY;
    // Each frame it heads for 950 right of the camera's x at the heroine's settledY, so it rides
    // the right side following her height.
    Approach(camX + 950.0f, g_Player.settledY, 3.0f);
    auto throwAt = [this](int heading, float speed) {
        g_CharacterManager.CreateMapObject(prevX, prevY, kMirrorKind, 3,
                                           Moving(speed, static_cast<float>(heading)));
    };
    // throwTo turns a world point, here a view corner or edge middle, into a heading from the
    // drawn position and throws at speed 6.
    auto throwTo = [&](float tx, float ty) { throwAt(Atan2AngleF(tx - prevX, ty - prevY), 6.0f); };
    switch (f) {
        case 120:
            throwTo(camX, camY);
            break;
        case 180:
            throwTo(camX, camY + 720.0f);
            break;
        case 300:
            throwAt(AngleToPlayer(), 6.0f);
            break;
        case 560:
            throwTo(camX + 500.0f, camY);
            throwTo(camX + 500.0f, camY + 720.0f);
            break;
        case 720:
            throwAt(32768, 6.0f);
            break;
        case 880:
            throwTo(camX, camY);
            throwTo(camX, camY + 720.0f);
            break;
        case 960:
        case 1040:
        case 1120: {
            const int a = AngleToPlayer();
            // On each of these three frames, two slower mirrors go 3000 either side of her.
            throwAt(a - 3000, 4.0f);
            throwAt(a + 3000, 4.0f);
            break;
        }
        default:
            break;
    }
    // The loop lasts 1440 frames and adds 0.2 to the damage factor each time.
    if (f >= 1440) {
        AddDamageFactor(0.2f);
        timer = 0;
    }
    EndTest({});
}

void Boss_3World::Draw() {
    if (bossState == eBossState::Fighting) DrawHud();
    if (bossState == eBossState::Defeated) return;
    // Glow, spin and animation advance here in Draw, so they move once per draw call.
    SwingGlow(glowRising, glowAlpha, kBossGlowTop);
    moveAngle = AddToAngle(moveAngle, kSpin);
    drawFrames += 1;
    if (drawFrames >= kAnimationWrap) drawFrames = 0;
    DrawHaloAndBody(*this, glowAlpha, kBodyRowBoss);
}

// ---------------------------------------------------------------- the mirror

World3Boss_Mirror::World3Boss_Mirror() {
    SetBodyWithoutHits(*this, 60, 55, 70, kMirrorKind, 999.0f, 8000);
    defeatSoundGroup = 1;
    dropSmallGems = 3;
    dropMiddleGems = 1;
    stickHittable = true;
    knockByShots = false;
}

void World3Boss_Mirror::Update() {
    // The mode is the variant that made the mirror; any other mode leaves it still.
    switch (mode) {
        case 0:
            ScriptSway();
            break;
        case 1:
            ScriptDash();
            break;
        case 2:
            ScriptTour();
            break;
        case 3:
            ScriptThrown();
            break;
        default:
            break;
    }
}

void World3Boss_Mirror::ScriptSway() {
    const int f = timer;
    if (f <= 299) Approach(1000.0f, 360.0f, 3.0f);
    if (f == 360 || f == 500 || f == 640) {
        const int a = AngleToPlayer();
        // Seven walkers at speed 5, at turns from 2000 one side of the aim to 10000 the other.
        for (const int turn : {0, -2000, 2000, 4000, 10000, 6000, 8000})
            g_CharacterManager.CreateMapObject(prevX, prevY, kSmallWalkerKind, 10,
                                               Moving(5.0f, static_cast<float>(a + turn)));
    }
    if (Within(f, 900, 1100) && Every(f, 8))
        g_CharacterManager.CreateMapObject(prevX, prevY, kSmallWalkerKind, 10,
                                           Moving(6.0f, static_cast<float>(AngleToPlayer() + 8000)));
    if (Within(f, 1200, 1600)) Approach(50.0f, 360.0f, 3.0f);
    // From frame 1700 of its own timer the mirror ends itself through Defeat.
    if (f >= 1700) Defeat();
}

void World3Boss_Mirror::ScriptDash() {
    const int f = timer;
    if (f == 60) {
        angle = AngleToPlayer();
        speed = 5.0f;
    }
    if (Within(f, 70, 250)) Dash(*this);
    if (Within(f, 300, 450)) Approach(1050.0f, 670.0f, 4.0f);
    if (f == 500) {
        // The snowflake gets half a turn added to `angle` as it stands, before the new aim
        // replaces it.
        g_CharacterManager.CreateMapObject(x, y, kSnowKind, 1,
                                           Moving(0.0f, static_cast<float>(angle + 32768)));
        angle = AngleToPlayer();
        speed = 5.0f;
    }
    if (Within(f, 550, 750)) Dash(*this);
    if (Within(f, 800, 950)) Approach(550.0f, 670.0f, 5.0f);
    if (f == 1000) {
        g_CharacterManager.CreateMapObject(x, y, kSnowKind, 1, Moving(0.0f, 32768.0f));
        angle = AngleToPlayer();
        speed = 6.0f;
    }
    if (Within(f, 1010, 1170)) Dash(*this);
    if (Within(f, 1200, 1350)) Approach(1100.0f, 360.0f, 5.0f);
    if (f >= 1400) Defeat();
    StopAtViewEdge(*this);
}

void World3Boss_Mirror::ScriptTour() {
    const int f = timer;
    if (f <= 120) Approach(550.0f, 720.0f, 3.0f);
    if (Within(f, 120, 320)) Approach(50.0f, 720.0f, 3.0f);
    if (Within(f, 320, 640)) Approach(1050.0f, 720.0f, 3.0f);
    if (Within(f, 720, 900)) Approach(1050.0f, 0.0f, 4.0f);
    if (Within(f, 900, 1170)) Approach(0.0f, 0.0f, 4.0f);
    if (Within(f, 1170, 1350)) Approach(0.0f, 720.0f, 4.0f);
    if (Within(f, 1350, 1620)) Approach(1050.0f, 720.0f, 4.0f);
    if (Within(f, 120, 640) && Every(f, 40)) BossFire(prevX, prevY, kStraight, 8, 2.0f, -16384);
    if (f >= 1800) Defeat();
    // MeasureBeam runs from 640 but BeamTest only from 700, so the beam is drawn for 60 frames
    // before it first burns.
    if (f >= 640) MeasureBeam();
    if (Within(f, 700, 1600) && Every(f, 70)) {
        BossFire(prevX, prevY, kStraight, 8, 3.0f, -16384);
        BossFire(prevX, prevY, kStraight, 8, 3.0f, 16384);
    }
    if (f >= 700) BeamTest();
}

// With the first slot empty nothing is measured: the beam keeps its length of 0 and is
// neither drawn nor tested.
void World3Boss_Mirror::MeasureBeam() {
    const cBossBase* boss = g_CurrentBoss.get();
    // An empty slot returns before any field is touched.
    if (!boss) return;
    const float dx = boss->prevX - prevX;
    const float dy = boss->prevY - prevY;
    beamMidX = (prevX + boss->prevX) / 2.0f;
    beamMidY = (prevY + boss->prevY) / 2.0f;
    // `angle` points from the mirror to the boss. For example, a boss 300 right and 400 below
    // gives a length of 500 and a middle 150 right and 200 below the mirror.
    angle = Atan2AngleF(dx, dy);
    beamLength = std::sqrt(dx * dx + dy * dy);
}

// Each stick point in the beam, or within the stick's reach of it, hurts her once.
void World3Boss_Mirror::BeamTest() {
    // The negated test also skips a NaN length.
    if (!(beamLength > 0.0f)) return;
    const float c = CosAngle(angle);
    const float s = SinAngle(angle);
    const float left = beamMidX - beamLength / 2.0f;
    const float right = beamMidX + beamLength / 2.0f;
    const float top = beamMidY - kBeamAbove;
    const float bottom = beamMidY + kBeamBelow;
    const float reach = static_cast<float>(g_Player.pickupReach);
    for (int i = 0; i < kBeamStickPoints; ++i) {
        const float px = g_Player.stickPointX[i];
        const float py = g_Player.stickPointY[i];
        // A point with either coordinate at -100 counts as unset and is skipped.
        if (px == kUnsetPoint || py == kUnsetPoint) continue;
        // The point in the beam's own frame: turned back by the beam's angle about its middle.
        const float dx = px - beamMidX;
        const float dy = py - beamMidY;
        const float rx = beamMidX + dx * c + dy * s;
        const float ry = beamMidY - dx * s + dy * c;
        // ex and ey are how far the turned point lies outside the band's box, 0 on any axis where
        // it is inside. For example, a point 10 beyond the right end and inside vertically is 10
        // away, which hurts when pickupReach is 10 or more.
        const float ex = rx - std::clamp(rx, left, right);
        const float ey = ry - std::clamp(ry, top, bottom);
        if (std::sqrt(ex * ex + ey * ey) <= reach) g_Player.Damage(1);
    }
}

void World3Boss_Mirror::ScriptThrown() {
    MoveByAngle();
    // Only a flying mirror (state 0) tests the bounds. The first frame past x or y 60, x 1790 or y
    // 1980 stops it, restarts timer and aims at the heroine for the burst.
    if (state == 0 && (x <= kArenaLow || y <= kArenaLow || x >= kArenaRight || y >= kArenaBottom)) {
        state = 1;
        timer = 0;
        speed = 0.0f;
        angle = AngleToPlayer();
    }
    if (state == 0) return;
    // Rings go out on timer multiples of 5 up to 35, and the mirror finishes at 36.
    if (Every(timer, kRingEvery) && timer <= kLastRing) {
        for (int k = 0; k < kRingBullets; ++k)
            BossFire(prevX, prevY, kStraight, 5, 4.0f, angle + kRingOffset + kRingStep * k);
    }
    if (timer >= kBurstEnd) finished = true;
}

// Every live shot sounds the hit (the limiter lets one through a few frames); a shot that
// reaches the mirror is used up and hurts the boss instead.
void World3Boss_Mirror::Collide() {
    for (cPlayerBullet& shot : g_CharacterManager.playerShots) {
        if (!shot.active) continue;
        // The sound is tried for every active shot, before the distance test.
        PlaySeLimited(g_SeEnemybullethit_s, kShotHitLimiter, kShotHitAdd);
        const float sx = shot.x;
        const float sy = shot.y;
        const float dx = sx - prevX;
        const float dy = sy - prevY;
        // A shot counts when its centre is within its own radius plus 60 of the drawn position.
        if (std::sqrt(dx * dx + dy * dy) > static_cast<float>(shot.radius) + kMirrorReach) continue;
        // Power is read before Retire so the reflected share uses the shot's value.
        const float power = shot.power;
        shot.Retire();
        // For example, a shot of power 10 deals 3 to the boss. With the slot empty the shot is
        // still used up.
        if (cBossBase* boss = g_CurrentBoss.get()) boss->Damage(kReflectShare * power);
        // sparkCount is read once, so all four spark sets share the same base count.
        const int n = sparkCount;
        g_CharacterManager.CreateEffect(sx, sy, 81, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        Sparks(n, sx, sy, 91, 5, 6, 24768, 16001);
        Sparks(n + 2, sx, sy, 27, 3, 4, 0, 65537);
        Sparks(n, sx, sy, 24, 5, 9, -4000, 8001);
        Sparks(n + 1, sx, sy, 13, 5, 6, -4000, 8001);
    }
}

void World3Boss_Mirror::Draw() {
    SwingGlow(glowRising, glowAlpha, kMirrorGlowTop);
    moveAngle = AddToAngle(moveAngle, kSpin);
    if (drawFrames >= kAnimationWrap) drawFrames = 0;
    DrawHaloAndBody(*this, glowAlpha, kBodyRowMirror);
    if (mode != 2 || !(beamLength > 0.0f)) return;
    // The beam's box starts half its length left of the rounded middle and 10 above it, is 20
    // tall, and turns about its centre by `angle` to lie along the line from mirror to boss.
    const float left = static_cast<float>(FloatToInt(beamMidX)) - beamLength / 2.0f;
    const float top = static_cast<float>(FloatToInt(beamMidY)) - 10.0f;
    EnqueueDrawCommand(GetImageGroup(kAddEffectImageGroup), {728.0f, 0.0f, 78.0f, 31.0f},
                       {left - g_Camera.scrollX, top - g_Camera.scrollY, beamLength, 20.0f}, kEffectDepth,
                       static_cast<uint32_t>(WrapAngle(angle)), 0.5f, 0.5f, kOpaqueWhite, 0);
}

bool RegisterWorld3Boss() {
    // Both kinds are tried even if the boss fails; either failure makes the result false, and only
    // the mirror's failure is logged here.
    bool ok = RegisterBossKind<Boss_3World>(kBossKind);
    if (!RegisterObjectKind(kMirrorKind, &MakeObject<World3Boss_Mirror>)) {
        LogError("object kind %d was not registered", kMirrorKind);
        ok = false;
    }
    return ok;
}
