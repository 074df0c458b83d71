/*
 * Small steps shared by stage bosses: the body setup, drawing a spinning ball, movements measured
 * from the camera's scroll, timed spawns of blocks, shooters, rain and ice, and two end checks.
 * Each step takes the boss by reference and changes its fields in place. The steps read `b.timer`
 * as their clock but never advance it; they only reset it. Bounce, RectPatrol and SnowflakeRow all
 * keep their sub-state in `work13`, so a boss that moves from one of them to another starts with
 * whatever value the last one left there.
 */
#include "bosses/StageBossSteps.h"

#include <cstdint>

#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/math/Convert.h"
#include "engine/math/Random.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/EnemyBody.h"
#include "stage/DrawLayers.h"
#include "stage/ObjectMath.h"
#include "stage/StageSteps.h"

namespace {
constexpr float kBounceTop = 40.0f;
constexpr float kBounceBottom = 680.0f;

// Straight flight for the rain.
constexpr int kStraight = 1;

// The patrol's calls: a rock block or a shooting enemy at a place relative to the camera.
struct stPatrolCall {
    // The map object's kind and mode, then its offset from the camera's scroll position when it is
    // created.
    int kind;
    int mode;
    float dx, dy;
    stCreateParams params;
};
struct stPatrolRow {
    // The `timer` value on which this row fires; `count` says how many of `calls` are used (1 or
    // 2).
    int frame;
    int count;
    stPatrolCall calls[2];
};

constexpr int kRockBlock = 111;
constexpr int kShooter = 48;
// A shooting enemy flying in along `heading`, turning toward `direction`.
constexpr stCreateParams Shooter(float heading, float direction) {
    // The shooters that enter below the view (dy 840) use -16384 and those entering above it (dy
    // -120) use +16384, so the sign of `direction` picks which way they turn.
    stCreateParams p = Moving(3.0f, heading);
    p.direction = direction;
    p.param4 = 10.0f;
    p.param5 = 999.0f;
    p.param1 = 10.0f;
    return p;
}
constexpr stCreateParams kShooterUp = Shooter(0.0f, -16384.0f);
constexpr stCreateParams kShooterDown = Shooter(0.0f, 16384.0f);
constexpr stCreateParams kBlockLeft = Moving(2.0f, 32768.0f);
constexpr stCreateParams kBlockRight = Moving(2.0f, 0.0f);

// Rows are keyed by frame. RectPatrol fires only its first `rows` rows, so rows = 3 spawns on
// frames 30, 180 and 400 of each 1250-frame cycle.
constexpr stPatrolRow kPatrolRows[] = {
    {30, 2, {{kRockBlock, 0, 1100, 450, kBlockLeft}, {kShooter, 10, 10, 840, kShooterUp}}},
    {180,
     2,
     {{kRockBlock, 0, -120, 250, kBlockRight}, {kShooter, 10, 1100, -120, Shooter(32768.0f, 16384.0f)}}},
    {400, 2, {{kRockBlock, 0, 1100, 350, kBlockLeft}, {kRockBlock, 0, 1100, 550, kBlockLeft}}},
    {430, 2, {{kShooter, 10, 0, -120, kShooterDown}, {kShooter, 10, 0, 840, kShooterUp}}},
    {480, 2, {{kShooter, 10, 0, -120, kShooterDown}, {kShooter, 10, 0, 840, kShooterUp}}},
    {680, 1, {{kRockBlock, 0, -120, 360, Moving(1.4f, 0.0f)}}},
    {830, 1, {{kShooter, 10, 0, 840, kShooterUp}}},
    {950, 1, {{kShooter, 10, 0, -120, kShooterDown}}},
};
constexpr int kPatrolRowCount = static_cast<int>(sizeof(kPatrolRows) / sizeof(kPatrolRows[0]));

constexpr int kBallSpin = 20;
// Far beyond any angle a fight aims at (the homing turn keeps it within a turn of its aim).
constexpr int64_t kBallFold = int64_t{1} << 30;

// Rain angle: down and to the left.
constexpr int kRainAngle = 27000;
}  // namespace

void SetStageBossBody(cBossBase& b, int kind) {
    SetBodyWithoutHits(b, 100, 46, 47, kind, 100.0f, 1000);
    // Both stocks start at 100 HP, and the boss can be hit by the stick, with its damage factor
    // set to 0.6.
    b.stockMaxHp[0] = b.stockMaxHp[1] = 100.0f;
    b.stickHittable = true;
    b.damageFactor = 0.6f;
}

