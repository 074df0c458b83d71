// The stage clear: the bonus on the settled score, the emblem and its sparks, the board's
// steps, the music fades and the treasure burst.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/Wipe.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "stage/BehaviourFixture.h"
#include "stage/StageMusic.h"
#include "stage/StageStates.h"
#include "stage/StageStatus.h"

namespace stagetest {
namespace {

// One recorded Fade call: the delay and length in seconds, then the target gain.
struct stFade {
    float delay, seconds, gain;
};

// Records every Fade call so the tests can read when and how far the music dipped.
class FadingPlayer : public CountingPlayer {
public:
    std::vector<stFade> fades;
    void Fade(float delay, float seconds, float gain) override { fades.push_back({delay, seconds, gain}); }
};

class StageClearTest : public StageArenaTest {
protected:
    void SetUp() override {
        StageArenaTest::SetUp();
        // Slot 53 gets one handle, so the drawing pass has the image group that the badge check
        // looks for.
        g_ImageSlots[53].handles = {1};
        jingle = &Listen(g_SeStageclear);
        // The fixture's own player becomes the music, so fades land in music.fades.
        g_Bgm = &music;
        g_CurrentSlot = 1;
        g_StageSelect.world = 2;
        g_StageSelect.stage = 3;
        g_StageStatus.state = StageStateNum::StageClear;
    }
    void TearDown() override {
        // Cleared before the base teardown, since music goes away with the fixture.
        g_Bgm = nullptr;
        StageArenaTest::TearDown();
    }

    // One scene frame of the state: its update, then its drawing pass.
    void Frame(ButtonMask pressed = 0) {
        ++g_StageStatus.stateFrames;
        g_InputState[0].pressed = pressed;
        // Emptied each frame, so only this frame's draw commands are seen.
        g_DrawCommands.clear();
        UpdateStageClear();
        DrawStageResult();
        g_InputState[0].pressed = 0;
    }

    // Frames until the board shows.
    void ReachBoard() {
        while (g_StageStatus.clearStep < 2) Frame();
    }

