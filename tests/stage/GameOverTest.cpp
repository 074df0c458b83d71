// Running out of lives: the first frame's clean-up, the waits and the save before the hub.
#include <gtest/gtest.h>

#include "engine/core/SaveData.h"
#include "engine/draw/Wipe.h"
#include "engine/input/Input.h"
#include "stage/BehaviourFixture.h"
#include "stage/StageCallouts.h"
#include "stage/StageMusic.h"
#include "stage/StageStates.h"
#include "stage/StageStatus.h"

namespace stagetest {
namespace {

// Counts Stop calls so the test can check the music is stopped only once.
class StoppingPlayer : public CountingPlayer {
public:
    int stops = 0;
    void Stop() override { ++stops; }
};

// Set by RecordSave, which is installed as the save callback. They record how many saves happened
// and the lives value at the moment of saving.
int g_livesAtSave = -1;
int g_saves = 0;
void RecordSave() {
    ++g_saves;
    g_livesAtSave = g_SaveData.m_Lives[0];
}

class GameOverTest : public StageArenaTest {
protected:
    // Starts each test in OutOfLives with lives 0 in slot 0. The game-over sound is listened to
    // and the counting music player is installed.
    void SetUp() override {
        StageArenaTest::SetUp();
        gameOver = &Listen(g_SeGameover);
        g_Bgm = &music;
        g_CurrentSlot = 0;
        g_SaveData.m_Lives[0] = 0;
        g_saves = 0;
        g_livesAtSave = -1;
        g_StageCallouts.writeSaveData = &RecordSave;
        g_StageStatus.state = StageStateNum::OutOfLives;
    }
    // Clears g_Bgm before the fixture's member player is destroyed, so the global no longer refers
    // to it.
    void TearDown() override {
        g_Bgm = nullptr;
        StageArenaTest::TearDown();
    }

    // Holds the given buttons for exactly one UpdateOutOfLives call, then releases them.
    void Frame(ButtonMask pressed = 0) {
        g_InputState[0].pressed = pressed;
        UpdateOutOfLives();
        g_InputState[0].pressed = 0;
    }

    StoppingPlayer music;
    CountingPlayer* gameOver = nullptr;
};

TEST_F(GameOverTest, TheFirstFrameStopsTheMusicAndClearsTheEffects) {
    g_CharacterManager.CreateEffect(100, 100, 1, 0, 0, 0, 0, 0);
    Frame();
    EXPECT_EQ(music.stops, 1);
    EXPECT_EQ(gameOver->plays, 1);
    for (const auto& e : g_CharacterManager.effectsA) EXPECT_FALSE(e.active);
    Frame();
    EXPECT_EQ(music.stops, 1);
    EXPECT_EQ(gameOver->plays, 1);
}

// Sixty frames of DECIDE bring the step to 2. Any button on frame 61 starts the wipe at step 3.
// The state changes and the save runs only on the 61st frame after that, with lives already back
// to 10.
TEST_F(GameOverTest, DecideWaitsSixtyFramesThenTheWipeRunsSixtyMoreBeforeTheSave) {
    for (int f = 1; f <= 60; ++f) Frame(Button::DECIDE);
    EXPECT_EQ(g_StageStatus.outOfLivesStep, 2);
    Frame(Button::CANCEL);  // frame 61
    EXPECT_EQ(g_StageStatus.outOfLivesStep, 3);
    EXPECT_EQ(g_WipeManager.mode, cWipeManager::LeftFeed_white);
    for (int f = 1; f <= 60; ++f) Frame();
    EXPECT_EQ(g_StageStatus.state, StageStateNum::OutOfLives);
    EXPECT_EQ(g_saves, 0);
    Frame();
    EXPECT_EQ(g_StageStatus.state, StageStateNum::ToStageSelect);
    EXPECT_EQ(g_saves, 1);
    EXPECT_EQ(g_livesAtSave, 10);
}

// Thirty DrawGameOver calls are enough to reach full opacity, 255.
TEST_F(GameOverTest, ThePictureFadesInAndStaysOpaque) {
    for (int f = 0; f < 30; ++f) DrawGameOver();
    EXPECT_EQ(g_StageStatus.gameOverAlpha, 255);
}

}  // namespace
}  // namespace stagetest
