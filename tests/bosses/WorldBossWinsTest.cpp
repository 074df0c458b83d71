// The world bosses' demo stages played with their checked-in scripts, each of which beats its
// boss: frame for frame against a golden, and on what the defeat must leave behind (the stock
// ended by a defeat and not by the clock, its value paid, its gems dropped, the stage going on).
// They run in every tree: CI runs the sanitizer tree's tests only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "stage/BossBase.h"
#include "stage/CharacterManager.h"
#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/HeadlessTest.h"
#include "support/Replay.h"
#include "support/ShowcaseStage.h"
#include "talk/ADVLayer.h"
#include "talk/ADVManager.h"

namespace {

struct stWinCase {
    const char* script;  // tools/replay/inputs/<script>.txt
    int world, stage;
    bool gameTalk;
    int kind, slot;
    int defeatFrame;  // the frame the deciding stock ends in
    int paid;         // what its defeat pays (0 when she was hurt while it fought in the first slot)
    int gems;         // small and medium gems of the row it pays (no large ones in these rows)
    int stateAfter;   // the stage state at the script's end
    int levelAfter;   // the survival level then (the finish advances the wave)
};

void PrintTo(const stWinCase& c, std::ostream* os) {
    *os << c.script;
}

// The gem records' frame counters: a dropped gem starts its count again, and the ring hands a
// new gem a record still in flight when it is full, so new gems are told by their counts.
std::vector<int> GemTimers() {
    std::vector<int> timers;
    for (const auto& g : g_CharacterManager.gems) timers.push_back(g->active ? g->timer : -1);
    return timers;
}

int GemsDroppedSince(const std::vector<int>& before) {
    const auto after = GemTimers();
    int n = 0;
    for (size_t i = 0; i < after.size() && i < before.size(); ++i) {
        if (after[i] >= 0 && (before[i] < 0 || after[i] <= before[i])) ++n;
    }
    return n;
}

// The golden line of a frame. A frame that the talk scene draws queues the talk's pictures by
// handles that depend on what the process loaded before, so its hash is left out.
std::string GoldenLine(const replay::ReplayFrame& frame) {
    std::string line = replay::FormatReplayLine(frame);
    if (frame.state != StageStateNum::Talk) return line;
    const size_t hashStart = line.find(' ') + 1;
    return line.replace(hashStart, line.find(' ', hashStart) - hashStart, "talk");
}

class WorldBossWinsTest : public HeadlessTest, public ::testing::WithParamInterface<stWinCase> {};

TEST_P(WorldBossWinsTest, ScriptBeatsTheBoss) {
    const stWinCase& c = GetParam();
    const auto script = showcase::InputScript(c.script);
    ASSERT_GT(script.size(), static_cast<size_t>(c.defeatFrame));

    replay::ReplaySetup setup;
    setup.dataDir = std::string(GAME_BINARY_DIR) + "/data";
    setup.world = c.world;
    setup.stage = c.stage;
    setup.kinds = replay::eReplayKinds::Game;
    setup.gameTalk = c.gameTalk;
    replay::ReplayRun run;
    std::string error;
    ASSERT_TRUE(run.Start(setup, &error)) << error;

    std::vector<std::string> lines;
    std::vector<int> gemsBefore;
    int gemsDropped = -1;
    const int hpAtStart = g_Player.hp;
    for (size_t i = 0; i < script.size(); ++i) {
        if (static_cast<int>(i) + 1 == c.defeatFrame) gemsBefore = GemTimers();
        const std::string line = GoldenLine(run.Step(script[i]));
        // Every tenth frame and the last: each hash sums up all that came before.
        if ((i + 1) % 10 == 0 || i + 1 == script.size()) lines.push_back(line);
        if (static_cast<int>(i) + 1 == c.defeatFrame) gemsDropped = GemsDroppedSince(gemsBefore);
    }

    // The deciding stock is the boss's last to end, through a defeat.
    const auto events = run.BossEvents();
    ASSERT_FALSE(events.empty());
    const replay::ReplayBossEvent* last = nullptr;
    for (const auto& e : events) {
        if (e.kind == c.kind && e.how != "finished") last = &e;
    }
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->how, "defeated");
    EXPECT_EQ(last->slot, c.slot);
    EXPECT_EQ(last->frame, c.defeatFrame);
    EXPECT_EQ(last->paid, c.paid);
    if (c.paid > 0) {
        EXPECT_EQ(g_Player.hp, hpAtStart) << "a hurt heroine zeroes the value";
    }
    EXPECT_EQ(gemsDropped, c.gems);
    // She lives through the script, and the stage goes on past the boss.
    EXPECT_GT(g_Player.hp, 0);
    EXPECT_EQ(g_StageStatus.state, c.stateAfter);
    EXPECT_EQ(g_StageStatus.level, c.levelAfter);

