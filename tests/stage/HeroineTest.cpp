// The heroine: resets, movement, charge and special attack, damage and recovery, her frame,
// the stick's hit points and tests, the standing flag and her drawing.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/core/GameState.h"
#include "engine/draw/DrawQueue.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "stage/BehaviourFixture.h"
#include "stage/BossBase.h"
#include "stage/Camera.h"
#include "stage/Player.h"
#include "stage/StageGauges.h"
#include "stage/StageStatus.h"

namespace {
using stagetest::CountingPlayer;
using stagetest::StageArenaTest;

// Each test starts with a stage-reset heroine at (400, 300) in the stage scene, no direction held,
// slot max tension 30 and tension 1; slot 27 gets a handle so Draw queues commands.
class HeroineTest : public StageArenaTest {
protected:
    void SetUp() override {
        StageArenaTest::SetUp();
        g_ImageSlots[27].handles = {1};
        g_SceneId = eSceneId::Stage;
        // -1 means no direction: a frame with it leaves her at 400, 300.
        g_InputAngle[0] = -1;
        g_SaveData.m_MaxTension[g_CurrentSlot] = 30;
        // The reset comes before SetPosition, so (400, 300) is the start every test sees.
        ResetPlayerForStage();
        g_Player.SetPosition(400, 300);
        g_StageStatus.tension = 1.0f;
    }

    static void Hold(ButtonMask held) { g_InputState[0].held = held; }

    // One play frame without the hit tests.
    static void Frame() {
        // Move reacts to input, Update places the stick points and fires, then PushHistory records
        // the frame; the standing test puts BeginHitFrame and UpdateHitsAndBounds between Update
        // and PushHistory.
        g_Player.Move();
        g_Player.Update();
        g_Player.PushHistory();
    }

    static int ActiveShots() {
        int n = 0;
        for (const cPlayerBullet& s : g_CharacterManager.playerShots) n += s.active ? 1 : 0;
        return n;
    }

