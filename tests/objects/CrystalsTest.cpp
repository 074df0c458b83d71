// Crystals: what a destroyed crystal leaves (small crystals, sparkles, break-ups, sound), how
// each mode moves and answers shots, the invincible star's bounce, the ten-minute end, the
// spinning sprites, and the small crystals' repeated burst while they die.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/sound/SoundHandles.h"
#include "objects/Crystals.h"
#include "objects/SharedBodies.h"
#include "stage/Camera.h"
#include "stage/CharacterManager.h"
#include "stage/ObjectMath.h"
#include "stage/Player.h"
#include "support/StageObjectFixture.h"

namespace {

class CrystalsTest : public StageObjectFixture {
protected:
    static std::vector<cEnemyObjectBase*> Made(int kind) {
        std::vector<cEnemyObjectBase*> found;
        for (const auto& o : g_CharacterManager.mapObjects)
            if (o->factoryKind == kind) found.push_back(o.get());
        return found;
    }
    static int LiveShots() {
        int n = 0;
        for (const cPlayerBullet& s : g_CharacterManager.playerShots) n += s.active ? 1 : 0;
        return n;
    }
    void ClearField() {
        for (auto& o : g_CharacterManager.mapObjects) o->finished = true;
        RunFrames(1);
        ResetEffects();
    }
};

// The step that destroys a crystal, then the defeat's first frame: small crystals (mode 0 with
// `param4` 0), 7 sparkles (mode 0), and the break-ups: the crystal's own (stars, and diamonds
// of modes 1 and 2) besides the defeat's. A drifting diamond plays its break sound at once.
TEST_F(CrystalsTest, DestructionLeavesShardsSparklesAndBreakUps) {
    struct stCase {
        int kind, mode, param4;
        size_t shards;
        int shardKind, sparkles, breakUps, sounds;
    } cases[] = {
        {150, 0, 0, 5, 425, 7, 2, 0}, {150, 0, 1, 0, 425, 7, 2, 0}, {151, 1, 0, 0, 425, 0, 2, 0},
        {152, 2, 0, 0, 425, 0, 2, 0}, {170, 0, 0, 4, 426, 7, 1, 1}, {170, 0, 1, 0, 426, 7, 1, 1},
        {171, 1, 0, 0, 426, 0, 2, 0}, {172, 2, 0, 0, 426, 0, 2, 0},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " mode " << c.mode << " p4 " << c.param4);
        cEnemyObjectBase* crystal =
            PlaceReady(c.kind, 500, 400, c.mode, 0, 0, 0, static_cast<float>(c.param4));
        crystal->hp = 1.0f;
        const int sounds = Plays(g_SeCrystalbreak);
        FireShot(500, 400);
        crystal->Collide();
        EXPECT_EQ(crystal->state, 1);
        EXPECT_EQ(Plays(g_SeCrystalbreak), sounds + c.sounds);
        crystal->Collide();  // a second step changes nothing
        crystal->KnockBack();
        EXPECT_EQ(ActiveEffects(33), c.sparkles);
        EXPECT_EQ(ActiveEffects(64), c.breakUps);
        EXPECT_EQ(ActiveEffects(77), 6 * c.breakUps);
        EXPECT_EQ(Made(c.shardKind).size(), c.shards);
        for (cEnemyObjectBase* shard : Made(c.shardKind)) {
            EXPECT_EQ(shard->mode, 0);
            EXPECT_EQ(shard->speed, 6.0f);
            EXPECT_EQ(shard->x, crystal->prevX);
        }
        ClearField();
    }
}

