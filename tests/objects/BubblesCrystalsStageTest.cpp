// The bubbles and crystals in the generated showcase 8-4 with the game's own kinds and the
// first 600 frames of its checked-in input: each placed kind is made as its class, the hidden
// spawner releases the invincible star, her shots split the big bubble down to small ones and
// burst the stars and diamonds into their small crystals.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "objects/Bubbles.h"
#include "objects/Crystals.h"
#include "objects/EnemySpawners.h"
#include "objects/SharedBodies.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/HeadlessTest.h"
#include "support/Replay.h"
#include "support/ShowcaseStage.h"

namespace {

using showcase::ClassTest;
using showcase::ExpectEveryKindPlacedAsItsClass;
using showcase::Is;
using showcase::StartStage;

using BubblesCrystalsStageTest = HeadlessTest;

TEST_F(BubblesCrystalsStageTest, ShowcaseSplitsBubblesAndBurstsCrystals) {
    replay::ReplayRun run;
    ASSERT_TRUE(StartStage(run, 8, 4, 1));

    const std::map<int, ClassTest> classOf = {
        {112, Is<Awa_big>},     {113, Is<Awa_middle>},     {114, Is<Awa_small>},  {150, Is<CrystalStar>},
        {151, Is<CrystalStar>}, {152, Is<CrystalStar>},    {170, Is<CrystalDia>}, {171, Is<CrystalDia>},
        {172, Is<CrystalDia>},  {81, Is<CreateEnemyZone>},
    };
    ExpectEveryKindPlacedAsItsClass(classOf);

    const std::vector<ButtonMask> input = showcase::InputScript("8_4");
    ASSERT_GE(input.size(), 600u);
    // Serials of each kind seen: the placed bubbles have the lowest.
    std::map<int, std::set<int>> made;
    int mutekiBy200 = 0;
    for (int frame = 0; frame < 600; ++frame) {
        g_Player.hp = 1000;
        run.Step(input[static_cast<size_t>(frame)]);
        ASSERT_EQ(g_StageStatus.state, StageStateNum::Play) << frame;
        for (const auto& o : g_CharacterManager.mapObjects) made[o->factoryKind].insert(o->serial);
        if (frame + 1 == 200) {
            for (const auto& o : g_CharacterManager.mapObjects)
                mutekiBy200 += Is<CrystalStar_Muteki>(*o) ? 1 : 0;
        }
    }
    EXPECT_EQ(mutekiBy200, 1);
    EXPECT_EQ(made[427].size(), 1u);
    EXPECT_GE(made[113].size(), 4u);  // the placed pair and the big bubble's two
    EXPECT_GT(made[114].size(), 2u);
    EXPECT_EQ(made[425].size(), 5u);  // the gold star's five
    EXPECT_GE(made[426].size(), 4u);  // the gold diamond's four, and the magenta one's answers
}

}  // namespace
