// The plant, dark and shooting enemies in the generated stages, with the game's own kinds:
// the showcase 8-1 holds every kind as its class and its tour stays in play; the arena's
// waves bring the enemies at their levels.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "objects/DarkEnemies.h"
#include "objects/PlantEnemies.h"
#include "objects/ShootingEnemies.h"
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

using PlantShooterStagesTest = HeadlessTest;

TEST_F(PlantShooterStagesTest, ShowcaseHoldsEveryKindAndItsTourStaysInPlay) {
    replay::ReplayRun run;
    ASSERT_TRUE(StartStage(run, 8, 1, 1));
    const std::map<int, ClassTest> classOf = {
        {26, Is<TurnEnemy_Jiku>},
        {27, Is<LaserShotEnemy>},
        {28, Is<LaserShotEnemy>},
        {30, Is<ShotBombEnemy>},
        {48, Is<NormalShotEnemy>},
        {49, Is<NormalShotEnemy>},
        {50, Is<NormalShotEnemy>},
        {54, Is<Triangle_ShotEnemy>},
        {55, Is<Triangle_ShotEnemy>},
        {56, Is<Triangle_ShotEnemy>},
        {68, Is<NormalShotEnemy_Middle>},
        {69, Is<NormalShotEnemy_Middle>},
        {70, Is<NormalShotEnemy_Middle>},
        {94, Is<Yukidaruma>},
        {95, Is<Yukidaruma>},
        {128, Is<Ichigo>},
        {129, Is<Ichigo>},
        {130, Is<Tane>},
        {131, Is<Bara>},
        {133, Is<Tsuta>},
        {134, Is<Flower_Small>},
        {135, Is<Flower_Small>},
        {136, Is<Flower_Small>},
        {140, Is<DarkBall>},
        {141, Is<DarkMist>},
    };
    std::map<int, int> seen = ExpectEveryKindPlacedAsItsClass(classOf);
    EXPECT_EQ(seen[131], 4);
    EXPECT_EQ(seen[141], 2);

    showcase::ExpectTourStaysInPlay(run, "8_1", 1800);
}

// The arena with its placements taken away (as the demo-stage test does): at each level the
// waves bring that level's enemy within 600 frames.
TEST_F(PlantShooterStagesTest, ArenaWavesBringTheseEnemiesAtTheirLevels) {
    struct stCase {
        int level;
        ClassTest is;
        const char* name;
    } cases[] = {
        {9, Is<Triangle_ShotEnemy>, "Triangle_ShotEnemy"},
        {12, Is<ShotBombEnemy>, "ShotBombEnemy"},
        {31, Is<Flower_Small>, "Flower_Small"},
        {33, Is<Ichigo>, "Ichigo"},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.name);
        replay::ReplayRun run;
        ASSERT_TRUE(StartStage(run, 1, 1, c.level));
        showcase::ClearArenaPlacements();
        bool met = false;
        for (int frame = 0; frame < 600 && !met; ++frame) {
            g_Player.hp = 1000;
            run.Step(0);
            ASSERT_EQ(g_StageStatus.state, StageStateNum::Play) << frame;
            for (const auto& o : g_CharacterManager.mapObjects) met = met || c.is(*o);
        }
        EXPECT_TRUE(met);
    }
}

}  // namespace