// Five small stars point like a star, four small diamonds along the diagonals; they sit still
// and unseen for 60 frames, then fly. The diamond's break sound comes again at the defeat's end.
TEST_F(CrystalsTest, ShardsPointTheirWayAndWaitBeforeFlying) {
    cEnemyObjectBase* star = PlaceReady(150, 500, 400);
    cEnemyObjectBase* dia = PlaceReady(170, 800, 300);
    const int32_t diaSerial = dia->serial;
    star->hp = dia->hp = 1.0f;
    FireShot(500, 400);
    FireShot(800, 300);
    const int sounds = Plays(g_SeCrystalbreak);
    RunFrames(1);
    std::vector<float> headings;
    for (cEnemyObjectBase* s : Made(425)) headings.push_back(s->heading);
    EXPECT_EQ(headings, (std::vector<float>{-3277, 9830, 22937, 36044, 49151}));
    headings.clear();
    for (cEnemyObjectBase* s : Made(426)) headings.push_back(s->heading);
    EXPECT_EQ(headings, (std::vector<float>{24576, 40960, 57344, 73728}));
    EXPECT_EQ(Plays(g_SeCrystalbreak), sounds + 1);
    RunFrames(6);
    EXPECT_FALSE(Alive(diaSerial));
    EXPECT_EQ(Plays(g_SeCrystalbreak), sounds + 3);  // the diamond's end and the star's
    cEnemyObjectBase* first = Made(425)[0];
    const float x = first->x;
    RunFrames(53);
    EXPECT_EQ(first->x, x);
    RunFrames(1);
    EXPECT_NE(first->x, x);
}

// Mode 1 aims at her and waits; the first hurt starts the charge along that aim.
TEST_F(CrystalsTest, WaitingCrystalChargesOnceHurt) {
    for (int kind : {151, 171}) {
        SCOPED_TRACE(kind);
        cEnemyObjectBase* c = PlaceReady(kind, 500, 400, 1, 4.0f);
        RunFrames(100);
        EXPECT_EQ(c->x, 500.0f);
        EXPECT_EQ(c->y, 400.0f);
        EXPECT_NEAR(c->heading, static_cast<float>(c->AngleToPlayer()), 100.0f);
        EXPECT_EQ(c->fparam0, 0.0f);
        FireShot(500, 400);
        RunFrames(1);
        ASSERT_LT(c->hp, c->maxHp);
        // The next Update takes its last aim and flies; later ones keep to it.
        int aim = 0;
        for (int i = 0; i < 3; ++i) {
            const float x = c->x, y = c->y;
            c->Update();
            if (i == 0) aim = FloatToInt(c->heading);
            EXPECT_EQ(c->fparam0, 1.0f);
            EXPECT_EQ(FloatToInt(c->heading), aim);
            EXPECT_NEAR(c->x - x, CosAngle(aim) * 4.0f, 1e-3);
            EXPECT_NEAR(c->y - y, SinAngle(aim) * 4.0f, 1e-3);
        }
        EXPECT_NEAR(aim, c->AngleToPlayer(), 200);
        ClearField();
    }
}

// A mode-2 star hit every frame never homes in; 120 quiet counts after the last hit it turns
// toward her by 600 a frame.
TEST_F(CrystalsTest, HomingStarPausesWhileHit) {
    cEnemyObjectBase* star = PlaceReady(152, 500, 400, 2, 2.0f);
    star->hp = star->maxHp = 1e6f;
    // Shots from the right: their knocks push it away from her.
    for (int frame = 0; frame < 200; ++frame) {
        FireShot(star->prevX, star->prevY, 0, 0.0f, 32768.0f);
        RunFrames(1);
        ASSERT_EQ(star->angle, 0) << frame;
    }
    int firstTurn = 0;
    for (int frame = 1; frame <= 130 && !firstTurn; ++frame) {
        RunFrames(1);
        if (star->angle != 0) firstTurn = frame;
    }
    // The last hit's flag is read in the first quiet frame, which restarts the count.
    EXPECT_EQ(firstTurn, 121);
    const int target = star->AngleToPlayer();
    const int before = star->angle;
    RunFrames(1);
    EXPECT_EQ(std::abs(star->angle - before), 600);
    EXPECT_LT(std::abs(star->angle - target), std::abs(before - target));
}