    // Creates chip id 1 in the given cell, takes it as the last entry of tileHitObjects and marks
    // it visible.
    cMapHitObjectBase& AddChip(int column, int row) {
        CreateMapHitObject(column, row, 1);
        cMapHitObjectBase& chip = *g_CharacterManager.tileHitObjects.back();
        chip.visible = true;
        return chip;
    }
};

TEST_F(HeroineTest, IconKindsStartAtZeroAndTheRunResetDrawsTenOfThem) {
    // A default-built player has every icon kind at 0; only the run reset draws them.
    const cPlayer fresh;
    for (int kind : fresh.hpIconKind) EXPECT_EQ(kind, 0);

    InitGenRand(1234);
    g_SaveData.m_MaxHp[g_CurrentSlot] = 5;
    ResetPlayerForRun();
    // Reseeding with the same 1234 replays the generator, so each expected kind is (GenRand()/2) %
    // 5 in the order the reset drew them.
    InitGenRand(1234);
    for (int i = 0; i < kStickPointCount; ++i)
        EXPECT_EQ(g_Player.hpIconKind[i], static_cast<int>((GenRand() / 2) % 5));
    EXPECT_EQ(g_Player.hp, 5);
}

TEST_F(HeroineTest, SlotValuesAreCheckedWhereRead) {
    struct {
        int maxHp;
        int expected;
    } cases[] = {{0, 1}, {-4, 1}, {3, 3}, {10, 10}, {11, 10}, {1 << 30, 10}};
    // Max HP read from the slot is clamped to 1..10: 0 and -4 give 1, and 11 and 2^30 give 10. The
    // other slot readers fall back too: a NaN move speed gives 7, style 9 gives 0, and max tension
    // is held to 1..10000.
    for (const auto& c : cases) {
        g_SaveData.m_MaxHp[g_CurrentSlot] = c.maxHp;
        g_Player.hp = 0;
        ResetPlayerForStage();
        EXPECT_EQ(g_Player.hp, c.expected) << c.maxHp;
    }
    g_SaveData.m_MoveSpeed[g_CurrentSlot] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(SlotMoveSpeed(), 7.0f);
    g_SaveData.m_StickStyle[g_CurrentSlot] = 9;
    EXPECT_EQ(SlotStickStyle(), 0);
    g_SaveData.m_MaxTension[g_CurrentSlot] = 0;
    EXPECT_EQ(SlotMaxTension(), 1);
    g_SaveData.m_MaxTension[g_CurrentSlot] = 1 << 30;
    EXPECT_EQ(SlotMaxTension(), 10000);
}

TEST_F(HeroineTest, NoDirectionNoMovementAndDirectionMovesBySlotSpeed) {
    g_Player.weaponMode = 1;
    Frame();
    EXPECT_EQ(g_Player.posX, 400.0f);
    EXPECT_EQ(g_Player.posY, 300.0f);

    // Up lowers y: one frame at speed 7 takes y from 300 to 293, and in mode 0 the step is 0.6 × 7
    // = 4.2.
    g_InputAngle[0] = 0x4000;  // up
    Frame();
    EXPECT_NEAR(g_Player.posY, 293.0f, 1e-3);
    g_Player.weaponMode = 0;  // laser modes move at 0.6
    Frame();
    EXPECT_NEAR(g_Player.posY, 293.0f - 4.2f, 1e-3);
}

TEST_F(HeroineTest, ChargeBlocksTurningAndStartsTheSpecialOnlyAfterSixtyFrames) {
    CountingPlayer& charge = Listen(g_SeCharge);
    CountingPlayer& full = Listen(g_SeCharge_end);
    struct {
        int style;
        int frames;
        bool starts;
        int length;
    } cases[] = {{0, 59, false, 0}, {0, 60, true, 240}, {1, 60, true, 150}};
    // Holding both turn buttons charges: the angle stays put, chargeCount counts the Move calls,
    // and the release frame clears it. 59 frames start nothing; 60 start the special, which lasts
    // 240 frames for style 0 and 150 for style 1.
    for (const auto& c : cases) {
        ResetPlayerForStage();
        g_SaveData.m_StickStyle[g_CurrentSlot] = c.style;
        g_StageStatus.tension = 25.0f;
        const int angle = g_Player.stickAngle;
        Hold(Button::TURN_R | Button::TURN_L);
        for (int i = 0; i < c.frames; ++i) g_Player.Move();
        EXPECT_EQ(g_Player.stickAngle, angle);
        EXPECT_EQ(g_Player.chargeCount, c.frames);
        Hold(0);
        g_Player.Move();
        EXPECT_EQ(g_Player.chargeCount, 0);
        EXPECT_EQ(g_Player.specialActive != 0, c.starts);
        EXPECT_EQ(g_Player.specialTimer, c.length);
    }
    // The charge sound plays once per case, the full-charge sound plays only in the two cases that
    // reached 60, and each started special adds to specialAttackCount.
    EXPECT_EQ(charge.plays, 3);
    EXPECT_EQ(full.plays, 2);
    EXPECT_EQ(g_StageStatus.specialAttackCount, 2);
}

TEST_F(HeroineTest, TurningFollowsTheSpeedField) {
    g_SaveData.m_RotationSpeed[g_CurrentSlot] = 701;
    struct {
        ButtonMask held;
        int field;
        int delta;
    } cases[] = {{Button::TURN_R, 0, 701},
                 {Button::TURN_R, 1, 351},
                 {Button::TURN_R, 2, 1051},
                 {Button::TURN_L, 1, -351},
                 {Button::TURN_L, 2, -1051}};
    // Turn speed 701 scales with speedFieldEffect: 0 gives 701, 1 gives 351 and 2 gives 1051; left
    // turns are the negatives.
    for (const auto& c : cases) {
        g_Player.stickAngle = 0;
        g_Player.speedFieldEffect = c.field;
        Hold(c.held);
        g_Player.Move();
        EXPECT_EQ(g_Player.stickAngle, c.delta);
        // stickTurnDelta is stored with the opposite sign, and the Move that used the field effect
        // clears it, so the effect lasts one frame.
        EXPECT_EQ(g_Player.stickTurnDelta, -c.delta);
        EXPECT_EQ(g_Player.speedFieldEffect, 0);
    }
}

TEST_F(HeroineTest, ChangeCyclesModesAndStartsTheLaserSound) {
    CountingPlayer& laser = Listen(g_SePlayershot_m);
    // A CHANGE press in the stage moves weaponMode to 0 and starts the laser sound; in StageSelect
    // the same press leaves the mode at 0.
    g_InputState[0].pressed = Button::CHANGE;
    g_Player.Move();
    EXPECT_EQ(g_Player.weaponMode, 0);
    EXPECT_EQ(laser.plays, 1);
    g_SceneId = eSceneId::StageSelect;
    g_Player.Move();
    EXPECT_EQ(g_Player.weaponMode, 0);
}

TEST_F(HeroineTest, DamageIsIgnoredWhileProtectedWithoutASound) {
    CountingPlayer& hurt = Listen(g_SePlayerdamage);
    // Each case protects her one way: special running, already hurt, goal reached, or forced game
    // over; HP stays 3 and no damage sound plays.
    for (int c = 0; c < 4; ++c) {
        ResetPlayerForStage();
        g_StageStatus.forcedGameOver = 0;
        if (c == 0) g_Player.specialActive = 1;
        if (c == 1) g_Player.hurt = 1;
        if (c == 2) g_Player.goalReached = 1;
        if (c == 3) g_StageStatus.forcedGameOver = 1;
        g_Player.Damage(1);
        EXPECT_EQ(g_Player.hp, 3) << c;
    }
    EXPECT_EQ(hurt.plays, 0);
}

TEST_F(HeroineTest, DamageStepsInOrder) {
    CountingPlayer& hurt = Listen(g_SePlayerdamage);
    CountingPlayer& pinch = Listen(g_SePlayerpinch);
    // A fighting boss is installed so the hit can zero its scoreValue of 7; ClearBossSlots removes
    // it at the end.
    auto boss = std::make_unique<cBossBase>();
    boss->bossState = eBossState::Fighting;
    boss->scoreValue = 7;
    g_CurrentBoss = std::move(boss);
    g_StageStatus.rank = 1;
    g_StageStatus.levelsSinceRankUp = 3;
    g_StageStatus.noDamage = 1;
    g_Player.posX = 450.0f;
    g_Player.velY = 2.0f;
    // Damage 2 from HP 3 leaves 1, which also plays the pinch sound. She is put back at x 400,
    // where SetPosition placed her, and velY becomes -1. The rank stays 1 while levelsSinceRankUp
    // and noDamage are cleared, damageCount counts 1, she gets 100 invincible frames, and the
    // camera gets a 10-frame shake of 5.
    g_Player.Damage(2);
    EXPECT_EQ(g_Player.hp, 1);
    EXPECT_EQ(hurt.plays, 1);
    EXPECT_EQ(pinch.plays, 1);
    EXPECT_EQ(g_Player.posX, 400.0f);
    EXPECT_EQ(g_Player.velY, -1.0f);
    EXPECT_EQ(g_StageStatus.rank, 1);
    EXPECT_EQ(g_StageStatus.levelsSinceRankUp, 0);
    EXPECT_EQ(g_StageStatus.noDamage, 0);
    EXPECT_EQ(g_StageStatus.damageCount, 1);
    EXPECT_EQ(g_Player.invincibleTimer, 100);
    EXPECT_EQ(g_Camera.shakeFrames, 10);
    EXPECT_EQ(g_Camera.shakeAmplitude, 5.0f);
    EXPECT_EQ(g_CurrentBoss->scoreValue, 0);

    // A running shake is left alone; ten points at HP 3 end the run.
    ResetPlayerForStage();
    g_Camera.shakeFrames = 3;
    g_Camera.shakeAmplitude = 1.0f;
    g_Player.Damage(10);
    // HP stops at 0 rather than going below, and the pinch sound is not played again.
    EXPECT_EQ(g_Player.hp, 0);
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Result);
    EXPECT_EQ(g_Camera.shakeFrames, 3);
    EXPECT_EQ(pinch.plays, 1);
    ClearBossSlots();
}

