/*
 * Drives the world-4 boss. The constructor binds Intro, which raises the body into a band below
 * the camera top, calls Init on its first counted frame and, after 260 counted frames, starts the
 * phase its variant picks. Each phase runs once a frame off `timer`. It spawns from the constant
 * tables here on the frames they name, resets `timer` at the end of its loop, often adds to the
 * damage factor, and leaves the end of the fight to EndTest with its own clear and life-up rules.
 * Draw shows the HUD during the fight and the body centred on the previous position.
 */
#include "bosses/Boss4World.h"

#include <cstdint>

#include "bosses/BossRegistration.h"
#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/math/Angle.h"
#include "engine/math/Random.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"
#include "stage/StageSteps.h"

namespace {
constexpr int kKind = 257;
// The source rectangle is 481 x 817, and Draw uses the same size on screen.
constexpr stDrawRect kBody = {1024, 0, 481, 817};
constexpr uint16_t kDepth = 40287;

constexpr int kBigBall = 85;
constexpr int kStrawberry = 128;
constexpr int kVine = 133;
constexpr int kFlower = 134;
constexpr int kStreamFlower = 135;
constexpr int kRacketBall = 507;
constexpr int kStraight = 1;
constexpr int kSpeedingUp = 7;
constexpr int kVolleyBullet = 15;

constexpr int kIntroLength = 260;
constexpr float kRestX = 1050.0f, kRestY = 390.0f;  // world points: the demo camera sits near the corner
constexpr float kMoveStep = 2.0f;

float CamX() {
    return g_Camera.scrollX;
}
float CamY() {
    return g_Camera.scrollY;
}

// A strawberry thrown at speed 7 along `heading`, its direction field a half turn.
stCreateParams Strawberry(float heading) {
    stCreateParams p = Moving(7, heading);
    p.direction = 32768;
    return p;
}

// Variant 0's volleys: a ring of bullets or flowers round the angle toward her, from above
// the boss, its centre, below it or a random height; each object eases the boss a little.
enum class eFrom { Above, Centre, Below, Random };
struct stVolley {
    int frame;
    bool bullets;
    eFrom from;
    int step;
    float speed;
    float fourth;  // the flowers' param4
    float ease;
};
// Fields in order: frame, bullets or flowers, where from, angle step, speed, the flowers' param4,
// and the damage-factor ease per object. With a step of 2048 the loop in Phase0 makes 33 objects,
// because it counts 0 to 65536 inclusive and the first and last share a heading, so frame 600 adds
// 33 x 0.02 = 0.66.
constexpr stVolley kVolleys[] = {
    {120, true, eFrom::Above, 2259, 0.05f, 0, 0.02f},  {240, false, eFrom::Centre, 2184, 4.0f, 0, 0.02f},
    {400, false, eFrom::Below, 2114, 2.0f, 2, 0.05f},  {600, true, eFrom::Random, 2048, 0.05f, 0, 0.02f},
    {700, false, eFrom::Random, 1771, 2.0f, 2, 0.05f}, {780, false, eFrom::Random, 1985, 4.0f, 0, 0.02f},
    {830, true, eFrom::Random, 1456, 0.03f, 0, 0.02f}, {880, false, eFrom::Random, 1771, 2.0f, 0, 0.02f},
};
constexpr float kVolleyAcceleration = 0.01f;

// Variant 1's stream of flowers from the right edge: inside each window, every sixth frame,
// one flower per height band (camera y + base + a random 0..span).
struct stBand {
    float base;
    int span;
};
struct stStream {
    int from, to;
    int count;
    stBand bands[2];
};
constexpr stBand kMiddle = {230, 260}, kTop = {0, 200}, kBottom = {520, 200};
// Windows are inclusive, and count says how many of `bands` are read, so one-band rows leave their
// second band zeroed and unused. From frame 520 to 560 two windows overlap and both fire.
constexpr stStream kStreams[] = {
    {30, 120, 1, {kMiddle}},        {180, 260, 1, {kTop}},    {320, 400, 1, {kBottom}},
    {480, 560, 1, {kTop}},          {520, 580, 1, {kMiddle}}, {640, 700, 2, {kBottom, kMiddle}},
    {760, 820, 2, {kTop, kBottom}},
};

// Variant 3's rings of flowers entering from the right, its balls and its racket balls.
struct stRing {
    int frame;
    float cy;
    float radius;
    float speed;
    float fourth;
};
// Fields: frame, centre height below the camera top, radius, speed and the flowers' param4. Each
// ring is centred 1280 to the right of the camera's x.
constexpr stRing kRings[] = {
    {120, 200, 150, 3, 1}, {300, 400, 150, 3, 1},  {480, 600, 150, 3, 1},
    {800, 300, 240, 2, 2}, {1000, 400, 240, 2, 2},
};
// Phase3's loop runs i = 0, 6553, ..., 65530, which makes 11 flowers; the last is 6 units short of
// a full turn, so it nearly sits on the first.
constexpr int kRingStep = 6553;
struct stCall {
    int frame;
    float dy;
    float speed;
};
// Fields: frame, height below the camera top and speed. The big balls come from 900 right of the
// camera, heading a half turn.
constexpr stCall kBalls[] = {
    {600, 100, 2},     {600, 300, 2},     {800, 620, 2},     {800, 420, 2},
    {1100, 100, 0.1f}, {1100, 620, 0.1f}, {1250, 240, 0.1f}, {1250, 240, 0.1f},
};
constexpr stCall kRackets[] = {
    {300, 360, 1},  {500, 120, 1},  {700, 600, 1},  {850, 360, 1},
    {1000, 500, 1}, {1000, 200, 1}, {1300, 360, 1},
};
}  // namespace

