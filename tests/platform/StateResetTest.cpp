#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/StateReset.h"
#include "support/HeadlessTest.h"

namespace {
int g_counter = 0;
void ResetCounter() { g_counter = 0; }
REGISTER_STATE_RESET(ResetCounter);
}  // namespace

class StateResetTest : public HeadlessTest {};

TEST_F(StateResetTest, FixtureStartsEachTestFromResetState) {
    EXPECT_EQ(g_counter, 0);
    g_counter = 42;
    ResetAllState();
    EXPECT_EQ(g_counter, 0);
}

TEST_F(StateResetTest, LogSinkSeesFormattedMessages) {
    std::vector<std::string> seen;
    auto previous = SetLogSink([&](eLogLevel level, const std::string& text) {
        if (level == eLogLevel::Error) seen.push_back(text);
    });
    LogError("bad size %d of %s", 12, "x.dat");
    LogInfo("not an error");
    SetLogSink(previous);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "bad size 12 of x.dat");
}
