// The game's talk manager under the replay harness.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/BuildPaths.h"
#include "support/HeadlessTest.h"
#include "support/Replay.h"
#include "talk/ADVManager.h"

namespace {

class TalkReplayTest : public HeadlessTest {};

// The world-2 boss's talk starts at frame 130 and draws the talk's own images: a second run in
// the same process must give the same frames, the talk's included.
TEST_F(TalkReplayTest, TwoGameTalkReplaysInOneProcessRepeat) {
    const std::string data = std::string(GAME_BINARY_DIR) + "/data";
    const std::string input = std::string(GAME_SOURCE_DIR) + "/tools/replay/inputs/3_2.txt";
    std::string runs[2];
    for (std::string& run : runs) {
        std::ostringstream out, err;
        ASSERT_EQ(replay::RunReplayTool({"--data", data, "--stage", "3_2", "--input", input, "--frames",
                                         "180", "--kinds", "game", "--talk", "game"},
                                        out, err),
                  0)
            << err.str();
        run = out.str();
        EXPECT_FALSE(ADVManager::Exists());
    }
    ASSERT_NE(runs[0].find("\n150 "), std::string::npos);
    EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