Boss_4World::Boss_4World() {
    SetWorldBossBody(kKind, 100, 70, 400);
    hitBoxFixed = true;
    stickHittable = false;
    Bind(&Boss_4World::Intro);
}

void Boss_4World::Init() {
    // Each stock: HP, frames, score, gems.
    static constexpr stWorldStock kStocks[4] = {
        {1100.0f, 5400, 6000000, {15, 3, 0}},
        {700.0f, 5400, 6500000, {18, 4, 0}},
        {900.0f, 7200, 7000000, {21, 4, 0}},
        {800.0f, 9600, 8000000, {26, 7, 1}},
    };
    SetWorldStocks(kStocks);
    moveAngle = 0;
    // The camera stays locked for the fight, because none of the phases here unlocks it.
    g_Camera.scrollLock = 1;
}

void Boss_4World::Intro() {
    if (!InIntroView()) return;
    timer += 1;
    invincible = true;
    // Init runs on the first counted frame, so the stocks are set before the fight reads them.
    // Frames that return early out of view do not count.
    if (timer == 1) Init();
    const float cy = CamY();
    // Steers y into the band 400 to 454 below the camera top at 2 points a frame. Above the band
    // only this line applies, below it only the next, and inside it the two cancel. For example,
    // cy + 455 steps to 453 and then holds.
    if (y >= cy + 400.0f) y -= kMoveStep;
    if (y <= cy + 454.0f) y += kMoveStep;
    if (timer >= kIntroLength)
        StartWorldFight(PhaseOfVariant(ActionOf(&Boss_4World::Phase0), ActionOf(&Boss_4World::Phase1),
                                       ActionOf(&Boss_4World::Phase2), ActionOf(&Boss_4World::Phase3)));
}