// A mode-2 diamond answers shots with a small diamond at most every 8 frames, reading the last
// step's hit; `direction` holds off the first answer.
TEST_F(CrystalsTest, ShotDiamondAnswersWithSmallDiamonds) {
    struct stCase {
        float cooldown;
        int shotFrames;
        std::vector<int> answers;
    } cases[] = {{0, 20, {2, 10, 18}}, {100, 101, {101}}};
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.cooldown);
        cEnemyObjectBase* dia = PlaceReady(172, 500, 400, 2, 0, 0, c.cooldown);
        dia->hp = dia->maxHp = 1e6f;
        std::vector<int> answers;
        for (int frame = 1; frame <= c.shotFrames + 5; ++frame) {
            const size_t made = Made(426).size();
            if (frame <= c.shotFrames) FireShot(dia->prevX, dia->prevY, 0, 0.0f, 32768.0f);
            RunFrames(1);
            if (Made(426).size() == made) continue;
            answers.push_back(frame);
            const cEnemyObjectBase* small = Made(426).back();
            EXPECT_EQ(small->speed, 7.0f);
            EXPECT_EQ(small->mode, 0);
            // Aimed from where the diamond stood; she settles a few pixels off her parking
            // place within a frame.
            EXPECT_NEAR(small->heading,
                        Atan2AngleF(g_Player.settledX - small->x, g_Player.settledY - small->y), 100.0f);
        }
        EXPECT_EQ(answers, c.answers);
        ClearField();
    }
}

// Heading 0x2000 at speed 4 becomes 2.828427 a frame on each axis; the star turns back at each
// edge of the view, wherever the camera is; shots only glance off it.
TEST_F(CrystalsTest, InvincibleStarBouncesInTheView) {
    cEnemyObjectBase* star = PlaceReady(427, 500, 400, 0, 4.0f, 8192.0f);
    star->Update();
    EXPECT_EQ(star->state, 1);
    EXPECT_NEAR(star->speed, 2.828427f, 1e-6f);
    EXPECT_NEAR(star->vy, 2.828427f, 1e-6f);
    EXPECT_NEAR(star->x, 502.828427f, 1e-4f);
    struct stCase {
        float camX, camY, x, y, vx, vy;
        bool flipX, flipY;
    } cases[] = {
        {0, 0, 22, 400, -3, 0, true, false},      {0, 0, 1048, 400, 3, 0, true, false},
        {0, 0, 500, 22, 0, -3, false, true},      {0, 0, 500, 698, 0, 3, false, true},
        {0, 0, 30, 30, -3, -3, false, false},     {500, 300, 522, 1000, -3, 3, true, true},
        {500, 300, 1548, 322, 3, -3, true, true}, {500, 300, 22, 400, 3, 3, false, false},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.camX << "," << c.camY << " at " << c.x << "," << c.y);
        g_Camera.scrollX = c.camX;
        g_Camera.scrollY = c.camY;
        star->x = c.x;
        star->y = c.y;
        star->speed = c.vx;
        star->vy = c.vy;
        star->Update();
        EXPECT_EQ(star->x, c.x + c.vx);
        EXPECT_EQ(star->speed, c.flipX ? -c.vx : c.vx);
        EXPECT_EQ(star->vy, c.flipY ? -c.vy : c.vy);
    }
    g_Camera.scrollX = g_Camera.scrollY = 0.0f;
    star->x = star->prevX = 500.0f;
    star->y = star->prevY = 400.0f;
    for (int i = 0; i < 20; ++i) FireShot(500, 400);
    star->Collide();
    EXPECT_EQ(star->hp, 32.0f);
    EXPECT_EQ(LiveShots(), 0);
    EXPECT_GE(Plays(g_SeEnemybullethit_muteki), 1);
}

