// The goal and its hazards in generated stages with the game's own kinds: the showcase 8-6
// cleared by its checked-in script (StageClear on landing, the board, the way to the hub), the
// same stage left alone showing its hazards at work, and a goal disc above a chip floor that
// can never be reached.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "objects/DeathFieldAndGoal.h"
#include "objects/GearRingAndBall.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/HeadlessTest.h"
#include "support/Replay.h"
#include "support/ShowcaseStage.h"

namespace {

using showcase::Is;

std::map<int, int> g_made;
void CountMade(const stCreateRequest& r) {
    ++g_made[r.kind];
}

class GoalShowcaseTest : public HeadlessTest {
protected:
    void TearDown() override {
        SetCreateListener(nullptr);
        HeadlessTest::TearDown();
    }
};

TEST_F(GoalShowcaseTest, ScriptLandsHerOnTheLedgeAndClearsToTheHub) {
    replay::ReplayRun run;
    ASSERT_TRUE(showcase::StartStage(run, 8, 6, 1));
    const std::vector<ButtonMask> script = showcase::InputScript("8_6");
    ASSERT_FALSE(script.empty());

    int landed = -1, board = -1, decided = -1;
    const stStageStatus& s = g_StageStatus;
    for (size_t f = 0; f < script.size(); ++f) {
        run.Step(script[f]);
        const int frame = static_cast<int>(f);
        if (landed < 0 && s.state != StageStateNum::Play) {
            landed = frame;
            ASSERT_EQ(s.state, StageStateNum::StageClear) << frame;
            EXPECT_TRUE(g_Player.goalReached);
            // Pushed out onto the ledge: one pixel above its top, level with the disc.
            EXPECT_EQ(g_Player.hitBoxBottom, 1309.0f);
            EXPECT_EQ(s.clearStep, 1);
        }
        if (landed >= 0 && board < 0 && s.clearStep == 2) board = frame;
        if (script[f] & Button::DECIDE) decided = frame;
        if (decided < 0 && landed >= 0) {
            ASSERT_EQ(s.state, StageStateNum::StageClear) << frame;
        }
    }
    EXPECT_GT(landed, 130);
    EXPECT_LT(landed, 180);
    EXPECT_EQ(board, landed + 84);
    // DECIDE comes after the board's count-up, so it ends the clear.
    EXPECT_GT(decided, board + 120);
    EXPECT_EQ(s.state, StageStateNum::ToStageSelect);
}

TEST_F(GoalShowcaseTest, LeftAloneTheHazardsWorkAndTheSpawnersMakeRingAndBalls) {
    replay::ReplayRun run;
    ASSERT_TRUE(showcase::StartStage(run, 8, 6, 1));
    g_made.clear();
    SetCreateListener(&CountMade);

    // Every placed kind made its class.
    std::map<int, int> placed;
    for (const auto& o : g_CharacterManager.mapObjects) {
        ++placed[o->factoryKind];
        const int k = o->factoryKind;
        if (k == 38 || k == 156) {
            EXPECT_TRUE(Is<DeathField>(*o));
        } else if (k == 210) {
            EXPECT_TRUE(Is<GoalDisc>(*o));
        } else if (k == 34 || k == 35) {
            EXPECT_TRUE(Is<Haguruma>(*o));
        }
    }
    for (int kind : {38, 156, 210, 34, 35}) EXPECT_EQ(placed[kind], 1) << kind;

    // The wall chip is known by its cell: a broken chip's memory may hold a new one.
    const auto wallChipStands = [] {
        for (const auto& chip : g_CharacterManager.tileHitObjects)
            if (chip->x == 15 * 40 + 20.0f && chip->y == 20 * 40 + 20.0f) return true;
        return false;
    };
    ASSERT_TRUE(wallChipStands());

    bool ringSeen = false, bouncing = false;
    for (int frame = 0; frame < 700; ++frame) {
        run.Step(0);
        ASSERT_EQ(g_StageStatus.state, StageStateNum::Play) << frame;
        for (const auto& o : g_CharacterManager.mapObjects) {
            ringSeen = ringSeen || Is<Crea_Wakka>(*o);
            bouncing = bouncing || (Is<MutekiBall_Mini>(*o) && o->mode == 2 && o->solid);
        }
    }
    EXPECT_EQ(g_made[504], 1);
    EXPECT_EQ(g_made[505], 8);
    EXPECT_TRUE(ringSeen);
    EXPECT_TRUE(bouncing);
    EXPECT_FALSE(wallChipStands()) << "the sliding field broke the wall chip in its row";
    // The slime in its way is spared; the still field still stands.
    int slimes = 0, fields = 0;
    for (const auto& o : g_CharacterManager.mapObjects) {
        slimes += o->factoryKind == 31 ? 1 : 0;
        fields += Is<DeathField>(*o) ? 1 : 0;
    }
    EXPECT_EQ(slimes, 1);
    EXPECT_EQ(fields, 2);
}

// Chips put her box bottom on a multiple of 40; a placed disc's bottom is 40 r + 110.
constexpr const char* kDiscOverChips = R"(map 30 30
background 10
chip . 0
chip X 1
chip G 21
grid
XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX
X............................X
X............................X
X............................X
X............................X
X............................X
X............................X
X............................X
X............................X
X............................X
X............................X
X............................X
X............................X
X............................X
X............................X
X............................X
X............................X
X............................X
X............................X
X............................X
X.......GGGGGGGGGGGGG........X
X............................X
X............................X
X............................X
X............................X
X............................X
X............................X
X............................X
X............................X
XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX
end
player 14 14
object 225 14 14 0 0 0 0 0
object 210 14 17 0
object 210 13 16 0
)";

TEST_F(GoalShowcaseTest, DiscAboveAChipFloorIsNeverReached) {
    std::string error;
    const std::string data = (TempDir() / "data").string();
    ASSERT_TRUE(replay::WriteReplayStage(data, 1, 1, kDiscOverChips, &error)) << error;
    replay::ReplaySetup setup;
    setup.dataDir = data;
    setup.seed = 1;
    setup.kinds = replay::eReplayKinds::Game;
    replay::ReplayRun run;
    ASSERT_TRUE(run.Start(setup, &error)) << error;
    bool stood = false;
    for (int frame = 0; frame < 160; ++frame) {
        run.Step(Button::DOWN);
        ASSERT_EQ(g_StageStatus.state, StageStateNum::Play) << frame;
        stood = stood || g_Player.onFloor;
    }
    EXPECT_TRUE(stood);
    EXPECT_EQ(g_Player.hitBoxBottom, 800.0f);
    EXPECT_FALSE(g_Player.goalReached);
}

}  // namespace
