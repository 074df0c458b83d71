/*
 * A boss with six circling satellites, registered under kKind. The constructor sets its body and
 * per-stock HP and binds Intro. Intro runs Init on its first frame, slides the boss in, and after
 * kIntroLength frames starts one of Phase0 to Phase3, as PhaseOfVariant picks. Each phase is paced
 * by the shared `timer` and spawns clouds, walkers and bullets from the boss and satellite
 * positions. Draw moves the satellites through Satellites and draws them. subKind holds the pose,
 * which sets the spin speed and part frames, and moveAngle is the spin that Satellites,
 * DrawSatellites and Phase1's fire share.
 */
#include "bosses/Boss1World.h"

#include <cstdint>

#include "bosses/BossRegistration.h"
#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/math/Convert.h"
#include "engine/math/Random.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectMath.h"
#include "stage/StageStatus.h"
#include "stage/StageSteps.h"

namespace {
constexpr int kKind = 251;

constexpr int kNormalCloud = 100;
constexpr int kThunderCloud = 103;
constexpr int kIceCloud = 106;
constexpr int kDrawOnlyCloud = 422;
constexpr int kWalker = 42;
constexpr int kSmallWalker = 420;
constexpr int kVolleyBullet = 34;

// A boss entering at x 1900 slides 3 per Intro call and stops at 1597 on its 101st call, still
// inside the 130 frames.
constexpr int kIntroLength = 130;
constexpr float kIntroStopX = 1600.0f;  // a world position: the arena's right third
constexpr float kIntroSlide = 3.0f;
constexpr int kPhaseCycle = 750;
// A turn is 65536 units, so 16384 is a quarter and 32768 a half; six spokes of 10922 sum to 65532.
constexpr int kSatelliteSpacing = 10922;  // a sixth of a turn
constexpr float kSatelliteRadius = 30.0f;

// Held in subKind: DrawParts picks part columns by it, and Satellites spins faster while attacking
// and stops spinning once gone.
enum ePose : int { kIdle = 0, kAttacking = 1, kGone = 2 };

constexpr int kStraight = 1;

// A cloud drawn at full alpha (its direction field).
stCreateParams Opaque() {
    stCreateParams p;
    p.direction = 255;
    return p;
}

// An ice cloud drifting along `heading`, turning toward `turn`, shooting every 100 frames.
stCreateParams IceDrift(float drift, float heading, float turn) {
    // Here direction carries the turn, not the alpha that Opaque puts there.
    stCreateParams p = Moving(drift, heading);
    p.direction = turn;
    p.param5 = 100;
    p.param6 = 1;
    return p;
}

void Effect(float x, float y, int kind) {
    g_CharacterManager.CreateEffect(x, y, kind, 0, 0, 0, 0, 0);
}

// The angle of satellite k's spoke at spin `spin` plus `offset`, in one turn.
int SpokeAngle(int spin, int k, int offset) {
    // Widened to 64 bits before the sum, which reaches 54610 plus spin and offset for satellite 5,
    // then wrapped into one turn.
    return WrapAngle(static_cast<int64_t>(spin) + static_cast<int64_t>(kSatelliteSpacing) * k + offset);
}

// A point near (x, y) within `spread`: the y offset is drawn first.
struct stPoint {
    float x, y;
};
stPoint Near(float x, float y, int spread) {
    // Drawing x first would give each random value to the other axis and move every cloud for the
    // same random sequence.
    const int dy = RandRange(-spread, spread);
    const int dx = RandRange(-spread, spread);
    return {x + static_cast<float>(dx), y + static_cast<float>(dy)};
}

struct stSprite {
    stDrawRect source;
    float dx, dy;  // top-left relative to the satellite's place
    bool rotates;
    int turn;  // added to the spin when the sprite rotates
};
// Drawn in this order: satellites 0, 3, 1, 4, 2, 5. Satellite 3's turn is 16382, two units
// short of a quarter, as the sprite was always drawn.
constexpr int kSatelliteOrder[Boss_1World::kSatellites] = {0, 3, 1, 4, 2, 5};
// Indexed by satellite number, not draw order. Each dx and dy is minus half the source size plus
// an offset, so satellite 0 ends at 26, -21.
const stSprite kSatelliteSprites[Boss_1World::kSatellites] = {
    {{18, 481, 58, 43}, -29 + 55, -21, true, -16384},      // 0
    {{21, 415, 45, 49}, -22 + 15, -24 + 50, false, 0},     // 1
    {{82, 426, 46, 31}, -23 - 30, -15 + 52, true, 5460},   // 2
    {{18, 481, 58, 43}, -29 - 55, -21 + 25, true, 16382},  // 3
    {{21, 415, 45, 49}, -22 - 15, -24 - 30, false, 0},     // 4
    {{82, 426, 46, 31}, -23 + 30, -15 - 45, true, 38226},  // 5
};

// The four body parts: pose-0 and pose-1 columns (first, second), sheet row, top-left.
struct stPart {
    float idle[2], attack[2];
    float row;
    float dx, dy;
};
// Each part has two columns per pose. The first two parts share row 104 and one corner; the last
// two share row 204 and another.
constexpr stPart kParts[4] = {
    {{0, 100}, {400, 500}, 104, -71, -50},
    {{200, 300}, {600, 700}, 104, -71, -50},
    {{0, 100}, {400, 500}, 204, -42, -51},
    {{200, 300}, {600, 700}, 204, -42, -51},
};

// Every boss sprite comes from the boss image group at its source size and object depth, turned by
// `angle`.
void Sprite(const stDrawRect& source, float x, float y, uint32_t angle = 0) {
    EnqueueDrawCommand(GetImageGroup(kBoss1ImageGroup), source, {x, y, source.w, source.h}, kObjectDepth,
                       angle, 0.5f, 0.5f, kOpaqueWhite, 0);
}
}  // namespace