TEST_F(HeroineTest, RecoveryAndLives) {
    CountingPlayer& sound = Listen(g_SeHpkaihuku);
    // At full HP 3, recovery keeps 3 but still plays the sound.
    g_Player.RecoverHp();
    EXPECT_EQ(g_Player.hp, 3);
    EXPECT_EQ(sound.plays, 1);
    g_Player.hp = 2;
    g_Player.RecoverHp();
    EXPECT_EQ(g_Player.hp, 3);
    // Bought upgrades past the icon table stop at ten.
    g_SaveData.m_MaxHpBought[g_CurrentSlot] = 50;
    g_Player.hp = 10;
    g_Player.RecoverHp();
    EXPECT_EQ(g_Player.hp, 10);

    // Lives stop at 9999, so 9990 + 10 gives 9999; losing the last life moves the stage to
    // OutOfLives.
    g_SaveData.m_Lives[g_CurrentSlot] = 9990;
    AddLives(10);
    EXPECT_EQ(g_SaveData.m_Lives[g_CurrentSlot], 9999);
    g_SaveData.m_Lives[g_CurrentSlot] = 1;
    AddLives(-1);
    EXPECT_EQ(g_StageStatus.state, StageStateNum::OutOfLives);
}

TEST_F(HeroineTest, VolleysFireOnEvenFramesOnlyInTheStage) {
    g_Player.weaponMode = 1;
    // Frames in StageSelect fire nothing, and after four of them the next stage frame is the fifth
    // and odd.
    g_SceneId = eSceneId::StageSelect;
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(ActiveShots(), 0);
    g_SceneId = eSceneId::Stage;
    Frame();  // frame 5: odd
    EXPECT_EQ(ActiveShots(), 0);
    Frame();
    // The even sixth frame fires a volley of six shots, each with a kind-94 effect.
    EXPECT_EQ(ActiveShots(), 6);
    EXPECT_EQ(ActiveEffects(94), 6);
}

