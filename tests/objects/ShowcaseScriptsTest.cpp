// Every showcase's checked-in script, played as the replay tool plays it, keeps her alive for
// the frame count its header states, and the header states one.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "stage/Player.h"
#include "stage/StageStatus.h"
#include "support/HeadlessTest.h"
#include "support/Replay.h"

namespace {

using ShowcaseScriptsTest = HeadlessTest;

// The frames "(run N frames" of the header (digits may be grouped with commas), or -1.
int HeaderFrames(const std::string& text) {
    std::smatch m;
    static const std::regex runFrames(R"(run ([0-9][0-9,]*) frames)");
    if (!std::regex_search(text, m, runFrames)) return -1;
    std::string digits;
    for (char c : m[1].str())
        if (c != ',') digits += c;
    return std::stoi(digits);
}

// One showcase: fatal failures end this showcase's check, not the others'.
void CheckShowcase(int stage) {
    const std::string name = "8_" + std::to_string(stage) + ".txt";
    SCOPED_TRACE(name);
    std::ifstream in(std::string(GAME_SOURCE_DIR) + "/tools/replay/inputs/" + name);
    ASSERT_TRUE(in) << "no script";
    std::stringstream text;
    text << in.rdbuf();
    const int frames = HeaderFrames(text.str());
    ASSERT_GT(frames, 0) << "the header states no frame count";
    std::vector<ButtonMask> input;
    std::string error;
    ASSERT_TRUE(replay::ParseReplayInput(text.str(), input, &error)) << error;
    input.resize(static_cast<size_t>(frames), 0);

    replay::ReplayRun run;
    replay::ReplaySetup setup;
    setup.dataDir = std::string(GAME_BINARY_DIR) + "/data";
    setup.world = 8;
    setup.stage = stage;
    setup.kinds = replay::eReplayKinds::Game;
    ASSERT_TRUE(run.Start(setup, &error)) << error;
    for (int f = 0; f < frames; ++f) {
        run.Step(input[static_cast<size_t>(f)]);
        ASSERT_GT(g_Player.hp, 0) << "lost at frame " << f + 1;
        ASSERT_NE(g_StageStatus.state, StageStateNum::OutOfLives) << f + 1;
        ASSERT_NE(g_StageStatus.state, StageStateNum::Result) << f + 1;
    }
}

TEST_F(ShowcaseScriptsTest, EachScriptKeepsHerAliveThroughItsStatedFrames) {
    for (int stage = 0; stage <= 9; ++stage) CheckShowcase(stage);
}

}  // namespace