// Sets per-stock HP for four stocks and makes Intro the first action. Init runs on Intro's first
// frame, not here.
Boss_1World::Boss_1World() {
    SetEnemyBody(*this, 100, 80, 80, kKind, 200.0f, 1000);
    subKind = kIdle;
    stockMaxHp[0] = 200.0f;
    stockMaxHp[1] = 250.0f;
    stockMaxHp[2] = 300.0f;
    stockMaxHp[3] = 400.0f;
    Bind(&Boss_1World::Intro);
}

void Boss_1World::Init() {
    // Each stock: HP, frames, score, gems.
    static constexpr stWorldStock kStocks[4] = {
        {800.0f, 5600, 2000000, {10, 3, 0}},
        {800.0f, 5400, 2500000, {14, 4, 0}},
        {800.0f, 5400, 3000000, {16, 4, 0}},
        {800.0f, 7200, 3500000, {24, 5, 1}},
    };
    SetWorldStocks(kStocks);
    g_Camera.scrollLock = 1;
    moveAngle = 0;
    // Satellites start on a circle of radius 30, a sixth of a turn apart, which puts satellite 1
    // at about (15, 26).
    for (int k = 0; k < kSatellites; ++k) {
        const int spoke = kSatelliteSpacing * k;
        satelliteX[k] = kSatelliteRadius * CosAngle(spoke);
        satelliteY[k] = kSatelliteRadius * SinAngle(spoke);
    }
}

void Boss_1World::Intro() {
    timer += 1;
    subKind = kIdle;
    invincible = true;
    // Only the first frame runs Init and places two clouds 40 to either side of the boss at y
    // minus 30.
    if (timer == 1) {
        Init();
        g_CharacterManager.CreateMapObject(prevX + 40.0f, prevY - 30.0f, kDrawOnlyCloud, 0, Opaque());
        g_CharacterManager.CreateMapObject(prevX - 40.0f, prevY - 30.0f, kDrawOnlyCloud, 0, Opaque());
    }
    if (x >= kIntroStopX) x -= kIntroSlide;
    if (Every(timer, 20)) {
        const stPoint p = Near(prevX, prevY, 100);
        g_CharacterManager.CreateMapObject(p.x, p.y, kDrawOnlyCloud, 0, Opaque());
    }
    // PhaseOfVariant chooses which of the four phases the fight runs.
    if (timer >= kIntroLength)
        StartWorldFight(PhaseOfVariant(ActionOf(&Boss_1World::Phase0), ActionOf(&Boss_1World::Phase1),
                                       ActionOf(&Boss_1World::Phase2), ActionOf(&Boss_1World::Phase3)));
}