void DrawSpinningBall(cBossBase& b) {
    // The sum is done in 64 bits so adding the spin cannot overflow before the fold check.
    int64_t turned = int64_t{b.angle} + kBallSpin;
    if (turned > kBallFold || turned < -kBallFold) turned = WrapAngle(turned);
    b.angle = static_cast<int>(turned);
    const float r = static_cast<float>(b.radius);
    // The body is drawn at `prevX`/`prevY`, offset by the radius to form a 2r square, and rotated
    // about its centre (pivot 0.5, 0.5) by the stored angle.
    EnqueueDrawCommand(GetImageGroup(kWorld1EnemyImageGroup), {718, 63, 219, 219},
                       {b.prevX - r - g_Camera.scrollX, b.prevY - r - g_Camera.scrollY, 2.0f * r, 2.0f * r},
                       kObjectDepth, static_cast<uint32_t>(b.angle), 0.5f, 0.5f, 0xFFFFFFFFu, 0);
}

void Bounce(cBossBase& b, float step) {
    // A `work13` of 0 moves down and 1 moves up. Any other value leaves y alone until a bound
    // check below resets it, and that only happens once y is outside the 40 to 680 band.
    if (b.work13 == 0) {
        b.y += step;
    } else if (b.work13 == 1) {
        b.y -= step;
    }
    if (b.y >= g_Camera.scrollY + kBounceBottom) b.work13 = 1;
    if (b.y <= g_Camera.scrollY + kBounceTop) b.work13 = 0;
}

void HoldRight(cBossBase& b) {
    // Keeps x within 970 to 980 past the view's left edge, in 2-pixel steps: for example 985 goes
    // to 983, then 981, then 979, and stops there.
    if (b.x >= g_Camera.scrollX + 980.0f) b.x -= 2.0f;
    if (b.x <= g_Camera.scrollX + 970.0f) b.x += 2.0f;
}

void Variant3Slide(cBossBase& b) {
    // Only mode 3 slides. It moves left until x is under 800 and down until y is over 200, and
    // never moves back.
    if (b.mode != 3) return;
    if (b.x >= g_Camera.scrollX + 800.0f) b.x -= 2.0f;
    if (b.y <= g_Camera.scrollY + 200.0f) b.y += 2.0f;
}

void RectPatrol(cBossBase& b, int rows) {
    b.invincible = false;
    // Corners relative to the view: left to 120, up to 120, right to 900, down to 620. Any other
    // `work13` value stops the movement, but the spawns below still run.
    switch (b.work13) {
        case 0:
            b.x -= 2.0f;
            if (b.x <= g_Camera.scrollX + 120.0f) b.work13 = 1;
            break;
        case 1:
            b.y -= 2.0f;
            if (b.y <= g_Camera.scrollY + 120.0f) b.work13 = 2;
            break;
        case 2:
            b.x += 2.0f;
            if (b.x >= g_Camera.scrollX + 900.0f) b.work13 = 3;
            break;
        case 3:
            b.y += 2.0f;
            if (b.y >= g_Camera.scrollY + 620.0f) b.work13 = 0;
            break;
        default:
            break;
    }
    // The clamp keeps reads inside the table; a `rows` of zero or less fires nothing.
    const int used = rows < kPatrolRowCount ? rows : kPatrolRowCount;
    for (int r = 0; r < used; ++r) {
        const stPatrolRow& row = kPatrolRows[r];
        // A row fires only on the exact frame, so it is missed if the timer skips that value.
        if (row.frame != b.timer) continue;
        for (int c = 0; c < row.count; ++c) {
            const stPatrolCall& call = row.calls[c];
            g_CharacterManager.CreateMapObject(g_Camera.scrollX + call.dx, g_Camera.scrollY + call.dy,
                                               call.kind, call.mode, call.params);
        }
    }
    // The reset replays the rows in the next cycle with a higher damage factor.
    if (b.timer >= 1250) {
        b.timer = 0;
        b.AddDamageFactor(0.3f);
    }
}