TEST_F(HeroineTest, VolleyPositionsAndAnglesByStyle) {
    // Stick angle 0, mode 1: D1 = 0x4000 (down the screen), HP 3 so L = 105.
    struct {
        int style;
        float tipX, tipY;
        int spread;
    } cases[] = {{0, 95, 0, 0}, {1, 85, 0, 2000}, {3, 65, 0, 0}};
    for (const auto& c : cases) {
        g_CharacterManager.ResetPlayerBullets();
        // Clearing the bullets and rewinding the ring cursor makes shots 0 to 3 this volley's, in
        // firing order.
        g_CharacterManager.shotRing.cursor = 0;
        g_SaveData.m_StickStyle[g_CurrentSlot] = c.style;
        g_Player.stickAngle = 0;
        g_Player.weaponMode = 1;
        // Set before Update so this single call fires a volley.
        g_Player.frameCount = 1;
        g_Player.Update();
        const auto& s = g_CharacterManager.playerShots;
        // Shot 0 leaves at (400, 310) heading 0x4000, shots 1 and 2 sit ±tipX across with ±spread
        // added to the heading, and shot 3 leaves at y 290 heading 0xC000. Style 0 puts its tips
        // at ±95, style 1 at ±85 with spread 2000, and style 3 at ±65.
        EXPECT_NEAR(s[0].x, 400.0f, 1e-3);
        EXPECT_NEAR(s[0].y, 310.0f, 1e-3);
        EXPECT_EQ(s[0].angle, 0x4000);
        EXPECT_NEAR(s[1].x, 400.0f + c.tipX, 1e-3) << c.style;
        EXPECT_EQ(s[1].angle, 0x4000 + c.spread);
        EXPECT_NEAR(s[2].x, 400.0f - c.tipX, 1e-3);
        EXPECT_EQ(s[2].angle, 0x4000 - c.spread);
        EXPECT_NEAR(s[3].y, 290.0f, 1e-3);
        EXPECT_EQ(s[3].angle, 0xC000);
    }
}