void Boss_1World::Phase0() {
    const int f = timer;
    Sway();
    invincible = false;
    if (Every(f, 30)) {
        const stPoint p = Near(prevX, prevY, 100);
        g_CharacterManager.CreateMapObject(p.x, p.y, kDrawOnlyCloud, 0, Opaque());
    }
    if (Every(f, 60)) {
        g_CharacterManager.CreateMapObject(100.0f, 100.0f, kNormalCloud, 0, Moving(2, 0));
        g_CharacterManager.CreateMapObject(100.0f, 1900.0f, kNormalCloud, 0, Moving(2, 0));
    }
    if (f == 100) {
        subKind = kAttacking;
        aimAngle = AngleToPlayer();
    }
    const bool firstWindow = Within(f, 190, 300);
    if (Every(f, 10) && (firstWindow || Within(f, 350, 520) || Within(f, 650, 730))) {
        Effect(prevX, prevY, firstWindow ? 5 : 9);
        BossFire(prevX, prevY - 2.0f, kStraight, kVolleyBullet, 9.0f, aimAngle);
    }
    // The aim is set at 100 and refreshed at 300 and 600, so volleys between refreshes share one
    // angle.
    if (f == 300 || f == 600) aimAngle = AngleToPlayer();
    if (Every(f, 80) && Within(f, 200, 600)) {
        for (int k = 0; k < kSatellites; ++k) {
            const int upward = RandRange(42162, 51162);
            g_CharacterManager.CreateMapObject(prevX + satelliteX[k], prevY + satelliteY[k], kSmallWalker, 1,
                                               Moving(10, static_cast<float>(upward)));
        }
    }
    // At 680 and 740 the aim is refreshed, and every satellite sends a walker along it at speed 5.
    if (f == 680 || f == 740) {
        aimAngle = AngleToPlayer();
        for (int k = 0; k < kSatellites; ++k)
            g_CharacterManager.CreateMapObject(prevX + satelliteX[k], prevY + satelliteY[k], kWalker, 1,
                                               Moving(5, static_cast<float>(aimAngle)));
    }
    if (Every(f, 250)) {
        const int high = RandRange(0, 120);
        g_CharacterManager.CreateMapObject(50.0f, 50.0f + static_cast<float>(high), kThunderCloud, 0,
                                           Moving(2, 0));
        const int low = RandRange(0, 170);
        g_CharacterManager.CreateMapObject(50.0f, 50.0f + static_cast<float>(low), kThunderCloud, 0,
                                           Moving(1, 0));
    }
    if (Every(f, 280)) {
        subKind = kAttacking;
        const float drift = RandRangeF(1.0f, 3.0f);
        g_CharacterManager.CreateMapObject(1900.0f, 1900.0f, kIceCloud, 0, IceDrift(drift, 32768, -16384));
    }
    // Each full cycle raises the damage factor by 0.1 and restarts the timer at 1.
    if (f >= kPhaseCycle) {
        AddDamageFactor(0.1f);
        subKind = kIdle;
        timer = 1;
    }
    EndTest({});
}