// Ten minutes of counts and every crystal is gone, without score or gems.
TEST_F(CrystalsTest, EveryCrystalLeavesAfterItsLastCount) {
    const uint32_t score = TargetScore();
    const int gems = ActiveGems();
    struct stPlaced {
        int kind;
        int32_t serial;
    };
    std::vector<stPlaced> crystals;
    float x = 300.0f;
    for (int kind : {150, 151, 152, 170, 171, 172, 425, 426, 427}) {
        cEnemyObjectBase* c = PlaceReady(kind, x, 400, kind % 10);
        c->timer = 35999;
        crystals.push_back({kind, c->serial});
        x += 60.0f;
    }
    cEnemyObjectBase* younger = PlaceReady(150, 300, 300);
    younger->timer = 35998;
    const int32_t youngerSerial = younger->serial;
    RunFrames(1);
    for (const stPlaced& c : crystals) EXPECT_FALSE(Alive(c.serial)) << c.kind;
    EXPECT_TRUE(Alive(youngerSerial));
    EXPECT_EQ(TargetScore(), score);
    EXPECT_EQ(ActiveGems(), gems);
}

// Colour by mode mod 3 (a negative remainder the third), 80 or 40 pixels, turned by the spin:
// 30 a drawn frame at rest, else 50 per unit of speed (stars one way, diamonds the other).
TEST_F(CrystalsTest, SpritesSpinInTheirColour) {
    g_Camera.scrollX = 100.0f;
    g_Camera.scrollY = 50.0f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct stCase {
        int kind, mode;
        float speed;
        float sourceX, sourceY, size;
        int spun;
    } cases[] = {
        {150, 0, 0, 1120, 440, 80, 30},     {151, 1, 3, 1200, 440, 80, 150},
        {152, 2, -1, 1280, 440, 80, 65486}, {170, 0, 0, 1120, 520, 80, 65506},
        {171, 1, 3, 1200, 520, 80, 65386},  {172, -1, 3, 1280, 520, 80, 65386},
        {425, 4, 3, 1200, 440, 40, 150},    {426, -2, 0, 1280, 520, 40, 65506},
        {427, 2, 0, 1280, 440, 80, 30},     {150, 0, 1e30f, 1120, 440, 80, 65535},
        {170, 0, nan, 1120, 520, 80, 0},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " mode " << c.mode << " speed " << c.speed);
        cEnemyObjectBase* o = Place(c.kind, 700, 500, c.mode, c.speed);
        g_DrawCommands.clear();
        o->Draw();
        EXPECT_EQ(o->moveAngle, c.spun);
        ASSERT_EQ(g_DrawCommands.size(), 1u);
        const DrawCommand& q = g_DrawCommands[0];
        EXPECT_EQ(q.group, GetImageGroup(36));
        EXPECT_EQ(q.source.x, c.sourceX);
        EXPECT_EQ(q.source.y, c.sourceY);
        EXPECT_EQ(q.source.w, 80.0f);
        EXPECT_EQ(q.source.h, 80.0f);
        EXPECT_EQ(q.destination.w, c.size);
        EXPECT_EQ(q.destination.h, c.size);
        EXPECT_EQ(q.destination.x, 700.0f - c.size / 2 - 100.0f);
        EXPECT_EQ(q.destination.y, 500.0f - c.size / 2 - 50.0f);
        EXPECT_EQ(q.depth, 39767);
        EXPECT_EQ(q.angle & 0xFFFFu, static_cast<uint32_t>(c.spun));
        o->finished = true;
    }
}

// A dying small crystal has no "done" mark: each of its seven defeat frames bursts again with
// the break sound, and the defeat's end plays it once more.
TEST_F(CrystalsTest, DyingShardRepeatsItsBurst) {
    for (int kind : {425, 426}) {
        SCOPED_TRACE(kind);
        cEnemyObjectBase* shard = PlaceReady(kind, 500, 400);
        const int32_t shardSerial = shard->serial;
        shard->hp = 1.0f;
        FireShot(500, 400);
        std::vector<int> perFrame;
        for (int frame = 0; frame < 7; ++frame) {
            const int plays = Plays(g_SeCrystalbreak);
            ResetEffects();
            RunFrames(1);
            perFrame.push_back(Plays(g_SeCrystalbreak) - plays);
            EXPECT_GE(ActiveEffects(33), 7) << frame;
        }
        EXPECT_EQ(perFrame, (std::vector<int>{1, 1, 1, 1, 1, 1, 2}));
        EXPECT_FALSE(Alive(shardSerial));
    }
}

}  // namespace