TEST_F(HeroineTest, LaserAndStyleFiveDrain) {
    g_Player.weaponMode = 0;
    g_StageStatus.tension = 1.0f;
    g_Player.laserDrainCount = 0;
    // In laser mode, one frame at tension 1 makes two shots.
    Frame();
    EXPECT_EQ(ActiveShots(), 2);

    g_CharacterManager.ResetPlayerBullets();
    g_SaveData.m_StickStyle[g_CurrentSlot] = 5;
    g_StageStatus.tension = 10.0f;
    g_Player.laserDrainCount = 0;
    g_InputAngle[0] = 0;
    // Style 5 fires nothing in 8 frames: tension drains from 10 to 9.9, and she still walks right
    // 8 × 7 = 56 pixels with angle 0.
    for (int i = 0; i < 8; ++i) Frame();
    EXPECT_EQ(ActiveShots(), 0);
    EXPECT_NEAR(g_StageStatus.tension, 9.9f, 1e-4);
    EXPECT_NEAR(g_Player.posX, 400.0f + 8 * 7.0f, 1e-3);
}

TEST_F(HeroineTest, SpecialAttackRunsItsLengthThenLeavesInvincibility) {
    g_StageStatus.tension = 30.0f;
    g_Player.specialActive = 1;
    g_Player.specialTimer = 240;
    int frames = 0;
    // The 1000-frame cap ends the loop if the special never stops.
    while (g_Player.specialActive && frames < 1000) {
        g_Player.Update();
        ++frames;
        if (g_Player.specialActive) {
            EXPECT_EQ(ActiveShots(), 0);
        }
    }
    // The special runs exactly its 240 Update calls without shots, then leaves invincibleTimer at
    // 59 and at least one kind-71 effect.
    EXPECT_EQ(frames, 240);
    EXPECT_EQ(g_Player.invincibleTimer, 59);  // counted down in the same frame
    EXPECT_GE(ActiveEffects(71), 1);
}

TEST_F(HeroineTest, AngleWrapsAndCrushShoves) {
    // Update folds stickAngle back into range, so -65536 becomes 0.
    g_Player.stickAngle = -65536;
    g_Player.Update();
    EXPECT_EQ(g_Player.stickAngle, 0);

    // Hurt: shoved, not damaged.
    g_Player.hurt = 1;
    g_Player.invincibleTimer = 50;
    // Crushed while hurt and invincible, she is pushed from 400 to 396 and keeps her HP.
    g_Player.crushed = 1;
    g_Player.Update();
    EXPECT_EQ(g_Player.hp, 3);
    EXPECT_EQ(g_Player.posX, 396.0f);
    // After a special (invincible, not hurt) the crush hurts.
    g_Player.hurt = 0;
    g_Player.invincibleTimer = 30;
    // Invincible but not hurt, the crush takes all her HP, and settledX is moved to her current
    // posX.
    g_Player.pose = 1;
    g_Player.Update();
    EXPECT_EQ(g_Player.hp, 0);
    EXPECT_EQ(g_Player.settledX, g_Player.posX);
}

TEST_F(HeroineTest, StickPointsByHp) {
    struct {
        int hp;
        bool has0, has7;
        float p8;
    } cases[] = {{1, true, false, -100}, {2, true, false, -100}, {3, true, true, 100},
                 {4, true, true, 100},   {5, true, true, 120},   {6, true, true, 120}};
    for (const auto& c : cases) {
        // With angle 0 the stick lies along x. Reach is 90 + 10 × hp, so HP 3 gives 120. Point 0
        // always sits at posX - 80. Point 7 appears only from HP 3, at posX - 100, and point 8
        // from HP 3 at +100 and from HP 5 at +120. Unused points stay at -100, and point 9 is left
        // as it was.
        g_Player.hp = c.hp;
        g_Player.stickAngle = 0;
        g_Player.stickPointX[9] = 5.0f;
        g_Player.Update();
        EXPECT_EQ(g_Player.hpReachBonus + g_Player.stickReach, 90 + 10 * c.hp);
        EXPECT_NEAR(g_Player.stickPointX[0], c.has0 ? g_Player.posX - 80 : -100, 1e-3) << c.hp;
        EXPECT_NEAR(g_Player.stickPointX[7], c.has7 ? g_Player.posX - 100 : -100, 1e-3) << c.hp;
        EXPECT_NEAR(g_Player.stickPointX[8], c.p8 == -100 ? -100 : g_Player.posX + c.p8, 1e-3) << c.hp;
        EXPECT_EQ(g_Player.stickPointX[9], 5.0f);
    }
}