    FadingPlayer music;
    CountingPlayer* jingle = nullptr;
};

TEST_F(StageClearTest, TheBonusLandsOnTheSettledScoreAndRaisesTheBest) {
    stStageStatus& s = g_StageStatus;
    s.gemsCollected[0] = 3;
    s.gemsCollected[1] = 2;
    s.gemsCollected[2] = 7;  // large gems earn no bonus
    s.noDamage = 1;
    g_Score.target = 5000;
    g_Score.displayed = 120;  // still rolling up
    WriteStageEntry(g_SaveData.m_StageBestScore, 1, 2, 3, 900000);
    WriteStageEntry(g_SaveData.m_StageRecordCount, 1, 2, 3, 4);
    Frame();
    // 5,000 plus the 1,023,000 bonus makes 1,028,000. The displayed score, still at 120, jumps
    // straight to it rather than rolling up.
    EXPECT_EQ(s.clearBonus, 1023000);
    EXPECT_EQ(g_Score.target, 1028000u);
    EXPECT_EQ(g_Score.displayed, 1028000u);
    EXPECT_EQ(ReadStageEntry(g_SaveData.m_StageBestScore, 1, 2, 3), 1028000u);
    // The record count rises with the new best, from 4 to 5.
    EXPECT_EQ(ReadStageEntry(g_SaveData.m_StageRecordCount, 1, 2, 3), 5);
    EXPECT_EQ(jingle->plays, 1);
    EXPECT_EQ(s.clearStep, 1);
    Frame();
    EXPECT_EQ(g_Score.target, 1028000u) << "the bonus is paid once";
}

TEST_F(StageClearTest, TheBonusSaturatesAndALowerScoreKeepsTheBest) {
    stStageStatus& s = g_StageStatus;
    s.noDamage = 1;
    g_Score.target = 0xFFFFFF00u;
    Frame();
    // 0xFFFFFF00 plus the bonus would pass 2^32 − 1, so both scores stop at 0xFFFFFFFF.
    EXPECT_EQ(g_Score.target, 0xFFFFFFFFu);
    EXPECT_EQ(g_Score.displayed, 0xFFFFFFFFu);

    ResetGameState();
    g_StageStatus.state = StageStateNum::StageClear;
    g_Score.target = 10;
    WriteStageEntry(g_SaveData.m_StageBestScore, 1, 2, 3, 0xFFFFFFFFu);
    WriteStageEntry(g_SaveData.m_StageRecordCount, 1, 2, 3, 1);
    Frame();
    EXPECT_EQ(ReadStageEntry(g_SaveData.m_StageBestScore, 1, 2, 3), 0xFFFFFFFFu);
    // A score of 10 is below the stored best, so neither the best nor the count of 1 changes.
    EXPECT_EQ(ReadStageEntry(g_SaveData.m_StageRecordCount, 1, 2, 3), 1);
}

TEST_F(StageClearTest, TheBoardAtEightyFourDecideSkipsThenWipesToTheHub) {
    stStageStatus& s = g_StageStatus;
    Frame();
    // DECIDE on frames 1 to 83 is ignored. The board appears only when resultFrames reaches 84,
    // and stateFrames restarts at 0 then.
    for (int f = 1; f < 84; ++f) Frame(Button::DECIDE);
    EXPECT_EQ(s.clearStep, 1);
    Frame();
    EXPECT_EQ(s.resultFrames, 84);
    EXPECT_EQ(s.clearStep, 2);
    EXPECT_EQ(s.stateFrames, 0);

    Frame(Button::DECIDE);  // only skips the count-up
    EXPECT_EQ(s.resultFrames, 120);
    EXPECT_EQ(s.clearStep, 2);
    Frame(Button::CANCEL);
    EXPECT_EQ(s.clearStep, 3);
    EXPECT_EQ(s.resultFrames, 0);
    // CANCEL leaves the board: step 3 starts wipe mode 12 and restarts resultFrames.
    EXPECT_EQ(g_WipeManager.mode, 12);
    Frame();
    EXPECT_EQ(s.clearStep, 6);
    // Counting the frame above as the first, these 38 make 39 frames in step 6. The 40th moves the
    // state on to the hub.
    for (int f = 2; f < 40; ++f) Frame();
    EXPECT_EQ(s.state, StageStateNum::StageClear);
    Frame();
    EXPECT_EQ(s.state, StageStateNum::ToStageSelect);
    EXPECT_EQ(s.clearStep, 6) << "the drawing pass does not take the board back a step";
}

TEST_F(StageClearTest, MusicDipsForTheJingleAndComesBackAtThreeSixty) {
    for (int f = 0; f < 359; ++f) Frame();
    ASSERT_EQ(music.fades.size(), 1u);
    EXPECT_EQ(music.fades[0].delay, 0.0f);
    EXPECT_EQ(music.fades[0].seconds, 0.16f);
    EXPECT_EQ(music.fades[0].gain, 0.3f);
    Frame();
    ASSERT_EQ(music.fades.size(), 2u);
    EXPECT_EQ(music.fades[1].seconds, 0.3f);
    EXPECT_EQ(music.fades[1].gain, 1.0f);
    // At frame 360 the music returns to full gain over 0.3 seconds and the counter parks at −1, so
    // the next 400 frames add no fade.
    EXPECT_EQ(g_StageStatus.clearMusicFrames, -1);
    for (int f = 0; f < 400; ++f) Frame();
    EXPECT_EQ(music.fades.size(), 2u);
}

TEST_F(StageClearTest, TheEmblemSettlesAndShedsOneHundredSparksAtSixty) {
    g_Camera.scrollX = 300.0f;
    g_Camera.scrollY = 40.0f;
    InitGenRand(99);
    const stClearEmblem& e = g_StageStatus.clearEmblem;
    Frame();
    // On the first frame the first size starts at 1280 − 15 with angle 6000. By frame 59 it has
    // settled to 488 at angle 0.
    EXPECT_EQ(e.size[0], 1280 - 15);
    EXPECT_EQ(e.angle[0], 6000);
    EXPECT_EQ(e.size[1], 9);
    EXPECT_EQ(e.angle[4], 300);
    for (int f = 1; f < 60; ++f) Frame();
    EXPECT_EQ(e.size[0], 488);
    EXPECT_EQ(e.angle[0], 0);
    EXPECT_EQ(e.size[3], 488);
    EXPECT_EQ(ActiveEffects(96), 0);

    // The generator state just before frame 60, when the 100 sparks of kind 96 appear.
    const stMtState before = g_MtState;
    Frame();
    ASSERT_EQ(g_StageStatus.resultFrames, 60);
    ASSERT_EQ(ActiveEffects(96), 100);
    // The same draws on a copy of the generator: angle, speed, then y and x offsets.
    const stMtState after = g_MtState;
    g_MtState = before;
    std::vector<const cEffectObject*> sparks;
    for (const cEffectObject& fx : g_CharacterManager.effectsA)
        if (fx.active && fx.kind == 96) sparks.push_back(&fx);
    for (const cEffectObject* spark : sparks) {
        const float angle = static_cast<float>((GenRand() / 2) % 65537);
        const float speed = 6.0f + 24.0f * static_cast<float>(GenRand() % 100000001) / 100000000.0f;
        const int dy = RandRange(-60, 60);
        const int dx = RandRange(-60, 60);
        // With the camera at 300, 40, each spark sits at 900, 400 plus offsets of at most 60
        // either way.
        EXPECT_EQ(spark->x, 900.0f + static_cast<float>(dx));
        EXPECT_EQ(spark->y, 400.0f + static_cast<float>(dy));
        EXPECT_EQ(spark->speed, speed);
        EXPECT_EQ(spark->angle, angle);
    }
    // Matching indexes show the replay used as many draws as the frame did.
    EXPECT_EQ(g_MtState.index, after.index);
}

TEST_F(StageClearTest, TheBurstTurnsDamageableObjectsIntoPetalsWithoutTheGameplayGenerator) {
    cEnemyObjectBase& chest = AddObject(400, 500);
    chest.damageable = true;
    cEnemyObjectBase& enemy = AddObject(800, 500);
    enemy.damageable = true;
    cEnemyObjectBase& wall = AddObject(1200, 500);
    InitGenRand(5);
    GenRand();
    // The generator index after one draw. SpawnTreasureBurst must leave it alone and draw its
    // petals from GameRand, seeded by GameSrand.
    const int index = g_MtState.index;
    GameSrand(1);
    SpawnTreasureBurst();
    EXPECT_TRUE(chest.finished);
    EXPECT_TRUE(enemy.finished);
    EXPECT_FALSE(wall.finished);
    // Five petals for each of the two damageable objects; the wall, not damageable, is left
    // standing.
    EXPECT_EQ(ActiveEffects(28), 10);
    EXPECT_EQ(g_MtState.index, index);
    GameSrand(1);
    for (const cEffectObject& fx : g_CharacterManager.effectsA) {
        if (!fx.active || fx.kind != 28) continue;
        const float base = fx.x < 600.0f ? 400.0f : 800.0f;
        // Seeding with 1 again replays the petal draws: each x is its object's x − 50 plus
        // GameRand() % 100, so from 350 to 449 for the chest.
        EXPECT_EQ(fx.x, base - 50.0f + static_cast<float>(GameRand() % 100));
        EXPECT_EQ(fx.y, 500.0f);
    }
}

TEST_F(StageClearTest, TheBoardShowsTheRecordBadgeAndFadesTheBonusLabel) {
    ReachBoard();
    auto badges = [] {
        int n = 0;
        for (const DrawCommand& c : g_DrawCommands)
            if (c.group == GetImageGroup(53) && c.source.y == 720.0f && c.destination.x == 270.0f) ++n;
        return n;
    };
    EXPECT_EQ(badges(), 1);
    for (int f = 0; f < 180; ++f) Frame();
    // After 180 board frames the bonus label is at alpha 250, and 60 frames later it has faded to
    // 0.
    EXPECT_EQ(g_StageStatus.bonusLabelAlpha, 250);
    for (int f = 0; f < 60; ++f) Frame();
    EXPECT_EQ(g_StageStatus.bonusLabelAlpha, 0);
}

}  // namespace
}  // namespace stagetest
