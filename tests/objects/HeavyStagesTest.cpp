// The heavy enemies, rocks, balls, crates and turrets in the generated stages, with the game's
// own kinds: the showcase 8-2 holds every kind as its class and its tour stays in play; the
// arena's waves bring the mid-boss ball with its balls, and the rocks, at their levels.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "objects/HeavyEnemies.h"
#include "objects/RocksAndTurrets.h"
#include "objects/SharedBodies.h"
#include "stage/CameraRoute.h"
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

using HeavyStagesTest = HeadlessTest;

TEST_F(HeavyStagesTest, ShowcaseHoldsEveryKindAndItsTourStaysInPlay) {
    replay::ReplayRun run;
    ASSERT_TRUE(StartStage(run, 8, 2, 1));
    const std::map<int, ClassTest> classOf = {
        {10, Is<PositionChangeSwitch>},
        {85, Is<BigBall>},
        {86, Is<BigBall>},
        {87, Is<BigBall>},
        {91, Is<ShotPushBox>},
        {92, Is<ShotPushBox>},
        {93, Is<ShotPushBox>},
        {109, Is<Rock_big>},
        {110, Is<Rock_normal>},
        {111, Is<Rock_block>},
        {120, Is<AngleBlock>},
        {125, Is<Tsurara>},
        {126, Is<Tsurara>},
        {147, Is<BigEnemy_Ball>},
        {148, Is<PushKedama>},
        {149, Is<PushKedama_Big>},
        {155, Is<DossunKedama>},
        {160, Is<LaserHoudai>},
        {161, Is<LaserHoudai>},
        {162, Is<LaserHoudai>},
        {163, Is<LaserHoudai>},
        {180, Is<ShotHoudai>},
        {181, Is<ShotHoudai>},
        {182, Is<ShotHoudai>},
        {183, Is<ShotHoudai>},
    };
    ExpectEveryKindPlacedAsItsClass(classOf, showcase::ePlaced::ExactlyOnce);

    showcase::ExpectTourStaysInPlay(run, "8_2", 1800);
}

// The arena with its placements taken away (as the demo-stage test does): level 10 brings the
// mid-boss ball and its first rolling ball, level 11 the rocks, within 600 frames.
TEST_F(HeavyStagesTest, ArenaWavesBringTheBallAndTheRocks) {
    struct stCase {
        int level;
        std::vector<ClassTest> wanted;
        const char* name;
    } cases[] = {
        {10, {Is<BigEnemy_Ball>, Is<BigBall>}, "BigEnemy_Ball and BigBall"},
        {11, {Is<Rock_big>, Is<Rock_normal>}, "Rock_big and Rock_normal"},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.name);
        replay::ReplayRun run;
        ASSERT_TRUE(StartStage(run, 1, 1, c.level));
        showcase::ClearArenaPlacements();
        std::vector<bool> met(c.wanted.size(), false);
        for (int frame = 0; frame < 600; ++frame) {
            g_Player.hp = 1000;
            run.Step(0);
            ASSERT_EQ(g_StageStatus.state, StageStateNum::Play) << frame;
            for (const auto& o : g_CharacterManager.mapObjects)
                for (size_t k = 0; k < met.size(); ++k) met[k] = met[k] || c.wanted[k](*o);
        }
        for (size_t k = 0; k < met.size(); ++k) EXPECT_TRUE(met[k]) << k;
    }
}

}  // namespace