TEST_F(HeroineTest, BulletsHurtOnlyWhileNotInvincible) {
    g_Player.Update();
    // Bullet 0 is placed on stick point 3 after Update has set that point.
    auto& b = *g_CharacterManager.enemyBullets[0];
    b.active = true;
    b.prevX = g_Player.stickPointX[3];
    b.prevY = g_Player.stickPointY[3];
    b.radius = 5;
    b.sparkCount = 2;
    // While invincibleTimer runs, the contact is ignored and the bullet stays active; at 0, with
    // sparkCount 2, the hit takes HP from 3 to 1.
    g_Player.invincibleTimer = 10;
    g_Player.ProcessEnemyBulletContacts();
    EXPECT_EQ(g_Player.hp, 3);
    EXPECT_TRUE(b.active);
    g_Player.invincibleTimer = 0;
    g_Player.pickupReach = 6;
    g_Player.ProcessEnemyBulletContacts();
    EXPECT_EQ(g_Player.hp, 1);
}

TEST_F(HeroineTest, BladeDamageFollowsTheTension) {
    g_SaveData.m_StickStyle[g_CurrentSlot] = 5;
    g_Player.weaponMode = 0;
    struct {
        float tension;
        float damage;
    } cases[] = {{27, 3.0f}, {21, 2.3f}, {15, 2.0f}, {5, 1.4f}, {4.9f, 0.0f}};
    for (const auto& c : cases) {
        g_CharacterManager.mapObjects.clear();
        // Each case gets a fresh hittable object with 10 HP, 60 pixels ahead on the stick, and the
        // blade damage is read as the HP it lost.
        cEnemyObjectBase& o = AddObject(g_Player.posX + 60, g_Player.posY);
        o.age = 120;
        o.stickHittable = true;
        o.radius = 10;
        o.hp = 10.0f;
        o.maxHp = 10.0f;
        g_StageStatus.tension = c.tension;
        g_Player.stickAngle = 0;
        // Hits need Update, then BeginHitFrame, then UpdateHitsAndBounds, in that order.
        g_Player.Update();
        g_Player.BeginHitFrame();
        g_Player.UpdateHitsAndBounds();
        // Damage steps with tension: 27 gives 3, 21 gives 2.3, 15 gives 2 and 5 gives 1.4, while
        // below 5 the blade does nothing; her own HP stays 3.
        EXPECT_NEAR(10.0f - o.hp, c.damage, 1e-4) << c.tension;
        EXPECT_EQ(g_Player.hp, 3);
    }
}

TEST_F(HeroineTest, TouchingAStagePanelCopiesThatStagesBestScore) {
    g_StageSelect.world = 2;
    WriteStageEntry(g_SaveData.m_StageBestScore, g_CurrentSlot, 2, 3, 12345u);
    WriteStageEntry(g_SaveData.m_StageBestScore, g_CurrentSlot, 3, 0, 777u);  // also world 2's panel 10
    struct {
        int mode;
        uint32_t best;
    } cases[] = {{3, 12345u}, {10, 777u}, {4, 0u}, {1 << 30, 0u}};
    // Kind 500 panels set stage to their mode and copy that stage's best score from the world 2
    // table; a stage with no entry, like 4, or far past the table, like 2^30, gives 0 instead of
    // leaving the old 99.
    for (const auto& c : cases) {
        g_CharacterManager.mapObjects.clear();
        g_StageStatus.bestScore = 99;
        g_Player.stickAngle = 0;
        g_Player.Update();
        // The panel is placed on stick point 3 so the stick touches it.
        cEnemyObjectBase& panel = AddObject(g_Player.stickPointX[3], g_Player.stickPointY[3]);
        panel.kind = 500;
        panel.mode = c.mode;
        panel.radius = 10;
        g_Player.TouchWorldMapPanels();
        EXPECT_EQ(g_StageSelect.touchedStagePanel, 1) << c.mode;
        EXPECT_EQ(g_StageSelect.stage, c.mode);
        EXPECT_EQ(g_StageStatus.bestScore, c.best) << c.mode;
    }
}