void Boss_4World::Phase0() {
    const int f = timer;
    Approach(kRestX, kRestY, kMoveStep);
    invincible = false;
    // The timer resets at 920, so the whole table repeats every loop.
    for (const stVolley& v : kVolleys) {
        if (v.frame != f) continue;
        const int toPlayer = AngleToPlayer();
        // Every volley leaves from the boss's x of last frame, and its height is measured from
        // last frame's y.
        float fromY = prevY;
        switch (v.from) {
            case eFrom::Above:
                fromY = prevY - 200.0f;
                break;
            case eFrom::Centre:
                break;
            case eFrom::Below:
                fromY = prevY + 200.0f;
                break;
            case eFrom::Random:
                fromY = prevY + static_cast<float>(RandRange(-200, 200));
                break;
        }
        // The bound is inclusive: a step of 2259 gives i = 0 to 65511, which is 30 objects.
        for (int i = 0; i <= 65536; i += v.step) {
            const float heading = static_cast<float>(toPlayer + i);
            if (v.bullets) {
                BossFire(prevX, fromY, kSpeedingUp, kVolleyBullet, v.speed, heading, kVolleyAcceleration);
            } else {
                stCreateParams p = Moving(v.speed, heading);
                p.param4 = v.fourth;
                g_CharacterManager.CreateMapObject(prevX, fromY, kFlower, 0, p);
            }
            // The ease is added once per object, not once per volley.
            AddDamageFactor(v.ease);
        }
    }
    if (f >= 920) timer = 0;
    EndTest({eClear::Never});
}

void Boss_4World::Phase1() {
    const int f = timer;
    Approach(kRestX, kRestY, kMoveStep);
    const float cx = CamX(), cy = CamY();
    // State is 0 only on the phase's first frame. Setting state 1 and timer 0 means the vines come
    // once a fight and the stream frames count from the planting.
    if (state == 0) {
        stCreateParams vine = Moving(0, 49152);
        vine.param4 = 512;
        g_CharacterManager.CreateMapObject(cx + 1100.0f, cy + 200.0f, kVine, 0, vine);
        g_CharacterManager.CreateMapObject(cx + 1100.0f, cy + 520.0f, kVine, 0, vine);
        state = 1;
        timer = 0;
    } else if (f % 6 == 0) {
        for (const stStream& s : kStreams) {
            if (f < s.from || f > s.to) continue;
            for (int i = 0; i < s.count; ++i) {
                // For example, a middle-band flower lands between camera y + 230 and + 490.
                const float dy = s.bands[i].base + static_cast<float>(RandRange(0, s.bands[i].span));
                stCreateParams p = Moving(2, 32768);
                p.param4 = 1;
                p.param1 = 32768;
                g_CharacterManager.CreateMapObject(cx + 1100.0f, cy + dy, kStreamFlower, 0, p);
            }
        }
    }
    // Only the timer resets, and state stays 1, so the vines are not planted again.
    if (timer >= 850) timer = 0;
    EndTest({eClear::Always, eLifeUp::OnDefeat});
}