// A charge cycle kept in `state`. State 0 sways until 180 frames have passed and the player is
// within 50 in y. State 1 waits 40, then moves left 4 per call to camX + 50. State 2 sways and
// waits 60 for the player again. State 3 moves right past camX + 1000 and returns to 0.
void Boss_1World::Phase1() {
    const int f = timer;
    const float camX = g_Camera.scrollX;
    const float camY = g_Camera.scrollY;
    // These are references, so the writes below carry over to the next frame.
    float& swingsUp = SwingsUp();
    float& satellite = NextSatellite();
    if (state == 0 || state == 2) {
        // The sway angle moves 170 per call toward a quarter turn in either direction; swingsUp
        // flips at camY + 650 and at camY + 70.
        if (swingsUp == 0.0f && angle <= 16384) angle += 170;
        if (swingsUp != 0.0f && angle >= -16384) angle -= 170;
        y += 2.0f * SinAngle(angle);
        if (y >= camY + 650.0f) swingsUp = 1.0f;
        if (y <= camY + 70.0f) swingsUp = 0.0f;
    }
    chargeCount += 1;
    if (state == 0 && chargeCount >= 180 && DyToPlayer() <= 50.0f) {
        AddDamageFactor(0.1f);
        state = 1;
        chargeCount = 0;
        Effect(prevX, prevY, 9);
    }
    if (state == 1 && chargeCount >= 40) {
        x -= 4.0f;
        if (x < camX + 50.0f) {
            state = 2;
            chargeCount = 0;
        }
    }
    // chargeCount is not reset on entering state 3, so it keeps counting into state 0.
    if (state == 2 && chargeCount >= 60 && DyToPlayer() <= 50.0f) {
        AddDamageFactor(0.1f);
        state = 3;
        Effect(prevX, prevY, 9);
    }
    if (state == 3) {
        x += 4.0f;
        if (x > camX + 1000.0f) state = 0;
    }
    if (Every(f, 40)) {
        const stPoint p = Near(prevX, prevY, 100);
        g_CharacterManager.CreateMapObject(p.x, p.y, kNormalCloud, 0, Opaque());
    }
    // Every 170 frames, one thunder cloud starts right of the view heading a half turn, and one
    // starts left heading 0.
    if (Every(f, 170)) {
        const int farY = RandRange(0, 98);
        const int farX = RandRange(0, 2398);
        g_CharacterManager.CreateMapObject(camX + 1150.0f + static_cast<float>(farX),
                                           camY + 50.0f + static_cast<float>(farY), kThunderCloud, 0,
                                           Moving(2, 32768));
        const int nearY = RandRange(0, 98);
        const int nearX = RandRange(0, 100);
        g_CharacterManager.CreateMapObject(camX - 200.0f + static_cast<float>(nearX),
                                           camY + 50.0f + static_cast<float>(nearY), kThunderCloud, 0,
                                           Moving(2, 0));
    }
    if (Every(f, 30) && Within(f, 300, 600)) {
        // The index comes from the stage file: compared, never used to index unchecked.
        static constexpr int kKinds[3] = {17, 18, 19};
        static constexpr float kSpeeds[3] = {1.0f, 2.0f, 3.0f};
        const int k = FloatToInt(satellite);
        if (k >= 0 && k < kSatellites)
            BossFire(prevX + satelliteX[k], prevY + satelliteY[k], kStraight, kKinds[k % 3], kSpeeds[k % 3],
                     SpokeAngle(moveAngle, k, 16384));
        // 5 wraps to 0, and other values step through SaturatingIncrement, so an index of -3 fires
        // nothing until it counts up to 0.
        satellite = k == kSatellites - 1 ? 0.0f : static_cast<float>(SaturatingIncrement(k));
    }
    if (f >= kPhaseCycle) timer = 1;
    EndTest({eClear::Always, eLifeUp::OnDefeat});
}

// Every 130 frames before 600, four ice clouds enter from the view's corners, each with a random
// drift of 2 to 5. The timer wraps to 0 at 900.
void Boss_1World::Phase2() {
    const int f = timer;
    if (Every(f, 130) && f < 600) {
        const float camX = g_Camera.scrollX;
        const float camY = g_Camera.scrollY;
        AddDamageFactor(0.05f);
        subKind = kAttacking;
        struct stWaveCloud {
            int variant;
            float x, y;
            int angle, turn;
        };
        const stWaveCloud wave[4] = {
            {0, camX + 20.0f, camY + 20.0f, 0, 16384},
            {1, camX + 1100.0f, camY, 16384, 32768},
            {1, camX + 20.0f, camY + 700.0f, -16384, 0},
            {0, camX + 1340.0f - static_cast<float>(g_StageStatus.hudWidth), camY + 700.0f, 32768, -16384},
        };
        for (const stWaveCloud& c : wave) {
            const float drift = RandRangeF(2.0f, 5.0f);
            g_CharacterManager.CreateMapObject(
                c.x, c.y, kIceCloud, c.variant,
                IceDrift(drift, static_cast<float>(c.angle), static_cast<float>(c.turn)));
        }
    }
    if (f >= 900) timer = 0;
    EndTest({eClear::Always, eLifeUp::OnDefeat});
}

