// The blocks, walls, markers, checkpoint and chests in the generated showcase 8-7 with the
// game's own kinds, and a retry from its checkpoint through the pause menu.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/input/Input.h"
#include "engine/sound/SoundHandles.h"
#include "objects/CheckpointChest.h"
#include "objects/EnemySpawners.h"
#include "objects/GimmickBlocks.h"
#include "objects/ScrollMarkers.h"
#include "objects/Walls.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/HeadlessTest.h"
#include "support/ShowcaseStage.h"
#include "support/StageObjectFixture.h"

namespace {

using showcase::ClassTest;
using showcase::ExpectEveryKindPlacedAsItsClass;
using showcase::Is;
using showcase::StartStage;

using BlocksShowcaseTest = HeadlessTest;

// Starts showcase stage 8-7, checks each listed kind number against the class of its placed
// object, then runs 70 frames so the spawners have made their objects.
TEST_F(BlocksShowcaseTest, ShowcaseHoldsEveryClassAndItsSpawnersMakeTheWallAndTheField) {
    replay::ReplayRun run;
    ASSERT_TRUE(StartStage(run, 8, 7, 1));

    // Several kinds share one class: 1, 5 and 8 are all ScrollSwitch, 72 and 73 are
    // Takarabako_Pomepome, and five kinds are SlipBlock.
    const std::map<int, ClassTest> classOf = {
        {1, Is<ScrollSwitch>},
        {5, Is<ScrollSwitch>},
        {8, Is<ScrollSwitch>},
        {9, Is<GravityChangeSwitch>},
        {32, Is<TouchBrakeBlock>},
        {33, Is<PushBlock>},
        {72, Is<Takarabako_Pomepome>},
        {73, Is<Takarabako_Pomepome>},
        {74, Is<BrakeBlock>},
        {76, Is<BeltConvear>},
        {77, Is<BeltConvear>},
        {78, Is<SlipBlock>},
        {97, Is<SlipBlock>},
        {98, Is<SlipBlock>},
        {117, Is<SlipBlock>},
        {118, Is<SlipBlock>},
        {79, Is<ChangeOtherObjectSwitch>},
        {88, Is<FakeBlock>},
        {90, Is<FakeBlock_Move>},
        {142, Is<Kabe_Move>},
        {143, Is<Kabe_Circle>},
        {164, Is<ItemBlock>},
        {209, Is<ChuukanPoint>},
        {226, Is<ScrollBunki>},
        {81, Is<CreateEnemyZone>},
    };
    ExpectEveryKindPlacedAsItsClass(classOf);

    for (int frame = 0; frame < 70; ++frame) run.Step(0);
    int walls = 0, fields = 0;
    // Exactly one wall and one speed field must be among the map objects after these frames.
    for (const auto& o : g_CharacterManager.mapObjects) {
        if (const auto* wall = dynamic_cast<World5_Kabe*>(o.get())) {
            ++walls;
            // Sized by its first collision step: 120 x 240 with 300 HP and its gauge.
            EXPECT_EQ(wall->mode, 300);
            EXPECT_EQ(wall->heading, 60.0f);
            EXPECT_EQ(wall->direction, 120.0f);
            EXPECT_EQ(wall->fparam0, 0.0f);
        }
        if (const auto* field = dynamic_cast<SpeedField*>(o.get())) {
            ++fields;
            EXPECT_EQ(field->heading, 150.0f);
            EXPECT_EQ(field->mode, 0);
        }
    }
    EXPECT_EQ(walls, 1);
    EXPECT_EQ(fields, 1);
    // The 70 frames run without leaving the Play state.
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Play);
}

// She flies to the checkpoint, retries from the pause menu, and restarts standing on it.
TEST_F(BlocksShowcaseTest, RetryRestartsOnTheCheckpointWhichSheReachesAgainSilently) {
    replay::ReplayRun run;
    ASSERT_TRUE(StartStage(run, 8, 7, 1));
    // The SE handle is swapped for a counter so the checkpoint chime can be counted; the
    // destructor puts it back on every exit, including a failed ASSERT that returns early.
    SoundCounter chime;
    SoundPlayer::ISoundPlayer* const kept = g_SeSecretmoon;
    g_SeSecretmoon = &chime;
    struct stRestore {
        SoundPlayer::ISoundPlayer* const handle;
        ~stRestore() { g_SeSecretmoon = handle; }
    } restore{kept};

    auto steps = [&run](ButtonMask held, int n) {
        for (int i = 0; i < n; ++i) run.Step(held);
    };
    // Above the shuttling wall and below the field, then down toward the checkpoint at (1700, 1100).
    steps(Button::UP | Button::RIGHT, 20);
    steps(Button::RIGHT, 70);
    // Takes at most twenty single down-right steps and stops as soon as the checkpoint registers.
    for (int i = 0; i < 20 && !g_StageStatus.checkpointReached; ++i) steps(Button::DOWN | Button::RIGHT, 1);
    ASSERT_EQ(g_StageStatus.checkpointReached, 1);
    EXPECT_EQ(chime.plays, 1);
    EXPECT_EQ(g_Player.checkpointX, 1700.0f);
    EXPECT_EQ(g_Player.checkpointY, 1100.0f);

    // Tries is read before the retry so its increment can be checked.
    const int tries = g_StageStatus.tries;
    // Pause, down to retry, decide, up to yes, decide.
    for (ButtonMask press : {Button::MENU, Button::DOWN, Button::DECIDE, Button::UP}) {
        steps(press, 1);
        steps(0, 3);
    }
    steps(Button::DECIDE, 1);
    ASSERT_EQ(g_StageStatus.tries, tries + 1);
    EXPECT_EQ(g_StageStatus.state, StageStateNum::Play);
    // After the retry she settles at the checkpoint's coordinates, not at the stage's start.
    EXPECT_EQ(g_Player.settledX, 1700.0f);
    EXPECT_EQ(g_Player.settledY, 1100.0f);

    ChuukanPoint* point = nullptr;
    for (const auto& o : g_CharacterManager.mapObjects)
        if (auto* p = dynamic_cast<ChuukanPoint*>(o.get())) point = p;
    ASSERT_NE(point, nullptr);
    // The checkpoint starts unreached after the retry and reaches state 1 within 62 frames of her
    // standing on it, with the chime count still 1, so the second touch makes no sound.
    EXPECT_EQ(point->state, 0);
    steps(0, 62);
    EXPECT_EQ(point->state, 1);
    EXPECT_EQ(chime.plays, 1);
    EXPECT_EQ(g_StageStatus.checkpointReached, 1);
}

}  // namespace