TEST_F(HeroineTest, StandingFlagOnAChipTopAndClearedWhenRising) {
    g_CharacterManager.tileHitObjects.clear();
    AddChip(10, 10);  // box 400..440, 400..440
    g_Player.SetPosition(420, 380);
    g_Player.stickAngle = 0;  // level, its points clear of the chip
    g_Player.hp = 1;
    g_SaveData.m_MoveSpeed[g_CurrentSlot] = 1.0f;
    g_InputAngle[0] = 0xC000;  // down
    // Falling 1 pixel a frame from 380, she stops at 392, where her bottom edge, 8 below posY,
    // meets the chip top at 400.
    for (int i = 0; i < 20; ++i) {
        g_Player.Move();
        g_Player.Update();
        g_Player.BeginHitFrame();
        g_Player.UpdateHitsAndBounds();
        g_Player.PushHistory();
    }
    EXPECT_EQ(g_Player.posY, 392.0f);
    EXPECT_EQ(g_Player.onFloor, 1);
    g_InputAngle[0] = 0x4000;  // up
    g_Player.Move();
    g_Player.Update();
    g_Player.BeginHitFrame();
    g_Player.UpdateHitsAndBounds();
    // One rising frame clears onFloor.
    EXPECT_EQ(g_Player.onFloor, 0);
}

TEST_F(HeroineTest, LeftBehindByTheViewCostsTen) {
    // Placed at 850 with the view scrolled to 1000, the bounds pass drops HP from 3 to 0 and sets
    // Result.
    g_Camera.scrollX = 1000.0f;
    g_Player.SetPosition(850, 300);
    g_Player.BeginHitFrame();
    g_Player.UpdateHitsAndBounds();
    EXPECT_EQ(g_Player.hp, 0);
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Result);
}

TEST_F(HeroineTest, DrawBlinksWhileHurtShowsAuraAndBlade) {
    // Counts the queued commands whose group is the given image slot.
    auto count = [](int group) {
        int n = 0;
        for (const DrawCommand& c : g_DrawCommands) n += c.group == &g_ImageSlots[group] ? 1 : 0;
        return n;
    };
    g_Player.hurt = 1;
    g_Player.invincibleTimer = 50;
    g_Player.animFrame = 0;  // drawn as 1: hidden
    g_DrawCommands.clear();
    // Hurt and invincible, she blinks: the first Draw gives 3 commands in slot 27, and the next
    // gives all 4.
    g_Player.Draw();
    EXPECT_EQ(count(27), 3);  // style 0 pieces only
    g_DrawCommands.clear();
    g_Player.Draw();
    EXPECT_EQ(count(27), 4);

    // With max tension 40 and tension 25, the aura adds one slot-56 command.
    g_SaveData.m_MaxTension[g_CurrentSlot] = 40;
    g_StageStatus.tension = 25.0f;
    g_DrawCommands.clear();
    g_Player.Draw();
    EXPECT_EQ(count(56), 1);

    // Style 5 in mode 0 draws its blade in slot 56 by tension: at 4 it draws none, at 6 it draws
    // one.
    g_SaveData.m_StickStyle[g_CurrentSlot] = 5;
    g_Player.weaponMode = 0;
    g_StageStatus.tension = 4.0f;
    g_DrawCommands.clear();
    g_Player.Draw();
    EXPECT_EQ(count(56), 0);
    g_StageStatus.tension = 6.0f;
    g_DrawCommands.clear();
    g_Player.Draw();
    EXPECT_EQ(count(56), 1);
}
}  // namespace
