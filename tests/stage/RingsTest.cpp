/*
 * Checks the character manager's fixed-size record rings: their capacities and preset fields, how
 * each create call picks a record from its ring's cursor, and what it does when records are busy
 * or protected. It also checks how player shots move, turn and end. Each test sets up its edge
 * case by writing cursors, active flags or fields straight into the records, calls one create,
 * move or reset method, and reads the records back. The sound test swaps the shot sound globals
 * for CountingSound doubles and sets them back to null before it ends.
 */
#include <gtest/gtest.h>

#include "engine/sound/InvalidPlayer.h"
#include "engine/sound/SoundHandles.h"
#include "platform/StateReset.h"
#include "stage/StageFixture.h"
#include "stage/StageStatus.h"

namespace {

// Counts plays; owned by the test, never released through the handle.
class CountingSound : public SoundPlayer::CInvalidPlayer {
public:
    // Hands the base a null and overrides Play to count, so the limiter's choices show up as play
    // counts with no real sound behind the double.
    CountingSound() : CInvalidPlayer(nullptr) {}
    void Play() override { ++plays; }
    int plays = 0;
};

using RingsTest = StageTest;

// Pins the capacities that later tests wrap around, such as 2399 being the last of ring A's 2400
// records, and the kind, flag and radius preset on the first bullet and the first gem.
TEST_F(RingsTest, RingsHaveTheirSizes) {
    CharacterManager& m = g_CharacterManager;
    EXPECT_EQ(m.effectsA.size(), 2400u);
    EXPECT_EQ(m.effectsB.size(), 300u);
    EXPECT_EQ(m.enemyBullets.size(), 600u);
    EXPECT_EQ(m.playerShots.size(), 300u);
    EXPECT_EQ(m.gems.size(), 300u);
    EXPECT_EQ(m.enemyBullets[0]->kind, 400);
    EXPECT_TRUE(m.enemyBullets[0]->alwaysActive);
    EXPECT_EQ(m.gems[0]->radius, 17);
    EXPECT_EQ(m.gems[0]->kind, 17);
}

TEST_F(RingsTest, AFullEffectRingOverwritesTheFifthRecordOrTheSixthWhenProtected) {
    auto& ring = g_CharacterManager.effectsA;
    // Runs once with index 2 free to overwrite and once with it protected, where the search is
    // expected to step on to index 3.
    for (bool fifthProtected : {false, true}) {
        SCOPED_TRACE(fifthProtected);
        for (auto& e : ring) {
            e.active = 1;
            e.isProtected = 0;
            e.kind = 50;
        }
        g_CharacterManager.ringA.cursor = 2398;  // the fifth record wraps round to index 2
        ring[2].isProtected = fifthProtected ? 1 : 0;
        g_CharacterManager.CreateEffect(1, 2, 4, 3, 4, 5, 6, 7);
        const int taken = fifthProtected ? 3 : 2;
        // The taken record carries the new kind 4 with alpha 255 and width 40, and any protection
        // it had is cleared.
        EXPECT_EQ(ring[taken].kind, 4);
        EXPECT_EQ(ring[taken].alpha, 255);
        EXPECT_EQ(ring[taken].width, 40);
        EXPECT_EQ(ring[taken].isProtected, 0);
        EXPECT_EQ(g_CharacterManager.ringA.cursor, taken + 1);
    }
}

TEST_F(RingsTest, EffectsAreProtectedByKind) {
    CharacterManager& m = g_CharacterManager;
    // Kind 59 comes out protected in ring A and kind 98 does not, each taking the next record from
    // cursor 0.
    m.CreateEffect(0, 0, 59, 0, 0, 0, 0, 0);
    m.CreateEffect(0, 0, 98, 0, 0, 0, 0, 0);
    EXPECT_EQ(m.effectsA[0].isProtected, 1);
    EXPECT_EQ(m.effectsA[1].isProtected, 0);
    // Ring B always makes kind 98, which it protects.
    m.SpawnEffectB(5, 6, 4, 1, 2, 3, 4, 5);
    EXPECT_EQ(m.effectsB[0].kind, 98);
    EXPECT_EQ(m.effectsB[0].isProtected, 1);
}

TEST_F(RingsTest, ABulletPastThreeBusyRecordsIsNotFired) {
    auto& bullets = g_CharacterManager.enemyBullets;
    // From this cursor the three records tried are 598, 599 and 0, wrapping the 600-record ring,
    // and all three are made busy.
    g_CharacterManager.bulletRing.cursor = 598;
    for (int i : {598, 599, 0}) bullets[i]->active = true;
    g_CharacterManager.FireEnemyBullet(10, 20, 1, 40, 3, 100, 0, 0);
    // With all three busy, the cursor still moves past them to 1 and no record is written: record
    // 1 stays inactive and record 0 keeps subKind 0.
    EXPECT_EQ(g_CharacterManager.bulletRing.cursor, 1);
    EXPECT_FALSE(bullets[1]->active);
    EXPECT_EQ(bullets[0]->subKind, 0);
    // With the third record free, it is the one fired.
    bullets[0]->active = false;
    g_CharacterManager.bulletRing.cursor = 598;
    // The third argument becomes state and the fourth subKind. The sixth becomes the angle,
    // truncated from 100.9 to 100, and the seventh and eighth become the two float parameters.
    // prevX takes x.
    g_CharacterManager.FireEnemyBullet(10, 20, 7, 40, 3.5f, 100.9f, 0.25f, 90);
    const EnemyBullet& b = *bullets[0];
    EXPECT_TRUE(b.active);
    EXPECT_EQ(b.state, 7);
    EXPECT_EQ(b.subKind, 40);
    EXPECT_EQ(b.prevX, 10.0f);
    EXPECT_EQ(b.angle, 100);
    EXPECT_EQ(b.fparam0, 0.25f);
    EXPECT_EQ(b.fparam1, 90.0f);
    EXPECT_TRUE(b.stickHittable);
    EXPECT_EQ(g_CharacterManager.bulletRing.cursor, 1);
}

TEST_F(RingsTest, ShotSoundsAreRateLimitedPerGroup) {
    CountingSound small, middle, middle2;
    g_SeShot_s = &small;
    g_SeShot_m = &middle;
    g_SeShot_m2 = &middle2;
    CharacterManager& m = g_CharacterManager;
    // Two shots of subKind 1 back to back: the first plays the small sound and sets limiter 0 to
    // 2, so the second stays silent.
    m.FireEnemyBullet(0, 0, 1, 1, 1, 0, 0, 0);
    m.FireEnemyBullet(0, 0, 1, 1, 1, 0, 0, 0);
    EXPECT_EQ(small.plays, 1);
    EXPECT_EQ(g_SeCooldown[0], 2);
    g_SeCooldown[1] = 1;  // a limiter at 1 stays silent
    m.FireEnemyBullet(0, 0, 1, 9, 1, 0, 0, 0);
    EXPECT_EQ(middle.plays, 0);
    g_SeCooldown[1] = 0;
    // Of subKinds 20, 21 and 34, fired with limiter 1 back at 0, the middle sound plays once and
    // the second middle sound once, and limiter 2 is left at 2.
    m.FireEnemyBullet(0, 0, 1, 20, 1, 0, 0, 0);
    m.FireEnemyBullet(0, 0, 1, 21, 1, 0, 0, 0);
    m.FireEnemyBullet(0, 0, 1, 34, 1, 0, 0, 0);
    EXPECT_EQ(middle.plays, 1);
    EXPECT_EQ(middle2.plays, 1);
    EXPECT_EQ(g_SeCooldown[2], 2);
    // Nulls the globals before the stack doubles they point at go out of scope.
    g_SeShot_s = g_SeShot_m = g_SeShot_m2 = nullptr;
}

TEST_F(RingsTest, LaserShotsFollowTheTensionLadders) {
    struct Case {
        int type;
        float tension;
        float power;
        int level;
    };
    // T = 30: the steps begin at 27, 21, 15 and 6.
    const Case cases[] = {
        {1, 30.0f, 2.0f, 3},  {1, 27.0f, 2.0f, 3}, {1, 26.9f, 1.7f, 2},  {1, 21.0f, 1.7f, 2},
        {1, 20.9f, 1.5f, 2},  {1, 15.0f, 1.5f, 2}, {1, 14.9f, 1.2f, 1},  {1, 6.0f, 1.2f, 1},
        {1, 5.9f, 0.8f, 1},   {10, 0.0f, 0.8f, 1}, {8, 27.0f, 3.0f, 15}, {8, 21.0f, 2.6f, 14},
        {8, 15.0f, 2.1f, 14}, {8, 6.0f, 1.8f, 13}, {8, 1.0f, 1.4f, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " at " << c.tension);
        CreatePlayerBulletRing();
        g_StageStatus.tension = c.tension;
        g_CharacterManager.FirePlayerShot(5, 6, c.type, 12, 300.7f, 0);
        const cPlayerBullet& s = g_CharacterManager.playerShots[0];
        // Type 1 power falls through 2.0, 1.7, 1.5, 1.2 and 0.8 as tension drops below 27, 21, 15
        // and 6, that is 0.9, 0.7, 0.5 and 0.2 of 30. Type 8 runs from 3.0 down to 1.4, with
        // levels 15 down to 13.
        EXPECT_EQ(s.power, c.power);
        EXPECT_EQ(s.level, c.level);
        EXPECT_EQ(s.strong, 1);
        EXPECT_EQ(s.angle, 300);
        EXPECT_EQ(s.radius, c.type == 8 ? 30 : 15);
    }
}

TEST_F(RingsTest, TurningShotsTurnFor120MovesAndShortShotsEndAt13) {
    CharacterManager& m = g_CharacterManager;
    m.playerShots[0].angle = 777;
    // Type 10 keeps only the whole part of 5.9 as its turn.
    m.FirePlayerShot(100, 100, 10, 0, 0, 5.9f);
    m.FirePlayerShot(100, 100, 9, 0, 1000, -3);
    m.FirePlayerShot(100, 100, 11, 0, 0, 0);
    const cPlayerBullet& laser = m.playerShots[0];
    EXPECT_EQ(laser.type, 10);
    EXPECT_EQ(laser.turn, 5);
    EXPECT_EQ(laser.spin, 777);  // the record's old heading
    for (int i = 0; i < 12; ++i) m.MovePlayerBullets();
    EXPECT_TRUE(m.playerShots[2].active);
    m.MovePlayerBullets();
    EXPECT_FALSE(m.playerShots[2].active);
    EXPECT_EQ(m.playerShots[2].type, 0);
    for (int i = 0; i < 200; ++i) m.MovePlayerBullets();
    // After 213 moves each turning shot has stopped after 120 of them: 120 × 5 = 600 for the laser
    // and 1000 − 120 × 3 = 640 for shot 1. The laser's moveCount keeps counting to 213.
    EXPECT_EQ(laser.angle, 120 * 5);
    EXPECT_EQ(m.playerShots[1].angle, 1000 - 120 * 3);
    EXPECT_EQ(laser.moveCount, 213);
}

TEST_F(RingsTest, ShotsMoveAlongTheirAngle) {
    CharacterManager& m = g_CharacterManager;
    m.FirePlayerShot(100, 100, 0, 10, 0x4000, 0);
    m.MovePlayerBullets();
    EXPECT_NEAR(m.playerShots[0].x, 100.0f, 1e-4);
    EXPECT_NEAR(m.playerShots[0].y, 110.0f, 1e-4);
}

TEST_F(RingsTest, ResettingShotsAlsoClearsTheirTurning) {
    CharacterManager& m = g_CharacterManager;
    m.FirePlayerShot(0, 0, 9, 0, 0, 40);
    m.ResetPlayerBullets();
    m.shotRing.cursor = 0;
    m.FirePlayerShot(0, 0, 0, 0, 0, 0);  // an ordinary shot reuses the record
    EXPECT_EQ(m.playerShots[0].type, 0);
    EXPECT_EQ(m.playerShots[0].turn, 0);
    m.MovePlayerBullets();
    // Had the reset left turn 40 behind, this move would have changed the angle from 0.
    EXPECT_EQ(m.playerShots[0].angle, 0);
}

TEST_F(RingsTest, AShotPastThreeBusyRecordsIsNotFired) {
    CharacterManager& m = g_CharacterManager;
    for (int i : {0, 1, 2}) m.playerShots[i].active = 1;
    // Records 0 to 2 are busy from cursor 0. As with enemy bullets, the cursor ends past them at 3
    // and record 3 is left inactive.
    m.FirePlayerShot(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(m.shotRing.cursor, 3);
    EXPECT_FALSE(m.playerShots[3].active);
}

TEST_F(RingsTest, GemsTakeTheThirdRecordEvenWhenBusy) {
    CharacterManager& m = g_CharacterManager;
    for (int i : {0, 1, 2}) m.gems[i]->active = true;
    m.gems[2]->timer = 50;
    // Unlike shots and bullets, the gem overwrites the busy third record: its timer of 50 goes
    // back to 0, hitTop is y − 30 = 10, and the cursor ends at 3.
    m.DropJem(30, 40, 2, 1.5f, 900);
    const cEnemyObjectBase& g = *m.gems[2];
    EXPECT_EQ(g.mode, 2);
    EXPECT_EQ(g.timer, 0);
    EXPECT_EQ(g.prevX, 30.0f);
    EXPECT_EQ(g.hitTop, 40.0f - 30.0f);
    EXPECT_EQ(g.heading, 900.0f);
    EXPECT_EQ(m.jemRing.cursor, 3);
}

TEST_F(RingsTest, ResetsClearTheRecords) {
    CharacterManager& m = g_CharacterManager;
    m.CreateEffect(0, 0, 85, 0, 0, 0, 0, 0);
    m.FireEnemyBullet(0, 0, 1, 40, 1, 0, 0, 0);
    m.DropJem(0, 0, 1, 0, 0);
    m.gems[0]->subKind = 3;
    ResetEffects();
    m.ClearEnemyBullets();
    m.ResetJems();
    EXPECT_EQ(m.effectsA[0].active, 0);
    EXPECT_EQ(m.effectsA[0].isProtected, 0);
    EXPECT_EQ(m.effectsA[0].kind, 0);
    EXPECT_FALSE(m.enemyBullets[0]->active);
    EXPECT_FALSE(m.enemyBullets[0]->stickHittable);
    EXPECT_EQ(m.enemyBullets[0]->subKind, 0);
    EXPECT_FALSE(m.gems[0]->active);
    EXPECT_EQ(m.gems[0]->mode, 0);
    EXPECT_EQ(m.gems[0]->subKind, 0);
}

TEST_F(RingsTest, SolidChipsTakeTheirSizeAndSlopeFromTheId) {
    struct Case {
        int id, half, slope;
    };
    const Case cases[] = {{1, 20, 0},   {59, 20, 0},  {60, 40, 0},  {159, 40, 0}, {160, 20, 0}, {187, 20, 0},
                          {188, 40, 1}, {198, 40, 1}, {199, 20, 0}, {228, 40, 3}, {238, 40, 3}, {248, 40, 7},
                          {258, 40, 7}, {268, 40, 9}, {278, 40, 9}, {279, 20, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        DeleteMapObjects();
        // Column 1, row 1: x comes out as 40 + halfSize, e.g. 60 for a chip of half size 20 and 80
        // for one of 40.
        CreateMapHitObject(1, 1, c.id);
        const cMapHitObjectBase& chip = *g_CharacterManager.tileHitObjects.at(0);
        EXPECT_EQ(chip.halfSize, c.half);
        EXPECT_EQ(chip.slope, c.slope);
        EXPECT_TRUE(chip.solid);
        EXPECT_EQ(chip.imageId, c.id);
        EXPECT_EQ(chip.x, 40.0f + c.half);
    }
    DeleteMapObjects();
    CreateMapHitObject(0, 0, 0);
    CreateMapHitObject(0, 0, -5);
    EXPECT_TRUE(g_CharacterManager.tileHitObjects.empty());
}

TEST_F(RingsTest, RingsStayEmptyUntilBuilt) {
    ResetAllState();
    CharacterManager& m = g_CharacterManager;
    // After ResetAllState the rings hold no records. Each create call is expected to return
    // without writing, and ring A's emptiness is what is checked.
    m.CreateEffect(0, 0, 1, 0, 0, 0, 0, 0);
    m.FireEnemyBullet(0, 0, 1, 1, 0, 0, 0, 0);
    m.FirePlayerShot(0, 0, 0, 0, 0, 0);
    m.DropJem(0, 0, 0, 0, 0);
    EXPECT_TRUE(m.effectsA.empty());
}

}  // namespace
