// The items, clouds and snowflakes in the generated showcase 8-3 with the game's own kinds and
// the first 600 frames of its checked-in input: each placed kind is made as its class, the
// large gem right of the view homes in and is taken once, her volleys wear clouds down and chip
// splinters off the snowflake, the ice clouds release ice, and the hidden spawners bring the
// draw-only cloud, LifeUPs and TensionUPs.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/sound/SoundHandles.h"
#include "objects/Clouds.h"
#include "objects/EnemySpawners.h"
#include "objects/Items.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/HeadlessTest.h"
#include "support/Replay.h"
#include "support/ShowcaseStage.h"
#include "support/StageObjectFixture.h"

namespace {

using showcase::ClassTest;
using showcase::ExpectEveryKindPlacedAsItsClass;
using showcase::Is;
using showcase::StartStage;

using ItemsCloudsStageTest = HeadlessTest;

TEST_F(ItemsCloudsStageTest, ShowcaseShowsEveryKindAtWork) {
    replay::ReplayRun run;
    ASSERT_TRUE(StartStage(run, 8, 3, 1));

    const std::map<int, ClassTest> classOf = {
        {17, Is<Jem>},           {16, Is<LifeUP>},        {14, Is<TensionUP>},       {15, Is<OneUP>},
        {100, Is<NormalCloud>},  {101, Is<NormalCloud>},  {102, Is<NormalCloud>},    {103, Is<ThunderCloud>},
        {104, Is<ThunderCloud>}, {105, Is<ThunderCloud>}, {106, Is<IceCloud>},       {107, Is<IceCloud>},
        {108, Is<IceCloud>},     {115, Is<SnowFrake>},    {81, Is<CreateEnemyZone>},
    };
    ExpectEveryKindPlacedAsItsClass(classOf);

    const std::vector<ButtonMask> input = showcase::InputScript("8_3");
    ASSERT_GE(input.size(), 600u);
    SoundCounter largeChime, boost;
    SoundPlayer::ISoundPlayer* const keptChime = g_SeJem_l;
    SoundPlayer::ISoundPlayer* const keptBoost = g_SeTensionup;
    g_SeJem_l = &largeChime;
    g_SeTensionup = &boost;
    std::set<int> made;
    for (int frame = 0; frame < 600; ++frame) {
        g_Player.hp = 1000;
        run.Step(input[static_cast<size_t>(frame)]);
        ASSERT_EQ(g_StageStatus.state, StageStateNum::Play) << frame;
        for (const auto& o : g_CharacterManager.mapObjects) made.insert(o->factoryKind);
    }
    g_SeJem_l = keptChime;
    g_SeTensionup = keptBoost;
    EXPECT_EQ(g_StageStatus.gemsCollected[2], 1);
    EXPECT_EQ(largeChime.plays, 1);
    EXPECT_GE(boost.plays, 3);
    for (int kind : {422, 430, 431, 421, 116}) EXPECT_EQ(made.count(kind), 1u) << kind;
    int clouds = 0;
    for (const auto& o : g_CharacterManager.mapObjects)
        clouds += Is<cCloud>(*o) && o->factoryKind < 110 ? 1 : 0;
    EXPECT_LT(clouds, 10);
}

}  // namespace