    EXPECT_EQ(replay::CompareWithGolden(
                  std::string(GAME_SOURCE_DIR) + "/tests/bosses/golden/win_" + c.script + ".txt", lines),
              "");
}

// clang-format off
const stWinCase kWins[] = {
    // script, world, stage, talk, kind, slot, defeat frame, paid, gems, state after, level after
    {"3_1", 3, 1, false, 251, 0, 1747, 1422731, 13, StageStateNum::Play, 2},
    {"3_2", 3, 2, true, 253, 1, 1559, 2042883, 13, StageStateNum::Play, 2},
    {"3_3", 3, 3, false, 255, 0, 4012, 1421936, 18, StageStateNum::Play, 2},
    {"3_4", 3, 4, false, 257, 0, 1768, 4324612, 18, StageStateNum::Play, 2},
    {"3_5", 3, 5, false, 259, 0, 4311, 2027377, 21, StageStateNum::Play, 3},
    // Caught twice by the shooters' bullets: the defeat pays nothing.
    {"3_6", 3, 6, false, 261, 0, 2961, 0, 28, StageStateNum::Play, 2},
    // The last boss's chain: stock 0 and then stock 3 beaten (the second defeat pays gem row 1);
    // after the breakup and the closing talk the stage leaves for the title.
    {"3_7", 3, 7, true, 263, 0, 8877, 17391264, 33, StageStateNum::ToTitle, 3},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Scripts, WorldBossWinsTest, ::testing::ValuesIn(kWins),
                         [](const ::testing::TestParamInfo<stWinCase>& info) {
                             std::string name = std::string("Stage") + info.param.script;
                             for (char& ch : name) ch = ch == '_' ? 'x' : ch;
                             return name;
                         });

// The world-6 boss's other ending: the last of her HP goes to a bomb's blast, an object's own
// step that comes before the bosses' turn, so the boss plays talk 8 and ends the game itself.
TEST_F(WorldBossWinsTest, World6MissScriptPlaysTalk8ThenTheResult) {
    const auto script = showcase::InputScript("3_6_miss");
    replay::ReplaySetup setup;
    setup.dataDir = std::string(GAME_BINARY_DIR) + "/data";
    setup.world = 3;
    setup.stage = 6;
    setup.kinds = replay::eReplayKinds::Game;
    setup.gameTalk = true;
    replay::ReplayRun run;
    std::string error;
    ASSERT_TRUE(run.Start(setup, &error)) << error;

    std::vector<std::string> lines;
    int fell = -1, talkEnded = -1, result = -1;
    std::string talkScript;
    for (size_t i = 0; i < script.size(); ++i) {
        const int frame = static_cast<int>(i) + 1;
        const int hpBefore = g_Player.hp;
        const std::string line = GoldenLine(run.Step(script[i]));
        if (frame % 10 == 0 || i + 1 == script.size()) lines.push_back(line);
        const int state = g_StageStatus.state;
        if (fell < 0 && g_Player.hp <= 0) {
            fell = frame;
            EXPECT_EQ(hpBefore, 1);
            EXPECT_EQ(g_CurrentBoss->bossState, eBossState::Fighting);
            // Talk, not the result board.
            ASSERT_EQ(state, StageStateNum::Talk);
            ASSERT_TRUE(ADVManager::Exists());
            ASSERT_NE(ADVManager::GetInstance()->layer, nullptr);
            talkScript = ADVManager::GetInstance()->layer->scriptPath;
        }
        if (fell > 0 && talkEnded < 0 && state != StageStateNum::Talk) talkEnded = frame;
        if (result < 0 && state == StageStateNum::Result) result = frame;
    }
    EXPECT_EQ(fell, 818);
    EXPECT_NE(talkScript.find("talk_06_miss.lua"), std::string::npos) << talkScript;
    EXPECT_EQ(talkEnded, 919);
    EXPECT_EQ(result, 1039);
    EXPECT_EQ(g_StageStatus.forcedGameOver, 1);
    // The boss left the fight with its stock still running: nothing paid.
    const auto events = run.BossEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, 261);
    EXPECT_EQ(events[0].how, "finished");
    EXPECT_EQ(events[0].frame, 920);
    EXPECT_EQ(events[0].paid, 0);

    EXPECT_EQ(
        replay::CompareWithGolden(std::string(GAME_SOURCE_DIR) + "/tests/bosses/golden/miss_3_6.txt", lines),
        "");
}

}  // namespace