void Boss_4World::Phase2() {
    const int f = timer;
    // Sway: x moves by the cosine of `angle`, which turns 400 units a frame, making one
    // back-and-forth about every 164 frames.
    x += CosAngle(angle);
    angle = AddToAngle(angle, 400);
    const float cy = CamY();
    if (f == 90 || f == 520 || f == 240 || f == 650) {
        // Frames 90 and 520 throw at speed 4, and frames 240 and 650 at speed 5. Each pair lands
        // at random heights within 300 of the boss.
        const float pace = f == 90 || f == 520 ? 4.0f : 5.0f;
        for (int i = 0; i < 2; ++i) {
            const int dy = RandRange(-300, 300);
            g_CharacterManager.CreateMapObject(prevX, prevY + static_cast<float>(dy), kStrawberry, 2,
                                               Moving(pace, 32768));
        }
    }
    if (f == 800) {
        // The headings are 10000 either side of the half turn, so the upper and lower strawberries
        // tilt toward each other.
        g_CharacterManager.CreateMapObject(prevX, cy + 100.0f, kStrawberry, 1, Strawberry(22768));
        g_CharacterManager.CreateMapObject(prevX, cy + 620.0f, kStrawberry, 1, Strawberry(42768));
    }
    // Where she stood last frame: the point the aimed shots aim at.
    if (f == 1000)
        g_CharacterManager.CreateMapObject(prevX, g_Player.settledY, kStrawberry, 1, Strawberry(32768));
    if (f == 300 || f == 550) {
        const int a = AngleToPlayer();
        // An aimed fan of three bullet kinds, with the side shots 2500 off her angle.
        BossFire(prevX, prevY, kStraight, 26, 1.0f, static_cast<float>(a));
        BossFire(prevX, prevY, kStraight, 25, 1.0f, static_cast<float>(a - 2500));
        BossFire(prevX, prevY, kStraight, 27, 1.0f, static_cast<float>(a + 2500));
    }
    // Each wall is a pair that closes 90 toward the middle every 50 frames: 30/690, then 120/600,
    // then 210/510 below the camera top.
    static constexpr struct {
        int frame, kind;
        float top, bottom;
    } kWalls[] = {{700, 25, 30, 690}, {750, 26, 120, 600}, {800, 27, 210, 510}};
    for (const auto& w : kWalls) {
        if (w.frame != f) continue;
        BossFire(prevX, cy + w.top, kStraight, w.kind, 1.0f, 32768.0f);
        BossFire(prevX, cy + w.bottom, kStraight, w.kind, 1.0f, 32768.0f);
    }
    // Adds 0.1 to the damage factor per 1100-frame loop.
    if (f >= 1100) {
        AddDamageFactor(0.1f);
        timer = 0;
    }
    EndTest({eClear::Never, eLifeUp::OnDefeat});
}

void Boss_4World::Phase3() {
    const int f = timer;
    const float cx = CamX(), cy = CamY();
    // Ten big balls, 72 to 720 below the camera top.
    if (f == 30) {
        for (int k = 1; k <= 10; ++k)
            g_CharacterManager.CreateMapObject(cx + 900.0f, cy + 72.0f * static_cast<float>(k), kBigBall, 0,
                                               stCreateParams{});
    }
    // The stage file's p9 (param3) rides on to the flowers (their fparam2).
    const float passOn = static_cast<float>(param3);
    for (const stRing& r : kRings) {
        if (r.frame != f) continue;
        for (int i = 0; i <= 65530; i += kRingStep) {
            stCreateParams p = Moving(r.speed, 32768);
            p.param4 = r.fourth;
            p.param1 = 32768;
            p.fparam2 = passOn;
            p.fparam3 = 1;
            g_CharacterManager.CreateMapObject(cx + 1280.0f + CosAngle(i) * r.radius,
                                               cy + r.cy + SinAngle(i) * r.radius, kFlower, 0, p);
        }
    }
    for (const stCall& b : kBalls)
        if (b.frame == f)
            g_CharacterManager.CreateMapObject(cx + 900.0f, cy + b.dy, kBigBall, 0, Moving(b.speed, 32768));
    for (const stCall& r : kRackets)
        if (r.frame == f)
            g_CharacterManager.CreateMapObject(cx + 1100.0f, cy + r.dy, kRacketBall, 0,
                                               Moving(r.speed, 32768));
    // Adds 0.05 per loop of 1450 frames, counted from 50 to 1500.
    if (f >= 1500) {
        AddDamageFactor(0.05f);
        // From frame 51 on: the first row of balls comes once a fight.
        timer = 50;
    }
    EndTest({eClear::Always});
}

void Boss_4World::Draw() {
    if (bossState == eBossState::Fighting) DrawHud();
    if (bossState == eBossState::Defeated) return;
    // The offsets are about half of 481 x 817, which centres the body on its last position.
    const float sx = prevX - 240.0f - g_Camera.scrollX;
    const float sy = prevY - 408.0f - g_Camera.scrollY;
    EnqueueDrawCommand(GetImageGroup(kWorld1EnemyImageGroup), kBody, {sx, sy, kBody.w, kBody.h}, kDepth, 0,
                       0.5f, 0.5f, kOpaqueWhite, 0);
}

bool RegisterWorld4Boss() {
    return RegisterBossKind<Boss_4World>(kKind);
}