void CirclingRain(cBossBase& b) {
    b.invincible = false;
    b.angle = AddToAngle(b.angle, 500);
    b.x += 3.0f * CosAngle(b.angle);
    b.y += 3.0f * SinAngle(b.angle);
    const float camX = g_Camera.scrollX, camY = g_Camera.scrollY;
    // The `timer >= 0` guard matters because `%` is 0 for negatives such as -112. After the reset
    // to -120, the guard gives a 120-frame pause with no fire.
    if (b.timer >= 0 && b.timer % 16 == 0) {
        const int topKind = RandRange(1, 4);
        const int topX = RandRange(0, 1300);
        // Bullets of a random kind from 1 to 4, one from just above the top edge at a random x and
        // one from the right edge at a random y, both flying at kRainAngle.
        BossFire(camX + static_cast<float>(topX), camY - 20.0f, kStraight, topKind, 3.0f, kRainAngle);
        const int sideKind = RandRange(1, 4);
        const int sideY = RandRange(0, 720);
        BossFire(camX + 1300.0f, camY + static_cast<float>(sideY), kStraight, sideKind, 3.0f, kRainAngle);
    }
    if (b.timer >= 0 && b.timer % 150 == 0) {
        const int topX = RandRange(0, 1300);
        // At frame 600 these two objects still spawn (600 % 150 == 0) while the bullets do not
        // (600 % 16 == 8); then the timer resets.
        g_CharacterManager.CreateMapObject(camX + static_cast<float>(topX), camY - 50.0f, 110, 0,
                                           Moving(4.0f, kRainAngle));
        const int sideY = RandRange(0, 720);
        g_CharacterManager.CreateMapObject(camX + 1300.0f, camY + static_cast<float>(sideY), 110, 0,
                                           Moving(4.0f, kRainAngle));
    }
    if (b.timer >= 600) {
        b.AddDamageFactor(0.1f);
        b.timer = -120;
    }
}

void ScrollChase(cBossBase& b) {
    b.invincible = false;
    // The scroll lock is released so the view moves, and FollowScroll keeps the boss with it while
    // it circles slowly.
    g_Camera.scrollLock = 0;
    b.FollowScroll();
    b.angle = AddToAngle(b.angle, 100);
    b.y += 2.0f * SinAngle(b.angle);
    b.x += 2.0f * CosAngle(b.angle);
    if (b.timer >= 420) {
        b.AddDamageFactor(0.05f);
        b.timer = 0;
    }
}

void SecondEntryMove(cBossBase& b) {
    // Holds y within 100 to 150 below the view's top.
    if (b.y <= g_Camera.scrollY + 100.0f) b.y += 2.0f;
    if (b.y >= g_Camera.scrollY + 150.0f) b.y -= 2.0f;
}

bool SecondEntryHigh(const cBossBase& b) {
    // Every position in SecondEntryMove's 100 to 150 band counts as high.
    return b.y <= g_Camera.scrollY + 160.0f;
}

void SnowflakeRow(cBossBase& b) {
    if (b.work13 == 0) {
        // Waits at least 180 frames and for the player's vertical distance to be 60 or less, then
        // starts the row with the timer and the count cleared.
        if (b.timer >= 180 && b.DyToPlayer() <= 60.0f) {
            b.work13 = 1;
            b.timer = 0;
            b.direction = 0.0f;
        }
        return;
    }
    if (b.work13 != 1) return;
    // For the first 90 frames it sends kind-20 effects every 4 frames at a speed of 7 to 11 and an
    // angle from 31768 to 33768.
    if (b.timer < 90) {
        if (b.timer % 4 == 0) {
            const int spread = RandRange(0, 2000);
            const int speed = RandRange(7, 11);
            g_CharacterManager.CreateEffect(b.prevX, b.prevY, 20, static_cast<float>(speed),
                                            static_cast<float>(31768 + spread), 0.0f, 0.0f, 0.0f);
        }
        return;
    }
    // From frame 90 it places one ice object every 3 frames, each 80 pixels further left. The 12th
    // lands at prevX - 960 on frame 123, and then the boss waits again.
    if (b.timer % 3 != 0) return;
    b.direction += 1.0f;
    g_CharacterManager.CreateMapObject(b.prevX - 80.0f * b.direction, b.prevY, 115, 10,
                                       Moving(0.0f, 32768.0f));
    if (b.direction >= 12.0f) {
        b.AddDamageFactor(0.08f);
        b.timer = 0;
        b.work13 = 0;
    }
}

bool Leave(cBossBase& b) {
    // It leaves only once HP is gone or the stock's time has run out. Both cases go through
    // OnStockDefeated, then the boss is marked finished and inactive and the scroll is unlocked.
    if (b.hp > 0.0f && b.stockTimer > 0) return false;
    b.OnStockDefeated();
    b.finished = true;
    b.active = false;
    b.stickHittable = false;
    g_Camera.scrollLock = 0;
    return true;
}

bool ClearingEnd(cBossBase& b) {
    // HP of exactly 0 counts as beaten. The caller decides what follows, because this step neither
    // finishes the boss nor deactivates it.
    const bool beaten = b.hp <= 0.0f;
    if (!beaten && b.stockTimer > 0) return false;
    g_CharacterManager.ClearEnemyBullets();
    cBossBase::FlagAllListedObjects();
    if (beaten) {
        b.OnStockDefeated();
    } else {
        b.OnTimeUp();
    }
    return true;
}