// Every 10 frames from 150 to 390, three clouds build a column. Heights drop 10 per cloud, so the
// first burst sits at 700, 690 and 680, and the next begins at 670.
void Boss_1World::Phase3() {
    const int f = timer;
    float& height = ColumnHeight();
    if (f == 1) subKind = kAttacking;
    if (f == 100) height = 700.0f;
    if (Every(f, 10) && Within(f, 150, 390)) {
        const float camY = g_Camera.scrollY;
        stCreateParams column[3] = {Opaque(), IceDrift(0, 16384, 32768), Moving(0, 16384)};
        column[1].fparam1 = 350;
        column[2].direction = 430;
        column[2].param4 = 1;
        column[2].param6 = 1;
        const int kinds[3] = {kNormalCloud, kIceCloud, kThunderCloud};
        for (int i = 0; i < 3; ++i) {
            const int dy = RandRange(-100, 100);
            const int dx = RandRange(-150, 150);
            g_CharacterManager.CreateMapObject(prevX + static_cast<float>(dx),
                                               camY + height + static_cast<float>(dy), kinds[i], 0,
                                               column[i]);
            height -= 10.0f;
        }
    }
    if (f >= 300 && Every(f, 20)) AddDamageFactor(0.05f);
    EndTest({eClear::Always, eLifeUp::None, true, ActionOf(&Boss_1World::Vanish)});
}

// kGone stops the spin and hides the parts; the body and satellites are still drawn.
void Boss_1World::Vanish() {
    subKind = kGone;
}

// sin(a - half turn) is -sin a and sin(a + quarter) is cos a, so each step is tangent to spoke k
// and the satellites trace circles. Once gone, moveAngle freezes and they drift straight at 2 per
// call.
void Boss_1World::Satellites() {
    const bool attacking = subKind == kAttacking;
    const float step = attacking ? 4.0f : 2.0f;
    if (subKind != kGone) moveAngle = AddToAngle(moveAngle, attacking ? 460 : 230);
    for (int k = 0; k < kSatellites; ++k) {
        satelliteX[k] += step * SinAngle(SpokeAngle(moveAngle, k, -32768));
        satelliteY[k] += step * SinAngle(SpokeAngle(moveAngle, k, 16384));
    }
}

// Satellites moves here, so satellite motion follows Draw calls rather than the phase actions.
// Nothing is drawn once defeated.
void Boss_1World::Draw() {
    if (bossState == eBossState::Fighting) DrawHud();
    if (bossState == eBossState::Defeated) return;
    const float sx = prevX - g_Camera.scrollX;
    const float sy = prevY - g_Camera.scrollY;
    DrawBody(sx, sy);
    DrawParts(sx, sy);
    Satellites();
    DrawSatellites(sx, sy);
}

void Boss_1World::DrawBody(float sx, float sy) {
    // drawFrames counts 0..23, and drawFrames / 6 picks one of four 90-wide columns. The second
    // half bobs by 1: at 13 the column is 180 and the bob is 1.
    drawFrames += 1;
    if (drawFrames >= 24) drawFrames = 0;
    bobOffset = drawFrames >= 12 ? 1 : 0;
    Sprite({90.0f * static_cast<float>(drawFrames / 6), 0, 90, 104}, sx - 45.0f, sy - 52.0f);
}

void Boss_1World::DrawParts(float sx, float sy) {
    const bool attacking = subKind == kAttacking;
    // "Reaches" read as "at least": a count left high by the other pose wraps at once.
    partFrame += 1;
    // The idle cycle runs 24 frames with the second column at 12..17; the attacking cycle runs 18
    // with it at 6..11.
    if (partFrame >= (attacking ? 18 : 24)) partFrame = 0;
    if (subKind == kGone) return;
    const bool second = attacking ? (partFrame >= 6 && partFrame < 12) : (partFrame >= 12 && partFrame < 18);
    for (const stPart& part : kParts) {
        const float column = (attacking ? part.attack : part.idle)[second ? 1 : 0];
        Sprite({column, part.row, 100, 100}, sx + part.dx, sy + part.dy + static_cast<float>(bobOffset));
    }
}

void Boss_1World::DrawSatellites(float sx, float sy) {
    for (const int k : kSatelliteOrder) {
        const stSprite& s = kSatelliteSprites[k];
        // The rotation is the spin plus the sprite's own turn, wrapped; non-rotating sprites stay
        // at angle 0.
        const uint32_t turn = s.rotates ? static_cast<uint32_t>(SpokeAngle(moveAngle, 0, s.turn)) : 0u;
        Sprite(s.source, sx + satelliteX[k] + s.dx, sy + satelliteY[k] + s.dy, turn);
    }
}

bool RegisterWorld1Boss() {
    return RegisterBossKind<Boss_1World>(kKind);
}
