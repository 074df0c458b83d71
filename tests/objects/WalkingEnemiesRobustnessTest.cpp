// Placement values from damaged or hostile stage data: every kind of this library, every
// parameter at an extreme, run for 300 frames (the sanitizers watch for overflow and NaN
// conversions).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "stage/Player.h"
#include "support/StageObjectFixture.h"

namespace {

// The kinds of this library in groups, each run with one extreme value at a time, so every
// run stays well inside the test time limit.
const std::vector<int> kKindGroups[] = {
    {42, 44, 420, 43, 59, 62, 63, 64, 29, 31, 145, 51, 52, 53,
     // plant, dark and shooting enemies
     26, 27, 28, 30, 48, 49, 50, 54, 55, 56, 68, 69, 70, 94, 95, 128, 129, 130, 131, 133, 134, 135, 136, 140,
     141,
     // hub panels, tutorial sign, information talk, staff-roll plate
     500, 501, 502, 503, 206, 19, 138},
    // heavy and pushing enemies, rocks, balls, crates and turrets
    {147, 155, 125, 126, 148, 149, 109, 110, 111, 85,  86,  87, 120,
     91,  92,  93,  160, 161, 162, 163, 180, 181, 182, 183, 10},
    // moving shooters, racket balls, spawners
    {20, 21, 22, 23, 24, 25, 121, 122, 123, 507, 81, 82, 83, 84},
    // blocks, switches, walls, the speed field, branch points, checkpoint and chests
    {32,  33,  78,  97,  98, 117, 118, 79, 74, 76, 77, 164, 88, 90,  423, 424,
     142, 143, 428, 226, 1,  2,   3,   4,  5,  6,  7,  8,   9,  209, 72,  73},
    // death fields, goal disc, gears, shrinking ring, small invincible ball
    {38, 156, 210, 34, 35, 504, 505},
    // items, clouds, ice bullets and snowflakes
    {14, 15, 16, 17, 430, 431, 100, 101, 102, 103, 104, 105, 106, 107, 108, 115, 116, 421, 422},
    // bubbles and crystals
    {112, 113, 114, 150, 151, 152, 170, 171, 172, 425, 426, 427},
};
const float kValues[] = {1e30f, -1e30f, std::numeric_limits<float>::quiet_NaN()};

class WalkingEnemiesRobustnessTest : public StageObjectFixture,
                                     public testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(WalkingEnemiesRobustnessTest, ExtremePlacementValuesRunWithoutFault) {
    const std::vector<int>& kinds = kKindGroups[std::get<0>(GetParam())];
    const float v = kValues[std::get<1>(GetParam())];
    const int modes[] = {2147483647, -2147483647, 0, 1, 2, 10};
    for (int mode : modes) {
        for (int kind : kinds) {
            cEnemyObjectBase* o = PlaceReady(kind, 500, 400, mode, v, v, v, v, v, v, v, v, v, v, v, v, v, v);
            ASSERT_NE(o, nullptr) << kind;
            o->alwaysActive = true;
            // A wobble step near the int limit.
            PlaceReady(kind, 700, 300, mode, 1.0f, 0.0f, 0.0f, 5.0f, 1073741824.0f, 0.0f, 2147483000.0f);
        }
    }
    // The firing sheep's bullets would end her life, and the stage with it.
    g_Player.invincibleTimer = 1000;
    RunFrames(300);
    for (auto& o : g_CharacterManager.mapObjects) o->finished = true;
    RunFrames(1);
    SUCCEED();
}

INSTANTIATE_TEST_SUITE_P(EachGroupAndValue, WalkingEnemiesRobustnessTest,
                         testing::Combine(testing::Range(0, 7), testing::Range(0, 3)));

}  // namespace
