// Each boss demo stage played with its checked-in input script (tools/replay/inputs/W_S.txt)
// and the game's own classes, no help given: the script beats the boss, the beaten stock pays
// its value and drops its gems, and the arena goes on to its next level.
// Every tenth frame's line and the last are held in a golden, so a change to the fight or to
// the defeat path shows. The sanitizer trees run the shortest scripts and 1_7's, the one won
// with the laser, only.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "stage/BossBase.h"
#include "stage/CharacterManager.h"
#include "stage/StageStatus.h"
#include "support/HeadlessTest.h"
#include "support/Replay.h"

namespace {

struct stWinCase {
    const char* stage;     // W_S
    int kind;              // the boss's factory kind
    bool underSanitizers;  // short enough for the sanitizer trees
};

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerTree = true;
#else
constexpr bool kSanitizerTree = false;
#endif

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the run showed of the boss's end.
struct stEnd {
    int defeatFrame = -1;
    int timeUpFrame = -1;
    uint32_t paid = 0;  // the score the defeat frame added
    int value = 0;      // what the stock was worth in that frame, after its last fall
    int gemsDropped[3] = {};
    bool heroineUnhurt = false;
    int levelBefore = 0;
    int levelAfter = 0;
};

class BossWinReplayTest : public HeadlessTest, public ::testing::WithParamInterface<stWinCase> {
protected:
    static int GemsOf(int size) {
        int n = 0;
        for (const auto& g : g_CharacterManager.gems) n += g->active && g->mode == size ? 1 : 0;
        return n;
    }
};

TEST_P(BossWinReplayTest, ScriptBeatsTheBoss) {
    const stWinCase& c = GetParam();
    if (kSanitizerTree && !c.underSanitizers) GTEST_SKIP() << "a long fight: the release tree plays it";
    const std::string script =
        ReadText(std::string(GAME_SOURCE_DIR) + "/tools/replay/inputs/" + c.stage + ".txt");
    std::vector<ButtonMask> frames;
    std::string error;
    ASSERT_TRUE(replay::ParseReplayInput(script, frames, &error)) << error;
    // The header names the frames to run: all of the script's.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(script, m, std::regex("run ([0-9,]+) frames")));
    std::string count = m[1];
    count.erase(std::remove(count.begin(), count.end(), ','), count.end());
    EXPECT_EQ(std::stoi(count), static_cast<int>(frames.size()));

    replay::ReplaySetup setup;
    setup.dataDir = std::string(GAME_BINARY_DIR) + "/data";
    setup.world = c.stage[0] - '0';
    setup.stage = c.stage[2] - '0';
    setup.kinds = replay::eReplayKinds::Game;
    replay::ReplayRun run;
    ASSERT_TRUE(run.Start(setup, &error)) << error;
    ASSERT_NE(g_CurrentBoss, nullptr);
    const cBossBase* boss = g_CurrentBoss.get();
    const int serial = boss->serial;
    ASSERT_EQ(boss->factoryKind, c.kind);

    stEnd end;
    end.levelBefore = g_StageStatus.level;
    std::vector<std::string> lines;
    int lastStock = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const cBossBase* b = g_CurrentBoss.get();
        const bool same = b && b->serial == serial;
        cBossBase worth;  // the value's fall in the coming frame
        worth.scoreValue = same ? b->scoreValue : 0;
        worth.stockTimer = same ? b->stockTimer : 0;
        worth.TickTimeBonus();
        const uint32_t score = g_Score.target;
        const int gems[3] = {GemsOf(0), GemsOf(1), GemsOf(2)};
        const replay::ReplayFrame f = run.Step(frames[i]);
        if (i % 10 == 9 || i + 1 == frames.size()) lines.push_back(replay::FormatReplayLine(f));
        b = g_CurrentBoss.get();
        if (!b || b->serial != serial) continue;
        if (b->stockIndex > lastStock) {
            lastStock = b->stockIndex;
            if (b->stockCount == 0) {
                end.defeatFrame = f.frame;
                end.paid = g_Score.target - score;
                end.value = worth.scoreValue;
                for (int s = 0; s < 3; ++s) end.gemsDropped[s] = GemsOf(s) - gems[s];
                end.heroineUnhurt = g_StageStatus.noDamage == 1;
            }
        }
        if (end.timeUpFrame < 0 && b->bossState == eBossState::Defeated && end.defeatFrame < 0)
            end.timeUpFrame = f.frame;
    }
    end.levelAfter = g_StageStatus.level;

    EXPECT_EQ(end.timeUpFrame, -1) << "the fight ended by time";
    ASSERT_GT(end.defeatFrame, 0) << "the boss was not beaten";
    // The value is paid (other awards of that frame may come on top); unhurt, she keeps it.
    EXPECT_GE(end.paid, static_cast<uint32_t>(end.value));
    if (end.heroineUnhurt) {
        EXPECT_GT(end.value, 0);
    }
    EXPECT_GT(end.gemsDropped[0] + end.gemsDropped[1], 0);
    EXPECT_EQ(end.gemsDropped[2] > 0, end.heroineUnhurt);
    EXPECT_GT(end.levelAfter, end.levelBefore);
    const std::string golden = std::string(GAME_SOURCE_DIR) + "/tests/bosses/golden/win_" + c.stage + ".txt";
    EXPECT_EQ(replay::CompareWithGolden(golden, lines), "");
}

// The sanitizer trees play the three shortest (about 1,650 to 1,950 frames) and 1_7 (4,336), the
// only one won with the laser.
INSTANTIATE_TEST_SUITE_P(Stages, BossWinReplayTest,
                         ::testing::Values(stWinCase{"1_2", 250, true}, stWinCase{"1_3", 252, false},
                                           stWinCase{"1_4", 254, false}, stWinCase{"1_5", 256, false},
                                           stWinCase{"1_6", 258, false}, stWinCase{"1_7", 262, true},
                                           stWinCase{"2_1", 271, true}, stWinCase{"2_2", 272, false},
                                           stWinCase{"2_3", 273, false}, stWinCase{"2_4", 274, false},
                                           stWinCase{"2_5", 275, false}, stWinCase{"2_6", 276, true}),
                         [](const ::testing::TestParamInfo<stWinCase>& info) {
                             std::string name = info.param.stage;
                             name[1] = '_';
                             return "stage" + name;
                         });

}  // namespace
